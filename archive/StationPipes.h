#pragma once
// Where this station's settings place the pipes between stations: the local sockets in its runtime folder,
// the stations' key in "Pipes"/"Key File" (by default station.key beside the settings file), each pipe's TCP
// port in "Pipes"/<pipe name>, and the address its listeners take in "Pipes"/"Listen Address" (empty: every
// address).
#include "platform/pipe/PipeEndpoints.h"

#include <string>

class CPhotoStationApp;

PipeEndpoints StationPipeEndpoints(CPhotoStationApp& app, const std::string& pipeName, int defaultPort);
