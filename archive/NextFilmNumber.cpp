// The station's roll numbers: its own counter, or the one that the station named by "Server Name" serves.
#include "archive/RemoteCounterClient.h"
#include "archive/RemoteCounterServer.h"
#include "station/PhotoStationApp.h"

namespace {
const char kFilmSetting[] = "Film Setting";
const char kNextFilmNumber[] = "Next Film Number";
constexpr UINT kLastFilmNumber = 10000;
} // namespace

UINT CPhotoStationApp::GetNextFilmNumber(bool take, BOOL* pSucceeded)
{
    UINT number = 0;
    BOOL succeeded = FALSE;
    try {
        if (m_bUseRemoteServer) {
            int remote = 0;
            const CRemoteCounterClient client;
            succeeded = take ? client.TakeFilmNumber(remote, m_strServerName)
                             : client.GetFilmNumber(remote, m_strServerName);
            number = static_cast<UINT>(remote);
        } else {
            // The card scanner and the user-interface thread take numbers, and so do other stations through
            // this station's server: one lock keeps any two from getting the same number.
            CSingleLock lock(CRemoteCounterServer::CounterLock());
            number = static_cast<UINT>(GetSettingInt(kFilmSetting, kNextFilmNumber, 1));
            if (number > kLastFilmNumber) number = 1;
            // A number whose successor was not stored would be handed out again: the take fails.
            succeeded = !take || WriteProfileInt(kFilmSetting, kNextFilmNumber, static_cast<int>(number + 1));
        }
    } catch (...) {
        succeeded = FALSE;
    }
    if (pSucceeded != nullptr) *pSucceeded = succeeded;
    return number;
}

BOOL CPhotoStationApp::SetNextFilmNumber(int value)
{
    try {
        if (m_bUseRemoteServer) return CRemoteCounterClient().SetFilmNumber(value, m_strServerName);
        CSingleLock lock(CRemoteCounterServer::CounterLock());
        return WriteProfileInt(kFilmSetting, kNextFilmNumber, value);
    } catch (...) {
        return FALSE;
    }
}
