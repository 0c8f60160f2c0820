#include "imaging/PcxFile.h"

#include "imaging/Image.h"
#include "imaging/ImageWarning.h"
#include "imaging/LineReader.h"
#include "imaging/PreviewTrailer.h"
#include "imaging/RowConverters.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <sys/stat.h>

namespace {

constexpr WORD kPcxEndOfFile = 2;
constexpr BYTE kPcxManufacturer = 10;
constexpr int kHeaderBytes = 128;
constexpr int kPaletteEntries = 256;
constexpr int kHeaderPaletteEntries = 16;
constexpr long kEndPaletteBytes = 3 * kPaletteEntries; // after a marker byte at the file's end

struct PcxHeader
{
    BYTE manufacturer = 0;
    BYTE bitsPerPixel = 0;
    WORD xMin = 0, yMin = 0, xMax = 0, yMax = 0;
    BYTE palette[3 * kHeaderPaletteEntries] = {}; // R, G, B
    BYTE planes = 0;
    WORD bytesPerLine = 0;

    int Width() const { return int(xMax) - int(xMin) + 1; }
    int Height() const { return int(yMax) - int(yMin) + 1; }
    int Bits() const { return bitsPerPixel ? bitsPerPixel : 1; }
    int Planes() const { return planes ? planes : 1; }
};

bool ReadPcxHeader(std::FILE* file, PcxHeader& h)
{
    BYTE b[kHeaderBytes];
    if (std::fread(b, 1, sizeof b, file) != sizeof b) return false;
    const auto word = [&b](int at) { return static_cast<WORD>(b[at] | (b[at + 1] << 8)); };
    h.manufacturer = b[0];
    h.bitsPerPixel = b[3];
    h.xMin = word(4);
    h.yMin = word(6);
    h.xMax = word(8);
    h.yMax = word(10);
    std::memcpy(h.palette, b + 16, sizeof h.palette);
    h.planes = b[65];
    h.bytesPerLine = word(66);
    return true;
}

// The end of the picture's own bytes: a preview trailer after them is no part of the palette.
long PictureEnd(std::FILE* file)
{
    const std::int64_t beforeTrailer = PictureSizeBeforeTrailer(fileno(file));
    if (beforeTrailer >= 0) return long(beforeTrailer);
    struct stat st;
    return fstat(fileno(file), &st) == 0 ? long(st.st_size) : -1;
}

// Step 2: the palette (B, G, R entries), or none for 24-bit pictures. False when it cannot be set up: a
// layout of planes the reader has no palette or pixel form for, or a 256-colour palette that is not there.
bool SetUpPalette(std::FILE* file, const PcxHeader& h, BYTE* palette, bool& hasPalette)
{
    const int bits = h.Bits();
    const int planes = h.Planes();
    hasPalette = true;
    if (bits < 8) {
        // The planes combine into one index of at most 8 bits.
        if ((bits != 1 && bits != 2 && bits != 4) || bits * planes > 8) return false;
        const int colours = 1 << (bits * planes);
        if (colours == 2) {
            std::memset(palette + 3, 255, 3);
            return true;
        }
        // Entries past the header's 16 stay black.
        for (int i = 0; i < std::min(colours, kHeaderPaletteEntries); ++i) {
            palette[3 * i] = h.palette[3 * i + 2];
            palette[3 * i + 1] = h.palette[3 * i + 1];
            palette[3 * i + 2] = h.palette[3 * i];
        }
        return true;
    }
    if (bits == 8 && planes == 3) {
        hasPalette = false;
        return true;
    }
    if (bits != 8 || planes != 1) return false;
    const long end = PictureEnd(file);
    BYTE rgb[kEndPaletteBytes];
    if (end < kHeaderBytes + kEndPaletteBytes + 1 ||
        std::fseek(file, end - kEndPaletteBytes, SEEK_SET) != 0 ||
        std::fread(rgb, 1, sizeof rgb, file) != sizeof rgb)
        return false;
    for (int i = 0; i < kPaletteEntries; ++i) {
        palette[3 * i] = rgb[3 * i + 2];
        palette[3 * i + 1] = rgb[3 * i + 1];
        palette[3 * i + 2] = rgb[3 * i];
    }
    return true;
}

class CPcxLineReader : public CLineReader
{
public:
    CPcxLineReader(std::FILE* file, const PcxHeader& h)
        : CLineReader(file, kPcxEndOfFile), m_nBits(h.Bits()), m_nPlanes(h.Planes()),
          m_nBytesPerLine(h.bytesPerLine), m_nMask((1 << m_nBits) - 1)
    {
    }

    WORD Begin() override
    {
        m_nRunLeft = 0;
        m_runValue = 0;
        if (std::fseek(m_file, kHeaderBytes, SEEK_SET) != 0) m_nStatus = kLineReadError;
        return m_nStatus;
    }

