// The Photo CD reader's planes: interpolation of the sampled planes and the Huffman-coded residuals.
#include "imaging/Image.h"
#include "imaging/PcdReader.h"

#include <algorithm>

namespace {

constexpr int kMaxCodeLength = 16;
constexpr int kLookupEntries = 1 << kMaxCodeLength;
// 23 one-bits and a zero-bit open every line of a residual stream.
constexpr DWORD kSyncMark = 0xFFFFFE;
constexpr int kSyncBits = 24;
constexpr int kHeaderBits = 16;

enum PlaneTag
{
    kTagLuma = 0,
    kTagInvalid = 1,
    kTagChroma1 = 2,
    kTagChroma2 = 3,
};

// One byte of each pixel, addressed by column and image row.
class Plane
{
public:
    Plane(CImage& image, int channel)
        : m_image(image), m_nChannels(image.GetChannels()), m_nChannel(channel), m_nWidth(image.GetWidth()),
          m_nHeight(image.GetHeight())
    {
    }
    BYTE& At(int x, int y) { return m_image.GetRow(y)[std::size_t(x) * m_nChannels + m_nChannel]; }
    int Width() const { return m_nWidth; }
    int Height() const { return m_nHeight; }

private:
    CImage& m_image;
    int m_nChannels;
    int m_nChannel;
    int m_nWidth;
    int m_nHeight;
};

// The last multiple of `every` below `size`: the last sample of a line or column of samples. A neighbour
// past the image's edge is that last sample.
int LastSample(int size, int every)
{
    return (size - 1) / every * every;
}

// The bits of a residual stream, most significant first, sector after sector.
class BitReader
{
public:
    explicit BitReader(PcdLoadState& state) : m_state(state) {}

    int Start()
    {
        if (const int error = PcdReadSector(m_state)) return error;
        m_nNext = 0;
        return kPcdOk;
    }
    // At least `bits` bits in the register.
    int Need(int bits)
    {
        while (m_nBits < bits) {
            if (m_nNext == kPcdSectorBytes) {
                if (const int error = PcdReadSector(m_state)) return error;
                m_nNext = 0;
            }
            m_register = (m_register << 8) | m_state.sector[m_nNext++];
            m_nBits += 8;
        }
        return kPcdOk;
    }
    DWORD Peek(int bits) const { return DWORD(m_register >> (m_nBits - bits)) & ((DWORD(1) << bits) - 1); }
    void Consume(int bits)
    {
        m_nBits -= bits;
        m_register &= (std::uint64_t(1) << m_nBits) - 1;
    }

private:
    PcdLoadState& m_state;
    std::uint64_t m_register = 0;
    int m_nBits = 0;
    int m_nNext = 0;
};

// One table at `at` of the sector; its end in `at`. A table that would run past the sector is as damaged
// as one with a code too long.
int ParseTable(const BYTE* sector, int& at, PcdHuffTable& table)
{
    if (at >= kPcdSectorBytes) return kPcdTableError;
    const int count = sector[at] + 1;
    if (at + 1 + 4 * count > kPcdSectorBytes) return kPcdTableError;
    table.entries.assign(std::size_t(count), {});
    table.lookup.assign(kLookupEntries, -1);
    const BYTE* entry = sector + at + 1;
    for (int i = 0; i < count; ++i, entry += 4) {
        PcdHuffEntry& e = table.entries[std::size_t(i)];
        e.length = entry[0] + 1;
        if (e.length > kMaxCodeLength) return kPcdTableError;
        e.code = DWORD((entry[1] << 8) | entry[2]) << 16;
        e.mask = ~DWORD(0) << (32 - e.length);
        e.delta = static_cast<signed char>(entry[3]);
        // Codes are tried in table order: each 16-bit value ahead takes the first entry it starts with. A
        // code with bits set past its length matches nothing.
        if ((e.code & ~e.mask) != 0) continue;
        const int first = int(e.code >> 16);
        const int span = 1 << (kMaxCodeLength - e.length);
        for (int v = first; v < first + span; ++v)
            if (table.lookup[std::size_t(v)] < 0) table.lookup[std::size_t(v)] = static_cast<std::int16_t>(i);
    }
    at += 1 + 4 * count;
    return kPcdOk;
}

} // namespace

void PcdInterpolatePlane(CImage& image, int channel, int spacing)
{
    Plane p(image, channel);
    const int s = spacing;
    const int every = 2 * s;
    const int lastX = LastSample(p.Width(), every);
    const int lastY = LastSample(p.Height(), every);
    const auto right = [lastX](int x) { return std::min(x, lastX); };
    // Sample rows: each pixel between two samples takes their mean.
    for (int y = 0; y < p.Height(); y += every)
        for (int x = s; x < p.Width(); x += every)
            p.At(x, y) = BYTE((p.At(x - s, y) + p.At(right(x + s), y) + 1) / 2);
    // Rows between: the mean of the samples above and below, or of the four diagonal ones.
    for (int y = s; y < p.Height(); y += every) {
        const int above = y - s;
        const int below = std::min(y + s, lastY);
        for (int x = 0; x < p.Width(); x += every)
            p.At(x, y) = BYTE((p.At(x, above) + p.At(x, below) + 1) / 2);
        for (int x = s; x < p.Width(); x += every)
            p.At(x, y) = BYTE((p.At(x - s, above) + p.At(right(x + s), above) + p.At(x - s, below) +
                               p.At(right(x + s), below) + 2) /
                              4);
    }
}

