/*
 * Builds a Windows bitmap header for an image's pixels in one owned block, with a grey palette
 * behind it for one channel; each refill frees the previous block, so pointers taken earlier
 * become invalid.
 */
#include "imaging/BitmapInfo.h"

#include "platform/ipl/IplImage.h"

#include <cstring>

BOOL CBitmapInfo::Fill(const IplImage& image)
{
    Release();
    const bool hasInfo =
        image.depth == IPL_DEPTH_8U && (image.nChannels == 1 || image.nChannels == 3 || image.nChannels == 4);
    if (!hasInfo) return FALSE;
    const int paletteEntries = image.nChannels == 1 ? 256 : 0;
    const int size = int(sizeof(BITMAPINFOHEADER) + paletteEntries * sizeof(RGBQUAD));
    m_pBlock = std::make_unique<BYTE[]>(size);
    // Zeroed biClrUsed means the full palette, 2^8 = 256 entries at 8 bits.
    BITMAPINFOHEADER header{};
    header.biSize = sizeof(BITMAPINFOHEADER);
    header.biWidth = image.width;
    // A positive height declares the rows bottom-up.
    header.biHeight = image.height;
    header.biPlanes = 1;
    header.biBitCount = WORD(8 * image.nChannels);
    header.biCompression = BI_RGB;
    header.biXPelsPerMeter = 9000;
    header.biYPelsPerMeter = 9000;
    std::memcpy(m_pBlock.get(), &header, sizeof header);
    for (int i = 0; i < paletteEntries; ++i) {
        const RGBQUAD grey{BYTE(i), BYTE(i), BYTE(i), 0};
        std::memcpy(m_pBlock.get() + sizeof header + i * sizeof(RGBQUAD), &grey, sizeof grey);
    }
    // Set last, so a throwing allocation leaves size 0 and no block.
    m_nSize = size;
    return TRUE;
}

void CBitmapInfo::Release()
{
    m_pBlock.reset();
    m_nSize = 0;
}
