/*
 * Lends out a device context over the image's own pixels and draws the image onto other contexts.
 * The memory context is created on the first request and shared by count, so each GetMemDC needs
 * its own ReleaseMemDC.
 */
#include "imaging/Image.h"

#include "platform/gdi/DC.h"
#include "platform/gdi/DrawDib.h"

CDC* CImage::GetMemDC()
{
    if (m_pMemDC == nullptr) {
        m_pMemDC = new CDC;
        m_pMemDC->CreateMemoryDC(GetBitmapInfo(), GetBits());
    }
    ++m_nMemDCRefs;
    return m_pMemDC;
}

void CImage::ReleaseMemDC(BOOL bForce)
{
    // A forced release deletes the context even while other holders are counted, which leaves
    // their pointers dangling.
    if (m_nMemDCRefs > 1 && !bForce) {
        --m_nMemDCRefs;
        return;
    }
    delete m_pMemDC;
    m_pMemDC = nullptr;
    m_nMemDCRefs = 0;
}

int CImage::Draw(CDC* pDC, int xDest, int yDest, int wDest, int hDest, int xSrc, int ySrc, int wSrc, int hSrc,
                 DWORD rop)
{
    const BITMAPINFO* info = GetBitmapInfo();
    if (!IsValid() || info == nullptr || pDC == nullptr) return 0;
    if (pDC->GetDeviceCaps(TECHNOLOGY) != DT_RASPRINTER) {
        if (HDRAWDIB hdd = DrawDibOpen()) {
            const UINT flags = (pDC->GetDeviceCaps(RASTERCAPS) & RC_PALETTE) != 0 ? DDF_HALFTONE : 0;
            const BOOL drawn = DrawDibDraw(hdd, pDC, xDest, yDest, wDest, hDest, &info->bmiHeader, GetBits(),
                                           xSrc, ySrc, wSrc, hSrc, flags);
            DrawDibClose(hdd);
            // A failed DrawDibDraw is not retried below; only a failed open falls through. The rop
            // argument takes effect only in StretchDIBits.
            return drawn;
        }
    }
    return StretchDIBits(pDC, xDest, yDest, wDest, hDest, xSrc, ySrc, wSrc, hSrc, GetBits(), info,
                         DIB_RGB_COLORS, rop);
}
