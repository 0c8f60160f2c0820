/*
 * Starts a program with its descriptor 3 on a pipe and waits for one line from it, which the
 * constructor keeps as the sign of readiness. The destructor asks the process to end and waits
 * until it has.
 */
#include "platform/testing/TestServer.h"

#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

std::string ReadLine(int fd)
{
    std::string line;
    for (;;) {
        pollfd p{fd, POLLIN, 0};
        // The 30 seconds apply to each byte, not to the whole line; a timeout or an early end of
        // the pipe gives an empty line.
        if (poll(&p, 1, 30000) <= 0) return {};
        char c = 0;
        if (read(fd, &c, 1) != 1) return {};
        if (c == '\n') return line;
        line += c;
    }
}

} // namespace

TestServer::TestServer(std::vector<std::string> argv)
{
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) return;
    // The child gets the write end as descriptor 3 and keeps quiet.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 3);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    std::vector<char*> args;
    for (std::string& a : argv)
        args.push_back(a.data());
    args.push_back(nullptr);
    const bool spawned = posix_spawnp(&m_pid, args[0], &actions, nullptr, args.data(), environ) == 0;
    posix_spawn_file_actions_destroy(&actions);
    // With this copy of the write end open, a server that dies early would never show as end of
    // file.
    close(fds[1]);
    if (!spawned)
        m_pid = -1;
    else
        m_line = ReadLine(fds[0]);
    close(fds[0]);
}

TestServer::~TestServer()
{
    if (m_pid <= 0) return;
    kill(m_pid, SIGTERM);
    int status = 0;
    waitpid(m_pid, &status, 0);
}
