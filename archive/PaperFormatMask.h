#pragma once
// The papers a print job may be printed on: bit n allows the paper code n. Bit 31 marks a half-sheet job,
// printed together with another one on one sheet; stored in a signed column, such a mask is negative.
#include "platform/win/WinTypes.h"
#include "printing/MediaCode.h"

using PaperFormatMask = DWORD;

constexpr PaperFormatMask PAPER_SPLIT = 0x80000000u;

// The bit of a paper code, the code taken modulo 32.
constexpr PaperFormatMask PaperBit(MediaCode code)
{
    return PaperFormatMask{1} << (static_cast<unsigned>(code) & 31u);
}
