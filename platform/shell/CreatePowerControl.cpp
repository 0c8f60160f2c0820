/*
 * Chooses the backend by whether the system bus is connected at the call; an object already handed
 * out does not switch when the bus appears later.
 */
#include "platform/shell/CreatePowerControl.h"

#include "platform/shell/LogindPowerControl.h"

namespace {

class NoPowerControl : public IPowerControl
{
public:
    bool EnablePrivilege(const std::string&) override { return false; }
    bool PowerOff() override { return false; }
};

} // namespace

std::unique_ptr<IPowerControl> CreatePowerControl()
{
    QDBusConnection bus = QDBusConnection::systemBus();
    if (!bus.isConnected()) return std::make_unique<NoPowerControl>();
    return std::make_unique<LogindPowerControl>(bus);
}
