/*
 * Carries a source's message through Qt's event queue as a custom event tagged with the sender's
 * address, which is compared on arrival to tell one source's events from another's.
 */
#include "platform/twain/TwainEvents.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPointer>

namespace {

class TwainSourceEvent : public QEvent
{
public:
    TwainSourceEvent(const void* source, TW_UINT16 message)
        : QEvent(Type()), m_source(source), m_message(message)
    {
    }
    static QEvent::Type Type()
    {
        // Registered once, on first use: posting and recognising must share one type number.
        static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
        return type;
    }
    const void* m_source;
    TW_UINT16 m_message;
};

} // namespace

void PostTwainEvent(TW_HWND window, const void* source, TW_UINT16 message)
{
    if (auto* target = static_cast<QObject*>(window))
        QCoreApplication::postEvent(target, new TwainSourceEvent(source, message));
}

TW_UINT16 TwainEventMessage(void* event, const void* source)
{
    auto* e = static_cast<QEvent*>(event);
    // The type is checked before the cast, because the application offers other events here too.
    if (!e || e->type() != TwainSourceEvent::Type()) return MSG_NULL;
    const auto* ours = static_cast<TwainSourceEvent*>(e);
    return ours->m_source == source ? ours->m_message : MSG_NULL;
}
