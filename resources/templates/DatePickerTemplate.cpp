#include "resources/templates/TemplateList.h"

namespace fp::res {

// The date picker: a month calendar alone in a window without caption or border.
const DialogTemplate& DatePickerTemplate()
{
    // clang-format off
    static const DialogTemplate t{
        134, "", Units::DialogUnits, 170, 120, "MS Sans Serif", 8,
        {
            {1006, ControlKind::MonthCalendar, 0, 0, 170, 120, ""},
        }};
    // clang-format on
    return t;
}

} // namespace fp::res
