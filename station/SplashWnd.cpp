#include "station/SplashWnd.h"

#include "resources/Bitmaps.h"
#include "station/MainSheet.h"
#include "station/PhotoStationApp.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>

namespace {

constexpr unsigned TickMs = 1000;
constexpr int LastTick = 8;
// Presses up to this tick are swallowed without hiding the splash.
constexpr int SteadyTicks = 2;

const char kProgramLower[] = "Program setting";

} // namespace

void CSplashWnd::EnableSplash(BOOL bEnable)
{
    c_bShowSplash = bEnable;
}

void CSplashWnd::ShowSplashScreen(QWidget* pParent)
{
    if (!c_bShowSplash || c_pSplashWnd) return;
    c_pSplashWnd = new CSplashWnd;
    if (!c_pSplashWnd->Create(pParent)) {
        delete c_pSplashWnd;
        c_pSplashWnd = nullptr;
        return;
    }
    c_pSplashWnd->repaint();
}

BOOL CSplashWnd::FilterAppMessage(QEvent* event)
{
    if (!c_pSplashWnd) return FALSE;
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::NonClientAreaMouseButtonPress:
    case QEvent::NonClientAreaMouseButtonDblClick:
        if (c_pSplashWnd->m_nTicks > SteadyTicks) HideSplashScreen();
        return TRUE;
    default:
        return FALSE;
    }
}

void CSplashWnd::HideSplashScreen()
{
    CSplashWnd* splash = c_pSplashWnd;
    if (!splash) return;
    // The window may be ending from its own timer or an event it filters: it goes once they are done.
    c_pSplashWnd = nullptr;
    splash->m_timer.Stop();
    splash->hide();
    splash->deleteLater();
    if (CMainSheet* sheet = GetMainSheet()) sheet->update();
}

BOOL CSplashWnd::Create(QWidget* pParent)
{
    m_bitmap = fp::res::LoadBitmapResource(fp::res::kSplashBitmap);
    if (m_bitmap.isNull()) return FALSE;
    // A splash-screen window takes no grab: the presses reach the station's filter, which swallows them.
    setParent(pParent, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setCursor(Qt::ArrowCursor);
    setFixedSize(m_bitmap.size());
    // A parent that goes takes its splash along.
    connect(this, &QObject::destroyed, [](QObject* gone) {
        if (c_pSplashWnd == gone) c_pSplashWnd = nullptr;
    });
    Place();
    show();
    return TRUE;
}

// Centred on the first display of a virtual desktop, else on the owner or the screen.
void CSplashWnd::Place()
{
    QScreen* screen = QGuiApplication::primaryScreen();
    const QRect desktop = screen ? screen->virtualGeometry() : QRect(0, 0, 1024, 768);
    CPhotoStationApp* app = GetApp();
    if (app && app->GetSettingInt(kProgramLower, "Virtual Desktop", 0)) {
        const int desiredWidth = app->GetSettingInt(kProgramLower, "Desired Width", 1024);
        move((desiredWidth - width()) / 2, (desktop.height() - height()) / 2);
        return;
    }
    QWidget* owner = parentWidget() ? parentWidget()->window() : nullptr;
    const QRect area = owner ? owner->frameGeometry() : (screen ? screen->geometry() : desktop);
    QRect box(QPoint(), size());
    box.moveCenter(area.center());
    move(box.topLeft());
}

void CSplashWnd::showEvent(QShowEvent* event)
{
    m_timer.Start(TickMs, [this] { OnTimer(); });
    Place();
    QWidget::showEvent(event);
}

void CSplashWnd::OnTimer()
{
    if (++m_nTicks < LastTick) return;
    m_timer.Stop();
    if (c_pSplashWnd == this) HideSplashScreen();
}

void CSplashWnd::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.drawImage(0, 0, m_bitmap);
}
