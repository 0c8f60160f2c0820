#pragma once
// A server a test starts for itself and ends with the object. It says it is ready by writing one line to its
// descriptor 3, as Xvfb (-displayfd 3) and dbus-daemon (--print-address=3) do.
#include <string>
#include <sys/types.h>
#include <vector>

class TestServer
{
public:
    explicit TestServer(std::vector<std::string> argv);
    ~TestServer();
    TestServer(const TestServer&) = delete;
    TestServer& operator=(const TestServer&) = delete;

    // The line it wrote, without the newline; empty when it did not start.
    const std::string& ReadyLine() const { return m_line; }

private:
    pid_t m_pid = -1;
    std::string m_line;
};
