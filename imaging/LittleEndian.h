#pragma once
// Little-endian fields of the image file headers, read from a C stream. TRUE when the whole field was read.
#include "platform/win/WinTypes.h"

#include <cstdio>

BOOL ReadWordLE(std::FILE* stream, WORD* value);
BOOL ReadDwordLE(std::FILE* stream, DWORD* value);
