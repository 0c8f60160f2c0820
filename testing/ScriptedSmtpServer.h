#pragma once
// An SMTP server on a port of this computer for one client session, played from a script. It keeps the
// rules a real server keeps (HELO before MAIL, MAIL before RCPT, an accepted RCPT before DATA, command
// syntax, CR LF line ends, no talking before the greeting has ended), answers a breach as a real server
// would and records it as a problem; the script chooses the codes under test, refused recipients, and where
// the server closes the connection or goes silent. Each accepted message is kept as it would be delivered,
// its periods unstuffed.
#include <condition_variable>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

class ScriptedSmtpServer
{
public:
    struct Script
    {
        // Sent one after the other with a pause between, so they arrive as separate receives; none: the
        // server never greets.
        std::vector<std::string> greeting{"220 relay.test ESMTP\r\n"};
        // Verb ("HELO", "MAIL", "RCPT", "DATA", "QUIT", or "END" for the end of the data) -> the code the
        // server answers with instead of its own; the command is then not carried out.
        std::map<std::string, int> codes;
        std::set<std::string> refusedRecipients; // answered 550
        std::string closeAfter;   // the verb after which the server closes without a reply; "GREETING" too
        std::string silentAfter;  // the verb that the server never answers
        unsigned dataPauseMs = 0; // a slow line: the pause after each receive of the data
    };

    explicit ScriptedSmtpServer(Script script);
    ~ScriptedSmtpServer();
    ScriptedSmtpServer(const ScriptedSmtpServer&) = delete;
    ScriptedSmtpServer& operator=(const ScriptedSmtpServer&) = delete;

    int Port() const { return m_port; }
    // Waits until the session has ended (at most the test deadline), then what it saw.
    std::vector<std::string> Commands(); // the command lines, without CR LF
    std::vector<std::string> Messages(); // each accepted message's data, unstuffed, without the final "."
    std::vector<std::string> Problems(); // the breaches of the protocol
    std::string Received();              // every byte the client sent

private:
    void Serve();
    void Session(int fd);
    void WaitEnded();

    Script m_script;
    int m_listener = -1;
    int m_port = 0;
    std::thread m_thread;
    std::mutex m_mutex;
    std::condition_variable m_cv;
    int m_session = -1; // the client's connection while it lasts
    bool m_ended = false;
    std::vector<std::string> m_commands;
    std::vector<std::string> m_messages;
    std::vector<std::string> m_problems;
    std::string m_received;
};
