/*
 * Reads Truevision TGA pictures: just the size from the 18-byte header, or the whole picture into
 * a CImage. Loading runs forward through header, id field, colour map and pixels, so each step
 * must leave the file position where the next begins. The line reader unpacks one file line at a
 * time into 1, 3 or 4 bytes per pixel, and ReadTga picks the row converter for that layout.
 */
#include "imaging/TgaFile.h"

#include "imaging/Image.h"
#include "imaging/LineReader.h"
#include "imaging/RowConverters.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>

namespace {

constexpr WORD kTgaEndOfFile = 2;
constexpr WORD kTgaUnsupportedType = 128;
constexpr int kPaletteEntries = 256;

struct TgaHeader
{
    BYTE idLength = 0;
    BYTE imageType = 0;
    WORD mapLength = 0;
    BYTE entrySize = 0;
    WORD width = 0;
    WORD height = 0;
    BYTE depth = 0;
    BYTE descriptor = 0;
};

constexpr BYTE kRightToLeft = 0x10;
constexpr BYTE kTopToBottom = 0x20;

// The fields are picked out of the raw bytes, low byte first, so neither struct padding nor the
// machine's byte order matters. A file shorter than 18 bytes fails before h is touched.
bool ReadTgaHeader(std::FILE* file, TgaHeader& h)
{
    BYTE b[18];
    if (std::fread(b, 1, sizeof b, file) != sizeof b) return false;
    const auto word = [&b](int at) { return static_cast<WORD>(b[at] | (b[at + 1] << 8)); };
    h.idLength = b[0];
    h.imageType = b[2];
    h.mapLength = word(5);
    h.entrySize = b[7];
    h.width = word(12);
    h.height = word(14);
    h.depth = b[16];
    h.descriptor = b[17];
    return true;
}

bool IsSupportedType(BYTE type)
{
    return type == 1 || type == 2 || type == 3 || type == 9 || type == 10 || type == 11;
}

// Bytes of a colour-map entry; 0 for a size the reader does not know.
int EntryBytes(BYTE entrySize)
{
    return entrySize == 32 ? 4 : entrySize == 24 ? 3 : entrySize == 15 || entrySize == 16 ? 2 : 0;
}

unsigned LittleEndian(const BYTE* v, int bytes)
{
    unsigned value = 0;
    for (int i = bytes - 1; i >= 0; --i)
        value = (value << 8) | v[i];
    return value;
}

class CTgaLineReader : public CLineReader
{
public:
    CTgaLineReader(std::FILE* file, const TgaHeader& h)
        : CLineReader(file, kTgaEndOfFile), m_nBytesPerPixel((h.depth + 7) / 8), m_bRle(h.imageType >= 9),
          m_bRightToLeft((h.descriptor & kRightToLeft) != 0)
    {
        if (!IsSupportedType(h.imageType)) m_nStatus = kTgaUnsupportedType;
    }

    WORD ReadLine(BYTE* buffer, int count) override
    {
        // Two-byte pixels are widened to three bytes here, so this must agree with lineBytes in
        // ReadTga, which sizes the buffer and picks the converter.
        const int stride = m_nBytesPerPixel == 1 ? 1 : m_nBytesPerPixel == 4 ? 4 : 3;
        BYTE v[4];
        for (int i = 0; i < count; ++i) {
            if (!NextPixel(v)) return GetStatus();
            BYTE* out = buffer + std::size_t(i) * stride;
            if (m_nBytesPerPixel == 1) {
                out[0] = v[0];
            } else if (m_nBytesPerPixel == 4) {
                std::memcpy(out, v, 4);
            } else {
                // 5-bit components are widened by 3 bits, 8-bit ones kept.
                const unsigned value = LittleEndian(v, m_nBytesPerPixel);
                // A 16-bit pixel 0x7FFF splits into three components of 31, each becoming 31 << 3
                // = 248; the top bit is dropped.
                const int w = m_nBytesPerPixel == 2 ? 5 : 8;
                const int shift = m_nBytesPerPixel == 2 ? 3 : 0;
                const unsigned mask = (1u << w) - 1;
                out[0] = static_cast<BYTE>((value & mask) << shift);
                out[1] = static_cast<BYTE>(((value >> w) & mask) << shift);
                out[2] = static_cast<BYTE>(((value >> 2 * w) & mask) << shift);
            }
        }
        // The mirror works on whole pixels once the line is decoded, so count has to be the file's
        // full line width for the pixels to land in their places.
        if (m_bRightToLeft)
            for (int i = 0, j = count - 1; i < j; ++i, --j)
                std::swap_ranges(buffer + std::size_t(i) * stride, buffer + std::size_t(i + 1) * stride,
                                 buffer + std::size_t(j) * stride);
        return GetStatus();
    }

private:
    // One pixel's bytes, raw or from the current packet. A packet that runs past the end of a line goes on
    // into the next one, so the packets stay in step with the data.
    bool NextPixel(BYTE* v)
    {
        const std::size_t n = std::size_t(m_nBytesPerPixel);
        if (!m_bRle) return std::fread(v, 1, n, m_file) == n;
        if (m_nPacketLeft == 0) {
            const int h = std::fgetc(m_file);
            if (h == EOF) return false;
            m_bRunPacket = h >= 128;
            // The count byte holds the length less one, with the top bit marking a run: 130 means
            // one value repeated 3 times, 2 means 3 raw pixels follow.
            m_nPacketLeft = m_bRunPacket ? h - 127 : h + 1;
            if (m_bRunPacket && std::fread(m_runValue, 1, n, m_file) != n) return false;
        }
        --m_nPacketLeft;
        if (m_bRunPacket) {
            std::memcpy(v, m_runValue, n);
            return true;
        }
        return std::fread(v, 1, n, m_file) == n;
    }

