#pragma once
// The options dialog's template and control ids; the task buttons' ids are ours.
namespace OptionsIds {
constexpr int Template = 181;
constexpr int RollSettings = 1301;
constexpr int ResetCounter = 1302;
constexpr int Report = 1303;
constexpr int Statistics = 1304;
constexpr int RecoverRoll = 1305;
constexpr int EventEditor = 1306;
constexpr int Backup = 1307;
constexpr int Close = 1;
} // namespace OptionsIds
