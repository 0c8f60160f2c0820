#include "platform/pipe/CallNamedPipe.h"
#include "platform/pipe/PipeListener.h"
#include "platform/testing/LocalSocket.h"
#include "platform/testing/TempFolder.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <fstream>
#include <future>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

using Message = std::array<unsigned char, 24>;

constexpr unsigned kCallMs = 10000;

Message Numbered(unsigned char first)
{
    Message m{};
    for (size_t i = 0; i < m.size(); ++i)
        m[i] = static_cast<unsigned char>(first + i);
    return m;
}

void WriteKey(const std::string& path, const std::string& hex)
{
    std::ofstream(path) << hex << "\n";
    chmod(path.c_str(), 0600);
}

// One station's pipe "test" in a temporary folder, served by a thread that admits each caller and answers
// each 24-byte message with the message's bytes reversed. It records what it saw.
class PipeServer
{
public:
    explicit PipeServer(const PipeEndpoints& endpoints)
    {
        m_listener = PipeListener::Open("test", endpoints, &m_problem);
        if (m_listener) m_thread = std::thread([this] { Serve(); });
    }
    ~PipeServer() { Stop(); }

    void Stop()
    {
        if (!m_listener) return;
        m_listener->Shutdown();
        m_thread.join();
        m_listener.reset();
    }

    PipeListener* Listener() const { return m_listener.get(); }
    const std::string& Problem() const { return m_problem; }
    int Refused() const { return m_refused; }
    int Messages() const { return m_messages; }

private:
    void Serve()
    {
        while (std::unique_ptr<PipeConnection> c = m_listener->Accept()) {
            if (!c->Admit()) {
                ++m_refused;
                continue;
            }
            Message m;
            while (c->Read(m.data(), m.size())) {
                ++m_messages;
                std::reverse(m.begin(), m.end());
                if (!c->Write(m.data(), m.size())) break;
            }
        }
    }

    std::string m_problem;
    std::unique_ptr<PipeListener> m_listener;
    std::thread m_thread;
    std::atomic<int> m_refused{0};
    std::atomic<int> m_messages{0};
};

class PipeTransportTest : public ::testing::Test
{
protected:
    PipeEndpoints Station(const std::string& name)
    {
        PipeEndpoints e;
        e.socketFolder = m_folder.Path() + name + "/pipe/";
        e.keyFile = m_folder.Path() + name + ".key";
        e.listenAddress = "127.0.0.1";
        return e;
    }

    bool Call(const std::string& pipe, const PipeEndpoints& e, const Message& request, Message& reply,
              unsigned ms = kCallMs)
    {
        return CallNamedPipe(pipe, e, request.data(), request.size(), reply.data(), reply.size(), ms);
    }

    Message Reversed(Message m)
    {
        std::reverse(m.begin(), m.end());
        return m;
    }

    TempFolder m_folder;
    const std::string m_key = "00112233445566778899aabbccddeeff00112233445566778899aabbccddeeff";
};

