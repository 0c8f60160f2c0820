/*
 * Gathers the endpoints of one pipe from the station's settings and platform folders; it opens no
 * pipe and creates no file.
 */
#include "archive/StationPipes.h"

#include "station/PhotoStationApp.h"

namespace {
const char kPipes[] = "Pipes";
} // namespace

PipeEndpoints StationPipeEndpoints(CPhotoStationApp& app, const std::string& pipeName, int defaultPort)
{
    // Read without writing defaults back: these are the installation's, not the operator's.
    const std::string& settings = app.Profile().Path();
    // /srv/station/app.ini gives /srv/station/, with the slash the key file's name needs.
    const std::string settingsFolder = settings.substr(0, settings.rfind('/') + 1);
    PipeEndpoints endpoints;
    const std::string& runtime = app.Platform().runtimeFolder;
    // Without a runtime folder, socketFolder keeps its default value.
    if (!runtime.empty()) endpoints.socketFolder = runtime + "fotopiazza-pipes/";
    endpoints.keyFile = app.GetProfileString(kPipes, "Key File", settingsFolder + "station.key");
    // The pipe's name is the entry's name, so each pipe has its own port.
    endpoints.tcpPort = static_cast<int>(app.GetProfileInt(kPipes, pipeName, defaultPort));
    endpoints.listenAddress = app.GetProfileString(kPipes, "Listen Address", "");
    return endpoints;
}
