#include "platform/ui/KeyState.h"

#include <QApplication>
#include <QKeyEvent>

#include <atomic>

namespace fp::ui {
namespace {

class SpaceTracker : public QObject, public IKeyState
{
public:
    bool IsSpaceDown() const override { return m_bSpaceDown; }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::KeyPress:
        case QEvent::KeyRelease: {
            const auto* key = static_cast<QKeyEvent*>(event);
            // A held key repeats as releases and presses in pairs: only the first press and the last release
            // count.
            if (key->key() == Qt::Key_Space && !key->isAutoRepeat())
                m_bSpaceDown = event->type() == QEvent::KeyPress;
            break;
        }
        case QEvent::ApplicationDeactivate:
            // The release goes to another application.
            m_bSpaceDown = false;
            break;
        default:
            break;
        }
        return false;
    }

private:
    bool m_bSpaceDown = false;
};

// Never destroyed: it may watch until the application's last event.
SpaceTracker& Tracker()
{
    static SpaceTracker* tracker = new SpaceTracker;
    return *tracker;
}

std::atomic<IKeyState*> g_pTestState{nullptr};

} // namespace

IKeyState& KeyState()
{
    if (IKeyState* state = g_pTestState) return *state;
    return Tracker();
}

void SetKeyState(IKeyState* state)
{
    g_pTestState = state;
}

void InstallKeyTracker()
{
    if (!qApp) return;
    // Installing again moves the filter in front of those installed since.
    qApp->installEventFilter(&Tracker());
}

} // namespace fp::ui
