#pragma once
// The tests' private CUPS scheduler (tools/test-cups, the ctest fixture "cups"): this process's CUPS clients
// are pointed at it, never at the machine's own scheduler. Without it the tests that need it are skipped,
// or fail in CI.
#include <string>

class PrivateCups
{
public:
    PrivateCups();

    bool Available() const { return m_why.empty(); }
    // Why the scheduler is not there.
    const std::string& Why() const { return m_why; }
    static bool Required();
    // The folder the queues print into.
    const std::string& OutFolder() const { return m_out; }
    // Runs a shell command with this scheduler's CUPS_SERVER; its standard output, and its exit status.
    std::string Run(const std::string& command, int* status = nullptr) const;

private:
    std::string m_why;
    std::string m_server;
    std::string m_out;
};
