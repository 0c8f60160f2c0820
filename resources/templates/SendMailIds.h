#pragma once
// The picture mail dialog's template and control ids.
namespace SendMailIds {
constexpr int Template = 102;
constexpr int Server = 1000;
constexpr int Sender = 1171;
constexpr int Recipients = 1172;
constexpr int Subject = 1003;
constexpr int Body = 1005;
constexpr int Send = 1;
constexpr int Cancel = 2;
} // namespace SendMailIds
