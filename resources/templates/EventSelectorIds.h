#pragma once
// The event selector's template and control ids.
#include "resources/templates/KioskBoxIds.h"

namespace EventSelectorIds {
constexpr int Template = 1539;
constexpr int Panel = KioskBoxIds::Panel;
constexpr int Title = KioskBoxIds::Title;
constexpr int Message = KioskBoxIds::Message;
constexpr int Event = 1225;
constexpr int Operator = 1046;
constexpr int Ok = KioskBoxIds::Ok;
} // namespace EventSelectorIds
