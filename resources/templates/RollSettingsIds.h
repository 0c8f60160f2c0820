#pragma once
// The roll settings dialog's template and control ids.
namespace RollSettingsIds {
constexpr int Template = 182;
constexpr int Event = 1225;
constexpr int Drives = 1193;
constexpr int Operator = 1196;
constexpr int Roll = 1197;
constexpr int Apply = 3;
constexpr int EventEditor = 1235;
constexpr int Close = 2;
} // namespace RollSettingsIds
