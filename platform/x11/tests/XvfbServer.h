#pragma once
// A private X server for one test: Xvfb on a display number it picks itself, so that no test ever reaches the
// session's display. The server ends with the object.
#include <string>
#include <sys/types.h>

class XvfbServer
{
public:
    // `screen` as Xvfb takes it: WIDTHxHEIGHTxDEPTH.
    explicit XvfbServer(const std::string& screen = "1280x1024x24");
    ~XvfbServer();
    XvfbServer(const XvfbServer&) = delete;
    XvfbServer& operator=(const XvfbServer&) = delete;

    bool Started() const { return !m_name.empty(); }
    // ":N", empty when the server did not start.
    const std::string& Name() const { return m_name; }

private:
    pid_t m_pid = -1;
    std::string m_name;
};
