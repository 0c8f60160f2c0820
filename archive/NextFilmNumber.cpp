#include "archive/NextFilmNumber.h"

#include "archive/RemoteCounterClient.h"
#include "archive/RemoteCounterServer.h"

namespace {
constexpr UINT kLastFilmNumber = 10000;
} // namespace

UINT NextFilmNumber(CPhotoStationApp& app, bool take, BOOL* pSucceeded)
{
    UINT number = 0;
    BOOL succeeded = FALSE;
    try {
        if (app.m_bUseRemoteServer) {
            int remote = 0;
            const CRemoteCounterClient client;
            succeeded = take ? client.TakeFilmNumber(remote, app.m_strServerName)
                             : client.GetFilmNumber(remote, app.m_strServerName);
            number = static_cast<UINT>(remote);
        } else {
            // The card scanner and the user-interface thread take numbers, and so do other stations through
            // this station's server: one lock keeps any two from getting the same number.
            CSingleLock lock(CRemoteCounterServer::CounterLock());
            number = static_cast<UINT>(app.GetSettingInt(kFilmSetting, kNextFilmNumber, 1));
            if (number > kLastFilmNumber) number = 1;
            // A number whose successor was not stored would be handed out again: the take fails.
            succeeded =
                !take || app.WriteProfileInt(kFilmSetting, kNextFilmNumber, static_cast<int>(number + 1));
        }
    } catch (...) {
        succeeded = FALSE;
    }
    if (pSucceeded != nullptr) *pSucceeded = succeeded;
    return number;
}

BOOL StoreNextFilmNumber(CPhotoStationApp& app, int value)
{
    try {
        if (app.m_bUseRemoteServer) return CRemoteCounterClient().SetFilmNumber(value, app.m_strServerName);
        CSingleLock lock(CRemoteCounterServer::CounterLock());
        return app.WriteProfileInt(kFilmSetting, kNextFilmNumber, value);
    } catch (...) {
        return FALSE;
    }
}
