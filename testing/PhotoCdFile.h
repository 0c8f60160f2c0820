#pragma once
// Photo CD image packs made by the tests, sector by sector: the image pack information, uncompressed
// pictures, Huffman tables and residual streams, each where the format puts it.
#include <functional>
#include <string>
#include <vector>

namespace photocd {

constexpr int kSector = 2048;
constexpr int kBaseSector = 96;
constexpr int kTableSector = 388;
constexpr int kResidualSector = 389;
constexpr unsigned kSync = 0xFFFFFE;

// Photo YCC of a grey: black at Y 0, white at Y 255.
constexpr int kGreyC1 = 156;
constexpr int kGreyC2 = 137;

struct Ycc
{
    int y;
    int c1;
    int c2;
};

// The Y, C1, C2 of the picture at (x, y), y from its top, in the stored resolution's pixels.
using YccAt = std::function<Ycc(int x, int y)>;

// Bits most significant first.
class BitWriter
{
public:
    void Put(unsigned value, int bits)
    {
        for (int i = bits - 1; i >= 0; --i) {
            if (m_nBits % 8 == 0) m_bytes += '\0';
            if ((value >> i) & 1) m_bytes.back() = char(m_bytes.back() | (0x80 >> (m_nBits % 8)));
            ++m_nBits;
        }
    }
    // A sync mark and a line header.
    void Line(int tag, int line) { Put(kSync, 24), Put(unsigned(tag << 14 | line << 1), 16); }
    const std::string& Bytes() const { return m_bytes; }

private:
    std::string m_bytes;
    long m_nBits = 0;
};

struct Code
{
    int length;
    unsigned bits;
    int delta;
};

// The residual table of the tests: 0 keeps, 10 adds 127, 110 takes 128 away.
inline const std::vector<Code> kCodes = {{1, 0b0, 0}, {2, 0b10, 127}, {3, 0b110, -128}};

// An image pack made sector by sector.
class PcdFixture
{
public:
    PcdFixture() : m_bytes(std::size_t(kResidualSector) * kSector, '\0') { Info(0); }

    PcdFixture& Info(int rotation)
    {
        m_bytes.replace(kSector, 7, "PCD_IPI");
        m_bytes[kSector + 0x602] = char(rotation);
        return *this;
    }
    // An uncompressed picture of w x h at the sector.
    PcdFixture& Uncompressed(int sector, int w, int h, const YccAt& at)
    {
        std::string data;
        for (int k = 0; k < h / 2; ++k) {
            for (int line = 0; line < 2; ++line)
                for (int x = 0; x < w; ++x)
                    data += char(at(x, 2 * k + line).y);
            for (int x = 0; x < w / 2; ++x)
                data += char(at(2 * x, 2 * k).c1);
            for (int x = 0; x < w / 2; ++x)
                data += char(at(2 * x, 2 * k).c2);
        }
        return Put(std::size_t(sector) * kSector, data);
    }
    PcdFixture& Base(const YccAt& at) { return Uncompressed(kBaseSector, 768, 512, at); }
    // Tables at the sector, each of the given codes.
    PcdFixture& Tables(int sector, const std::vector<std::vector<Code>>& tables)
    {
        std::string data;
        for (const auto& codes : tables) {
            data += char(codes.size() - 1);
            for (const Code& c : codes) {
                const unsigned top = c.length <= 16 ? c.bits << (16 - c.length) : 0;
                data += char(c.length - 1);
                data += char(top >> 8);
                data += char(top & 0xFF);
                data += char(c.delta);
            }
        }
        return Put(std::size_t(sector) * kSector, data);
    }
    PcdFixture& Stream(int sector, const BitWriter& bits)
    {
        std::string data = bits.Bytes();
        data.resize((data.size() + kSector - 1) / kSector * kSector, '\0');
        return Put(std::size_t(sector) * kSector, data);
    }
    PcdFixture& Cut(std::size_t bytes)
    {
        m_bytes.resize(bytes);
        return *this;
    }
    const std::string& Bytes() const { return m_bytes; }

private:
    PcdFixture& Put(std::size_t at, const std::string& data)
    {
        if (m_bytes.size() < at + data.size()) m_bytes.resize(at + data.size(), '\0');
        m_bytes.replace(at, data.size(), data);
        return *this;
    }
    std::string m_bytes;
};

// A Base picture of one colour with a 4Base stream that ends at once: what a reader needs to read every
// resolution.
inline std::string PlainImagePack(const Ycc& colour)
{
    BitWriter chroma;
    chroma.Line(2, 0);
    return PcdFixture()
        .Base([colour](int, int) { return colour; })
        .Tables(kTableSector, {kCodes})
        .Stream(kResidualSector, chroma)
        .Bytes();
}

} // namespace photocd
