#pragma once
// The text forms a mail needs beside the message's own layout: outside text made safe for one header line,
// non-ASCII text in the encodings mail readers expect, and the date of the "Date: " line.
#include <ctime>
#include <string>
#include <string_view>

namespace fp::mail {

bool IsAscii(std::string_view text);
// Each run of CR, LF and NUL becomes one blank, so the text stays on its line: a header line, or one SMTP
// command.
std::string OneLine(std::string_view text);
// ASCII text as it stands; other text as encoded words of UTF-8 in base64, separated by blanks.
std::string HeaderWord(std::string_view text);
// "; name=value": the value bare when it is a token, else quoted; non-ASCII text percent-encoded as
// "; name*=UTF-8''value".
std::string MimeParameter(std::string_view name, std::string_view value);
// Lines ending in CR LF in quoted-printable, no encoded line longer than 76 characters.
std::string QuotedPrintable(std::string_view text);
// "Thu, 17 Dec 2026 10:00:00 +0100" for the local time of `when`, whatever the process's locale.
std::string MailDate(std::time_t when);

} // namespace fp::mail
