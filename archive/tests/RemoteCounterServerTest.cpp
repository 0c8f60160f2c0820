#include "archive/RemoteCounterClient.h"
#include "archive/RemotePipeMessage.h"
#include "archive/tests/CounterStation.h"
#include "platform/pipe/CallNamedPipe.h"
#include "platform/pipe/PipeConnection.h"
#include "platform/pipe/PipeHandshake.h"
#include "platform/pipe/PipeListener.h"
#include "platform/testing/LocalSocket.h"

#include <algorithm>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <set>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace {

const char kFilm[] = "Film Setting";
const char kNext[] = "Next Film Number";

class RemoteCounterServerTest : public CounterStation
{
protected:
    std::optional<std::string> Stored() { return App().Profile().Read(kFilm, kNext); }

    // One request as the client sends it, and the reply as it came.
    RemotePipeMessage Transact(const RemotePipeMessage& request, const std::string& server = ".")
    {
        RemotePipeMessage reply;
        EXPECT_TRUE(CallNamedPipe(MakeCounterPipeName(server), Endpoints(), request.bytes.data(),
                                  request.bytes.size(), reply.bytes.data(), reply.bytes.size(), 10000));
        return reply;
    }

    CRemoteCounterClient m_client;
};

// A TCP connection to this computer's port, begun without waiting for it to complete; -1 when refused.
int ConnectTcpWithoutWaiting(int port)
{
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 && errno != EINPROGRESS) {
        close(fd);
        return -1;
    }
    return fd;
}

} // namespace

TEST_F(RemoteCounterServerTest, EveryStationServesItsCounterFromTheStart)
{
    EXPECT_TRUE(App().m_counterServer.IsListening());
    // Without the stations' key nobody from outside reaches it.
    EXPECT_EQ(App().m_counterServer.TcpPort(), 0);
}

TEST_F(RemoteCounterServerTest, CounterCommandsReadAndWriteTheSettingDirectly)
{
    int number = -1;
    // A missing number reads as 0, and a take stores the next one.
    ASSERT_TRUE(m_client.TakeFilmNumber(number, "."));
    EXPECT_EQ(number, 0);
    EXPECT_EQ(Stored(), "1");
    ASSERT_TRUE(m_client.GetFilmNumber(number, "."));
    EXPECT_EQ(number, 1);

    // The server never wraps.
    App().WriteProfileInt(kFilm, kNext, 10000);
    ASSERT_TRUE(m_client.TakeFilmNumber(number, "."));
    EXPECT_EQ(number, 10000);
    EXPECT_EQ(Stored(), "10001");

    // Any number is stored.
    ASSERT_TRUE(m_client.SetFilmNumber(-5, "."));
    EXPECT_EQ(Stored(), "-5");
    ASSERT_TRUE(m_client.GetFilmNumber(number, "."));
    EXPECT_EQ(number, -5);
}

TEST_F(RemoteCounterServerTest, RepliesEchoTheRequestWithTheReplyByte)
{
    App().WriteProfileInt(kFilm, kNext, 77);
    RemotePipeMessage set = RemotePipeMessage::Request(COUNTER_CMD_SET);
    set.SetValue(12);
    set.bytes[20] = 0xAB;
    RemotePipeMessage expected = set;
    expected.SetCommand(PIPE_REPLY);
    EXPECT_EQ(Transact(set).bytes, expected.bytes);

    // A command the counter does not know is answered and does nothing.
    RemotePipeMessage unknown = RemotePipeMessage::Request(9);
    unknown.SetValue(4444);
    expected = unknown;
    expected.SetCommand(PIPE_REPLY);
    EXPECT_EQ(Transact(unknown).bytes, expected.bytes);
    EXPECT_EQ(Stored(), "12");
}

TEST_F(RemoteCounterServerTest, TheServerTellsItsLocalDateAndTime)
{
    COleDateTime time;
    const double before = COleDateTime::GetCurrentTime().m_dt;
    ASSERT_TRUE(m_client.GetServerTime(time, "."));
    const double after = COleDateTime::GetCurrentTime().m_dt;
    EXPECT_GE(time.m_dt, before);
    EXPECT_LE(time.m_dt, after);
}

