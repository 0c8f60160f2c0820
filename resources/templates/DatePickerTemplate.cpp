#include "resources/templates/DatePickerIds.h"
#include "resources/templates/TemplateList.h"

namespace fp::res {

// The date picker: a month calendar alone in a window without caption or border.
const DialogTemplate& DatePickerTemplate()
{
    // clang-format off
    static const DialogTemplate t{
        DatePickerIds::TemplateId, "", Units::DialogUnits, 170, 120, "MS Sans Serif", 8,
        {
            {DatePickerIds::CalendarId, ControlKind::MonthCalendar, 0, 0, 170, 120, ""},
        }};
    // clang-format on
    return t;
}

} // namespace fp::res
