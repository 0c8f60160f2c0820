/*
 * Builds the layout of the general settings once, on the first call, and hands out a reference to
 * that same object from then on. Each entry gives id, kind, left, top, width, height and text,
 * with the style last; an entry without a style gets 0. The unlock row stands on top, two columns
 * of titled frames fill the middle, and the last switches stand at the bottom with the two closing
 * buttons. A frame comes before the controls it surrounds, an order to keep when adding one. At 6
 * x 13 pixels for 4 x 8 units, the 430 units of width come to 645 pixels.
 */
#include "resources/templates/GeneralSettingsIds.h"
#include "resources/templates/TemplateList.h"

namespace fp::res {

// The general settings, locked as it opens: every edit read-only and every other control disabled but "Check"
// and "Chiudi", until the unlock word is typed. The ids are ours, but for "Salva" (1) and "Chiudi" (2).
const DialogTemplate& GeneralSettingsTemplate()
{
    // The short name keeps the rows below readable. The lock takes two styles: edits carry
    // ReadOnly, while check boxes, radio buttons, the slider and the other buttons carry Off, so
    // whatever lifts the lock has to deal with both. A new setting needs one of them too, or it
    // could be changed before the word is typed; further styles are joined with |. The word's own
    // edit has Password alone, so that it accepts typing at once. Frames are sized by hand:
    // "Importa foto" runs from 27 to 27 + 134 = 161, its last check box ends at 155 and the next
    // frame starts at 167, so another row there means moving what lies below.
    constexpr unsigned Off = Disabled;
    // clang-format off
    static const DialogTemplate t{
        GeneralSettingsIds::Template, "Impostazioni generali", Units::DialogUnits, 430, 292, "MS Sans Serif", 8,
        {
            {-1, ControlKind::Text, 7, 9, 50, 8, "Parola chiave"},
            {GeneralSettingsIds::Unlock, ControlKind::Edit, 60, 7, 80, 14, "", Password},
            {GeneralSettingsIds::Check, ControlKind::PushButton, 145, 7, 40, 14, "Check", Default},

            {-1, ControlKind::GroupBox, 7, 27, 203, 134, "Importa foto"},
            {-1, ControlKind::Text, 14, 41, 40, 8, "PCMCIA"},
            {GeneralSettingsIds::PcmciaLabel, ControlKind::Edit, 60, 39, 60, 12, "", ReadOnly},
            {-1, ControlKind::Text, 14, 57, 100, 8, "Non caricare immagini se X <"},
            {GeneralSettingsIds::MinX, ControlKind::Edit, 116, 55, 30, 12, "", ReadOnly},
            {-1, ControlKind::Text, 150, 57, 22, 8, "o Y <"},
            {GeneralSettingsIds::MinY, ControlKind::Edit, 174, 55, 30, 12, "", ReadOnly},
            {GeneralSettingsIds::ManualScan, ControlKind::CheckBox, 14, 73, 60, 10, "Manuale", Off},
            {-1, ControlKind::Text, 80, 74, 30, 8, "Priorità"},
            {GeneralSettingsIds::Priority, ControlKind::Slider, 112, 71, 92, 14, "", Off},
            {GeneralSettingsIds::UnmountVolume, ControlKind::CheckBox, 14, 89, 150, 10, "Usa Unmout Volume", Off},
            {GeneralSettingsIds::SuppressBorder, ControlKind::CheckBox, 14, 103, 150, 10, "Elimina bordo bianco", Off},
            {GeneralSettingsIds::AskForEvent, ControlKind::CheckBox, 14, 117, 150, 10, "Seleziona evento in importazione", Off},
            {GeneralSettingsIds::Stretch, ControlKind::CheckBox, 14, 131, 150, 10, "Applica stretch", Off},
            {GeneralSettingsIds::CardDelete, ControlKind::CheckBox, 14, 145, 150, 10, "Card Delete", Off},

            {-1, ControlKind::GroupBox, 7, 167, 203, 48, "Impostazioni di stampa"},
            {-1, ControlKind::Text, 14, 181, 40, 8, "Spooler ID"},
            {GeneralSettingsIds::SpoolerId, ControlKind::Edit, 60, 179, 30, 12, "", ReadOnly},
            {GeneralSettingsIds::Laminate, ControlKind::CheckBox, 100, 180, 60, 10, "Lamina", Off},
            {GeneralSettingsIds::PrintFormats, ControlKind::PushButton, 14, 196, 90, 14, "Formati di stampa...", Off},

            {-1, ControlKind::GroupBox, 7, 221, 203, 44, "Esporta foto"},
            {GeneralSettingsIds::ExportOriginal, ControlKind::RadioButton, 14, 233, 90, 10, "Dimensione originale", Off},
            {GeneralSettingsIds::ExportReduced, ControlKind::RadioButton, 110, 233, 90, 10, "Dimensione ridotta", Off},
            {GeneralSettingsIds::ExportProcessed, ControlKind::CheckBox, 14, 248, 90, 10, "Elaborata", Off},

            {-1, ControlKind::GroupBox, 217, 27, 206, 118, "Archivio"},
            {GeneralSettingsIds::DeleteImages, ControlKind::CheckBox, 224, 41, 130, 10, "Elimina immagini da archivio dopo", Off},
            {GeneralSettingsIds::DaysToDelete, ControlKind::Edit, 356, 39, 24, 12, "", ReadOnly},
            {-1, ControlKind::Text, 384, 41, 30, 8, "giorni"},
            {-1, ControlKind::Text, 224, 57, 80, 8, "Esegui BACKUP ogni"},
            {GeneralSettingsIds::BackupTime, ControlKind::Edit, 306, 55, 40, 12, "", ReadOnly},
            {-1, ControlKind::Text, 350, 57, 20, 8, "sec"},
            {-1, ControlKind::Text, 224, 73, 80, 8, "Intervallo di ricerca"},
            {GeneralSettingsIds::SearchWindow, ControlKind::Edit, 306, 71, 40, 12, "", ReadOnly},
            {-1, ControlKind::Text, 350, 73, 20, 8, "sec"},
            {-1, ControlKind::Text, 224, 89, 75, 8, "Directory Programma"},
            {GeneralSettingsIds::ApplicationPath, ControlKind::Edit, 300, 87, 100, 12, "", ReadOnly},
            {GeneralSettingsIds::BrowseApplicationPath, ControlKind::PushButton, 402, 87, 16, 12, "...", Off},
            {-1, ControlKind::Text, 224, 105, 75, 8, "Directory Database"},
            {GeneralSettingsIds::DatabasePath, ControlKind::Edit, 300, 103, 100, 12, "", ReadOnly},
            {GeneralSettingsIds::BrowseDatabasePath, ControlKind::PushButton, 402, 103, 16, 12, "...", Off},
            {GeneralSettingsIds::UseRemoteServer, ControlKind::CheckBox, 224, 121, 70, 10, "Usa Server", Off},
            {GeneralSettingsIds::ServerName, ControlKind::Edit, 300, 119, 118, 12, "", ReadOnly},

            {-1, ControlKind::GroupBox, 217, 151, 206, 44, "VideoWall"},
            {-1, ControlKind::Text, 224, 165, 70, 8, "VideoWall Remoto"},
            {GeneralSettingsIds::RemoteVideoWall, ControlKind::Edit, 296, 163, 122, 12, "", ReadOnly},
            {GeneralSettingsIds::MultiSearch, ControlKind::CheckBox, 224, 180, 100, 10, "VideoWall Multiplo", Off},

            {-1, ControlKind::GroupBox, 217, 201, 206, 64, "Posta"},
            {-1, ControlKind::Text, 224, 215, 65, 8, "Server di posta"},
            {GeneralSettingsIds::SmtpServer, ControlKind::Edit, 292, 213, 126, 12, "", ReadOnly},
            {-1, ControlKind::Text, 224, 231, 65, 8, "Mittente"},
            {GeneralSettingsIds::Sender, ControlKind::Edit, 292, 229, 126, 12, "", ReadOnly},
            {-1, ControlKind::Text, 224, 247, 65, 8, "Destinatario"},
            {GeneralSettingsIds::Recipient, ControlKind::Edit, 292, 245, 126, 12, "", ReadOnly},

            {GeneralSettingsIds::EnableSecurity, ControlKind::CheckBox, 7, 274, 80, 10, "Abilita Sicurezza", Off},
            {GeneralSettingsIds::PowerOff, ControlKind::CheckBox, 92, 274, 130, 10, "Spegimento sistema alla fine", Off},
            {GeneralSettingsIds::Save, ControlKind::PushButton, 310, 270, 50, 16, "Salva", Off},
            {GeneralSettingsIds::Close, ControlKind::PushButton, 367, 270, 50, 16, "Chiudi"},
        }};
    // clang-format on
    return t;
}

} // namespace fp::res
