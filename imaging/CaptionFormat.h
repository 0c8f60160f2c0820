#pragma once
// The caption as it is printed: its date and time codes formatted with the moment of printing. The text comes
// from the operator and from other stations, so it is never handed to the C library's formatter: known codes
// are formatted here (Italian names), unknown codes and a lone '%' stay as written, and there is no length
// limit.
#include <ctime>
#include <string>

// A single '%' at the end of a text longer than one character is dropped first; then %a %A %b %B %c %d %H %I
// %j %m %M %p %S %U %w %W %x %X %y %Y and %% are formatted, each numeric code also with the '#' flag (no
// leading zero).
std::string FormatCaptionText(const std::string& text, const std::tm& when);

// The current local date and time.
std::tm CurrentLocalTime();
