/*
 * Checks what the counter client makes of good and bad replies, and of finding no server. The
 * tests that call it first stop the station's own counter server, which holds the pipe.
 * ScriptedServer can then open the same pipe and answer from its own thread with one fixed
 * message, while the client calls it as ".".
 */
#include "archive/RemoteCounterClient.h"
#include "archive/RemotePipeMessage.h"
#include "archive/tests/CounterStation.h"
#include "platform/pipe/PipeListener.h"

#include <thread>

namespace {

// A server of the counter's pipe that answers every request with a reply of its own making.
class ScriptedServer
{
public:
    ScriptedServer(const PipeEndpoints& endpoints, RemotePipeMessage reply) : m_reply(reply)
    {
        std::string problem;
        m_listener = PipeListener::Open(CRemoteCounterServer::kPipeName, endpoints, &problem);
        EXPECT_NE(m_listener, nullptr) << problem;
        // The pipe is open before the thread starts, so a client may call as soon as the
        // constructor returns.
        if (m_listener) m_thread = std::thread([this] { Serve(); });
    }
    ~ScriptedServer()
    {
        // Without a listener no thread was started, and joining it would throw.
        if (!m_listener) return;
        // Has to come before the join: it ends the wait in Accept, and Serve returns on the null
        // connection.
        m_listener->Shutdown();
        m_thread.join();
    }

private:
    void Serve()
    {
        while (std::unique_ptr<PipeConnection> c = m_listener->Accept()) {
            RemotePipeMessage request;
            // A caller that is not admitted or sends too little gets no reply, and the loop goes
            // on to the next.
            if (c->Admit() && c->Read(request.bytes.data(), request.bytes.size()))
                c->Write(m_reply.bytes.data(), m_reply.bytes.size());
        }
    }

    RemotePipeMessage m_reply;
    std::unique_ptr<PipeListener> m_listener;
    std::thread m_thread;
};

class RemoteCounterClientTest : public CounterStation
{
protected:
    CRemoteCounterClient m_client;
};

} // namespace

TEST_F(RemoteCounterClientTest, TheCounterPipeIsNamedAfterTheServer)
{
    EXPECT_EQ(MakeCounterPipeName("."), R"(\\.\pipe\remotecounter)");
    EXPECT_EQ(MakeCounterPipeName("CASSA2"), R"(\\CASSA2\pipe\remotecounter)");
}

TEST_F(RemoteCounterClientTest, AReplyWithoutTheReplyByteFailsAfterTheNumberIsStored)
{
    App().m_counterServer.Stop();
    struct Case
    {
        const char* name;
        BYTE command;
        bool magic;
        BOOL result;
    };
    for (const Case c :
         {Case{"a reply", PIPE_REPLY, true, TRUE}, Case{"the command echoed", COUNTER_CMD_TAKE, true, FALSE},
          Case{"no magic", PIPE_REPLY, false, FALSE}}) {
        SCOPED_TRACE(c.name);
        RemotePipeMessage reply = RemotePipeMessage::Request(c.command);
        reply.SetValue(42);
        if (!c.magic) reply.bytes[0] = 0;
        // Lives for one case, so the pipe's name is free again for the next.
        ScriptedServer server(Endpoints(), reply);
        int number = 0;
        EXPECT_EQ(m_client.TakeFilmNumber(number, "."), c.result);
        // The number is written even when the call returns FALSE, so callers must check the result
        // before using it.
        EXPECT_EQ(number, 42);
        EXPECT_EQ(m_client.SetFilmNumber(7, "."), c.result);
    }
}

TEST_F(RemoteCounterClientTest, WithoutAServerEveryCallFailsAndLeavesTheOutValues)
{
    App().m_counterServer.Stop();
    // Start values that no reply supplied, so a write by a failing call would show.
    int number = 13;
    COleDateTime time(2020, 1, 2, 3, 4, 5);
    const COleDateTime before = time;
    EXPECT_FALSE(m_client.GetFilmNumber(number, "."));
    EXPECT_FALSE(m_client.TakeFilmNumber(number, "."));
    EXPECT_FALSE(m_client.SetFilmNumber(1, "."));
    EXPECT_FALSE(m_client.GetServerTime(time, "."));
    EXPECT_FALSE(m_client.ShutdownServer("."));
    EXPECT_EQ(number, 13);
    EXPECT_EQ(time, before);
    // Another station cannot be reached without the stations' key, and an empty name is no station.
    EXPECT_FALSE(m_client.GetFilmNumber(number, "127.0.0.1"));
    EXPECT_FALSE(m_client.GetFilmNumber(number, ""));
}
