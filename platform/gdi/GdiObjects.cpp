/*
 * Keeps a brush as a plain colour and a region as a QRegion, each with a created flag that makes
 * GetSafeHandle non-null until DeleteObject clears it.
 */
#include "platform/gdi/GdiObjects.h"

#include <algorithm>

BOOL CBrush::CreateSolidBrush(COLORREF color)
{
    m_color = color & 0x00FFFFFF;
    m_bCreated = true;
    return TRUE;
}

BOOL CBrush::DeleteObject()
{
    const bool held = m_bCreated;
    m_bCreated = false;
    return held ? TRUE : FALSE;
}

BOOL CRgn::CreateRectRgn(int left, int top, int right, int bottom)
{
    // Corners may come in either order: (20, 15, 10, 5) gives the same 10 by 10 region at (10, 5)
    // as (10, 5, 20, 15).
    const int x0 = std::min(left, right);
    const int y0 = std::min(top, bottom);
    m_region = QRegion(x0, y0, std::max(left, right) - x0, std::max(top, bottom) - y0);
    m_bCreated = true;
    return TRUE;
}

BOOL CRgn::CreateRectRgnIndirect(const RECT* pRect)
{
    if (pRect == nullptr) return FALSE;
    return CreateRectRgn(pRect->left, pRect->top, pRect->right, pRect->bottom);
}

BOOL CRgn::DeleteObject()
{
    const bool held = m_bCreated;
    m_bCreated = false;
    m_region = QRegion();
    return held ? TRUE : FALSE;
}
