#include "sharing/RemoteSlideShowServer.h"

#include "archive/ConnectionCounter.h"
#include "archive/PipeCallers.h"
#include "archive/RemotePipeMessage.h"
#include "platform/pipe/PipeListener.h"
#include "sharing/RemoteShowPipe.h"
#include "station/App.h"

#include <QMetaObject>
#include <QObject>
#include <QPointer>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <mutex>

namespace {

constexpr LONG kMaxInstances = 255;

std::atomic<bool> g_running{false};
CConnectionCounter g_remoteShowConnections;

struct Target
{
    std::mutex lock;
    QPointer<QObject> window;
    RemoteShowHandler message;
};

Target& TheTarget()
{
    static Target target;
    return target;
}

// Queued for the window's thread; dropped when there is no target or the window is gone.
void Deliver(RemoteShowMessage m)
{
    Target& target = TheTarget();
    std::lock_guard lock(target.lock);
    if (!target.window || !target.message) return;
    QMetaObject::invokeMethod(
        target.window, [handler = target.message, m = std::move(m)] { handler(m); }, Qt::QueuedConnection);
}

// The filter's payload follows the head. False when the connection is to end: a length outside the pipe's
// bounds (its payload, unread, would be taken for the next request) or a payload cut short.
bool ReceiveFilter(PipeConnection& connection, const RemotePipeMessage& head)
{
    const LONG n = head.Value();
    if (n < 1 || static_cast<size_t>(n) > remote_show::kMaxPayload) return false;
    RemoteShowMessage m;
    m.wParam = SHOW_CMD_FILTER;
    const LONG start = head.SecondValue();
    m.block.resize(sizeof start + static_cast<size_t>(n));
    std::memcpy(m.block.data(), &start, sizeof start);
    if (!connection.Read(m.block.data() + sizeof start, static_cast<size_t>(n))) return false;
    Deliver(std::move(m));
    return true;
}

void Converse(CPhotoStationApp& app, PipeConnection& connection)
{
    RemotePipeMessage m;
    while (g_running && connection.Read(m.bytes.data(), m.bytes.size())) {
        // 1. A foreign request ends the connection without a reply.
        if (!m.HasMagic()) return;
        // 2. Act on the command; unknown ones are answered and do nothing.
        bool goOn = true;
        switch (m.Command()) {
        case SHOW_CMD_VALUE:
            Deliver({SHOW_CMD_VALUE, m.Value(), {}});
            break;
        case SHOW_CMD_SIGNAL:
            Deliver({SHOW_CMD_SIGNAL, 0, {}});
            break;
        case SHOW_CMD_FILTER:
            goOn = ReceiveFilter(connection, m);
            break;
        case SHOW_CMD_SHUTDOWN:
            // Only a caller the pipe admitted gets here: this user's own program, or a station with the key.
            app.PowerOff();
            break;
        default:
            break;
        }
        // 3. The request comes back as the reply.
        m.SetCommand(PIPE_REPLY);
        if (!connection.Write(m.bytes.data(), m.bytes.size()) || !goOn || !g_running) return;
    }
}

} // namespace

CRemoteSlideShowServer::CRemoteSlideShowServer(CPhotoStationApp& app) : m_app(app)
{
    if (g_running.exchange(true)) return;
    m_bStarted = true;
    std::string problem;
    m_listener = PipeListener::Open(
        remote_show::kPipeName, app.StationPipeEndpoints(remote_show::kPipeName, remote_show::kDefaultPort),
        &problem);
    if (!m_listener) {
        std::fprintf(stderr, "fotopiazza: the remote slide show is not served: %s\n", problem.c_str());
        return;
    }
    m_listenThread = std::thread([this] {
        ServePipeCallers(*m_listener, g_remoteShowConnections, kMaxInstances, "remote slide show",
                         [this](PipeConnection& connection) { Converse(m_app, connection); });
    });
}

CRemoteSlideShowServer::~CRemoteSlideShowServer()
{
    if (!m_bStarted) return;
    g_running = false;
    // Wakes this server's own listener and ends its connections, never a call to the pipe, which another
    // process may be serving.
    if (m_listener) m_listener->Shutdown();
    if (m_listenThread.joinable()) m_listenThread.join();
    m_listener.reset();
}

void CRemoteSlideShowServer::SetRemoteShowTarget(QObject* window, RemoteShowHandler message)
{
    Target& target = TheTarget();
    std::lock_guard lock(target.lock);
    target.window = window;
    target.message = std::move(message);
}

int CRemoteSlideShowServer::TcpPort() const
{
    return m_listener ? m_listener->TcpPort() : 0;
}
