/*
 * Puts page pixels into the two forms a transfer hands out: strips in the caller's buffer, taken
 * call by call with `nextRow` as the position, or a whole 24-bit bitmap in one handle.
 */
#include "platform/twain/TwainTransfer.h"

#include <algorithm>
#include <cstring>
#include <vector>

TW_UINT16 FillMemoryStrip(const TwainPageRows& page, TW_IMAGEMEMXFER& xfer, int& nextRow, std::size_t maxRows)
{
    if (xfer.Memory.Flags != (TWMF_APPOWNS | TWMF_POINTER) || !xfer.Memory.TheMem || page.rowBytes == 0 ||
        xfer.Memory.Length < page.rowBytes || nextRow >= page.height)
        return TWRC_FAILURE;
    // Whole rows only: for 10 rows of 100 bytes, a 450-byte buffer gets 4, 4 and then 2 rows, the
    // last with TWRC_XFERDONE. A `maxRows` of 0 sets no further limit.
    std::size_t rows =
        std::min<std::size_t>(xfer.Memory.Length / page.rowBytes, std::size_t(page.height - nextRow));
    if (maxRows) rows = std::min(rows, maxRows);
    std::memcpy(xfer.Memory.TheMem, page.rows + std::size_t(nextRow) * page.rowBytes, rows * page.rowBytes);
    xfer.Compression = 0;
    xfer.BytesPerRow = static_cast<TW_UINT32>(page.rowBytes);
    xfer.Columns = static_cast<TW_UINT32>(page.width);
    xfer.Rows = static_cast<TW_UINT32>(rows);
    xfer.XOffset = 0;
    xfer.YOffset = static_cast<TW_UINT32>(nextRow);
    xfer.BytesWritten = static_cast<TW_UINT32>(rows * page.rowBytes);
    nextRow += static_cast<int>(rows);
    return nextRow < page.height ? TWRC_SUCCESS : TWRC_XFERDONE;
}

TW_HANDLE MakeRgbDib(int width, int height, const std::function<void(int y, std::uint8_t* rgb)>& topRow)
{
    constexpr std::size_t kHeader = 40;
    // Rows are padded to a multiple of 4 bytes: a width of 5 has 15 bytes of pixels and a stride
    // of 16.
    const std::size_t stride = (std::size_t(width) * 3 + 3) / 4 * 4;
    TW_HANDLE handle = TwainAlloc(kHeader + stride * std::size_t(height));
    auto* dib = static_cast<std::uint8_t*>(TwainLock(handle));
    if (!dib) return nullptr;
    const std::uint32_t header[] = {kHeader, static_cast<std::uint32_t>(width),
                                    static_cast<std::uint32_t>(height)};
    // Header fields not written here stay 0 from the zero fill of TwainAlloc, as does the row
    // padding.
    std::memcpy(dib, header, sizeof header);
    const std::uint16_t planesAndBits[] = {1, 24};
    std::memcpy(dib + 12, planesAndBits, sizeof planesAndBits);
    const std::uint32_t imageSize = static_cast<std::uint32_t>(stride * std::size_t(height));
    std::memcpy(dib + 20, &imageSize, 4);
    // DIB rows run bottom-up, with B, G, R pixels.
    std::vector<std::uint8_t> rgb(std::size_t(width) * 3);
    for (int y = 0; y < height; ++y) {
        // The row buffer is reused, so `topRow` must fill all width * 3 bytes. With a height of 3,
        // y = 0 lands in the last stored row.
        topRow(y, rgb.data());
        std::uint8_t* to = dib + kHeader + std::size_t(height - 1 - y) * stride;
        for (int x = 0; x < width; ++x) {
            to[3 * x] = rgb[3 * x + 2];
            to[3 * x + 1] = rgb[3 * x + 1];
            to[3 * x + 2] = rgb[3 * x];
        }
    }
    TwainUnlock(handle);
    return handle;
}