TEST_F(RemoteCounterServerTest, SeveralCallersAtOnceNeverGetTheSameNumber)
{
    App().WriteProfileInt(kFilm, kNext, 100);
    constexpr int kRemoteCallers = 8;
    constexpr int kLocalTakers = 4;
    constexpr int kTakes = 20;
    std::vector<std::vector<int>> taken(kRemoteCallers + kLocalTakers);
    std::vector<std::thread> threads;
    for (int t = 0; t < kRemoteCallers + kLocalTakers; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < kTakes; ++i) {
                int number = -1;
                // The station's own takes go through the same counter as the other stations'.
                if (t < kRemoteCallers)
                    EXPECT_TRUE(m_client.TakeFilmNumber(number, "."));
                else
                    number = static_cast<int>(App().GetNextFilmNumber(true));
                taken[t].push_back(number);
            }
        });
    }
    for (std::thread& t : threads)
        t.join();
    std::set<int> all;
    for (const auto& numbers : taken)
        all.insert(numbers.begin(), numbers.end());
    EXPECT_EQ(all.size(), static_cast<size_t>((kRemoteCallers + kLocalTakers) * kTakes));
    EXPECT_EQ(*all.begin(), 100);
    EXPECT_EQ(*all.rbegin(), 100 + (kRemoteCallers + kLocalTakers) * kTakes - 1);
    EXPECT_EQ(Stored(), std::to_string(100 + (kRemoteCallers + kLocalTakers) * kTakes));
}

TEST_F(RemoteCounterServerTest, MalformedMessagesEndTheirConnectionWithoutAReply)
{
    App().WriteProfileInt(kFilm, kNext, 5);
    // A wrong magic, with a take behind it.
    RemotePipeMessage wrong = RemotePipeMessage::Request(COUNTER_CMD_TAKE);
    wrong.bytes[0] = 'T';
    const int fd = ConnectLocalSocket(SocketPath());
    ASSERT_GE(fd, 0);
    ASSERT_EQ(send(fd, wrong.bytes.data(), wrong.bytes.size(), MSG_NOSIGNAL), 24);
    unsigned char byte = 0;
    EXPECT_LE(recv(fd, &byte, 1, 0), 0);
    close(fd);

    // A short message, then the caller goes.
    const int shortOne = ConnectLocalSocket(SocketPath());
    ASSERT_GE(shortOne, 0);
    const RemotePipeMessage take = RemotePipeMessage::Request(COUNTER_CMD_TAKE);
    ASSERT_EQ(send(shortOne, take.bytes.data(), 10, MSG_NOSIGNAL), 10);
    close(shortOne);

    EXPECT_EQ(Stored(), "5");
    int number = 0;
    ASSERT_TRUE(m_client.TakeFilmNumber(number, "."));
    EXPECT_EQ(number, 5);
}

TEST_F(RemoteCounterServerTest, StationsWithTheKeyTakeNumbersOverTcp)
{
    CRemoteCounterServer& server = ServeStationsWithKey();
    ASSERT_TRUE(server.IsListening());
    ASSERT_GT(server.TcpPort(), 0);
    App().WriteProfileInt(kFilm, kNext, 41);
    int number = 0;
    ASSERT_TRUE(m_client.TakeFilmNumber(number, "127.0.0.1"));
    EXPECT_EQ(number, 41);
    ASSERT_TRUE(m_client.GetFilmNumber(number, "127.0.0.1"));
    EXPECT_EQ(number, 42);
}

TEST_F(RemoteCounterServerTest, SilentCallersWithoutTheKeyHoldNoStationOffAndSilentStationsAreDropped)
{
    CRemoteCounterServer& server = ServeStationsWithKey();
    ASSERT_GT(server.TcpPort(), 0);

    // A station that proves the key and then says nothing.
    const int quiet = ConnectTcpWithoutWaiting(server.TcpPort());
    ASSERT_GE(quiet, 0);
    std::string problem;
    const std::optional<PipeKey> key = PipeKey::Load(m_test.Folder() + "station.key", &problem);
    ASSERT_TRUE(key) << problem;
    ASSERT_TRUE(
        fp::pipe::ProveKeyAsCaller(quiet, *key, CRemoteCounterServer::kPipeName, fp::pipe::DeadlineIn(5000)));

    // More callers without the key than the server has instances, all silent and all kept open.
    std::vector<int> silent;
    for (int i = 0; i < 300; ++i) {
        const int fd = ConnectTcpWithoutWaiting(server.TcpPort());
        ASSERT_GE(fd, 0);
        silent.push_back(fd);
    }
    App().WriteProfileInt(kFilm, kNext, 7);
    int number = 0;
    EXPECT_TRUE(m_client.TakeFilmNumber(number, "127.0.0.1"));
    EXPECT_EQ(number, 7);

    // The quiet station is dropped once it has been silent for as long as a call may take.
    ASSERT_TRUE(fp::pipe::WaitReady(quiet, POLLIN, fp::pipe::DeadlineIn(PipeConnection::kSilenceMs + 5000)));
    unsigned char byte = 0;
    EXPECT_EQ(recv(quiet, &byte, 1, 0), 0);
    close(quiet);
    for (int fd : silent)
        close(fd);
}

