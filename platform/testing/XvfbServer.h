#pragma once
// A private X server for one test: Xvfb on a display number it picks itself, so that no test ever reaches the
// session's display.
#include "platform/testing/TestServer.h"

#include <string>
#include <vector>

class XvfbServer
{
public:
    // `screen` as Xvfb takes it: WIDTHxHEIGHTxDEPTH; several make X screens 0, 1 and so on.
    explicit XvfbServer(const std::string& screen = "1280x1024x24") : XvfbServer(std::vector{screen}) {}
    explicit XvfbServer(const std::vector<std::string>& screens)
        : m_server(Arguments(screens)), m_name(m_server.ReadyLine().empty() ? "" : ":" + m_server.ReadyLine())
    {
    }

    bool Started() const { return !m_name.empty(); }
    // ":N", empty when the server did not start.
    const std::string& Name() const { return m_name; }

private:
    static std::vector<std::string> Arguments(const std::vector<std::string>& screens)
    {
        std::vector<std::string> argv = {"Xvfb", "-displayfd", "3", "-nolisten", "tcp"};
        for (size_t i = 0; i < screens.size(); ++i)
            argv.insert(argv.end(), {"-screen", std::to_string(i), screens[i]});
        return argv;
    }

    TestServer m_server;
    const std::string m_name;
};
