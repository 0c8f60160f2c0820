#pragma once
// The station's string table, numbered as the station's code refers to it.
#include "platform/win/WinTypes.h"

#include <string>

// The title of the station's message boxes: the product's name in capitals.
constexpr char kMessageTitle[] = "FOTO PIAZZA";

// Entries the code names.
constexpr UINT kSheetTitleString = 102;
constexpr UINT kProductNameString = 106;
constexpr UINT kUnsupportedFormatString = 9102;
constexpr UINT kPrinterUnavailableString = 9105;

// The text of entry `id`, or an empty string when there is none.
std::string LoadStringResource(UINT id);
