#include "resources/templates/OptionsIds.h"
#include "resources/templates/TemplateList.h"

namespace fp::res {

// The options dialog: one button per administrative task. The task buttons' ids are ours.
const DialogTemplate& OptionsTemplate()
{
    // clang-format off
    static const DialogTemplate t{
        OptionsIds::Template, "Opzioni", Units::DialogUnits, 150, 176, "MS Sans Serif", 8,
        {
            {OptionsIds::RollSettings, ControlKind::PushButton, 15, 8, 120, 16, "IMPOSTA RULLINO"},
            {OptionsIds::ResetCounter, ControlKind::PushButton, 15, 28, 120, 16, "AZZERA CONTATORE"},
            {OptionsIds::Report, ControlKind::PushButton, 15, 48, 120, 16, "REPORT"},
            {OptionsIds::Statistics, ControlKind::PushButton, 15, 68, 120, 16, "STATISTICHE"},
            {OptionsIds::RecoverRoll, ControlKind::PushButton, 15, 88, 120, 16, "RECUPERA RULLINO"},
            {OptionsIds::EventEditor, ControlKind::PushButton, 15, 108, 120, 16, "EDITOR EVENTI"},
            {OptionsIds::Backup, ControlKind::PushButton, 15, 128, 120, 16, "BACKUP"},
            {OptionsIds::Close, ControlKind::PushButton, 50, 152, 50, 16, "Chiudi"},
        }};
    // clang-format on
    return t;
}

} // namespace fp::res
