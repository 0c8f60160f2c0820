#pragma once
// The pipe "remoteSlideShow" of a computer that runs a remote video wall: its name, its port between
// stations, and its commands in byte 4 of the 24-byte station pipe message.
#include "platform/win/WinTypes.h"

#include <cstddef>

namespace remote_show {

// Pipe names are folded to lower case on the way to a socket, so the client's "remoteSlideShow" and the
// server's name meet.
constexpr const char* kPipeName = "remoteslideshow";
// The TCP port when "Pipes"/"remoteslideshow" does not name one.
constexpr int kDefaultPort = 47124;
// A filter's payload (the text and its zero byte) is at most this long.
constexpr size_t kMaxPayload = 65536;

} // namespace remote_show

enum : BYTE
{
    SHOW_CMD_VALUE = 0,
    SHOW_CMD_SIGNAL = 1,
    SHOW_CMD_FILTER = 2,
    SHOW_CMD_SHUTDOWN = 3,
};
