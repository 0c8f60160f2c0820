#pragma once
// One call of a station's pipe as a transaction: connect, send the request, read the reply of exactly
// `replySize` bytes, close. "\\.\pipe\NAME" is this station's local socket, whose server must run as this
// user; a pipe on another station is its TCP port, reached only with the stations' key. The whole call, the
// wait for a free server included, ends within `timeoutMs`.
#include "platform/pipe/PipeEndpoints.h"

#include <cstddef>
#include <string>

// False when the name is no pipe name, nobody serves it, the server is not admitted, or any step fails or
// runs out of time; the reply buffer may then hold part of an answer.
bool CallNamedPipe(const std::string& pipeName, const PipeEndpoints& endpoints, const void* request,
                   size_t requestSize, void* reply, size_t replySize, unsigned timeoutMs);
