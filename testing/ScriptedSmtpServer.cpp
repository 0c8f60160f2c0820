/*
 * Plays one SMTP session on the loopback. The constructor listens and starts a thread; Serve
 * accepts one client and Session reads its lines, applies the script first and the protocol rules
 * after it, and replies. The thread fills the command, message, problem and byte records under
 * m_mutex, and the getters wait for m_ended before they copy them, so a test should let its client
 * finish before it asks. The destructor shuts the sockets down to wake the thread, then joins it.
 */
#include "testing/ScriptedSmtpServer.h"

#include "platform/pipe/SocketIo.h"
#include "platform/testing/Deadline.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cctype>
#include <chrono>

namespace {

// Also the time in which a client that does not wait for the whole greeting can give itself away.
constexpr auto kChunkPause = std::chrono::milliseconds(50);
constexpr size_t kMaxCommandLine = 512; // with its CR LF (RFC 5321)

std::string Upper(std::string text)
{
    // toupper is undefined for negative values, which a plain char can hold for bytes above 127,
    // hence the cast.
    for (char& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

// "<address>" after "FROM:" or "TO:" (one blank allowed after the colon, as most servers allow it), or
// nothing when the argument is not of that form.
bool ParsePath(const std::string& line, const std::string& keyword, std::string& address)
{
    // "MAIL FROM:<a@b>" gives "a@b" and "MAIL FROM:<>" gives an empty address, which is left to
    // the caller to judge. A parameter after the path, as in "FROM:<a@b> SIZE=100", fails because
    // the last character is not '>'.
    const size_t verbEnd = line.find(' ');
    if (verbEnd == std::string::npos) return false;
    std::string rest = line.substr(verbEnd + 1);
    if (Upper(rest.substr(0, keyword.size())) != keyword) return false;
    rest = rest.substr(keyword.size());
    if (!rest.empty() && rest[0] == ' ') rest = rest.substr(1);
    if (rest.size() < 2 || rest.front() != '<' || rest.back() != '>') return false;
    // Written before the last check, so the address counts just when the result is true.
    address = rest.substr(1, rest.size() - 2);
    return address.find_first_of("<> \t") == std::string::npos;
}

} // namespace

ScriptedSmtpServer::ScriptedSmtpServer(Script script) : m_script(std::move(script))
{
    m_listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    // The port stays 0, so the system picks a free one and getsockname reads it back; tests
    // running side by side do not collide.
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    // A slow line holds what it has not carried yet on the sender's side. On the loopback the receiver's
    // buffer would otherwise take megabytes at once, and the client would wait for a reply while they sit
    // unread here.
    if (m_listener >= 0 && m_script.dataPauseMs > 0) {
        // Set before listen, because an accepted connection takes its buffer size from the
        // listener.
        const int bytes = 64 * 1024;
        ::setsockopt(m_listener, SOL_SOCKET, SO_RCVBUF, &bytes, sizeof bytes);
    }
    if (m_listener < 0 || ::bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(m_listener, 1) != 0 ||
        ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
        ADD_FAILURE() << "the scripted SMTP server could not listen";
        // No thread will run to set this, and without it the getters would wait for the whole
        // deadline.
        m_ended = true;
        return;
    }
    m_port = ntohs(address.sin_port);
    m_thread = std::thread([this] { Serve(); });
}

ScriptedSmtpServer::~ScriptedSmtpServer()
{
    // A client that never came, or never left, ends the session here.
    if (m_listener >= 0) ::shutdown(m_listener, SHUT_RDWR);
    {
        // Serve clears m_session and closes the descriptor under this same lock, so the shutdown
        // cannot hit a number that has since been given to another file.
        std::lock_guard lock(m_mutex);
        if (m_session >= 0) ::shutdown(m_session, SHUT_RDWR);
    }
    if (m_thread.joinable()) m_thread.join();
    // Closed after the join, since the thread may still be waiting on it until then.
    if (m_listener >= 0) ::close(m_listener);
}

void ScriptedSmtpServer::Serve()
{
    if (fp::pipe::WaitReady(m_listener, POLLIN, fp::pipe::DeadlineIn(kTestDeadlineMs))) {
        const int fd = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd >= 0) {
            {
                std::lock_guard lock(m_mutex);
                m_session = fd;
            }
            Session(fd);
            std::lock_guard lock(m_mutex);
            m_session = -1;
            ::close(fd);
        }
    }
    // Reached on each way out, also when no client came in time or accept failed, so that the
    // getters wake.
    std::lock_guard lock(m_mutex);
    m_ended = true;
    m_cv.notify_all();
}

void ScriptedSmtpServer::Session(int fd)
{
    // Holds what was received beyond the current line: after "HELO a\r\nMA" the first line is
    // taken and "MA" waits for the rest.
    std::string buffer;
    bool inData = false;
    const auto problem = [this](const std::string& what) {
        std::lock_guard lock(m_mutex);
        m_problems.push_back(what);
    };
    const auto send = [fd](const std::string& text) {
        fp::pipe::WriteFull(fd, text.data(), text.size(), fp::pipe::DeadlineIn(kTestDeadlineMs));
    };
    // The next line without its line end; false when the client has gone.
    const auto readLine = [&](std::string& line) {
        // Lines already in the buffer are served before the socket is read again. An unfinished
        // line at a disconnect is dropped here but stays in m_received.
        for (;;) {
            const size_t lf = buffer.find('\n');
            if (lf != std::string::npos) {
                line = buffer.substr(0, lf);
                buffer.erase(0, lf + 1);
                // A breach is recorded but the line is still handed on, so the session continues
                // and can show further problems.
                if (line.empty() || line.back() != '\r')
                    problem("a bare LF ends the line \"" + line + "\"");
                else
                    line.pop_back();
                return true;
            }
            // Pausing before the receive lets the bytes back up to the sender. A receive takes at
            // most 64 KB, so with a pause of 100 ms a 1 MB message needs about 16 receives, or 1.6
            // s.
            if (inData && m_script.dataPauseMs > 0)
                std::this_thread::sleep_for(std::chrono::milliseconds(m_script.dataPauseMs));
            char chunk[64 * 1024];
            // The deadline starts again for each receive; it limits a client's silence, not the
            // length of the session.
            if (!fp::pipe::WaitReady(fd, POLLIN, fp::pipe::DeadlineIn(kTestDeadlineMs))) return false;
            const ssize_t n = ::recv(fd, chunk, sizeof chunk, 0);
            if (n <= 0) return false;
            buffer.append(chunk, static_cast<size_t>(n));
            std::lock_guard lock(m_mutex);
            m_received.append(chunk, static_cast<size_t>(n));
        }
    };

    // The greeting. A client that talks before it has ended is refused, as postscreen refuses it.
    for (size_t i = 0; i < m_script.greeting.size(); ++i) {
        // Checked between the pieces, so a greeting needs at least two for early talk to be
        // noticed. The early bytes are not read here and are later handled as normal commands.
        if (i > 0) {
            std::this_thread::sleep_for(kChunkPause);
            pollfd p{fd, POLLIN, 0};
            if (::poll(&p, 1, 0) > 0) problem("the client talked before the greeting ended");
        }
        send(m_script.greeting[i]);
    }
    if (m_script.closeAfter == "GREETING") return;
    // With no greeting the first command is still recorded before the server falls silent.
    const bool silent = m_script.greeting.empty();

    // HELO leads to Greeted, MAIL to InMail, and the end of the data back to Greeted, ready for
    // another MAIL. DATA also needs accepted to be above 0.
    enum
    {
        Start,
        Greeted,
        InMail
    } state = Start;
    size_t accepted = 0;
    std::string line;
    while (readLine(line)) {
        const std::string verb = Upper(line.substr(0, line.find(' ')));
        {
            // Recorded before the script is applied, so a command that is answered by silence or a
            // close is listed too.
            std::lock_guard lock(m_mutex);
            m_commands.push_back(line);
        }
        // The 2 stands for the CR LF that readLine removed: 510 characters pass, 511 do not. The
        // command is carried out all the same. Data lines are read in the loop under DATA and are
        // not measured.
        if (line.size() + 2 > kMaxCommandLine) problem("a command line over 512 bytes");
        if (silent || verb == m_script.silentAfter) {
            // Nothing more is said: the client must give up by itself.
            while (readLine(line)) {
            }
            return;
        }
        if (verb == m_script.closeAfter) return;
        const auto scripted = m_script.codes.find(verb);
        // The state does not change: with 451 for MAIL, a following RCPT is out of sequence. QUIT
        // is left out because its reply must also end the session.
        if (scripted != m_script.codes.end() && verb != "QUIT") {
            send(std::to_string(scripted->second) + " Scripted reply\r\n");
            continue;
        }
        std::string address;
        if (verb == "HELO" || verb == "EHLO") {
            // "HELO " is five characters, so a sixth is the first of the domain.
            if (line.size() <= 5 || line[4] != ' ') {
                problem("HELO without a domain");
                send("501 5.5.4 Syntax: HELO hostname\r\n");
                continue;
            }
            // A repeated HELO gives up a mail already begun; the next step must be MAIL again.
            state = Greeted;
            send("250 relay.test\r\n");
        } else if (verb == "MAIL") {
            if (state != Greeted) {
                problem("MAIL out of sequence");
                send("503 5.5.1 Bad sequence of commands\r\n");
            } else if (!ParsePath(line, "FROM:", address)) {
                problem("MAIL with a malformed path: " + line);
                send("501 5.1.7 Bad sender address syntax\r\n");
            } else {
                state = InMail;
                // Recipients of the mail before must not let this one through to DATA.
                accepted = 0;
                send("250 2.1.0 Ok\r\n");
            }
        } else if (verb == "RCPT") {
            if (state != InMail) {
                problem("RCPT out of sequence");
                // An empty address is allowed for MAIL, as the sender of bounces, but not for a
                // recipient.
                send("503 5.5.1 Need MAIL command\r\n");
            } else if (!ParsePath(line, "TO:", address) || address.empty()) {
                problem("RCPT with a malformed path: " + line);
                send("501 5.1.3 Bad recipient address syntax\r\n");
            } else if (m_script.refusedRecipients.count(address)) {
                send("550 5.1.1 <" + address + ">: Recipient address rejected\r\n");
            } else {
                ++accepted;
                send("250 2.1.5 Ok\r\n");
            }
        } else if (verb == "DATA") {
            if (state != InMail || accepted == 0) {
                problem("DATA without an accepted recipient");
                send("503 5.5.1 Need RCPT command\r\n");
                continue;
            }
            send("354 End data with <CR><LF>.<CR><LF>\r\n");
            std::string message;
            bool ended = false;
            // Turns on the slow line for the data alone; commands are read without a pause.
            inData = true;
            while (!ended && readLine(line)) {
                if (line == ".") {
                    ended = true;
                } else {
                    // A client doubles a period at the start of a line, so "..x" becomes ".x"; a
                    // lone "." was already taken as the end above. The CR LF removed by readLine
                    // is put back.
                    if (!line.empty() && line[0] == '.') line.erase(0, 1);
                    message += line + "\r\n";
                }
            }
            // The client left before the final period: the message is not kept, though its bytes
            // are in m_received.
            if (!ended) return;
            inData = false;
            state = Greeted;
            if (m_script.closeAfter == "END") return;
            // A scripted code for the end of the data replaces acceptance, so the message is not
            // kept whatever the code is. The session goes on, and the client may send another
            // MAIL.
            const auto end = m_script.codes.find("END");
            if (end != m_script.codes.end()) {
                send(std::to_string(end->second) + " Scripted reply\r\n");
                continue;
            }
            {
                std::lock_guard lock(m_mutex);
                m_messages.push_back(message);
            }
            send("250 2.0.0 Ok: queued\r\n");
        } else if (verb == "QUIT") {
            send(scripted != m_script.codes.end() ? std::to_string(scripted->second) + " Scripted reply\r\n"
                                                  : "221 2.0.0 Bye\r\n");
            return;
        } else {
            // Verbs not played here, RSET and NOOP among them, end up in this branch; the state
            // stays as it was.
            problem("an unknown command: " + line);
            send("500 5.5.2 Error: command not recognized\r\n");
        }
    }
}

void ScriptedSmtpServer::WaitEnded()
{
    std::unique_lock lock(m_mutex);
    // The condition is tested before waiting, so a session that ended earlier returns at once. The
    // lock is released on return, and the getters take it again for their copy.
    if (!m_cv.wait_for(lock, kTestDeadline, [this] { return m_ended; }))
        FailWaiting("the end of the SMTP session");
}

std::vector<std::string> ScriptedSmtpServer::Commands()
{
    WaitEnded();
    std::lock_guard lock(m_mutex);
    return m_commands;
}

std::vector<std::string> ScriptedSmtpServer::Messages()
{
    WaitEnded();
    std::lock_guard lock(m_mutex);
    return m_messages;
}

std::vector<std::string> ScriptedSmtpServer::Problems()
{
    WaitEnded();
    std::lock_guard lock(m_mutex);
    return m_problems;
}

std::string ScriptedSmtpServer::Received()
{
    WaitEnded();
    std::lock_guard lock(m_mutex);
    return m_received;
}
