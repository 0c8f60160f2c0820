#pragma once
// A private X server for one test: Xvfb on a display number it picks itself, so that no test ever reaches the
// session's display.
#include "platform/testing/TestServer.h"

class XvfbServer
{
public:
    // `screen` as Xvfb takes it: WIDTHxHEIGHTxDEPTH.
    explicit XvfbServer(const std::string& screen = "1280x1024x24")
        : m_server({"Xvfb", "-displayfd", "3", "-screen", "0", screen, "-nolisten", "tcp"}),
          m_name(m_server.ReadyLine().empty() ? "" : ":" + m_server.ReadyLine())
    {
    }

    bool Started() const { return !m_name.empty(); }
    // ":N", empty when the server did not start.
    const std::string& Name() const { return m_name; }

private:
    TestServer m_server;
    const std::string m_name;
};
