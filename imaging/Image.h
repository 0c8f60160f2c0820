#pragma once
// CImage: the one raster image of the station. Pixels are 8-bit B, G, R or B, G, R, A (alpha 255 opaque);
// rows are stored bottom-up (row 0 is the bottom row of the picture) and padded to a multiple of 4 bytes.
// Library operations read and write only the region of interest (ROI): x from the left, y from the bottom
// row, and a channel of interest (0 all channels, 1..4 one). The normalised frame is GetAspectRatio() units
// wide and 1 unit high, (0, 0) at the centre, y up.
#include "imaging/BitmapInfo.h"
#include "imaging/ColorMatrix.h"
#include "imaging/FPoint.h"
#include "imaging/FRect.h"
#include "platform/gdi/GdiTypes.h"
#include "platform/ipl/IplImage.h"
#include "platform/win/WinTypes.h"

#include <cstddef>
#include <string>

class CDC;
class CFont;
struct IplLUT;
struct TextLinesMetrics;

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
    // As Create, for a caller that writes every pixel before any is read: they are not zeroed first.
    BOOL CreateForOverwrite(int width, int height, BOOL bAlpha = FALSE);
    BOOL CreateEx(int width, int height, const char* colorModel, const char* channelSeq, int nChannels,
                  int alphaChannel, int origin, int depth, BOOL bFill = FALSE, int fillValue = 0);
    // A packed DIB of nBytes (header, palette or masks, bits): 0 refused, 1 copied into new pixels, 2 laid
    // over the DIB's own bits (a 24-bit bottom-up DIB; its memory must then outlive the image).
    int AttachDIB(BITMAPINFO* pDib, std::size_t nBytes, BOOL bCopy);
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

    // Pixel operations; placements are in the normalised frame of the target.
    // Every channel of the ROI (only the channel of interest when set) becomes the value's low 8 bits.
    void Fill(int value);
    // This ROI into the target's ROI; when both have alpha, the source's alpha is copied unchanged. With
    // stretch (a table per target channel) the contrast stretch of the result is done in the same pass.
    void ApplyColorTwist(const ColorMatrix& matrix, CImage& target, IplLUT** stretch = nullptr);
    // This ROI stretched onto the target's ROI, linear.
    void ResizeTo(CImage& target);
    // This ROI placed in the whole target; pixels outside keep their values. The matrix becomes the pixel
    // matrix.
    void WarpInto(AffineMatrix& matrix, CImage& target);
    // The same placement a part of the target at a time, for work that goes on while the source is still
    // being made: WarpMatrix turns the matrix into the pixel matrix once; WarpPartInto places the target's
    // columns x..x + w - 1 of its rows y..y + h - 1 (the pixels the whole placement gives there; the
    // target's ROI ends whole); WarpPartSource tells which rows of this ROI (from..to, a row more each way)
    // that part reads, or FALSE when none.
    void WarpMatrix(AffineMatrix& matrix, const CImage& target) const;
    void WarpPartInto(const AffineMatrix& pixelMatrix, CImage& target, int x, int y, int w, int h);
    BOOL WarpPartSource(const AffineMatrix& pixelMatrix, CImage& target, int x, int y, int w, int h,
                        int& from, int& to);
    // This ROI stretched over the target's ROI and composited (premultiplied OVER).
    void CompositeOnto(CImage& target);
    // The whole image placed as WarpInto and composited; the target's ROI stays on the composited part.
    void WarpCompositeOnto(AffineMatrix& matrix, CImage& target);
    // The same in two steps, the first apart from the target's pixels: WarpForComposite warps the whole image
    // into placed (transparent round it) for a target of that size and tells where placed goes (FALSE: it
    // draws nothing); CompositeAt lays this image on the target there, the target's ROI staying on it.
    BOOL WarpForComposite(AffineMatrix& matrix, int targetWidth, int targetHeight, CImage& placed, int& x,
                          int& y);
    void CompositeAt(CImage& target, int x, int y);
    static AffineMatrix& BuildTransform(float scaleX, float scaleY, float angle, float offsetX, float offsetY,
                                        AffineMatrix& matrix);
    CFRect& GetTransformedBounds(float scaleX, float scaleY, float angle, CFRect& bounds) const;
    // 90, -90 or 180 degrees into the target; 0 when nothing was done.
    int Rotate(CImage& target, int degrees);
    // The whole image in place, whatever the ROI: 0 exchanges top and bottom, 1 left and right, -1 both.
    int Mirror(int axis);

    // ---- Memory drawing context, drawing and text (ImageDraw.cpp, ImageText.cpp) ----
    // A memory drawing context over the pixels, made on the first call; every call adds a reference. Pixels
    // Qt cannot hold (two channels, floats), and an empty image, get a context that measures text but draws
    // nothing.
    CDC* GetMemDC();
    // Drops a reference; the last one, or bForce, deletes the context.
    void ReleaseMemDC(BOOL bForce = FALSE);
    // Draws the source rectangle stretched into the destination: on a display ySrc counts from the picture's
    // top, on a printer from its bottom. Returns the drawing call's result, 0 for an empty image.
    int Draw(CDC* pDC, int xDest, int yDest, int wDest, int hDest, int xSrc, int ySrc, int wSrc, int hSrc,
             DWORD rop = SRCCOPY);

    // A point font of trunc(height x size) tenths of a point turned by angle (radians); style 0 regular, 1
    // bold, 2 italic, 3 bold italic.
    BOOL CreateTextFont(const std::string& faceName, float size, float angle, int style, CFont& font) const;
    // Lines break at "\r\n", '\r' and '\n'. Selects the font and sets the alignment to left and top on pDC.
    static void MeasureTextLines(CDC* pDC, const std::string& text, CFont& font, TextLinesMetrics& metrics);
    // The box of the turned block's corners in pixels, the first corner at (0, 0), device axes (y down); top
    // is the largest y.
    CFRect& GetTextBounds(const std::string& text, CFont& font, CFRect& bounds);
    // Draws the block centred x and y image heights right of and above the image centre; alignment 0 left, 1
    // centre, 2 right. The context's text colour and background mode are the caller's.
    void DrawTextLines(const std::string& text, float x, float y, CFont& font, int alignment);

    // ---- Loading and saving (ImageLoad.cpp) ----
    // Reads the file with the reader its content calls for; step reduces (every step-th pixel, for JPEG the
    // scale denominator).
    BOOL Load(const std::string& path, int alphaMode, int step);
    // A load bounded to 1024 pixels on the long side (with bHighQuality; without it the reduction stops at
    // powers of two), from the preview trailer within nMaxSide where the file has one; bMakePreview appends a
    // trailer to a file without one and loads from it.
    BOOL LoadWithPreview(const std::string& path, int alphaMode, BOOL bMakePreview, int nMaxSide,
                         BOOL bHighQuality);
    // The trailer LoadWithPreview(path, 0, TRUE, ...) makes, without reading it back, for a caller that wants
    // the file's trailer and not the image: TRUE when the file has one that reads or was given one. The image
    // left is the bounded load the trailer was made from, or the existing trailer's.
    BOOL AddPreviewTrailer(const std::string& path, BOOL bHighQuality);
    BOOL LoadViaKodakSdk(const std::string& path, int alphaMode, int step);
    // type IMAGE_FILE_JPEG with quality, or IMAGE_FILE_TIFF; reserved is not used.
    BOOL Save(const std::string& path, int type, int reserved, int quality);

private:
    // The file read within 1024 pixels on the long side, as LoadWithPreview does where there is no trailer.
    BOOL LoadBounded(const std::string& path, int alphaMode, BOOL bHighQuality);
    BOOL CreateBgr(int width, int height, BOOL bAlpha, BOOL bFill, int fillValue, bool bZero);
    BOOL Build(int nChannels, int alphaChannel, int depth, const char* colorModel, const char* channelSeq,
               int origin, int align, int width, int height, BOOL bFill, int fillValue, bool bZero);

    IplImage* m_pIplImage = nullptr;
    IplROI m_roi;
    CBitmapInfo m_bitmapInfo;
    unsigned m_nId;
    int m_nFreeMask = IPL_IMAGE_ALL; // IPL_IMAGE_HEADER when the pixels belong to an attached DIB
    float m_fAspect = 0;
    float m_fNormHeight = 0;

    CDC* m_pMemDC = nullptr;
    int m_nMemDCRefs = 0;
};
