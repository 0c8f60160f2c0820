#pragma once
// CDC: a device context over Qt. A memory context draws into the rows of a DIB in place (a QImage view,
// turned upside down for bottom-up rows); an attached context draws through a painter that its owner keeps
// active (a widget's paint event, a printer page). Coordinates are device pixels, y down, as in GDI's MM_TEXT
// mode. One thread at a time.
#include "platform/gdi/DibImage.h"
#include "platform/gdi/Font.h"
#include "platform/gdi/GdiObjects.h"

#include <QPainter>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class CDC
{
public:
    CDC() = default;
    virtual ~CDC();
    CDC(const CDC&) = delete;
    CDC& operator=(const CDC&) = delete;

    // A memory context compatible with the screen over a DIB's rows (8, 24 or 32 bits, uncompressed). Without
    // bits, or with a layout Qt cannot hold, it measures text but draws into nothing, like a memory context
    // with no bitmap.
    BOOL CreateMemoryDC(const BITMAPINFO* pInfo, void* pBits);
    // technology is DT_RASDISPLAY or DT_RASPRINTER. A display counts 96 dots per inch, a printer its device's
    // own.
    BOOL Attach(QPainter* pPainter, int technology);
    // Ends the context (memory or attached); the painter of an attached one stays its owner's.
    BOOL DeleteDC();
    const void* GetSafeHdc() const { return m_bValid ? this : nullptr; }

    virtual int GetDeviceCaps(int index) const;

    COLORREF SetTextColor(COLORREF color);
    COLORREF GetTextColor() const { return m_state.textColor; }
    COLORREF SetBkColor(COLORREF color);
    COLORREF GetBkColor() const { return m_state.bkColor; }
    int SetBkMode(int mode);
    int GetBkMode() const { return m_state.bkMode; }
    UINT SetTextAlign(UINT align);
    UINT GetTextAlign() const { return m_state.textAlign; }

    // Returns the font selected before (null for the context's default font), or null when pFont holds no
    // font.
    CFont* SelectObject(CFont* pFont);
    // A copy of the region becomes the clip; null removes the clip. Returns the region kind, or 0 (ERROR).
    int SelectClipRgn(const CRgn* pRgn);
    int SaveDC();
    // nSavedDC > 0: the state that SaveDC numbered so; < 0: relative to the last save (-1 the last).
    BOOL RestoreDC(int nSavedDC);

    // The reference point and the turn (the font's escapement) follow the text alignment: TA_TOP is the top
    // of the character cell.
    BOOL TextOut(int x, int y, const std::string& text);
    // GetTextExtentPoint32: the advance sum (no kerning) and the cell height of the selected font.
    SIZE GetTextExtent(const std::string& text) const;
    void FillRect(const RECT* pRect, const CBrush* pBrush);
    void FillSolidRect(const RECT* pRect, COLORREF color);

    // Runs draw with a painter on the target in device coordinates, the clip applied. FALSE when the context
    // draws into nothing.
    BOOL Paint(const std::function<void(QPainter&)>& draw);

protected:
    // A memory context draws into other rows from now on, keeping its selected font, colours and modes; the
    // rows as CreateMemoryDC takes them.
    BOOL SetMemoryTarget(const BITMAPINFO* pInfo, void* pBits);
    // Called after each drawing into the context, so that whatever shows the rows can show them anew.
    virtual void Painted() {}

private:
    // The memory target's rows as the painter draws into them: upside down for bottom-up rows.
    QTransform TargetTransform() const;
    // The render hints and the clip, on a painter already set up for its device.
    void Prepare(QPainter& painter) const;
    // draw on a painter over image, an image of the memory target's size, set up as for the target.
    void PaintInto(QImage& image, const std::function<void(QPainter&)>& draw) const;
    // As Paint on a memory target of 24 bits, for drawing that reaches the device pixels within box alone:
    // the pixels there are drawn on a 32-bit copy and put back.
    BOOL PaintOn32BitCopy(const QRect& box, const std::function<void(QPainter&)>& draw);

    struct State
    {
        COLORREF textColor = RGB(0, 0, 0);
        COLORREF bkColor = RGB(255, 255, 255);
        int bkMode = OPAQUE;
        UINT textAlign = TA_LEFT | TA_TOP;
        CFont* pFont = nullptr;
        std::optional<QFont> font;
        LONG escapement = 0;
        std::optional<QRegion> clip;
    };

    std::optional<QFont> CurrentFont() const;

    bool m_bValid = false;
    int m_nTechnology = DT_RASDISPLAY;
    QPainter* m_pPainter = nullptr; // attached contexts
    DibImage m_target;              // memory contexts
    int m_nBitsPixel = 32;
    State m_state;
    std::vector<State> m_saved;
};
