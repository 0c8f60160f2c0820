#pragma once
// Text files as the station reads them: UTF-8, or Windows-1252 where the bytes are not valid UTF-8 (files
// written on older stations), always handed on as UTF-8.
#include <optional>
#include <string>
#include <vector>

namespace fp {

// The text as UTF-8: unchanged when it is valid UTF-8, else each byte taken as Windows-1252.
std::string DecodeText(const std::string& bytes);

// UTF-8 text as Windows-1252 bytes, for files that stations of that character set read; a character it has
// no byte for becomes '?'. Text that is not valid UTF-8 is taken to be in that set already.
std::string EncodeWindows1252(const std::string& text);

// The lines of a text file without their line ends ("\n" or "\r\n"); nullopt when the file cannot be read.
std::optional<std::vector<std::string>> ReadTextLines(const std::string& path);

} // namespace fp
