#include "resources/templates/EventSelectorIds.h"
#include "resources/templates/TemplateList.h"

namespace fp::res {

// The event selector: drawn like the kiosk message box, over the same bitmap, with the event list and the
// operator field below the title and the message. Both fields start disabled; the caller's flags enable them.
const DialogTemplate& EventSelectorTemplate()
{
    // clang-format off
    static const DialogTemplate t{
        EventSelectorIds::Template, "", Units::DialogUnits, 285, 122, "MS Sans Serif", 8,
        {
            {EventSelectorIds::Panel, ControlKind::BackLitPanel, 25, 8, 235, 34, ""},
            {EventSelectorIds::Title, ControlKind::Label, 25, 8, 235, 13, "", Bold},
            {EventSelectorIds::Message, ControlKind::Label, 25, 21, 235, 21, ""},
            {-1, ControlKind::Text, 25, 50, 45, 10, "Evento"},
            {EventSelectorIds::Event, ControlKind::ComboBox, 72, 48, 188, 14, "", Disabled | Sorted | UpperCase},
            {-1, ControlKind::Text, 25, 68, 45, 10, "Operatore"},
            {EventSelectorIds::Operator, ControlKind::Edit, 72, 66, 188, 14, "", Disabled},
            {EventSelectorIds::Ok, ControlKind::PictureButton, 128, 84, 33, 31, "OK"},
        }};
    // clang-format on
    return t;
}

} // namespace fp::res
