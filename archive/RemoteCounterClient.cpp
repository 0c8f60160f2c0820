/*
 * Asks another station's counter server for roll numbers and its time. Each method builds one
 * request, Call replaces it with the answer in the same message, and IsReply then decides whether
 * that answer counts as success.
 */
#include "archive/RemoteCounterClient.h"

#include "archive/RemoteCounterServer.h"
#include "archive/RemotePipeMessage.h"
#include "platform/pipe/CallNamedPipe.h"
#include "station/App.h"

namespace {

// Sends the request and reads the 24-byte reply into the same message. False when the call fails.
bool Call(RemotePipeMessage& message, const std::string& server)
{
    CPhotoStationApp* app = GetApp();
    if (app == nullptr) return false;
    const PipeEndpoints endpoints =
        app->StationPipeEndpoints(CRemoteCounterServer::kPipeName, CRemoteCounterServer::kDefaultPort);
    // The reply is written into `message`, so the request is sent from a copy that stays
    // unchanged.
    const RemotePipeMessage request = message;
    return CallNamedPipe(MakeCounterPipeName(server), endpoints, request.bytes.data(), request.bytes.size(),
                         message.bytes.data(), message.bytes.size(), CRemoteCounterClient::kCallTimeoutMs);
}

BOOL CallForNumber(BYTE command, int& number, const std::string& server)
{
    RemotePipeMessage m = RemotePipeMessage::Request(command);
    if (!Call(m, server)) return FALSE;
    // Set before the reply is checked: after FALSE the number may have changed, and it is
    // untouched only when the call itself failed.
    number = m.Value();
    return m.IsReply();
}

} // namespace

std::string MakeCounterPipeName(const std::string& server)
{
    return "\\\\" + server + "\\pipe\\" + CRemoteCounterServer::kPipeName;
}

BOOL CRemoteCounterClient::GetFilmNumber(int& number, const std::string& server) const
{
    return CallForNumber(COUNTER_CMD_GET, number, server);
}

BOOL CRemoteCounterClient::TakeFilmNumber(int& number, const std::string& server) const
{
    return CallForNumber(COUNTER_CMD_TAKE, number, server);
}

BOOL CRemoteCounterClient::SetFilmNumber(int number, const std::string& server) const
{
    RemotePipeMessage m = RemotePipeMessage::Request(COUNTER_CMD_SET);
    m.SetValue(number);
    // IsReply is asked only after a successful call; before that the message still holds the
    // request.
    return Call(m, server) && m.IsReply();
}

BOOL CRemoteCounterClient::GetServerTime(COleDateTime& time, const std::string& server) const
{
    RemotePipeMessage m = RemotePipeMessage::Request(COUNTER_CMD_TIME);
    if (!Call(m, server)) return FALSE;
    time.m_dt = m.DateTime();
    // Marked valid even when the reply is then rejected, so the caller must go by the return value
    // and not by the status of `time`.
    time.SetStatus(COleDateTime::valid);
    return m.IsReply();
}

BOOL CRemoteCounterClient::ShutdownServer(const std::string& server) const
{
    RemotePipeMessage m = RemotePipeMessage::Request(COUNTER_CMD_SHUTDOWN);
    return Call(m, server) && m.IsReply();
}
