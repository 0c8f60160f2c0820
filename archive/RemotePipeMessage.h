#pragma once
// The 24-byte message of the station pipes, the same for requests and replies; every integer is
// little-endian. Bytes 0-3 hold the magic, byte 4 the command (PIPE_REPLY in a reply), the value starts at
// byte 5; the rest is zero in a request, and a reply returns the request's bytes but for the fields the
// server sets.
#include "platform/win/WinTypes.h"

#include <array>
#include <cstddef>

// 'TARV' with the first letter in the most significant byte: the bytes read V, R, A, T.
constexpr DWORD kRemotePipeMagic = 0x54415256;
constexpr BYTE PIPE_REPLY = 0xFF;

// The commands of the roll-counter pipe.
enum : BYTE
{
    COUNTER_CMD_GET = 0,
    COUNTER_CMD_TAKE = 1,
    COUNTER_CMD_SET = 2,
    COUNTER_CMD_TIME = 3,
    COUNTER_CMD_SHUTDOWN = 4,
};

struct RemotePipeMessage
{
    static constexpr size_t kSize = 24;

    // Zeros with the magic and the command.
    static RemotePipeMessage Request(BYTE command);

    bool HasMagic() const;
    // A reply a client accepts: the magic and PIPE_REPLY.
    bool IsReply() const { return HasMagic() && Command() == PIPE_REPLY; }

    BYTE Command() const { return bytes[4]; }
    void SetCommand(BYTE command) { bytes[4] = command; }
    // Bytes 5-8, a signed 32-bit number at an unaligned offset.
    LONG Value() const;
    void SetValue(LONG value);
    // Bytes 9-12, a second signed 32-bit number (the remote slide show's start position).
    LONG SecondValue() const;
    void SetSecondValue(LONG value);
    // Bytes 5-12: a date and time as a day count since 30 December 1899.
    double DateTime() const;
    void SetDateTime(double days);

    std::array<BYTE, kSize> bytes{};
};