    int m_nBytesPerPixel;
    bool m_bRle;
    bool m_bRightToLeft;
    // Packet state outlives a ReadLine call, so run-length lines have to be decoded in file order,
    // with none jumped over.
    int m_nPacketLeft = 0;
    bool m_bRunPacket = false;
    BYTE m_runValue[4] = {};
};

// Step 2: the palette of pictures of 15 bits or fewer, or the colour map skipped for deeper ones.
bool ReadColorMap(std::FILE* file, const TgaHeader& h, BYTE* palette)
{
    const int entryBytes = EntryBytes(h.entrySize);
    // Deeper pixels carry their own colour, but the map still lies before the pixel data and has
    // to be passed: 256 entries of 3 bytes move the file on by 768.
    if (h.depth > 15) {
        if (h.mapLength == 0) return true;
        return entryBytes != 0 && std::fseek(file, long(h.mapLength) * entryBytes, SEEK_CUR) == 0;
    }
    // Without a map the index itself is the grey level, 100 giving (100, 100, 100), which lets
    // grey pictures use the palette converters.
    if (h.mapLength == 0) {
        for (int i = 0; i < kPaletteEntries; ++i)
            std::memset(palette + 3 * i, i, 3);
        return true;
    }
    if (entryBytes == 0) return false;
    // Entries of 15 and 16 bits hold 5 bits per component; in 32-bit entries the fourth byte is
    // read but not used.
    const int w = entryBytes == 2 ? 5 : 8;
    const unsigned mask = (1u << w) - 1;
    for (int i = 0; i < h.mapLength; ++i) {
        BYTE v[4];
        if (std::fread(v, 1, std::size_t(entryBytes), file) != std::size_t(entryBytes)) return false;
        // Only 256 entries can be indexed by a pixel; the rest are read past.
        if (i >= kPaletteEntries) continue;
        const unsigned value = LittleEndian(v, entryBytes);
        const int widen = w == 5 ? 3 : 0;
        palette[3 * i] = static_cast<BYTE>((value & mask) << widen);
        palette[3 * i + 1] = static_cast<BYTE>(((value >> w) & mask) << widen);
        palette[3 * i + 2] = static_cast<BYTE>(((value >> 2 * w) & mask) << widen);
    }
    return true;
}

// created turns true as soon as the image exists, so after a false result the caller can tell a
// half-read picture from one never made.
bool ReadTga(std::FILE* file, CImage& image, int alphaMode, int step, bool& created)
{
    // 1. Header; the id field is skipped.
    TgaHeader h;
    if (!ReadTgaHeader(file, h) || std::fseek(file, h.idLength, SEEK_CUR) != 0) return false;
    // 2. Colour map.
    BYTE palette[3 * kPaletteEntries] = {};
    if (!ReadColorMap(file, h, palette)) return false;
    // 3. Sizes the reader refuses; pixels of more than 32 bits have no line layout.
    if (h.width >= 32768 || static_cast<std::int16_t>(h.height) < 0 || h.depth == 0 || h.depth > 32)
        return false;
    // 4. Line buffer.
    const int bytesPerPixel = (h.depth + 7) / 8;
    const int lineBytes = bytesPerPixel == 1 ? 1 : bytesPerPixel == 4 ? 4 : 3;
    std::unique_ptr<BYTE[]> line(new (std::nothrow) BYTE[std::size_t(h.width) * lineBytes + 1]());
    if (!line) return false;
    // 5. Line reader.
    CTgaLineReader reader(file, h);
    if (reader.Begin() != 0) return false;
    const bool alpha = WantsAlpha(alphaMode, h.depth);
    // The division rounds down: a line of 101 pixels at step 2 gives 50. step must not be zero.
    if (!image.Create(h.width / step, h.height / step, alpha ? TRUE : FALSE, FALSE)) return false;
    created = true;
    // 6. Lines from the bottom up, or from the top down.
    LineLayout layout;
    layout.fileWidth = h.width;
    layout.step = step;
    layout.topDown = (h.descriptor & kTopToBottom) != 0;
    layout.palette = palette;
    if (lineBytes == 1)
        layout.convert = alpha ? PaletteToBgraRow : PaletteToBgrRow;
    else if (lineBytes == 3)
        layout.convert = alpha ? BgrToBgraRow : BgrToBgrRow;
    else
        layout.convert = alpha ? BgraToBgraRow : BgraToBgrRow;
    return ReadImageLines(reader, image, line.get(), layout);
}

} // namespace

// Only the header is looked at, so TRUE does not promise that LoadTga will succeed; width and
// height keep their values on FALSE.
BOOL GetTgaSize(const std::string& path, int& width, int& height)
{
    ReaderFile file(std::fopen(path.c_str(), "rb"));
    TgaHeader h;
    if (!file || !ReadTgaHeader(file.get(), h) || !IsSupportedType(h.imageType)) return FALSE;
    width = h.width;
    height = h.height;
    return TRUE;
}

BOOL LoadTga(CImage& image, const std::string& path, int alphaMode, int step)
{
    return LoadPicture(image, path, alphaMode, step, nullptr, ReadTga);
}
