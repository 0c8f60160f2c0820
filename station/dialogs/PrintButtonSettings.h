#pragma once
// The settings of the print page's four print buttons (numbered 1 to 4), which the print formats dialog
// edits: each button's paper-format mask, its paper picture, and whether it is shown. Read through the
// settings getter, so an absent value is written back with its default.
#include "archive/PaperFormatMask.h"
#include "platform/win/WinTypes.h"

#include <string>

constexpr int kPrintButtons = 4;
// Paper pictures are numbered 0 to 7.
constexpr int kPaperIcons = 8;

PaperFormatMask ReadMediaSize(int button);
int ReadPaperIcon(int button);
// Button 1 is always shown: nothing is read for it.
BOOL ReadPrintButtonEnabled(int button);

void WriteMediaSize(int button, PaperFormatMask mask);
void WritePaperIcon(int button, int icon);
// Nothing is written for button 1.
void WritePrintButtonEnabled(int button, BOOL enabled);

// "IDB_PAPER_SIZE_%02d_U" (up) or "_D" (down); empty for a number outside 0 to 7.
std::string PaperBitmapName(int icon, bool down);