// A plain TCP connection to the listener, as a program without the handshake would make it.
int ConnectRaw(int port)
{
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<uint16_t>(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    EXPECT_EQ(connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    return fd;
}

} // namespace

TEST_F(PipeTransportTest, MessagesTravelUnchangedOverTheLocalSocket)
{
    PipeEndpoints a = Station("a");
    PipeServer server(a);
    ASSERT_NE(server.Listener(), nullptr) << server.Problem();
    // No key: this station serves itself only.
    EXPECT_EQ(server.Listener()->TcpPort(), 0);

    for (unsigned char first : {0, 100, 232}) {
        Message reply{};
        ASSERT_TRUE(Call(R"(\\.\pipe\test)", a, Numbered(first), reply));
        EXPECT_EQ(reply, Reversed(Numbered(first)));
    }
    // Pipe names do not depend on case.
    Message reply{};
    EXPECT_TRUE(Call(R"(\\.\PIPE\Test)", a, Numbered(7), reply));
    struct stat st;
    ASSERT_EQ(stat(a.socketFolder.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
}

TEST_F(PipeTransportTest, StationsWithTheKeyTalkOverTcp)
{
    PipeEndpoints a = Station("a");
    PipeEndpoints b = Station("b");
    WriteKey(a.keyFile, m_key);
    WriteKey(b.keyFile, m_key);
    PipeServer server(a);
    ASSERT_NE(server.Listener(), nullptr) << server.Problem();
    ASSERT_GT(server.Listener()->TcpPort(), 0);
    b.tcpPort = server.Listener()->TcpPort();

    Message reply{};
    ASSERT_TRUE(Call(R"(\\127.0.0.1\pipe\test)", b, Numbered(1), reply));
    EXPECT_EQ(reply, Reversed(Numbered(1)));
    ASSERT_TRUE(Call(R"(\\localhost\pipe\TEST)", b, Numbered(50), reply));
    EXPECT_EQ(reply, Reversed(Numbered(50)));
    EXPECT_EQ(server.Refused(), 0);
}

TEST_F(PipeTransportTest, APeerWithoutTheKeyIsRefusedBeforeAnyMessage)
{
    PipeEndpoints a = Station("a");
    PipeEndpoints b = Station("b");
    WriteKey(a.keyFile, m_key);
    WriteKey(b.keyFile, "ffeeddccbbaa99887766554433221100ffeeddccbbaa99887766554433221100");
    PipeServer server(a);
    ASSERT_NE(server.Listener(), nullptr) << server.Problem();
    b.tcpPort = server.Listener()->TcpPort();

    // A caller with another key learns that the server is no station of its own and sends nothing.
    Message reply{};
    EXPECT_FALSE(Call(R"(\\127.0.0.1\pipe\test)", b, Numbered(1), reply));

    // A program that skips the handshake and sends a message at once gets nothing back.
    const int raw = ConnectRaw(b.tcpPort);
    const std::array<unsigned char, 48> flood = {};
    EXPECT_EQ(send(raw, flood.data(), flood.size(), MSG_NOSIGNAL), 48);
    unsigned char byte = 0;
    EXPECT_LE(recv(raw, &byte, 1, 0), 0);
    close(raw);

    // A caller without any key does not even try.
    std::remove(b.keyFile.c_str());
    EXPECT_FALSE(Call(R"(\\127.0.0.1\pipe\test)", b, Numbered(1), reply));

    server.Stop();
    EXPECT_EQ(server.Refused(), 2);
    EXPECT_EQ(server.Messages(), 0);
}

TEST_F(PipeTransportTest, AStationWithoutAUsableKeyOpensNoTcpListener)
{
    PipeEndpoints a = Station("a");
    // Readable by others: no key at all, so nobody reaches this station from outside.
    std::ofstream(a.keyFile) << m_key;
    chmod(a.keyFile.c_str(), 0644);
    PipeServer server(a);
    ASSERT_NE(server.Listener(), nullptr) << server.Problem();
    EXPECT_EQ(server.Listener()->TcpPort(), 0);
    Message reply{};
    EXPECT_TRUE(Call(R"(\\.\pipe\test)", a, Numbered(3), reply));
}

TEST_F(PipeTransportTest, ASecondListenerIsRefusedAndLeavesTheFirstOneServing)
{
    PipeEndpoints a = Station("a");
    PipeServer first(a);
    ASSERT_NE(first.Listener(), nullptr);
    {
        std::string problem;
        EXPECT_EQ(PipeListener::Open("test", a, &problem), nullptr);
        EXPECT_NE(problem.find("served by another program"), std::string::npos) << problem;
    }
    Message reply{};
    EXPECT_TRUE(Call(R"(\\.\pipe\test)", a, Numbered(9), reply));

    // Once the first one has gone, the pipe can be served again.
    first.Stop();
    EXPECT_FALSE(Call(R"(\\.\pipe\test)", a, Numbered(9), reply));
    PipeServer again(a);
    ASSERT_NE(again.Listener(), nullptr) << again.Problem();
    EXPECT_TRUE(Call(R"(\\.\pipe\test)", a, Numbered(9), reply));
}

TEST_F(PipeTransportTest, ShutdownEndsTheWaitForCallersAndOpenConnections)
{
    PipeEndpoints a = Station("a");
    std::string problem;
    std::unique_ptr<PipeListener> listener = PipeListener::Open("test", a, &problem);
    ASSERT_NE(listener, nullptr) << problem;

    // A caller that connects and then says nothing.
    const int idle = ConnectLocalSocket(a.socketFolder + "test");
    ASSERT_GE(idle, 0);

    std::promise<void> admitted;
    std::atomic<bool> readFailed{false};
    std::thread server([&] {
        std::unique_ptr<PipeConnection> c = listener->Accept();
        const bool in = c != nullptr && c->Admit();
        admitted.set_value();
        Message m;
        readFailed = in && !c->Read(m.data(), m.size());
    });
    admitted.get_future().wait();
    listener->Shutdown();
    server.join();
    EXPECT_TRUE(readFailed);
    EXPECT_EQ(listener->Accept(), nullptr);
    close(idle);
}

TEST_F(PipeTransportTest, MalformedTrafficEndsOnlyItsOwnConnection)
{
    PipeEndpoints a = Station("a");
    PipeServer server(a);
    ASSERT_NE(server.Listener(), nullptr);

    // Ten bytes, then the caller goes: the server reads no message and goes on serving.
    const int partial = ConnectLocalSocket(a.socketFolder + "test");
    ASSERT_GE(partial, 0);
    ASSERT_EQ(send(partial, "0123456789", 10, MSG_NOSIGNAL), 10);
    close(partial);

    Message reply{};
    EXPECT_TRUE(Call(R"(\\.\pipe\test)", a, Numbered(4), reply));
    EXPECT_EQ(reply, Reversed(Numbered(4)));
    server.Stop();
    EXPECT_EQ(server.Messages(), 1);
}

TEST_F(PipeTransportTest, CallsFailWithoutServerOrReplyWithinTheirTime)
{
    PipeEndpoints a = Station("a");
    Message reply{};
    EXPECT_FALSE(Call(R"(\\.\pipe\test)", a, Numbered(1), reply));
    EXPECT_FALSE(Call(R"(\\.\pipe\)", a, Numbered(1), reply));

    // A listener that nobody serves: the caller is connected but never answered.
    std::string problem;
    std::unique_ptr<PipeListener> silent = PipeListener::Open("test", a, &problem);
    ASSERT_NE(silent, nullptr) << problem;
    EXPECT_FALSE(Call(R"(\\.\pipe\test)", a, Numbered(1), reply, 200));
}

TEST_F(PipeTransportTest, ACallerOfAnotherUserIsRefusedOnTheLocalSocket)
{
    if (geteuid() != 0) GTEST_SKIP() << "needs root to run a caller as another user";
    PipeEndpoints a = Station("a");
    PipeServer server(a);
    ASSERT_NE(server.Listener(), nullptr);
    // Let the other user reach the socket, so that the check on the caller's user is what stops it.
    chmod(m_folder.Path().c_str(), 0711);
    chmod((m_folder.Path() + "a").c_str(), 0711);
    chmod(a.socketFolder.c_str(), 0711);
    chmod((a.socketFolder + "test").c_str(), 0777);

    const pid_t child = fork();
    if (child == 0) {
        if (setgid(65534) != 0 || setuid(65534) != 0) _exit(2);
        const int fd = ConnectLocalSocket(a.socketFolder + "test");
        if (fd < 0) _exit(3);
        const Message m = Numbered(1);
        // The server may have dropped the connection before the message goes out: refused all the same.
        if (send(fd, m.data(), m.size(), MSG_NOSIGNAL) != 24) _exit(0);
        unsigned char byte = 0;
        _exit(recv(fd, &byte, 1, 0) <= 0 ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    server.Stop();
    EXPECT_EQ(server.Refused(), 1);
    EXPECT_EQ(server.Messages(), 0);
}
