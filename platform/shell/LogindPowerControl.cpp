/*
 * Makes blocking D-Bus calls to logind's manager and reduces each reply to a bool; an error reply,
 * such as a refusal or no logind on the bus, gives false. EnablePrivilege() only asks and stores
 * nothing, so PowerOff() does not depend on it.
 */
#include "platform/shell/LogindPowerControl.h"

#include <QDBusMessage>

namespace {

QDBusMessage ManagerCall(const QString& method)
{
    return QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.login1"),
                                          QStringLiteral("/org/freedesktop/login1"),
                                          QStringLiteral("org.freedesktop.login1.Manager"), method);
}

} // namespace

LogindPowerControl::LogindPowerControl(const QDBusConnection& bus) : m_bus(bus) {}

bool LogindPowerControl::EnablePrivilege(const std::string& name)
{
    if (name != "SeShutdownPrivilege") return false;
    const QDBusMessage reply = m_bus.call(ManagerCall(QStringLiteral("CanPowerOff")));
    // The signature "s" means exactly one string argument, so constFirst() below has an element to
    // return.
    if (reply.type() != QDBusMessage::ReplyMessage || reply.signature() != QLatin1String("s")) return false;
    const QString answer = reply.arguments().constFirst().toString();
    return answer == QLatin1String("yes") || answer == QLatin1String("challenge");
}

bool LogindPowerControl::PowerOff()
{
    QDBusMessage call = ManagerCall(QStringLiteral("PowerOff"));
    // Not interactive: nobody at a kiosk could answer a password prompt.
    call << false;
    return m_bus.call(call).type() == QDBusMessage::ReplyMessage;
}
