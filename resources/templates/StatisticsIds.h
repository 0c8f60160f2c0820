#pragma once
// The statistics dialog's template and control ids.
namespace StatisticsIds {

constexpr int Template = 1540;
constexpr int StartDate = 1276;
constexpr int EndDate = 1277;
constexpr int Confirm = 1;
constexpr int Frame = 1299;
constexpr int Print = 1297;
// The statistics view, in the frame's place.
constexpr int View = 10000;

} // namespace StatisticsIds
