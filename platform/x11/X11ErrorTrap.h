#pragma once
// Catches the X errors of one connection while the trap is set, so that a request the server refuses becomes
// a result instead of Xlib's default handler ending the process. Errors of other connections go on to the
// handler that was installed before.
struct _XDisplay; // Xlib's Display

class X11ErrorTrap
{
public:
    explicit X11ErrorTrap(_XDisplay* display);
    ~X11ErrorTrap();
    X11ErrorTrap(const X11ErrorTrap&) = delete;
    X11ErrorTrap& operator=(const X11ErrorTrap&) = delete;

    // Waits until the server has answered every request sent so far; true when one sent since the trap was
    // set failed.
    bool Failed();

private:
    _XDisplay* m_display;
    bool m_failed = false;
};
