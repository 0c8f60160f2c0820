#pragma once
// Where the pipes of the stations are: this station's folder of local sockets, the key that the stations
// share, and the TCP port that one pipe has on every station.
#include <string>

struct PipeEndpoints
{
    std::string socketFolder;  // ends with '/'; only this user may enter it
    std::string keyFile;       // without a key no pipe reaches, or is served to, another station
    int tcpPort = 0;           // 0: the listener takes a free port (TcpPort tells which)
    std::string listenAddress; // the listener's address; empty for every address of this computer
};
