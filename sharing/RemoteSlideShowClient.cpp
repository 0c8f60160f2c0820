/*
 * Sends commands to a remote video wall, each as a pipe transaction of its own. The public methods
 * fill a 24-byte message; Call sends it and checks the reply. TRUE means that the request was
 * answered, not that the wall shows anything: the server also answers when it has no target
 * window.
 */
#include "sharing/RemoteSlideShowClient.h"

#include "archive/RemotePipeMessage.h"
#include "platform/pipe/CallNamedPipe.h"
#include "sharing/RemoteShowPipe.h"
#include "station/App.h"

#include <vector>

namespace {

// One transaction: the request's bytes out, a 24-byte reply in.
BOOL Call(const std::vector<BYTE>& request, const std::string& station)
{
    CPhotoStationApp* app = GetApp();
    if (app == nullptr) return FALSE;
    const PipeEndpoints endpoints =
        app->StationPipeEndpoints(remote_show::kPipeName, remote_show::kDefaultPort);
    RemotePipeMessage reply;
    return CallNamedPipe(MakeShowPipeName(station), endpoints, request.data(), request.size(),
                         reply.bytes.data(), reply.bytes.size(), CRemoteSlideShowClient::kCallTimeoutMs) &&
           reply.IsReply();
}

std::vector<BYTE> Head(const RemotePipeMessage& m)
{
    return {m.bytes.begin(), m.bytes.end()};
}

} // namespace

std::string MakeShowPipeName(const std::string& station)
{
    return "\\\\" + station + "\\pipe\\remoteSlideShow";
}

BOOL CRemoteSlideShowClient::SendFilter(const std::string& filter, LONG start,
                                        const std::string& station) const
{
    // The wall's computer drops a longer payload unread; it is not worth the line.
    const size_t n = filter.size() + 1;
    // n counts the zero byte too, so a filter of 65535 bytes still goes and one of 65536 does not.
    if (n > remote_show::kMaxPayload) return FALSE;
    RemotePipeMessage m = RemotePipeMessage::Request(SHOW_CMD_FILTER);
    // The server reads exactly this many bytes after the head, so the value has to match what is
    // appended below.
    m.SetValue(static_cast<LONG>(n));
    m.SetSecondValue(start);
    std::vector<BYTE> request = Head(m);
    request.insert(request.end(), filter.begin(), filter.end());
    request.push_back(0);
    return Call(request, station);
}

BOOL CRemoteSlideShowClient::ShutdownServer(const std::string& station) const
{
    // The server calls PowerOff before it writes its reply, so FALSE does not prove that the
    // computer stays on.
    return Call(Head(RemotePipeMessage::Request(SHOW_CMD_SHUTDOWN)), station);
}

BOOL CRemoteSlideShowClient::SendValue(LONG value, const std::string& station) const
{
    RemotePipeMessage m = RemotePipeMessage::Request(SHOW_CMD_VALUE);
    m.SetValue(value);
    return Call(Head(m), station);
}

BOOL CRemoteSlideShowClient::Ping(const std::string& station) const
{
    // The server hands this 0 to its target window like any other value.
    return SendValue(0, station);
}
