#pragma once
// The report file: one line per stored activity total, its date, operator, pictures imported, prints and the
// label of its code, in Windows-1252 with CR LF line ends.
#include "archive/StoryCode.h"

#include <array>
#include <string>
#include <vector>

// The five cells of a report row: date (dd-mm-yyyy), operator, imported, printed, label.
using ReportCells = std::array<std::string, 5>;

// The paper's name, the short name of an export or e-mail, or nothing (imports, unknown codes); " Split" and
// " System" for the half-sheet and system-printer bits of a row that printed.
std::string StoryCodeLabel(StoryCode code, LONG printed);

// "\"%10s\",\"%6s\",%5s,%5s,\"%s\"" and CR LF, padded after the conversion to Windows-1252, so that every
// character takes one column.
std::string FormatReportLine(const ReportCells& cells);
std::string FormatReport(const std::vector<ReportCells>& rows);
