/*
 * Encodes and decodes the fields of a pipe message byte by byte, so the layout does not depend on
 * the machine's byte order or alignment. Request builds a zeroed message with its magic and
 * command; the setters and getters then work at fixed offsets in the same buffer. Value and
 * SecondValue share bytes 5 to 12 with DateTime, so a message carries either the numbers or the
 * time.
 */
#include "archive/RemotePipeMessage.h"

#include <bit>
#include <cstdint>

namespace {

constexpr size_t kValueOffset = 5;
constexpr size_t kSecondValueOffset = 9;

// The type of the value sets how many bytes are written: 300 as a DWORD becomes 2C 01 00 00.
template <typename T> void PutLittleEndian(BYTE* at, T value)
{
    for (size_t i = 0; i < sizeof(T); ++i)
        at[i] = static_cast<BYTE>(value >> (8 * i));
}

template <typename T> T GetLittleEndian(const BYTE* at)
{
    T value = 0;
    // Each byte is widened to T before the shift; as an int it could not be shifted by 32 bits or
    // more.
    for (size_t i = 0; i < sizeof(T); ++i)
        value |= static_cast<T>(at[i]) << (8 * i);
    return value;
}

} // namespace

RemotePipeMessage RemotePipeMessage::Request(BYTE command)
{
    RemotePipeMessage m;
    PutLittleEndian(m.bytes.data(), kRemotePipeMagic);
    m.SetCommand(command);
    return m;
}

bool RemotePipeMessage::HasMagic() const
{
    return GetLittleEndian<DWORD>(bytes.data()) == kRemotePipeMagic;
}

LONG RemotePipeMessage::Value() const
{
    return static_cast<LONG>(GetLittleEndian<DWORD>(bytes.data() + kValueOffset));
}

void RemotePipeMessage::SetValue(LONG value)
{
    PutLittleEndian(bytes.data() + kValueOffset, static_cast<DWORD>(value));
}

LONG RemotePipeMessage::SecondValue() const
{
    return static_cast<LONG>(GetLittleEndian<DWORD>(bytes.data() + kSecondValueOffset));
}

void RemotePipeMessage::SetSecondValue(LONG value)
{
    PutLittleEndian(bytes.data() + kSecondValueOffset, static_cast<DWORD>(value));
}

double RemotePipeMessage::DateTime() const
{
    return std::bit_cast<double>(GetLittleEndian<std::uint64_t>(bytes.data() + kValueOffset));
}

void RemotePipeMessage::SetDateTime(double days)
{
    PutLittleEndian(bytes.data() + kValueOffset, std::bit_cast<std::uint64_t>(days));
}
