#pragma once
// Powering off through logind on D-Bus. Whether this process may shut the computer down is logind's answer to
// whether its user may power it off.
#include "platform/shell/PowerControl.h"

#include <QDBusConnection>

class LogindPowerControl : public IPowerControl
{
public:
    // The system bus in the station; tests give a private bus of their own.
    explicit LogindPowerControl(const QDBusConnection& bus);

    // Knows one privilege, "SeShutdownPrivilege": held when logind answers "yes", or "challenge" (allowed
    // once the user has authenticated).
    bool EnablePrivilege(const std::string& name) override;
    bool PowerOff() override;

private:
    QDBusConnection m_bus;
};
