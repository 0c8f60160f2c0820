#pragma once
// The roll recovery dialog's template and control ids.
namespace RecoverRollIds {
constexpr int Template = 195;
constexpr int Operator = 1046;
constexpr int Roll = 1167;
constexpr int TodayOnly = 1221;
constexpr int Recover = 1;
constexpr int Cancel = 2;
} // namespace RecoverRollIds
