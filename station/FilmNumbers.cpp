// The roll numbers as the application object hands them out; the archive keeps the counter.
#include "archive/NextFilmNumber.h"
#include "station/PhotoStationApp.h"

UINT CPhotoStationApp::GetNextFilmNumber(bool take, BOOL* pSucceeded)
{
    return NextFilmNumber(*this, take, pSucceeded);
}

BOOL CPhotoStationApp::SetNextFilmNumber(int value)
{
    return StoreNextFilmNumber(*this, value);
}
