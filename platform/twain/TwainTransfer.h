#pragma once
// What every source that holds its pages in memory does to hand them out: strips of rows into the
// application's buffers, and the packed DIB of a native transfer.
#include "platform/twain/Twain.h"

#include <cstdint>
#include <functional>

// A page held whole: rows from the top down, `rowBytes` apart.
struct TwainPageRows
{
    const std::uint8_t* rows = nullptr;
    std::size_t rowBytes = 0;
    int width = 0;
    int height = 0;
};

// The rows from `nextRow` on that fit the buffer (at most `maxRows`, 0: no bound), with the strip's geometry;
// `nextRow` moves past them. TWRC_SUCCESS while rows remain, TWRC_XFERDONE with the last ones, TWRC_FAILURE
// for a buffer that is not the application's own pointer or holds no whole row.
TW_UINT16 FillMemoryStrip(const TwainPageRows& page, TW_IMAGEMEMXFER& xfer, int& nextRow,
                          std::size_t maxRows = 0);

// A packed 24-bit bottom-up DIB in a new handle, each row given by `topRow` (y from the top, R, G, B pixels);
// null when memory runs out.
TW_HANDLE MakeRgbDib(int width, int height, const std::function<void(int y, std::uint8_t* rgb)>& topRow);
