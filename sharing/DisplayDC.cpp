#include "sharing/DisplayDC.h"

#include "sharing/DisplayWindow.h"

#include <QGuiApplication>
#include <QScreen>

#include <algorithm>

namespace {

// Where a strip has not been drawn on yet.
const QColor kStripBackground(82, 154, 174);

} // namespace

BOOL IsLegacyWindows()
{
    return FALSE;
}

std::vector<QScreen*> DisplayScreens()
{
    std::vector<QScreen*> screens;
    QScreen* primary = QGuiApplication::primaryScreen();
    if (!primary) return screens;
    for (QScreen* s : QGuiApplication::screens())
        if (s != primary) screens.push_back(s);
    std::stable_sort(screens.begin(), screens.end(), [](QScreen* a, QScreen* b) {
        const QPoint p = a->geometry().topLeft();
        const QPoint q = b->geometry().topLeft();
        return p.x() != q.x() ? p.x() < q.x() : p.y() < q.y();
    });
    screens.insert(screens.begin(), primary);
    return screens;
}

CDisplayDC::CDisplayDC(IDisplayModes* pModes) : m_pModes(pModes) {}

// The window goes first, then the context, as the base's destructor releases it.
CDisplayDC::~CDisplayDC()
{
    DeleteDC();
    m_pWindow.reset();
}

QWidget* CDisplayDC::GetWindow() const
{
    return m_pWindow.get();
}

bool CDisplayDC::Open(QScreen* screen, const QRect& area, const QString& title, QColor fill)
{
    if (area.isEmpty()) return false;
    QImage surface(area.size(), QImage::Format_RGB32);
    if (surface.isNull()) return false;
    surface.fill(fill);
    m_pWindow.reset();
    m_surface = std::move(surface);
    m_info = {};
    m_info.bmiHeader = {
        sizeof(BITMAPINFOHEADER), m_surface.width(), -m_surface.height(), 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    if (!CreateMemoryDC(&m_info, m_surface.bits())) return false;
    m_pWindow = std::make_unique<DisplayWindow>(title, &m_surface);
    m_pWindow->Place(screen, area);
    return true;
}

void CDisplayDC::Resize(const QRect& area)
{
    QImage surface(area.size(), QImage::Format_RGB32);
    if (surface.isNull()) return;
    surface.fill(Qt::black);
    m_surface = std::move(surface);
    m_info.bmiHeader.biWidth = m_surface.width();
    m_info.bmiHeader.biHeight = -m_surface.height();
    SetMemoryTarget(&m_info, m_surface.bits());
    if (m_pWindow) m_pWindow->setGeometry(area);
}

void CDisplayDC::Painted()
{
    if (m_pWindow) m_pWindow->update();
}

BOOL CDisplayDC::AttachDisplay(int n)
{
    // 1. Not attached until it works.
    m_bAttached = FALSE;

    // 2. A legacy system has the primary display only.
    if (IsLegacyWindows() && n > 0) return FALSE;

    // 3. Find display n.
    const std::vector<QScreen*> screens = DisplayScreens();
    if (n < 0 || n >= static_cast<int>(screens.size())) return FALSE;
    QScreen* screen = screens[n];

    // 4. The new context takes the place of the one attached before.
    const QRect area = screen->geometry();
    if (!Open(screen, area, screen->name(), Qt::black)) return FALSE;

    // 5. The display's own size: a display other than the primary may be smaller or larger.
    m_nDisplay = n;
    m_strDeviceName = screen->name().toStdString();
    m_nWidth = area.width();
    m_nHeight = area.height();

    // 6. Attached.
    m_bAttached = TRUE;
    m_pWindow->show();
    return TRUE;
}

void CDisplayDC::Detach()
{
    DeleteDC();
    m_pWindow.reset();
    m_surface = QImage();
    m_bAttached = FALSE;
    m_nDisplay = -1;
    m_strDeviceName.clear();
    m_nWidth = m_nHeight = m_nBitsPerPixel = -1;
}

BOOL CDisplayDC::CreateStrip(int i, int n)
{
    // 1. A negative strip or count would cut nothing sensible, and 0 strips none at all.
    if (i >= n || i < 0 || n <= 0) return FALSE;

    // 3. Of the primary's whole desktop: a mode that spans several monitors makes one wide screen.
    QScreen* primary = QGuiApplication::primaryScreen();
    if (!primary) return FALSE;
    const QRect desktop = primary->virtualGeometry();
    const int w = desktop.width() / n;
    const int h = desktop.height();

    // 4.-5. The strip window and its drawing surface.
    const QRect area(desktop.left() + i * w, desktop.top(), w, h);
    if (!Open(primary, area, QStringLiteral("Display %1").arg(i), kStripBackground)) return FALSE;

    // 6. The strip's size and depth.
    m_nWidth = w;
    m_nHeight = h;
    m_nBitsPerPixel = 24;
    m_bAttached = TRUE;

    // 7. Show the strip.
    m_pWindow->show();
    return TRUE;
}

BOOL CDisplayDC::SetDisplayMode(int width, int height, int bitsPerPixel)
{
    // 1. Only an attached display changes mode.
    if (!m_bAttached) return FALSE;

    // 2. No mode until one is applied.
    m_nWidth = m_nHeight = m_nBitsPerPixel = -1;

    // 3. The display this context was attached to; a strip has none.
    if (!m_pModes) return FALSE;
    const int display = m_nDisplay;

    // 4. First pass: width, height and depth as asked.
    std::optional<DisplayMode> chosen;
    for (int mode = 0; !chosen; ++mode) {
        const std::optional<DisplayMode> m = m_pModes->EnumMode(display, mode);
        if (!m) break;
        if (m->width == width && m->height == height && m->bitsPerPixel == bitsPerPixel) chosen = m;
    }

    // 5. Second pass: width and height as asked, another depth.
    for (int mode = 0; !chosen; ++mode) {
        const std::optional<DisplayMode> m = m_pModes->EnumMode(display, mode);
        if (!m) return FALSE;
        const bool depthTaken = m->bitsPerPixel == 16 || m->bitsPerPixel == 24 || m->bitsPerPixel == 32;
        if (m->width == width && m->height == height && depthTaken) chosen = m;
    }

    // 6. For the running program only: nothing is stored.
    if (!m_pModes->ChangeMode(display, chosen->width, chosen->height, chosen->bitsPerPixel)) return FALSE;

    // 7. The context grows or shrinks with the display, and drawing reaches all of it.
    m_nWidth = chosen->width;
    m_nHeight = chosen->height;
    m_nBitsPerPixel = chosen->bitsPerPixel;
    const QPoint corner = m_pWindow ? m_pWindow->pos() : QPoint();
    Resize(QRect(corner, QSize(m_nWidth, m_nHeight)));
    SelectClipRgn(nullptr);
    return TRUE;
}
