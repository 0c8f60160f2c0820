#include "printing/GateSleep.h"

#include "station/App.h"

#include <chrono>
#include <thread>

BOOL GateSleep(DWORD milliseconds)
{
    if (CPhotoStationApp* app = GetApp()) return app->m_threadGate.Wait(milliseconds);
    // Without an application object there is no gate to stop.
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
    return TRUE;
}

BOOL GateRunning()
{
    CPhotoStationApp* app = GetApp();
    return !app || app->m_threadGate.IsRunning();
}
