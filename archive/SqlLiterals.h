#pragma once
// Dates and texts as literals of the station's SQL filters: day first, no leading zeros, a blank inside each
// apostrophe; texts with their apostrophes doubled.
#include "platform/win/OleDateTime.h"

#include <string>

// ' d/m/yyyy ', the time of day dropped.
std::string SqlDateLiteral(const COleDateTime& date);
std::string SqlDateLiteralDMY(int nDay, int nMonth, int nYear);
// ' d/m/yyyy h:m:s ', 24-hour clock.
std::string SqlDateTimeLiteral(const COleDateTime& date);
// ' text ', every apostrophe in it doubled.
std::string SqlQuote(const std::string& text);
// The text with every apostrophe doubled, for a value the caller puts between apostrophes itself.
std::string SqlEscapeQuotes(const std::string& text);