TEST_F(RemoteCounterServerTest, RemotePowerOffComesOnlyFromAdmittedCallers)
{
    CRemoteCounterServer& server = ServeStationsWithKey();
    const RemotePipeMessage shutdown = RemotePipeMessage::Request(COUNTER_CMD_SHUTDOWN);

    // A program that knows the message but not the key.
    PipeEndpoints stranger = Endpoints();
    stranger.keyFile = m_test.Folder() + "stranger.key";
    WriteKey(stranger.keyFile, "00112233445566778899aabbccddeeff00112233445566778899aabbccddeeff");
    RemotePipeMessage reply;
    EXPECT_FALSE(CallNamedPipe(MakeCounterPipeName("127.0.0.1"), stranger, shutdown.bytes.data(), 24,
                               reply.bytes.data(), 24, 10000));
    EXPECT_TRUE(m_power->Calls().empty());

    // A station with the key, and this user's own program on the local socket.
    EXPECT_TRUE(m_client.ShutdownServer("127.0.0.1"));
    EXPECT_TRUE(m_client.ShutdownServer("."));
    EXPECT_EQ(m_power->Calls(),
              (std::vector<std::string>{"EnablePrivilege SeShutdownPrivilege", "PowerOff",
                                        "EnablePrivilege SeShutdownPrivilege", "PowerOff"}));
    (void)server;
}

TEST_F(RemoteCounterServerTest, StoppingEndsTheListenerAndOpenConnectionsPromptly)
{
    // One caller that connects and says nothing, one in the middle of a conversation.
    const int idle = ConnectLocalSocket(SocketPath());
    ASSERT_GE(idle, 0);
    const int talking = ConnectLocalSocket(SocketPath());
    ASSERT_GE(talking, 0);
    const RemotePipeMessage get = RemotePipeMessage::Request(COUNTER_CMD_GET);
    ASSERT_EQ(send(talking, get.bytes.data(), 24, MSG_NOSIGNAL), 24);
    RemotePipeMessage reply;
    ASSERT_EQ(recv(talking, reply.bytes.data(), 24, MSG_WAITALL), 24);

    App().m_counterServer.Stop();
    EXPECT_FALSE(App().m_counterServer.IsListening());
    unsigned char byte = 0;
    EXPECT_LE(recv(idle, &byte, 1, 0), 0);
    EXPECT_LE(recv(talking, &byte, 1, 0), 0);
    close(idle);
    close(talking);
    int number = 0;
    EXPECT_FALSE(m_client.GetFilmNumber(number, "."));
}

TEST_F(RemoteCounterServerTest, AServerThatFindsThePipeTakenServesNothingAndLeavesItAlone)
{
    // Another process serves the pipe already, as the first copy of the station does for a second one.
    App().m_counterServer.Stop();
    std::string problem;
    std::unique_ptr<PipeListener> first =
        PipeListener::Open(CRemoteCounterServer::kPipeName, Endpoints(), &problem);
    ASSERT_NE(first, nullptr) << problem;
    {
        CRemoteCounterServer second(App());
        EXPECT_FALSE(second.IsListening());
    }
    const int fd = ConnectLocalSocket(SocketPath());
    EXPECT_GE(fd, 0) << "the first one's socket is still there";
    close(fd);
}

TEST_F(RemoteCounterServerTest, OneProcessRunsOneServer)
{
    {
        CRemoteCounterServer second(App());
        EXPECT_FALSE(second.IsListening());
    }
    int number = 0;
    EXPECT_TRUE(m_client.GetFilmNumber(number, "."));
}
