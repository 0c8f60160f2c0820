#include "resources/templates/RecoverRollIds.h"
#include "resources/templates/TemplateList.h"

namespace fp::res {

// The roll recovery: operator and roll number of the pictures to register again, today's only when asked.
const DialogTemplate& RecoverRollTemplate()
{
    // clang-format off
    static const DialogTemplate t{
        RecoverRollIds::Template, "Recupera Rullino", Units::DialogUnits, 180, 90, "MS Sans Serif", 8,
        {
            {-1, ControlKind::Text, 7, 9, 50, 8, "Operatore"},
            {RecoverRollIds::Operator, ControlKind::Edit, 60, 7, 113, 14, ""},
            {-1, ControlKind::Text, 7, 27, 50, 8, "N. Rullino"},
            {RecoverRollIds::Roll, ControlKind::Edit, 60, 25, 113, 14, ""},
            {RecoverRollIds::TodayOnly, ControlKind::CheckBox, 60, 45, 60, 10, "Odierne"},
            {RecoverRollIds::Recover, ControlKind::PushButton, 60, 67, 55, 16, "RECUPERA", Default},
            {RecoverRollIds::Cancel, ControlKind::PushButton, 118, 67, 55, 16, "Annulla"},
        }};
    // clang-format on
    return t;
}

} // namespace fp::res
