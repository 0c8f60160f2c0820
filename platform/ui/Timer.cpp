#include "platform/ui/Timer.h"

#include <QTimer>

CUiTimer::CUiTimer() : m_timer(std::make_unique<QTimer>())
{
    QObject::connect(m_timer.get(), &QTimer::timeout, [this] {
        if (m_onTimer) m_onTimer();
    });
}

CUiTimer::~CUiTimer() = default;

void CUiTimer::Start(unsigned intervalMs, std::function<void()> onTimer)
{
    m_onTimer = std::move(onTimer);
    m_timer->start(static_cast<int>(intervalMs));
}

void CUiTimer::Stop()
{
    m_timer->stop();
}

bool CUiTimer::IsActive() const
{
    return m_timer->isActive();
}
