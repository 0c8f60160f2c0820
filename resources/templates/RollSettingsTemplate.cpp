#include "resources/templates/RollSettingsIds.h"
#include "resources/templates/TemplateList.h"

namespace fp::res {

// The roll settings: event, operator and the roll number that "APPLICA" writes to the card chosen in the
// drive list.
const DialogTemplate& RollSettingsTemplate()
{
    // clang-format off
    static const DialogTemplate t{
        RollSettingsIds::Template, "Impostazione rullino", Units::DialogUnits, 200, 130, "MS Sans Serif", 8,
        {
            {-1, ControlKind::Text, 7, 9, 45, 8, "Evento"},
            {RollSettingsIds::Event, ControlKind::ComboBox, 55, 7, 138, 14, "", Sorted | UpperCase},
            {-1, ControlKind::Text, 7, 27, 45, 8, "Operatore"},
            {RollSettingsIds::Operator, ControlKind::Edit, 55, 25, 138, 14, ""},
            {-1, ControlKind::Text, 7, 45, 45, 8, "N. Rullino"},
            {RollSettingsIds::Roll, ControlKind::Edit, 55, 43, 60, 14, "", ReadOnly},
            {RollSettingsIds::Drives, ControlKind::ListBox, 7, 63, 60, 60, "", Sorted},
            {RollSettingsIds::Apply, ControlKind::PushButton, 75, 63, 118, 16, "APPLICA"},
            {RollSettingsIds::EventEditor, ControlKind::PushButton, 75, 83, 118, 16, "EDITOR EVENTI"},
            {RollSettingsIds::Close, ControlKind::PushButton, 75, 107, 118, 16, "Chiudi"},
        }};
    // clang-format on
    return t;
}

} // namespace fp::res
