/*
 * Wraps a repeating QTimer around one replaceable callback.
 */
#include "platform/ui/Timer.h"

#include <QTimer>

UiTimer::UiTimer() : m_timer(std::make_unique<QTimer>())
{
    // Connected once, here, so that starting again replaces the callback rather than adding a
    // second call per tick.
    QObject::connect(m_timer.get(), &QTimer::timeout, [this] {
        if (m_onTimer) m_onTimer();
    });
}

UiTimer::~UiTimer() = default;

void UiTimer::Start(unsigned intervalMs, std::function<void()> onTimer)
{
    m_onTimer = std::move(onTimer);
    m_timer->start(static_cast<int>(intervalMs));
}

void UiTimer::Stop()
{
    m_timer->stop();
}

bool UiTimer::IsActive() const
{
    return m_timer->isActive();
}
