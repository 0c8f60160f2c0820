/*
 * Gathers the endpoints of one named pipe from the "Pipes" section of the profile, the folder of
 * the settings file and the platform's runtime folder.
 */
#include "station/PhotoStationApp.h"

namespace {
const char kPipes[] = "Pipes";
} // namespace

PipeEndpoints CPhotoStationApp::StationPipeEndpoints(const std::string& pipeName, int defaultPort)
{
    // Read without writing defaults back: these are the installation's, not the operator's.
    const std::string& settings = Profile().Path();
    // The + 1 keeps the slash: "/a/b.ini" gives "/a/". Without a slash npos + 1 wraps to 0, so the
    // folder is empty and the default key file is relative.
    const std::string settingsFolder = settings.substr(0, settings.rfind('/') + 1);
    PipeEndpoints endpoints;
    const std::string& runtime = Platform().runtimeFolder;
    if (!runtime.empty()) endpoints.socketFolder = runtime + "fotopiazza-pipes/";
    endpoints.keyFile = GetProfileString(kPipes, "Key File", settingsFolder + "station.key");
    endpoints.tcpPort = static_cast<int>(GetProfileInt(kPipes, pipeName, defaultPort));
    endpoints.listenAddress = GetProfileString(kPipes, "Listen Address", "");
    return endpoints;
}
