#include "resources/templates/TemplateList.h"

namespace fp::res {

// The options dialog: one button per administrative task. The task buttons' ids are ours.
const DialogTemplate& OptionsTemplate()
{
    // clang-format off
    static const DialogTemplate t{
        181, "Opzioni", Units::DialogUnits, 150, 176, "MS Sans Serif", 8,
        {
            {1301, ControlKind::PushButton, 15, 8, 120, 16, "IMPOSTA RULLINO"},
            {1302, ControlKind::PushButton, 15, 28, 120, 16, "AZZERA CONTATORE"},
            {1303, ControlKind::PushButton, 15, 48, 120, 16, "REPORT"},
            {1304, ControlKind::PushButton, 15, 68, 120, 16, "STATISTICHE"},
            {1305, ControlKind::PushButton, 15, 88, 120, 16, "RECUPERA RULLINO"},
            {1306, ControlKind::PushButton, 15, 108, 120, 16, "EDITOR EVENTI"},
            {1307, ControlKind::PushButton, 15, 128, 120, 16, "BACKUP"},
            {1, ControlKind::PushButton, 50, 152, 50, 16, "Chiudi"},
        }};
    // clang-format on
    return t;
}

} // namespace fp::res
