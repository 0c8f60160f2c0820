#pragma once
// The kiosk message box's template and control ids.
#include "resources/templates/KioskBoxIds.h"

namespace MessageBoxIds {
constexpr int Template = 140;
constexpr int Panel = KioskBoxIds::Panel;
constexpr int Title = KioskBoxIds::Title;
constexpr int Message = KioskBoxIds::Message;
constexpr int Yes = 1162;
constexpr int Ok = KioskBoxIds::Ok;
constexpr int No = 1160;
} // namespace MessageBoxIds
