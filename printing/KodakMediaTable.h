#pragma once
// The page sizes of the Kodak 8650's papers by media index 0 to 9, one table for the whole process. The file
// "c:\MediaSize.dat" may replace rows: line k holds row k as "width-mm height-mm width-px height-px".
#include "printing/MediaCode.h"

#include <string>

constexpr int kKodakMediaRows = 10;

// The row of that index; a zero row outside the table.
MEDIAINFO KodakMediaRow(int index);

// Rows of the first ten lines that hold four numbers from 0 to 65535 replace their rows; other lines, and a
// file that is not a plain file, change nothing. Only the start of the file is read.
void ReadKodakMediaFile(const std::string& path);