    WORD ReadLine(BYTE* buffer, int count) override
    {
        if (m_nBits == 8) {
            // Plane p's bytes go to p, p + planes, p + 2 planes, ...; those past the line's pixels are read
            // past.
            for (int p = 0; p < m_nPlanes; ++p)
                for (int i = 0; i < m_nBytesPerLine; ++i) {
                    BYTE b;
                    if (!NextByte(b)) return GetStatus();
                    if (i < count) buffer[std::size_t(i) * m_nPlanes + p] = b;
                }
            return GetStatus();
        }
        // Each byte holds 8 / bits pixels, the first in its top bits; plane k gives bits k x bits up.
        std::memset(buffer, 0, std::size_t(count));
        const int perByte = 8 / m_nBits;
        for (int p = 0; p < m_nPlanes; ++p) {
            int x = 0;
            for (int i = 0; i < m_nBytesPerLine; ++i) {
                BYTE b;
                if (!NextByte(b)) return GetStatus();
                for (int k = 0; k < perByte; ++k, ++x)
                    if (x < count)
                        buffer[x] |=
                            static_cast<BYTE>(((b >> (8 - m_nBits * (k + 1))) & m_nMask) << (p * m_nBits));
            }
        }
        return GetStatus();
    }

private:
    // A byte of 0xC0 or above repeats the next byte by its low 6 bits; the run carries over between lines.
    bool NextByte(BYTE& b)
    {
        while (m_nRunLeft == 0) {
            const int c = std::fgetc(m_file);
            if (c == EOF) return false;
            if ((c & 0xC0) != 0xC0) {
                b = static_cast<BYTE>(c);
                return true;
            }
            const int v = std::fgetc(m_file);
            if (v == EOF) return false;
            m_nRunLeft = c & 0x3F;
            m_runValue = static_cast<BYTE>(v);
        }
        --m_nRunLeft;
        b = m_runValue;
        return true;
    }

    int m_nBits;
    int m_nPlanes;
    int m_nBytesPerLine;
    int m_nMask;
    int m_nRunLeft = 0;
    BYTE m_runValue = 0;
};

bool ReadPcx(std::FILE* file, CImage& image, int alphaMode, int step, bool& created)
{
    // 1. Header.
    PcxHeader h;
    if (!ReadPcxHeader(file, h)) {
        img_warning("Error reading PCX header");
        return false;
    }
    if (h.manufacturer != kPcxManufacturer) {
        img_warning("File is not a PCX file");
        return false;
    }
    // 2. Palette.
    BYTE palette[3 * kPaletteEntries] = {};
    bool hasPalette = false;
    if (!SetUpPalette(file, h, palette, hasPalette)) {
        img_warning("Error allocating PCX palette");
        return false;
    }
    // 3. Image, line buffer, line reader.
    const int width = h.Width();
    const bool alpha = WantsAlpha(alphaMode, h.Bits() * h.Planes());
    if (width < 1 || !image.Create(width / step, h.Height() / step, alpha ? TRUE : FALSE, FALSE)) {
        img_warning("Unable to create image");
        return false;
    }
    created = true;
    const std::size_t lineBytes = std::size_t((h.Bits() * h.Planes() + 7) / 8) * std::size_t(width);
    std::unique_ptr<BYTE[]> line(new (std::nothrow) BYTE[lineBytes]());
    if (!line) {
        img_warning("Insufficient memory to load image");
        return false;
    }
    CPcxLineReader reader(file, h);
    if (reader.Begin() != 0) {
        img_warning("Problems reading PCX file");
        return false;
    }
    // 4. and 5. Lines from the top of the picture down.
    LineLayout layout;
    layout.fileWidth = width;
    layout.step = step;
    layout.topDown = true;
    layout.palette = palette;
    layout.progressCaption = "Loading PCX";
    if (hasPalette) {
        layout.convert = alpha ? PaletteToBgraRow : PaletteToBgrRow;
    } else {
        layout.convert = alpha ? BgrToBgraRow : BgrToBgrRow;
        // The planes are red, green and blue.
        layout.prepare = [width](BYTE* rgb) {
            for (int x = 0; x < width; ++x)
                std::swap(rgb[3 * x], rgb[3 * x + 2]);
        };
    }
    if (!ReadImageLines(reader, image, line.get(), layout)) {
        img_warning("Problems reading PCX file");
        return false;
    }
    return true;
}

} // namespace

BOOL GetPcxSize(const std::string& path, int& width, int& height)
{
    ReaderFile file(std::fopen(path.c_str(), "rb"));
    PcxHeader h;
    if (!file || !ReadPcxHeader(file.get(), h) || h.manufacturer != kPcxManufacturer) return FALSE;
    BYTE palette[3 * kPaletteEntries];
    bool hasPalette = false;
    if (!SetUpPalette(file.get(), h, palette, hasPalette)) return FALSE;
    width = h.Width();
    height = h.Height();
    return TRUE;
}

BOOL LoadPcx(CImage& image, const std::string& path, int alphaMode, int step)
{
    return LoadPicture(image, path, alphaMode, step, "PCX file not found", ReadPcx);
}
