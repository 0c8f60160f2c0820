#pragma once
// A D-Bus daemon of one test's own, so that nothing a test sends reaches the system or session bus.
#include "platform/testing/TestServer.h"

class PrivateBus
{
public:
    PrivateBus() : m_server({"dbus-daemon", "--session", "--nofork", "--print-address=3"}) {}

    bool Started() const { return !Address().empty(); }
    const std::string& Address() const { return m_server.ReadyLine(); }

private:
    TestServer m_server;
};
