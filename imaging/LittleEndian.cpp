/*
 * Builds each value from single bytes, lowest first, whatever the machine's byte order: 0x34, 0x12
 * give 0x1234.
 */
#include "imaging/LittleEndian.h"

BOOL ReadWordLE(std::FILE* stream, WORD* value)
{
    BYTE b[2];
    // A short read leaves *value unchanged, though the stream has moved.
    if (stream == nullptr || std::fread(b, 1, sizeof b, stream) != sizeof b) return FALSE;
    *value = static_cast<WORD>(b[0] | (b[1] << 8));
    return TRUE;
}

BOOL ReadDwordLE(std::FILE* stream, DWORD* value)
{
    BYTE b[4];
    if (stream == nullptr || std::fread(b, 1, sizeof b, stream) != sizeof b) return FALSE;
    *value = static_cast<DWORD>(b[0]) | (static_cast<DWORD>(b[1]) << 8) | (static_cast<DWORD>(b[2]) << 16) |
             (static_cast<DWORD>(b[3]) << 24);
    return TRUE;
}
