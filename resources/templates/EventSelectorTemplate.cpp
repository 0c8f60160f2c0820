#include "resources/templates/TemplateList.h"

namespace fp::res {

// The event selector: drawn like the kiosk message box, over the same bitmap, with the event list and the
// operator field below the title and the message. Both fields start disabled; the caller's flags enable them.
const DialogTemplate& EventSelectorTemplate()
{
    // clang-format off
    static const DialogTemplate t{
        1539, "", Units::DialogUnits, 285, 122, "MS Sans Serif", 8,
        {
            {1042, ControlKind::BackLitPanel, 25, 8, 235, 34, ""},
            {1059, ControlKind::Label, 25, 8, 235, 13, "", Bold},
            {1060, ControlKind::Label, 25, 21, 235, 21, ""},
            {-1, ControlKind::Text, 25, 50, 45, 10, "Evento"},
            {1225, ControlKind::ComboBox, 72, 48, 188, 14, "", Disabled | Sorted | UpperCase},
            {-1, ControlKind::Text, 25, 68, 45, 10, "Operatore"},
            {1046, ControlKind::Edit, 72, 66, 188, 14, "", Disabled},
            {1159, ControlKind::PictureButton, 128, 84, 33, 31, "OK"},
        }};
    // clang-format on
    return t;
}

} // namespace fp::res
