#include "resources/templates/TemplateList.h"

namespace fp::res {

// The date picker: a month calendar alone in a window without caption or border.
const DialogTemplate& DatePickerTemplate()
{
    static const DialogTemplate t{134, "", Units::DialogUnits, 140, 110, "MS Sans Serif", 8,
                                  {
                                      {1006, ControlKind::MonthCalendar, 0, 0, 140, 110, ""},
                                  }};
    return t;
}

}  // namespace fp::res
