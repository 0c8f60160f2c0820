/*
 * Calls a grab function again after events that may have cost the grab, and polls with a timer
 * while it is refused. The event filter only schedules an attempt; Take() makes it and starts or
 * stops the timer by the result.
 */
#include "platform/shell/KeyboardGrabKeeper.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QTimer>
#include <QWindow>

namespace {

class GrabKeeper : public QObject
{
public:
    explicit GrabKeeper(std::function<bool()> grab) : m_grab(std::move(grab))
    {
        m_retry.setInterval(kRetryMs);
        connect(&m_retry, &QTimer::timeout, this, [this] { Take(); });
        // The application object must exist by now; a filter on it sees the events of the other
        // objects in its thread too.
        QCoreApplication::instance()->installEventFilter(this);
    }

    void Take()
    {
        // A timer already running is left alone: start() would begin its interval anew, and
        // frequent events could keep putting the next try off.
        if (m_grab())
            m_retry.stop();
        else if (!m_retry.isActive())
            m_retry.start();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const bool lost = (event->type() == QEvent::Hide && watched->isWindowType() &&
                           static_cast<QWindow*>(watched)->type() == Qt::Popup) ||
                          (event->type() == QEvent::FocusIn && watched->isWindowType()) ||
                          (event->type() == QEvent::ApplicationStateChange &&
                           QGuiApplication::applicationState() == Qt::ApplicationActive);
        // After the event: the toolkit ungrabs while it handles it.
        if (lost) QTimer::singleShot(0, this, [this] { Take(); });
        return false;
    }

private:
    static constexpr int kRetryMs = 500;
    std::function<bool()> m_grab;
    QTimer m_retry;
};

} // namespace

std::unique_ptr<QObject> KeepKeyboardGrab(std::function<bool()> grab, bool grabbed)
{
    auto keeper = std::make_unique<GrabKeeper>(std::move(grab));
    if (!grabbed) keeper->Take();
    return keeper;
}
