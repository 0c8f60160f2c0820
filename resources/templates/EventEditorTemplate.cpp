#include "resources/templates/TemplateList.h"

namespace fp::res {

// The event editor: a name field over the list of events, the actions beside them.
const DialogTemplate& EventEditorTemplate()
{
    // clang-format off
    static const DialogTemplate t{
        215, "Editor eventi", Units::DialogUnits, 220, 160, "MS Sans Serif", 8,
        {
            {1230, ControlKind::Edit, 7, 7, 140, 14, "", UpperCase},
            {1225, ControlKind::ListBox, 7, 25, 140, 128, ""},
            {1233, ControlKind::PushButton, 155, 7, 58, 14, "Aggiungi"},
            {1232, ControlKind::PushButton, 155, 25, 58, 14, "Modifica"},
            {1070, ControlKind::PushButton, 155, 43, 58, 14, "Elimina"},
            {1234, ControlKind::PushButton, 155, 61, 58, 14, "Da archivio"},
            {1, ControlKind::PushButton, 155, 139, 58, 14, "Chiudi"},
        }};
    // clang-format on
    return t;
}

} // namespace fp::res
