#pragma once
// The roll-counter server. Every station serves its next roll number ("Film Setting"/"Next Film Number") over
// the pipe "remotecounter", with its date and time and a power-off for the stations. It starts with the
// application object and serves until the object goes; one process runs one server.
#include "platform/win/Sync.h"

#include <memory>
#include <thread>

class CPhotoStationApp;
class PipeListener;

class CRemoteCounterServer
{
public:
    static constexpr const char* kPipeName = "remotecounter";
    static constexpr int kDefaultPort = 47123;

    // Starts the listener, unless a server runs in this process already or another process serves the pipe.
    explicit CRemoteCounterServer(CPhotoStationApp& app);
    ~CRemoteCounterServer();
    CRemoteCounterServer(const CRemoteCounterServer&) = delete;
    CRemoteCounterServer& operator=(const CRemoteCounterServer&) = delete;

    // Ends the listener and every connection and waits for them.
    void Stop();

    // True while this object's listener serves.
    bool IsListening() const { return m_listener != nullptr; }
    // The port other stations reach this one on; 0 when it serves this computer only.
    int TcpPort() const;

    // Held by every read and write of the roll counter, the station's own included.
    static CCriticalSection& CounterLock();

private:
    void Listen();

    CPhotoStationApp& m_app;
    bool m_bStarted = false; // this object set the running flag
    std::unique_ptr<PipeListener> m_listener;
    std::thread m_listenThread;
};
