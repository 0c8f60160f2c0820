#include "resources/templates/TemplateList.h"

namespace fp::res {

// The kiosk message box: a title line and a message over one panel, OK alone or Yes and No below it.
// OK lies over parts of Yes and No; the box shows either OK or the pair.
const DialogTemplate& MessageBoxTemplate()
{
    // clang-format off
    static const DialogTemplate t{
        140, "", Units::DialogUnits, 285, 122, "MS Sans Serif", 8,
        {
            {1042, ControlKind::BackLitPanel, 25, 20, 235, 48, ""},
            {1059, ControlKind::Label, 25, 20, 235, 16, "", Bold},
            {1060, ControlKind::Label, 25, 36, 235, 32, ""},
            {1162, ControlKind::PictureButton, 107, 82, 33, 31, "SI"},
            {1159, ControlKind::PictureButton, 128, 82, 33, 31, "OK"},
            {1160, ControlKind::PictureButton, 148, 82, 33, 31, "NO"},
        }};
    // clang-format on
    return t;
}

} // namespace fp::res
