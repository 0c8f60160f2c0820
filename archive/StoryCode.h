#pragma once
// The kind of activity that a row of the activity totals counts, the value of its [FORMATO_CARTA].
#include "archive/PaperFormatMask.h"
#include "platform/win/WinTypes.h"
#include "printing/MediaCode.h"

using StoryCode = LONG;

// Photos imported; counted in [IMPORTATE]. Every other code counts in [STAMPATE].
constexpr StoryCode STORY_IMPORT = -1;
// Added to a print's paper code when the printer is a system printer.
constexpr StoryCode STORY_SYSTEM = 0x40000000;
constexpr StoryCode STORY_EXPORT_SMALL = 1000;
constexpr StoryCode STORY_EXPORT_FULL = 1001;
constexpr StoryCode STORY_EXPORT_SMALL_PROCESSED = 1002;
constexpr StoryCode STORY_EXPORT_FULL_PROCESSED = 1003;
constexpr StoryCode STORY_MAIL_SMALL = 2000;
constexpr StoryCode STORY_MAIL_FULL = 2001;
constexpr StoryCode STORY_MAIL_SMALL_PROCESSED = 2002;
constexpr StoryCode STORY_MAIL_FULL_PROCESSED = 2003;

// The code of prints on a paper: bit 30 for a system printer, bit 31 (PAPER_SPLIT, a negative code) for half
// sheets.
constexpr StoryCode PrintStoryCode(MediaCode paper, bool bSystemPrinter, bool bHalfSheet)
{
    DWORD code = static_cast<DWORD>(paper);
    if (bSystemPrinter) code |= static_cast<DWORD>(STORY_SYSTEM);
    if (bHalfSheet) code |= PAPER_SPLIT;
    return static_cast<StoryCode>(code);
}
