#pragma once
// The small drawing objects a device context takes: a solid brush and a rectangular clipping region.
#include "platform/gdi/GdiTypes.h"

#include <QRegion>

class CBrush
{
public:
    CBrush() = default;
    explicit CBrush(COLORREF color) { CreateSolidBrush(color); }

    BOOL CreateSolidBrush(COLORREF color);
    BOOL DeleteObject();
    const void* GetSafeHandle() const { return m_bCreated ? this : nullptr; }
    COLORREF GetColor() const { return m_color; }

private:
    bool m_bCreated = false;
    COLORREF m_color = 0;
};

// A region in device coordinates (y down). Rectangles exclude their right and bottom edges, as in GDI.
class CRgn
{
public:
    BOOL CreateRectRgn(int left, int top, int right, int bottom);
    BOOL CreateRectRgnIndirect(const RECT* pRect);
    BOOL DeleteObject();
    const void* GetSafeHandle() const { return m_bCreated ? this : nullptr; }
    const QRegion& QtRegion() const { return m_region; }

private:
    bool m_bCreated = false;
    QRegion m_region;
};
