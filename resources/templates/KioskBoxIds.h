#pragma once
// The controls that every kiosk box template (the message box, the event selector) has, under the same ids.
namespace KioskBoxIds {
constexpr int Panel = 1042;
constexpr int Title = 1059;
constexpr int Message = 1060;
constexpr int Ok = 1159;
} // namespace KioskBoxIds
