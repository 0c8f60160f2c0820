// The remote video wall's pipe: what the client sends, what the server hands its target, and the requests
// the server answers without acting on them.
#include "archive/RemotePipeMessage.h"
#include "platform/pipe/CallNamedPipe.h"
#include "platform/pipe/PipeListener.h"
#include "platform/shell/FakePowerControl.h"
#include "sharing/RemoteShowPipe.h"
#include "sharing/RemoteSlideShowClient.h"
#include "sharing/RemoteSlideShowServer.h"
#include "testing/TestApp.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QObject>
#include <gtest/gtest.h>

#include <cstring>
#include <thread>

namespace {

// Gives the platform ownership of the fake and leaves the caller a plain pointer to it. The
// pointer is taken before the move, since fake is empty afterwards, and it is valid only as long
// as the fake's owner keeps it alive.
StationPlatform WithFakePower(FakePowerControl*& power)
{
    StationPlatform platform;
    auto fake = std::make_unique<FakePowerControl>();
    power = fake.get();
    platform.power = std::move(fake);
    return platform;
}

class RemoteSlideShowTest : public ::testing::Test
{
protected:
    PipeEndpoints Endpoints()
    {
        return m_test.App().StationPipeEndpoints(remote_show::kPipeName, remote_show::kDefaultPort);
    }

    // Sends raw bytes as one call of the pipe; the reply, or nothing when none came.
    std::optional<RemotePipeMessage> Call(const std::vector<BYTE>& request, unsigned timeoutMs = 10000)
    {
        RemotePipeMessage reply;
        if (!CallNamedPipe(MakeShowPipeName("."), Endpoints(), request.data(), request.size(),
                           reply.bytes.data(), reply.bytes.size(), timeoutMs))
            return std::nullopt;
        return reply;
    }

    // What reached the target once the window's thread has run its queue.
    std::vector<RemoteShowMessage> Received()
    {
        // The list is never emptied, so a later call returns the earlier messages as well.
        QCoreApplication::processEvents();
        return m_received;
    }

    // Builds just the fixed head of a request. For SHOW_CMD_FILTER the first value is the number
    // of payload bytes that follow and the second is the start position.
    static std::vector<BYTE> Head(BYTE command, LONG value, LONG second = 0)
    {
        RemotePipeMessage m = RemotePipeMessage::Request(command);
        m.SetValue(value);
        m.SetSecondValue(second);
        return {m.bytes.begin(), m.bytes.end()};
    }

    // Must stay declared before m_test: the initializer of m_test stores the fake's address here,
    // and a later declaration would reset it to null afterwards.
    FakePowerControl* m_power = nullptr;
    TestApp m_test{WithFakePower(m_power)};
    QObject m_window;
    std::vector<RemoteShowMessage> m_received;
};

// A server of the pipe that keeps the requests it got and answers each with the same reply.
class ScriptedWall
{
public:
    ScriptedWall(const PipeEndpoints& endpoints, RemotePipeMessage reply) : m_reply(reply)
    {
        std::string problem;
        m_listener = PipeListener::Open(remote_show::kPipeName, endpoints, &problem);
        EXPECT_NE(m_listener, nullptr) << problem;
        // The thread starts only on an open listener; without one the destructor has nothing to
        // stop.
        if (m_listener) m_thread = std::thread([this] { Serve(); });
    }
    ~ScriptedWall()
    {
        if (!m_listener) return;
        // Shutdown comes first because it makes Accept return null, which ends the loop in Serve.
        // Joining first would wait for a thread that is still blocked in Accept. The join must
        // also precede the end of the members, which the thread uses.
        m_listener->Shutdown();
        m_thread.join();
    }
    std::vector<std::vector<BYTE>> requests;

private:
    void Serve()
    {
        while (std::unique_ptr<PipeConnection> c = m_listener->Accept()) {
            RemotePipeMessage head;
            // Leaving the round here destroys the connection without a reply, and the request is
            // not recorded.
            if (!c->Admit() || !c->Read(head.bytes.data(), head.bytes.size())) continue;
            std::vector<BYTE> request(head.bytes.begin(), head.bytes.end());
            if (head.Command() == SHOW_CMD_FILTER) {
                // The head of a filter tells how many bytes follow it. With a value of 41 the
                // buffer grows from 24 to 65 bytes, and the second read fills it from kSize on,
                // behind the head already copied.
                request.resize(request.size() + static_cast<size_t>(head.Value()));
                if (!c->Read(request.data() + RemotePipeMessage::kSize,
                             request.size() - RemotePipeMessage::kSize))
                    continue;
            }
            // Stored before the reply goes out, so a client that has its reply finds the request
            // already in the list.
            requests.push_back(request);
            c->Write(m_reply.bytes.data(), m_reply.bytes.size());
        }
    }

