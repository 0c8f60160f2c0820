#pragma once
// The application object's start-up side, for the station itself: the operating-system services it drives,
// the exit codes, and the kiosk lock and roll-counter server it holds. The folders below the station include
// station/App.h instead.
#include "archive/RemoteCounterServer.h"
#include "platform/display/DisplayModes.h"
#include "platform/shell/CursorClip.h"
#include "platform/shell/PowerControl.h"
#include "platform/shell/ShellLockBackend.h"
#include "platform/volume/Volumes.h"
#include "station/App.h"
#include "station/ShellLock.h"

#include <memory>
#include <string>

// The operating-system services the application object drives, picked once at start-up: the real ones in the
// station, fakes in tests.
struct StationPlatform
{
    std::unique_ptr<IDisplayModes> displayModes;
    std::unique_ptr<IPowerControl> power;
    std::unique_ptr<ICursorClip> cursorClip;
    std::unique_ptr<IShellLockBackend> shell;
    std::unique_ptr<IVolumes> volumes; // the card drives
    std::string runtimeFolder;         // where the single-instance lock lives
};

// Exit codes of the process. The operator's shutdown ends with 0.
constexpr int kExitSecondInstance = -1;
constexpr int kExitDisplayCheckFailed = 2;
