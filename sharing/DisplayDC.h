#pragma once
// CDisplayDC: the device context of a display other than the main window's, on which the pages and the slide
// shows draw. It is either a whole display, found by its number (0 the primary, the others by their place on
// the desktop), whose mode it can switch, or strip i of n equal vertical strips of a desktop that spans
// several monitors. Either way the context is a picture in memory that a window of its own shows on the
// monitor, so the font and colours selected into it stay as they were left.
#include "platform/display/DisplayModes.h"
#include "platform/gdi/DC.h"

#include <QImage>

#include <memory>
#include <string>

class DisplayWindow;
class QScreen;

class CDisplayDC : public CDC
{
public:
    explicit CDisplayDC(IDisplayModes* pModes = nullptr);
    ~CDisplayDC() override;

    // The display modes SetDisplayMode switches; none refuses every switch.
    void UseDisplayModes(IDisplayModes* pModes) { m_pModes = pModes; }

    BOOL AttachDisplay(int n);
    BOOL CreateStrip(int i, int n);
    BOOL SetDisplayMode(int width, int height, int bitsPerPixel);
    // Lets the display go: its window closes and nothing is attached.
    void Detach();

    int GetWidth() const { return m_nWidth; }
    int GetHeight() const { return m_nHeight; }
    int GetBitsPerPixel() const { return m_nBitsPerPixel; }
    BOOL IsAttached() const { return m_bAttached; }

    // The window that shows the context; null until attached.
    QWidget* GetWindow() const;
    // What has been drawn so far.
    const QImage& GetSurface() const { return m_surface; }

protected:
    void Painted() override;

private:
    // A fresh picture of that size in `fill`, shown by a new window at `area` on `screen`.
    bool Open(QScreen* screen, const QRect& area, const QString& title, QColor fill);
    void Resize(const QRect& area);

    std::string m_strDeviceName;
    int m_nDisplay = -1;
    int m_nWidth = -1;
    int m_nHeight = -1;
    int m_nBitsPerPixel = -1;
    BOOL m_bAttached = FALSE;
    // The strip window, or the window over a whole display.
    std::unique_ptr<DisplayWindow> m_pWindow;
    QImage m_surface;
    BITMAPINFO m_info = {};
    IDisplayModes* m_pModes;
};

// TRUE when the system has no way of addressing several displays; never on this platform.
BOOL IsLegacyWindows();

// The displays in the order AttachDisplay numbers them.
std::vector<QScreen*> DisplayScreens();