    RemotePipeMessage m_reply;
    std::unique_ptr<PipeListener> m_listener;
    std::thread m_thread;
};

TEST_F(RemoteSlideShowTest, AFilterGoesOutAsItsHeadAndItsTextWithTheZeroByte)
{
    EXPECT_EQ(MakeShowPipeName("WALL"), R"(\\WALL\pipe\remoteSlideShow)");
    const std::string filter(40, 'x');
    {
        // The inner scope ends this wall before the loop below opens others on the same endpoints.
        ScriptedWall wall(Endpoints(), RemotePipeMessage::Request(PIPE_REPLY));
        EXPECT_TRUE(CRemoteSlideShowClient().SendFilter(filter, -1, "."));
        EXPECT_TRUE(CRemoteSlideShowClient().ShutdownServer("."));
        ASSERT_EQ(wall.requests.size(), 2u);
        // The 40 characters and their zero byte make the announced 41; with the head of 24 bytes
        // the request is 65 long.
        std::vector<BYTE> expected = Head(SHOW_CMD_FILTER, 41, -1);
        expected.insert(expected.end(), filter.begin(), filter.end());
        expected.push_back(0);
        ASSERT_EQ(wall.requests[0].size(), 65u);
        EXPECT_EQ(wall.requests[0], expected);
        // The expected bytes come from RemotePipeMessage too, so this check ties one position of
        // the layout to a literal index.
        EXPECT_EQ(wall.requests[0][9], 0xFF);
        EXPECT_EQ(wall.requests[1], Head(SHOW_CMD_SHUTDOWN, 0));
        // Too long for the pipe: nothing is sent.
        EXPECT_FALSE(
            CRemoteSlideShowClient().SendFilter(std::string(remote_show::kMaxPayload, 'x'), -1, "."));
        // The zero byte counts towards the limit: kMaxPayload characters need one byte more than
        // is allowed.
        EXPECT_EQ(wall.requests.size(), 2u);
    }
    // Only the reply mark with the magic counts; nobody serving the pipe fails too.
    RemotePipeMessage echoed = RemotePipeMessage::Request(SHOW_CMD_VALUE);
    RemotePipeMessage foreign = RemotePipeMessage::Request(PIPE_REPLY);
    foreign.bytes[0] = 'X';
    // The first reply has the magic but a command in place of PIPE_REPLY, the second has
    // PIPE_REPLY but a changed first byte. The one request recorded shows that Ping reached the
    // wall and failed on the answer.
    for (const RemotePipeMessage& reply : {echoed, foreign}) {
        ScriptedWall wall(Endpoints(), reply);
        EXPECT_FALSE(CRemoteSlideShowClient().Ping("."));
        EXPECT_EQ(wall.requests.size(), 1u);
    }
    EXPECT_FALSE(CRemoteSlideShowClient().SendFilter(filter, -1, "."));
}

TEST_F(RemoteSlideShowTest, TheServerHandsEachCommandToItsTargetInOrderAndSwitchesTheComputerOff)
{
    CRemoteSlideShowServer server(m_test.App());
    ASSERT_TRUE(server.IsListening());
    // No target yet: answered, and dropped.
    EXPECT_TRUE(CRemoteSlideShowClient().SendValue(5, "."));
    EXPECT_TRUE(Received().empty());

    // The target is set through a static function and outlives the server object, while the
    // callback captures this fixture. It is therefore taken back at the end of the test.
    CRemoteSlideShowServer::SetRemoteShowTarget(
        &m_window, [this](const RemoteShowMessage& m) { m_received.push_back(m); });
    EXPECT_TRUE(CRemoteSlideShowClient().SendValue(7, "."));
    EXPECT_TRUE(CRemoteSlideShowClient().SendFilter("[OPERATORE] Like 'MARIO'", -1, "."));
    ASSERT_TRUE(Call(Head(SHOW_CMD_SIGNAL, 0)));
    const std::vector<RemoteShowMessage> got = Received();
    // Three and not four: the value 5 sent before there was a target is not delivered late.
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(got[0].wParam, SHOW_CMD_VALUE);
    EXPECT_EQ(got[0].lParam, 7);
    EXPECT_EQ(got[1].wParam, SHOW_CMD_FILTER);
    LONG start = 0;
    // The block holds the start position, then the 24 characters of the filter and their zero
    // byte.
    ASSERT_EQ(got[1].block.size(), sizeof start + 25);
    // Copied out because the block is a plain byte buffer, with no promise of alignment for a
    // LONG.
    std::memcpy(&start, got[1].block.data(), sizeof start);
    EXPECT_EQ(start, -1);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(got[1].block.data()) + sizeof start),
              "[OPERATORE] Like 'MARIO'");
    EXPECT_EQ(got[1].block.back(), 0);
    EXPECT_EQ(got[2].wParam, SHOW_CMD_SIGNAL);

    EXPECT_FALSE(m_power->PoweredOff());
    EXPECT_TRUE(CRemoteSlideShowClient().ShutdownServer("."));
    // Checked without running the event queue, so the power must already be off when the client
    // gets its reply.
    EXPECT_TRUE(m_power->PoweredOff());
    CRemoteSlideShowServer::SetRemoteShowTarget(nullptr, {});
}

