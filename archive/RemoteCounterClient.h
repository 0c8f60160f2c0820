#pragma once
// The caller's side of the roll-counter pipe: one transaction per call with the station of that name ("." is
// this one). Each call returns TRUE only for a reply with the magic and PIPE_REPLY; the numbers are stored
// before that check.
#include "platform/win/OleDateTime.h"
#include "platform/win/WinTypes.h"

#include <string>

// "\\server\pipe\remotecounter".
std::string MakeCounterPipeName(const std::string& server);

class CRemoteCounterClient
{
public:
    // Also the wait for a free server instance.
    static constexpr unsigned kCallTimeoutMs = 10000;

    BOOL GetFilmNumber(int& number, const std::string& server) const;
    BOOL TakeFilmNumber(int& number, const std::string& server) const;
    BOOL SetFilmNumber(int number, const std::string& server) const;
    BOOL GetServerTime(COleDateTime& time, const std::string& server) const;
    BOOL ShutdownServer(const std::string& server) const;
};