void PcdUpsamplePlane(CImage& image, int channel, int spacing)
{
    Plane p(image, channel);
    const int s = spacing;
    const int every = 4 * s;
    // Sample rows: the three pixels between two samples take their mean; after the last sample they repeat
    // it.
    for (int y = 0; y < p.Height(); y += every)
        for (int x = 0; x < p.Width(); x += every) {
            const BYTE left = p.At(x, y);
            const BYTE value = x + every < p.Width() ? BYTE((left + p.At(x + every, y) + 1) / 2) : left;
            for (int k = 1; k < 4 && x + k * s < p.Width(); ++k)
                p.At(x + k * s, y) = value;
        }
    // The three rows between two sample rows: sample columns take the mean of the samples above and below,
    // the pixels between them the mean of the four samples round them. After the last sample row, the rows
    // repeat it.
    for (int y = 0; y < p.Height(); y += every) {
        const int below = y + every;
        for (int k = 1; k < 4 && y + k * s < p.Height(); ++k) {
            const int row = y + k * s;
            for (int x = 0; x < p.Width(); x += s) {
                if (below >= p.Height()) {
                    p.At(x, row) = p.At(x, y);
                    continue;
                }
                const int left = x / every * every;
                if (x == left) {
                    p.At(x, row) = BYTE((p.At(x, y) + p.At(x, below) + 1) / 2);
                    continue;
                }
                const int rightX = left + every < p.Width() ? left + every : left;
                p.At(x, row) =
                    BYTE((p.At(left, y) + p.At(rightX, y) + p.At(left, below) + p.At(rightX, below) + 2) / 4);
            }
        }
    }
}

int PcdReadHuffmanTables(PcdLoadState& state, int count)
{
    if (count < 1 || count > 3) return PCD_INTERNAL_ERROR(state);
    if (const int error = PcdReadSector(state)) return error;
    int at = 0;
    for (int t = 0; t < count; ++t)
        if (const int error = ParseTable(state.sector, at, state.tables[t])) return error;
    return kPcdOk;
}

int PcdDecodeHuffman(PcdLoadState& state, CImage& image, int width, int height, int planes, int spacing)
{
    // 1. The stream starts with a sync mark.
    BitReader bits(state);
    if (const int error = bits.Start()) return error;
    if (const int error = bits.Need(kSyncBits)) return error;
    if (bits.Peek(kSyncBits) != kSyncMark) return kPcdNoSyncMark;

    bool decoding = false;
    int length = 0;
    int count = 0;
    BYTE* target = nullptr;
    int advance = 0;
    const PcdHuffTable* table = nullptr;
    for (;;) {
        if (const int error = bits.Need(kSyncBits)) return error;
        if (bits.Peek(kSyncBits) == kSyncMark) {
            // 2. A line's header: plane tag, line number, a reserved bit.
            bits.Consume(kSyncBits);
            if (const int error = bits.Need(kHeaderBits)) return error;
            const DWORD header = bits.Peek(kHeaderBits);
            bits.Consume(kHeaderBits);
            const int tag = int(header >> 14);
            const int line = int((header >> 1) & 0x1FFF);
            if (decoding && count != length) return kPcdWrongLineLength;
            if (line == height) return kPcdOk;
            if (line > height) return kPcdLineNumberTooHigh;
            if (tag == kTagInvalid) return kPcdInvalidPlane;
            // 3. The line's target: luma at every spacing-th pixel, chroma at every second one.
            int channel = 0;
            if (tag == kTagLuma) {
                if (!(planes & kPcdLuma)) return kPcdLumaNotWanted;
                length = width;
                advance = spacing;
                table = &state.tables[0];
            } else {
                if (!(planes & kPcdChroma)) return kPcdOk;
                length = width / 2;
                advance = 2 * spacing;
                channel = tag == kTagChroma1 ? 1 : 2;
                table = &state.tables[tag == kTagChroma1 ? 1 : 2];
            }
            if (table->lookup.empty()) return kPcdNoCode;
            target = image.GetRow(line * spacing) + channel;
            advance *= image.GetChannels();
            decoding = true;
            count = 0;
            continue;
        }
        // 4. A code and its delta, applied while the line has room for it.
        if (const int error = bits.Need(kMaxCodeLength)) return error;
        const int index = table->lookup[bits.Peek(kMaxCodeLength)];
        if (index < 0) return kPcdNoCode;
        const PcdHuffEntry& entry = table->entries[std::size_t(index)];
        if (count < length) {
            BYTE& value = target[std::size_t(count) * advance];
            value = BYTE(std::clamp(value + entry.delta, 0, 255));
        }
        if (++count > length) return kPcdTooManyValues;
        bits.Consume(entry.length);
    }
}