TEST_F(RemoteSlideShowTest, RequestsTheServerAnswersWithoutActingAndThoseItDrops)
{
    CRemoteSlideShowServer server(m_test.App());
    CRemoteSlideShowServer::SetRemoteShowTarget(
        &m_window, [this](const RemoteShowMessage& m) { m_received.push_back(m); });
    // A filter length outside 1..65536 gets its reply and delivers nothing; an unknown command is echoed.
    for (const LONG n : {LONG{0}, static_cast<LONG>(remote_show::kMaxPayload + 1), LONG{-1}}) {
        SCOPED_TRACE(n);
        const std::optional<RemotePipeMessage> reply = Call(Head(SHOW_CMD_FILTER, n));
        ASSERT_TRUE(reply);
        EXPECT_TRUE(reply->IsReply());
        // The refused length comes back unchanged in the reply, here 0, 65537 or -1.
        EXPECT_EQ(reply->Value(), n);
    }
    const std::optional<RemotePipeMessage> unknown = Call(Head(7, 123));
    ASSERT_TRUE(unknown);
    // The echo keeps the value 123 but carries the reply mark instead of the command 7.
    EXPECT_TRUE(unknown->IsReply());
    EXPECT_EQ(unknown->Value(), 123);
    // A payload cut short, a foreign head and a short head get no reply (the server waits for the rest of a
    // cut request; the call gives up first).
    std::vector<BYTE> cut = Head(SHOW_CMD_FILTER, 10);
    // Ten bytes are announced and four are sent.
    cut.resize(cut.size() + 4, 'x');
    std::vector<BYTE> foreign = Head(SHOW_CMD_VALUE, 1);
    foreign[0] = 'X';
    std::vector<BYTE> shortHead = Head(SHOW_CMD_VALUE, 1);
    // Four bytes short of the 24 that make a head.
    shortHead.resize(20);
    for (const std::vector<BYTE>& request : {cut, foreign, shortHead})
        EXPECT_FALSE(Call(request, 300));
    // One check at the end covers all the requests above, since anything delivered would have
    // stayed in the list.
    EXPECT_TRUE(Received().empty());
    EXPECT_FALSE(m_power->PoweredOff());
    CRemoteSlideShowServer::SetRemoteShowTarget(nullptr, {});
}

} // namespace
