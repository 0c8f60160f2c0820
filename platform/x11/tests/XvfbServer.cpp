/*
 * Starts an Xvfb process for a test and ends it with the object. The server picks a free display
 * number itself and reports it through a pipe, so the constructor returns with a usable name, or
 * without setting one when the start fails.
 */
#include "platform/x11/tests/XvfbServer.h"

#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <vector>

extern char** environ;

namespace {

// Xvfb writes the display number it took, then a newline, once it accepts connections.
std::string ReadDisplayNumber(int fd)
{
    std::string number;
    for (;;) {
        pollfd p{fd, POLLIN, 0};
        // The 30 seconds apply to each byte, not to the whole number.
        if (poll(&p, 1, 30000) <= 0) return {};
        char c = 0;
        if (read(fd, &c, 1) != 1) return {};
        if (c == '\n') return number;
        number += c;
    }
}

} // namespace

XvfbServer::XvfbServer(const std::string& screen)
{
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) return;
    // The child gets the write end as descriptor 3, and nothing else of ours.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The duplicate loses the close-on-exec flag that both pipe ends carry, so it alone survives
    // into the server.
    posix_spawn_file_actions_adddup2(&actions, fds[1], 3);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    std::vector<std::string> args = {"Xvfb", "-displayfd", "3", "-screen", "0", screen, "-nolisten", "tcp"};
    // These pointers lead into the strings of args, which must stay unchanged until the spawn.
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    const bool spawned = posix_spawnp(&m_pid, "Xvfb", &actions, nullptr, argv.data(), environ) == 0;
    posix_spawn_file_actions_destroy(&actions);
    // With this copy of the write end open, a server that died would not end the pipe, and the
    // read would sit out its time-out.
    close(fds[1]);
    if (!spawned) {
        m_pid = -1;
        close(fds[0]);
        return;
    }
    const std::string number = ReadDisplayNumber(fds[0]);
    close(fds[0]);
    if (!number.empty()) m_name = ":" + number;
}

XvfbServer::~XvfbServer()
{
    // kill takes 0 and negative numbers as groups of processes, so they must not reach it.
    if (m_pid <= 0) return;
    kill(m_pid, SIGTERM);
    int status = 0;
    // Collects the ended process, so that no zombie stays behind.
    waitpid(m_pid, &status, 0);
}
