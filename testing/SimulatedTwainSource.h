#pragma once
// A simulated scanner with a sheet feeder, as a data source of the source manager. It keeps the states a real
// source keeps and refuses what they do not allow: a transfer before the source is enabled and ready, a
// capability it does not have, a mechanism it cannot do, a buffer smaller than a row, a page when the feeder
// is empty. Every triplet it is given is logged.
#include "platform/twain/TwainSource.h"

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

// One page in the feeder: rows from the top down, each `RowBytes()` long as the memory transfer delivers it
// (samples packed from the most significant bit, rows padded to 4 bytes). Planar rows hold the red samples of
// the row, then the green, then the blue.
struct SimulatedPage
{
    int width = 0;
    int height = 0;
    TW_INT16 pixelType = TWPT_RGB;
    int bitsPerPixel = 24;
    bool planar = false;
    int bitsPerSample = 8;
    std::vector<std::uint8_t> rows;
    std::vector<TW_ELEMENT8> palette; // only a palette page has one

    std::size_t RowBytes() const { return ((std::size_t(bitsPerPixel) * std::size_t(width) + 31) / 32) * 4; }
    std::uint8_t* Row(int y) { return rows.data() + std::size_t(y) * RowBytes(); }

    // A 24-bit page of one colour, R, G, B.
    static SimulatedPage Rgb(int width, int height, std::uint8_t r, std::uint8_t g, std::uint8_t b);
    // A page of that depth and type, all samples zero.
    static SimulatedPage Blank(int width, int height, TW_INT16 pixelType, int bitsPerPixel);
};

struct SimulatedScanner
{
    std::vector<SimulatedPage> feeder;
    std::set<TW_UINT16> mechanisms = {TWSX_NATIVE, TWSX_MEMORY};
    bool hasPixelFlavor = true;
    TW_UINT16 pixelFlavor = TWPF_CHOCOLATE;
    TW_UINT32 preferredBuffer = 64 * 1024;
    // Rows per memory buffer at most, below what the buffer holds (0: as many as fit).
    TW_UINT32 rowsPerStrip = 0;
    bool opens = true;            // false: the device is not there
    std::vector<std::string> log; // "DAT/MSG" in hex, in order
    int closed = 0;               // times the source was closed
};

class SimulatedTwainSource : public TwainSource
{
public:
    // The scanner outlives the source; it is shared so that a test can look at it after the close.
    explicit SimulatedTwainSource(std::shared_ptr<SimulatedScanner> scanner);
    ~SimulatedTwainSource() override;
    TW_UINT16 Entry(TW_UINT32 dg, TW_UINT16 dat, TW_UINT16 msg, void* data) override;

    // The manager's entry for that scanner under that name.
    static TwainSourceEntry Offer(const std::string& name, std::shared_ptr<SimulatedScanner> scanner);

private:
    TW_UINT16 Capability(TW_UINT16 msg, TW_CAPABILITY* cap);
    TW_UINT16 MemoryTransfer(TW_IMAGEMEMXFER* xfer);
    TW_UINT16 NativeTransfer(TW_HANDLE* handle);
    SimulatedPage& Page() { return m_scanner->feeder.front(); }

    std::shared_ptr<SimulatedScanner> m_scanner;
    int m_nState = 4; // open
    TW_UINT16 m_nMechanism = TWSX_NATIVE;
    TW_HWND m_parent = nullptr;
    int m_nNextRow = 0;
    bool m_bTransferred = false; // the page at the front has gone out whole
};
