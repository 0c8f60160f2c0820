#pragma once
// CImage: the one raster image of the station. Pixels are 8-bit B, G, R or B, G, R, A (alpha 255 opaque);
// rows are stored bottom-up (row 0 is the bottom row of the picture) and padded to a multiple of 4 bytes.
// Library operations read and write only the region of interest (ROI): x from the left, y from the bottom
// row, and a channel of interest (0 all channels, 1..4 one). The normalised frame is GetAspectRatio() units
// wide and 1 unit high, (0, 0) at the centre, y up.
#include "imaging/BitmapInfo.h"
#include "imaging/FPoint.h"
#include "imaging/FRect.h"
#include "platform/ipl/IplImage.h"
#include "platform/win/WinTypes.h"

#include <cstddef>

class CImage
{
public:
    CImage();
    virtual ~CImage();
    CImage(const CImage&) = delete;
    CImage& operator=(const CImage&) = delete;

    // Creation destroys the previous content first; a failure (size below 1, more than 2^28 pixels, no
    // memory) returns FALSE and leaves the image empty. New pixels are zero unless filled.
    BOOL Create(int width, int height, BOOL bAlpha = FALSE, BOOL bFill = FALSE, int fillValue = 0);
    BOOL CreateEx(int width, int height, const char* colorModel, const char* channelSeq, int nChannels,
                  int alphaChannel, int origin, int depth, BOOL bFill = FALSE, int fillValue = 0);
    void Destroy();

    // Queries: 0 on an empty image, GetRowBytes -1.
    BOOL IsValid() const { return m_pIplImage != nullptr; }
    int GetWidth() const;
    int GetHeight() const;
    float GetAspectRatio() const { return m_fAspect; }
    float GetNormalizedHeight() const { return m_fNormHeight; }
    int GetChannels() const;
    int GetDepth() const;
    int HasAlpha() const; // the alpha channel's number: 0 none, 4 for B, G, R, A
    int GetRowBytes() const;
    BYTE* GetBits() const;
    BYTE* GetRow(int n) const; // no bounds check: 0 to height-1
    const BITMAPINFO* GetBitmapInfo() const { return m_bitmapInfo.Get(); }
    IplImage* GetIplImage() const { return m_pIplImage; }

    // Region of interest.
    void ResetROI(int coi = 0);
    BOOL SetROI(int coi, int x, int y, int w, int h);
    BOOL SetROIRect(int coi, const RECT& rect); // top is the larger y
    RECT GetROIRect() const;                    // left = x, top = y, right = x + w, bottom = y + h
    BOOL SetROIFromCrop(int coi, CFRect& crop); // crop in normalised units; its x is clamped to the image

    // ---- Memory drawing context and drawing (GetMemDC, ReleaseMemDC, Draw) and the text operations: these
    // join
    // ---- here from the drawing layer, with their members below.

private:
    BOOL Build(int nChannels, int alphaChannel, int depth, const char* colorModel, const char* channelSeq,
               int origin, int align, int width, int height, BOOL bFill, int fillValue);

    IplImage* m_pIplImage = nullptr;
    IplROI m_roi;
    CBitmapInfo m_bitmapInfo;
    unsigned m_nId;
    int m_nFreeMask = IPL_IMAGE_ALL; // IPL_IMAGE_HEADER when the pixels belong to an attached DIB
    float m_fAspect = 0;
    float m_fNormHeight = 0;
};
