/*
 * Builds binary test data by chained calls, since the append methods return the object itself.
 */
#pragma once
// Bytes of a hand-made picture file, little-endian fields appended in order.
#include <cstdint>
#include <string>

struct FileBytes
{
    std::string bytes;

    FileBytes& U8(unsigned v)
    {
        bytes += static_cast<char>(v & 0xFF);
        return *this;
    }
    // U8 masks its argument, so the high byte needs no mask here: 0x1234 appends 34 12.
    FileBytes& U16(unsigned v) { return U8(v).U8(v >> 8); }
    FileBytes& U32(std::uint32_t v) { return U16(v & 0xFFFF).U16(v >> 16); }
    FileBytes& Raw(const std::string& more)
    {
        bytes += more;
        return *this;
    }
    FileBytes& Fill(std::size_t n, unsigned v)
    {
        bytes.append(n, static_cast<char>(v & 0xFF));
        return *this;
    }
};
