#include "resources/templates/EventEditorIds.h"
#include "resources/templates/TemplateList.h"

namespace fp::res {

// The event editor: a name field over the list of events, the actions beside them.
const DialogTemplate& EventEditorTemplate()
{
    // clang-format off
    static const DialogTemplate t{
        EventEditorIds::Template, "Editor eventi", Units::DialogUnits, 220, 160, "MS Sans Serif", 8,
        {
            {EventEditorIds::Name, ControlKind::Edit, 7, 7, 140, 14, "", UpperCase},
            {EventEditorIds::List, ControlKind::ListBox, 7, 25, 140, 128, ""},
            {EventEditorIds::Add, ControlKind::PushButton, 155, 7, 58, 14, "Aggiungi"},
            {EventEditorIds::Rename, ControlKind::PushButton, 155, 25, 58, 14, "Modifica"},
            {EventEditorIds::Delete, ControlKind::PushButton, 155, 43, 58, 14, "Elimina"},
            {EventEditorIds::Read, ControlKind::PushButton, 155, 61, 58, 14, "Da archivio"},
            {EventEditorIds::Close, ControlKind::PushButton, 155, 139, 58, 14, "Chiudi"},
        }};
    // clang-format on
    return t;
}

} // namespace fp::res
