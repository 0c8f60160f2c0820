#pragma once
// The station's roll numbers: its own counter, or the one that the station named by "Server Name" serves.
#include "station/App.h"

// Where every station keeps its next roll number.
constexpr const char* kFilmSetting = "Film Setting";
constexpr const char* kNextFilmNumber = "Next Film Number";

// What CPhotoStationApp::GetNextFilmNumber and CPhotoStationApp::SetNextFilmNumber do for `app`.
UINT NextFilmNumber(CPhotoStationApp& app, bool take, BOOL* pSucceeded);
BOOL StoreNextFilmNumber(CPhotoStationApp& app, int value);
