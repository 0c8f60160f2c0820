#pragma once
// The date picker's template 134 and its one control.

namespace DatePickerIds {
constexpr int TemplateId = 134;
constexpr int CalendarId = 1006;
} // namespace DatePickerIds
