#pragma once
// Before the first message between two stations, each end proves that it holds the stations' key without
// sending it: each answers the other's random challenge with an HMAC-SHA-256 of both challenges and the
// pipe's name. The caller learns that the server is a station before it sends anything; the server reads no
// message from a caller that has not proved the key.
#include "platform/pipe/PipeKey.h"
#include "platform/pipe/SocketIo.h"

#include <string>

namespace fp::pipe {

bool ProveKeyAsCaller(int fd, const PipeKey& key, const std::string& pipeName, const Deadline& deadline);
bool ProveKeyAsServer(int fd, const PipeKey& key, const std::string& pipeName, const Deadline& deadline);

} // namespace fp::pipe
