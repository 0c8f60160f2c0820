#pragma once
// A repeating timer of the user-interface thread that calls back until stopped.
#include <functional>
#include <memory>

class QTimer;

class UiTimer
{
public:
    UiTimer();
    ~UiTimer();
    UiTimer(const UiTimer&) = delete;
    UiTimer& operator=(const UiTimer&) = delete;

    // Starting again replaces the interval and the callback.
    void Start(unsigned intervalMs, std::function<void()> onTimer);
    void Stop();
    bool IsActive() const;

private:
    std::unique_ptr<QTimer> m_timer;
    std::function<void()> m_onTimer;
};
