#include "imaging/BmpFile.h"

#include "imaging/Image.h"
#include "imaging/ImageWarning.h"
#include "imaging/LineReader.h"
#include "imaging/LittleEndian.h"
#include "imaging/RowConverters.h"

#include <bit>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

namespace {

constexpr WORD kBmpEndOfBitmap = 1;
constexpr WORD kBmpEndOfFile = 16;
constexpr WORD kBmpUnsupportedCompression = 64;
constexpr WORD kBmpDelta = 128;

constexpr DWORD kCoreHeaderSize = 12;
constexpr DWORD kInfoHeaderSize = 40;
constexpr int kFileHeaderBytes = 14;
constexpr int kPaletteEntries = 256;
constexpr int kLinePadding = 16;

enum Compression : DWORD
{
    kNone = 0,
    kRle8 = 1,
    kRle4 = 2,
    kBitFields = 3,
};

struct BmpHeader
{
    DWORD pixelOffset = 0;
    DWORD headerSize = 0;
    int width = 0;
    int height = 0;
    int bits = 0;
    DWORD compression = kNone;
};

// The file header and the information header; the texts of the Part's failures where message is set.
bool ReadBmpHeader(std::FILE* file, BmpHeader& h, bool signedSizes, const char** message)
{
    BYTE f[kFileHeaderBytes];
    if (std::fread(f, 1, sizeof f, file) != sizeof f || !ReadDwordLE(file, &h.headerSize)) {
        *message = "Error reading BMP file";
        return false;
    }
    h.pixelOffset = DWORD(f[10]) | DWORD(f[11]) << 8 | DWORD(f[12]) << 16 | DWORD(f[13]) << 24;
    if (h.headerSize == kCoreHeaderSize) {
        WORD w, hgt, planes, bits;
        if (!ReadWordLE(file, &w) || !ReadWordLE(file, &hgt) || !ReadWordLE(file, &planes) ||
            !ReadWordLE(file, &bits)) {
            *message = "Error reading BITMAPCOREHEADER";
            return false;
        }
        h.width = signedSizes ? std::int16_t(w) : w;
        h.height = signedSizes ? std::int16_t(hgt) : hgt;
        h.bits = bits;
        return true;
    }
    if (h.headerSize == kInfoHeaderSize) {
        DWORD w, hgt, rest[5]; // image size, two resolutions, colours used and important
        WORD planes, bits;
        bool read = ReadDwordLE(file, &w) && ReadDwordLE(file, &hgt) && ReadWordLE(file, &planes) &&
                    ReadWordLE(file, &bits) && ReadDwordLE(file, &h.compression);
        for (DWORD& field : rest)
            read = read && ReadDwordLE(file, &field);
        if (!read) {
            *message = "Error reading BITMAPINFOHEADER";
            return false;
        }
        // The low 16 bits of the 32-bit sizes, as signed numbers.
        h.width = std::int16_t(w & 0xFFFF);
        h.height = std::int16_t(hgt & 0xFFFF);
        h.bits = bits;
        return true;
    }
    *message = "Format error or file is not a BMP file";
    return false;
}

class CBmpLineReader : public CLineReader
{
public:
    CBmpLineReader(std::FILE* file, DWORD compression, int bits)
        : CLineReader(file, kBmpEndOfFile), m_nCompression(compression), m_nBits(bits)
    {
    }

    WORD ReadLine(BYTE* buffer, int count) override
    {
        switch (m_nCompression) {
        case kNone:
        case kBitFields:
            return ReadPlainLine(buffer, count);
        case kRle8:
        case kRle4:
            return ReadRunLengthLine(buffer, count);
        default:
            m_nStatus = kBmpUnsupportedCompression;
            return m_nStatus;
        }
    }

private:
    WORD ReadPlainLine(BYTE* buffer, int count)
    {
        const std::size_t n = std::size_t(count);
        const std::size_t bytes = m_nBits == 1   ? (n + 7) / 8
                                  : m_nBits == 4 ? (n + 1) / 2
                                                 : n * std::size_t(m_nBits / 8);
        // Lines are padded to a multiple of 4 bytes.
        m_line.resize((bytes + 3) & ~std::size_t(3));
        if (std::fread(m_line.data(), 1, m_line.size(), m_file) != m_line.size()) return GetStatus();
        if (m_nBits == 1) {
            for (std::size_t x = 0; x < n; ++x)
                buffer[x] = (m_line[x / 8] >> (7 - x % 8)) & 1;
        } else if (m_nBits == 4) {
            for (std::size_t x = 0; x < n; ++x)
                buffer[x] = x % 2 ? m_line[x / 2] & 0x0F : m_line[x / 2] >> 4;
        } else {
            std::memcpy(buffer, m_line.data(), bytes);
        }
        return GetStatus();
    }

