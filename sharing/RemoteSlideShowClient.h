#pragma once
// Drives the video wall of another computer over its pipe "remoteSlideShow": one request and one reply a
// call. Every call is TRUE only when the wall's computer answered with the reply mark; the station shows the
// operator no failure.
#include "platform/win/WinTypes.h"

#include <string>

// The setting of "Program Setting" that names the computer of the remote video wall; empty: there is none.
inline constexpr const char* kRemoteVideoWallName = "Remote VideoWall Name";

// "\\STATION\pipe\remoteSlideShow"; "." is this computer.
std::string MakeShowPipeName(const std::string& station);

class CRemoteSlideShowClient
{
public:
    // The wait for a free server and the whole transaction.
    static constexpr unsigned kCallTimeoutMs = 10000;

    // The wall shows the photos of the search filter `filter` from position `start` (the station sends -1).
    // FALSE without sending when the text is too long for the pipe.
    BOOL SendFilter(const std::string& filter, LONG start, const std::string& station) const;
    // Switches the wall's computer off.
    BOOL ShutdownServer(const std::string& station) const;
    BOOL SendValue(LONG value, const std::string& station) const;
    // A value of 0: asks only whether the wall's computer answers.
    BOOL Ping(const std::string& station) const;
};
