#include "resources/templates/MessageBoxIds.h"
#include "resources/templates/TemplateList.h"

namespace fp::res {

// The kiosk message box: a title line and a message over one panel, OK alone or Yes and No below it.
// OK lies over parts of Yes and No; the box shows either OK or the pair.
const DialogTemplate& MessageBoxTemplate()
{
    // clang-format off
    static const DialogTemplate t{
        MessageBoxIds::Template, "", Units::DialogUnits, 285, 122, "MS Sans Serif", 8,
        {
            {MessageBoxIds::Panel, ControlKind::BackLitPanel, 25, 20, 235, 48, ""},
            {MessageBoxIds::Title, ControlKind::Label, 25, 20, 235, 16, "", Bold},
            {MessageBoxIds::Message, ControlKind::Label, 25, 36, 235, 32, ""},
            {MessageBoxIds::Yes, ControlKind::PictureButton, 107, 82, 33, 31, "SI"},
            {MessageBoxIds::Ok, ControlKind::PictureButton, 128, 82, 33, 31, "OK"},
            {MessageBoxIds::No, ControlKind::PictureButton, 148, 82, 33, 31, "NO"},
        }};
    // clang-format on
    return t;
}

} // namespace fp::res