    // Pairs (count, value) and escapes; pixels beyond the line are dropped. Pixels an early end of the line
    // or of the bitmap leaves out are index 0.
    WORD ReadRunLengthLine(BYTE* buffer, int count)
    {
        std::memset(buffer, 0, std::size_t(count));
        if (m_nStatus != 0) return m_nStatus;
        const bool nibbles = m_nCompression == kRle4;
        int x = 0;
        const auto put = [&](BYTE index) {
            if (x < count) buffer[x] = index;
            ++x;
        };
        for (;;) {
            const int n = std::fgetc(m_file);
            const int value = std::fgetc(m_file);
            if (n == EOF || value == EOF) return GetStatus();
            if (n > 0) {
                for (int i = 0; i < n; ++i)
                    put(nibbles ? BYTE(i % 2 ? value & 0x0F : value >> 4) : BYTE(value));
                continue;
            }
            switch (value) {
            case 0:
                return m_nStatus;
            case 1:
                m_nStatus = kBmpEndOfBitmap;
                return m_nStatus;
            case 2:
                m_nStatus = kBmpDelta;
                return m_nStatus;
            default: {
                // value literal pixels, their bytes padded to an even count.
                const int bytes = nibbles ? (value + 1) / 2 : value;
                BYTE literal[256];
                const std::size_t padded = std::size_t(bytes + (bytes % 2));
                if (std::fread(literal, 1, padded, m_file) != padded) return GetStatus();
                for (int i = 0; i < value; ++i)
                    put(nibbles ? BYTE(i % 2 ? literal[i / 2] & 0x0F : literal[i / 2] >> 4) : literal[i]);
            }
            }
        }
    }

