#pragma once
// The server of the pipe "remoteSlideShow", for the computer that runs a remote video wall: it hands each
// value, signal and filter it receives to a target window, and switches the computer off when asked. The
// station itself drives walls elsewhere and does not serve this pipe. One process serves it once at a time.
#include "platform/win/WinTypes.h"

#include <functional>
#include <memory>
#include <thread>
#include <vector>

class CPhotoStationApp;
class PipeListener;
class QObject;

// What the target receives, in the order the commands came. wParam 0: a value in lParam; 1: a signal; 2: a
// filter, whose block holds the start position (32 bits, this computer's byte order) followed by the filter
// text and its zero byte.
struct RemoteShowMessage
{
    int wParam = 0;
    LONG lParam = 0;
    std::vector<BYTE> block;
};

using RemoteShowHandler = std::function<void(const RemoteShowMessage&)>;

class CRemoteSlideShowServer
{
public:
    // Starts the listener unless this process serves the pipe already.
    explicit CRemoteSlideShowServer(CPhotoStationApp& app);
    ~CRemoteSlideShowServer();
    CRemoteSlideShowServer(const CRemoteSlideShowServer&) = delete;
    CRemoteSlideShowServer& operator=(const CRemoteSlideShowServer&) = delete;

    // The commands go to `message` on the thread of `window`, queued: a connection never waits for the
    // window, so the server can stop while the window's thread waits for it. Null: no target, the commands
    // are answered and dropped.
    static void SetRemoteShowTarget(QObject* window, RemoteShowHandler message);

    bool IsListening() const { return m_listener != nullptr; }
    // The port other stations reach this one on; 0 when it serves this computer only.
    int TcpPort() const;

private:
    CPhotoStationApp& m_app;
    bool m_bStarted = false; // this object set the running flag
    std::unique_ptr<PipeListener> m_listener;
    std::thread m_listenThread;
};
