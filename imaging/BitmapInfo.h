#pragma once
// The BITMAPINFO that describes an image's pixels: 40 bytes for 3 and 4 channels, 1064 with the grey palette
// for one channel; other layouts have none.
#include "platform/win/WinTypes.h"

#include <memory>

struct IplImage;

class CBitmapInfo
{
public:
    CBitmapInfo() = default;
    CBitmapInfo(const CBitmapInfo&) = delete;
    CBitmapInfo& operator=(const CBitmapInfo&) = delete;

    // Refills from the header; FALSE (and no block) for a layout without a BITMAPINFO.
    BOOL Fill(const IplImage& image);
    void Release();

    const BITMAPINFO* Get() const { return reinterpret_cast<const BITMAPINFO*>(m_pBlock.get()); }
    int GetSize() const { return m_nSize; }

private:
    std::unique_ptr<BYTE[]> m_pBlock;
    int m_nSize = 0;
};