    DWORD m_nCompression;
    int m_nBits;
    std::vector<BYTE> m_line;
};

struct Channel
{
    DWORD mask = 0;
    int shift = 0; // the mask's trailing zero bits
    int width = 0; // its bits above the shift
};

Channel MaskChannel(DWORD mask)
{
    Channel c;
    c.mask = mask;
    c.shift = mask ? std::countr_zero(mask) : 0;
    c.width = mask ? std::bit_width(mask >> c.shift) : 0;
    return c;
}

// A field of a 16-bit pixel widened or narrowed to 8 bits. For the masks that the bit-field form is made of
// (5-5-5, 5-6-5) this is the familiar shift left by 8 minus the field's width; wider fields cannot make a
// shift negative.
BYTE Expand(unsigned pixel, const Channel& c)
{
    const unsigned v = (pixel & c.mask) >> c.shift;
    return static_cast<BYTE>(c.width >= 8 ? v >> (c.width - 8) : v << (8 - c.width));
}

bool IsSupportedDepth(int bits)
{
    return bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32;
}

// A 32-bit picture whose fourth bytes are all 0 has no alpha, only an unused byte: it is opaque.
void OpaqueWhenAlphaIsUnused(CImage& image)
{
    for (int y = 0; y < image.GetHeight(); ++y)
        for (int x = 0; x < image.GetWidth(); ++x)
            if (image.GetRow(y)[4 * x + 3] != 0) return;
    for (int y = 0; y < image.GetHeight(); ++y)
        for (int x = 0; x < image.GetWidth(); ++x)
            image.GetRow(y)[4 * x + 3] = 255;
}

bool ReadBmp(std::FILE* file, CImage& image, int alphaMode, int step, bool& created)
{
    // 1. Headers.
    BmpHeader h;
    const char* message = nullptr;
    if (!ReadBmpHeader(file, h, true, &message)) {
        img_warning("%s", message);
        return false;
    }
    // Depths without a line form of their own would overrun the line buffer.
    if (!IsSupportedDepth(h.bits)) {
        img_warning("Format error or file is not a BMP file");
        return false;
    }
    // 2. Palette: 2^bits entries whatever the colours-used field says, B, G, R.
    BYTE palette[3 * kPaletteEntries] = {};
    if (h.bits <= 8) {
        const bool quads = h.headerSize == kInfoHeaderSize;
        for (int i = 0; i < (1 << h.bits); ++i) {
            BYTE entry[4];
            if (std::fread(entry, 1, quads ? 4 : 3, file) != (quads ? 4u : 3u)) {
                img_warning(quads ? "Error reading RGBQUAD" : "Error reading RGBTRIPLE");
                return false;
            }
            std::memcpy(palette + 3 * i, entry, 3);
        }
    }
    // 3. Bit fields.
    Channel red = MaskChannel(0x7C00);
    Channel green = MaskChannel(0x03E0);
    Channel blue = MaskChannel(0x001F);
    if ((h.bits == 16 || h.bits == 32) && h.compression == kBitFields) {
        DWORD masks[3];
        for (DWORD& mask : masks)
            if (!ReadDwordLE(file, &mask)) {
                img_warning("Error reading DWORD");
                return false;
            }
        red = MaskChannel(masks[0]);
        green = MaskChannel(masks[1]);
        blue = MaskChannel(masks[2]);
    }
    // 4. Pixel data, image, line buffer.
    if (std::fseek(file, long(h.pixelOffset), SEEK_SET) != 0) return false;
    const bool alpha = WantsAlpha(alphaMode, h.bits);
    if (h.width < 1 || !image.Create(h.width / step, h.height / step, alpha ? TRUE : FALSE, FALSE))
        return false;
    created = true;
    const int pixelBytes = h.bits <= 8 ? 1 : h.bits <= 24 ? 3 : 4;
    std::unique_ptr<BYTE[]> line(new (std::nothrow) BYTE[std::size_t(h.width) * pixelBytes + kLinePadding]());
    if (!line) {
        img_warning("Insufficient memory to load image");
        return false;
    }
    // 5. Lines from the bottom of the picture up.
    CBmpLineReader reader(file, h.compression, h.bits);
    LineLayout layout;
    layout.fileWidth = h.width;
    layout.step = step;
    layout.palette = palette;
    layout.endOfPicture = kBmpEndOfBitmap;
    layout.progressCaption = "Loading BMP";
    if (h.bits <= 8)
        layout.convert = alpha ? PaletteToBgraRow : PaletteToBgrRow;
    else if (h.bits <= 24)
        layout.convert = alpha ? BgrToBgraRow : BgrToBgrRow;
    else
        layout.convert = alpha ? BgraToBgraRow : BgraToBgrRow;
    if (h.bits == 16) {
        // From the last pixel back, so that each 3-byte pixel lands on bytes already read.
        const int width = h.width;
        layout.prepare = [=](BYTE* p) {
            for (int x = width - 1; x >= 0; --x) {
                const unsigned o = unsigned(p[2 * x]) | unsigned(p[2 * x + 1]) << 8;
                p[3 * x] = Expand(o, blue);
                p[3 * x + 1] = Expand(o, green);
                p[3 * x + 2] = Expand(o, red);
            }
        };
    }
    if (!ReadImageLines(reader, image, line.get(), layout)) {
        img_warning("Error reading BMP file");
        return false;
    }
    if (alpha && h.bits == 32) OpaqueWhenAlphaIsUnused(image);
    return true;
}

} // namespace

BOOL GetBmpSize(const std::string& path, int& width, int& height)
{
    ReaderFile file(std::fopen(path.c_str(), "rb"));
    BmpHeader h;
    const char* message = nullptr;
    if (!file || !ReadBmpHeader(file.get(), h, false, &message)) return FALSE;
    width = h.width;
    height = h.height;
    return TRUE;
}

BOOL LoadBmp(CImage& image, const std::string& path, int alphaMode, int step)
{
    return LoadPicture(image, path, alphaMode, step, "BMP file not found", ReadBmp);
}
