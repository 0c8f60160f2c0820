#include "archive/RemoteCounterServer.h"

#include "archive/ConnectionCounter.h"
#include "archive/NextFilmNumber.h"
#include "archive/PipeCallers.h"
#include "archive/RemotePipeMessage.h"
#include "platform/pipe/PipeListener.h"
#include "platform/win/OleDateTime.h"
#include "station/App.h"

#include <atomic>
#include <cstdio>

namespace {

// A new caller waits in the socket's queue while this many are being served.
constexpr LONG kMaxInstances = 255;

std::atomic<bool> g_running{false};
CConnectionCounter g_connections;

// The server reads and writes the counter directly: a missing value is 0, and the number never wraps. False
// when the counter could not be stored: the caller gets no reply, so no station files two cards under one
// number.
bool CarryOut(CPhotoStationApp& app, RemotePipeMessage& m)
{
    switch (m.Command()) {
    case COUNTER_CMD_GET: {
        CSingleLock lock(CRemoteCounterServer::CounterLock());
        m.SetValue(static_cast<LONG>(app.GetProfileInt(kFilmSetting, kNextFilmNumber, 0)));
        return true;
    }
    case COUNTER_CMD_TAKE: {
        CSingleLock lock(CRemoteCounterServer::CounterLock());
        const UINT number = app.GetProfileInt(kFilmSetting, kNextFilmNumber, 0);
        if (!app.WriteProfileInt(kFilmSetting, kNextFilmNumber, static_cast<int>(number + 1))) return false;
        m.SetValue(static_cast<LONG>(number));
        return true;
    }
    case COUNTER_CMD_SET: {
        CSingleLock lock(CRemoteCounterServer::CounterLock());
        return app.WriteProfileInt(kFilmSetting, kNextFilmNumber, m.Value());
    }
    case COUNTER_CMD_TIME:
        m.SetDateTime(COleDateTime::GetCurrentTime().m_dt);
        return true;
    case COUNTER_CMD_SHUTDOWN:
        // Only a caller the pipe admitted gets here: this user's own program, or a station with the key.
        app.PowerOff();
        return true;
    default:
        return true;
    }
}

void Converse(CPhotoStationApp& app, PipeConnection& connection)
{
    RemotePipeMessage m;
    while (g_running && connection.Read(m.bytes.data(), m.bytes.size())) {
        // A wrong magic, or a counter that could not be stored, ends the connection without a reply.
        if (!m.HasMagic() || !CarryOut(app, m)) return;
        m.SetCommand(PIPE_REPLY);
        if (!connection.Write(m.bytes.data(), m.bytes.size()) || !g_running) return;
    }
}

} // namespace

CRemoteCounterServer::CRemoteCounterServer(CPhotoStationApp& app) : m_app(app)
{
    if (g_running.exchange(true)) return;
    m_bStarted = true;
    std::string problem;
    m_listener = PipeListener::Open(kPipeName, app.StationPipeEndpoints(kPipeName, kDefaultPort), &problem);
    // A second copy of the station finds the pipe served by the first: it serves nothing and ends at once.
    if (!m_listener) {
        std::fprintf(stderr, "fotopiazza: the roll counter is not served: %s\n", problem.c_str());
        return;
    }
    m_listenThread = std::thread([this] { Listen(); });
}

CRemoteCounterServer::~CRemoteCounterServer()
{
    Stop();
}

void CRemoteCounterServer::Stop()
{
    if (!m_bStarted) return;
    g_running = false;
    // Wakes this server's own listener and ends its connections, never a call to the pipe, which another
    // process may be serving.
    if (m_listener) m_listener->Shutdown();
    if (m_listenThread.joinable()) m_listenThread.join();
    m_listener.reset();
    m_bStarted = false;
}

int CRemoteCounterServer::TcpPort() const
{
    return m_listener ? m_listener->TcpPort() : 0;
}

CCriticalSection& CRemoteCounterServer::CounterLock()
{
    static CCriticalSection lock;
    return lock;
}

void CRemoteCounterServer::Listen()
{
    ServePipeCallers(*m_listener, g_connections, kMaxInstances, "roll-counter",
                     [this](PipeConnection& connection) { Converse(m_app, connection); });
}
