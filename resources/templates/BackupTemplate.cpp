#include "resources/templates/TemplateList.h"

namespace fp::res {

// The backup: three folders with their backup folders, each with its browse button, then the restore switch,
// the step's text and progress, and the three actions.
const DialogTemplate& BackupTemplate()
{
    // clang-format off
    static const DialogTemplate t{
        166, "Backup", Units::DialogUnits, 300, 190, "MS Sans Serif", 8,
        {
            {-1, ControlKind::Text, 7, 9, 90, 8, "Directory Database"},
            {1024, ControlKind::Edit, 100, 7, 170, 14, ""},
            {1026, ControlKind::PushButton, 274, 7, 20, 14, "..."},
            {-1, ControlKind::Text, 7, 27, 90, 8, "Destinazione Database"},
            {1025, ControlKind::Edit, 100, 25, 170, 14, ""},
            {1027, ControlKind::PushButton, 274, 25, 20, 14, "..."},
            {-1, ControlKind::Text, 7, 45, 90, 8, "Directory Programma"},
            {1030, ControlKind::Edit, 100, 43, 170, 14, ""},
            {1031, ControlKind::PushButton, 274, 43, 20, 14, "..."},
            {-1, ControlKind::Text, 7, 63, 90, 8, "Destinazione Programma"},
            {1036, ControlKind::Edit, 100, 61, 170, 14, ""},
            {1037, ControlKind::PushButton, 274, 61, 20, 14, "..."},
            {-1, ControlKind::Text, 7, 81, 90, 8, "Directory File SQL"},
            {1032, ControlKind::Edit, 100, 79, 170, 14, ""},
            {1033, ControlKind::PushButton, 274, 79, 20, 14, "..."},
            {-1, ControlKind::Text, 7, 99, 90, 8, "Destinazione File SQL"},
            {1038, ControlKind::Edit, 100, 97, 170, 14, ""},
            {1039, ControlKind::PushButton, 274, 97, 20, 14, "..."},
            {1301, ControlKind::CheckBox, 100, 117, 150, 10, "Forza scrittura in restore"},
            {1209, ControlKind::Edit, 7, 133, 286, 14, "", ReadOnly},
            {1029, ControlKind::Progress, 7, 151, 286, 10, ""},
            {1028, ControlKind::PushButton, 7, 168, 60, 16, "Backup"},
            {1035, ControlKind::PushButton, 72, 168, 60, 16, "Restore"},
            {1034, ControlKind::PushButton, 137, 168, 60, 16, "Stop", Disabled},
        }};
    // clang-format on
    return t;
}

} // namespace fp::res
