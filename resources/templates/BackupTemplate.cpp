#include "resources/templates/BackupIds.h"
#include "resources/templates/TemplateList.h"

namespace fp::res {

// The backup: three folders with their backup folders, each with its browse button, then the restore switch,
// the step's text and progress, and the three actions.
const DialogTemplate& BackupTemplate()
{
    // clang-format off
    static const DialogTemplate t{
        BackupIds::Template, "Backup", Units::DialogUnits, 300, 190, "MS Sans Serif", 8,
        {
            {-1, ControlKind::Text, 7, 9, 90, 8, "Directory Database"},
            {BackupIds::DatabaseFolder, ControlKind::Edit, 100, 7, 170, 14, ""},
            {BackupIds::BrowseDatabaseFolder, ControlKind::PushButton, 274, 7, 20, 14, "..."},
            {-1, ControlKind::Text, 7, 27, 90, 8, "Destinazione Database"},
            {BackupIds::DatabaseDest, ControlKind::Edit, 100, 25, 170, 14, ""},
            {BackupIds::BrowseDatabaseDest, ControlKind::PushButton, 274, 25, 20, 14, "..."},
            {-1, ControlKind::Text, 7, 45, 90, 8, "Directory Programma"},
            {BackupIds::ProgramFolder, ControlKind::Edit, 100, 43, 170, 14, ""},
            {BackupIds::BrowseProgramFolder, ControlKind::PushButton, 274, 43, 20, 14, "..."},
            {-1, ControlKind::Text, 7, 63, 90, 8, "Destinazione Programma"},
            {BackupIds::ProgramDest, ControlKind::Edit, 100, 61, 170, 14, ""},
            {BackupIds::BrowseProgramDest, ControlKind::PushButton, 274, 61, 20, 14, "..."},
            {-1, ControlKind::Text, 7, 81, 90, 8, "Directory File SQL"},
            {BackupIds::SqlFolder, ControlKind::Edit, 100, 79, 170, 14, ""},
            {BackupIds::BrowseSqlFolder, ControlKind::PushButton, 274, 79, 20, 14, "..."},
            {-1, ControlKind::Text, 7, 99, 90, 8, "Destinazione File SQL"},
            {BackupIds::SqlDest, ControlKind::Edit, 100, 97, 170, 14, ""},
            {BackupIds::BrowseSqlDest, ControlKind::PushButton, 274, 97, 20, 14, "..."},
            {BackupIds::ForceRestore, ControlKind::CheckBox, 100, 117, 150, 10, "Forza scrittura in restore"},
            {BackupIds::Status, ControlKind::Edit, 7, 133, 286, 14, "", ReadOnly},
            {BackupIds::Progress, ControlKind::Progress, 7, 151, 286, 10, ""},
            {BackupIds::Backup, ControlKind::PushButton, 7, 168, 60, 16, "Backup"},
            {BackupIds::Restore, ControlKind::PushButton, 72, 168, 60, 16, "Restore"},
            {BackupIds::Stop, ControlKind::PushButton, 137, 168, 60, 16, "Stop", Disabled},
        }};
    // clang-format on
    return t;
}

} // namespace fp::res
