#include "resources/templates/TemplateList.h"

namespace fp::res {

// The general settings, locked as it opens: every edit read-only and every other control disabled but "Check"
// and "Chiudi", until the unlock word is typed. The ids are ours, but for "Salva" (1) and "Chiudi" (2).
const DialogTemplate& GeneralSettingsTemplate()
{
    constexpr unsigned Off = Disabled;
    // clang-format off
    static const DialogTemplate t{
        161, "Impostazioni generali", Units::DialogUnits, 430, 292, "MS Sans Serif", 8,
        {
            {-1, ControlKind::Text, 7, 9, 50, 8, "Parola chiave"},
            {1401, ControlKind::Edit, 60, 7, 80, 14, "", Password},
            {1402, ControlKind::PushButton, 145, 7, 40, 14, "Check", Default},

            {-1, ControlKind::GroupBox, 7, 27, 203, 134, "Importa foto"},
            {-1, ControlKind::Text, 14, 41, 40, 8, "PCMCIA"},
            {1403, ControlKind::Edit, 60, 39, 60, 12, "", ReadOnly},
            {-1, ControlKind::Text, 14, 57, 100, 8, "Non caricare immagini se X <"},
            {1404, ControlKind::Edit, 116, 55, 30, 12, "", ReadOnly},
            {-1, ControlKind::Text, 150, 57, 22, 8, "o Y <"},
            {1405, ControlKind::Edit, 174, 55, 30, 12, "", ReadOnly},
            {1406, ControlKind::CheckBox, 14, 73, 60, 10, "Manuale", Off},
            {-1, ControlKind::Text, 80, 74, 30, 8, "Priorità"},
            {1407, ControlKind::Slider, 112, 71, 92, 14, "", Off},
            {1408, ControlKind::CheckBox, 14, 89, 150, 10, "Usa Unmout Volume", Off},
            {1409, ControlKind::CheckBox, 14, 103, 150, 10, "Elimina bordo bianco", Off},
            {1410, ControlKind::CheckBox, 14, 117, 150, 10, "Seleziona evento in importazione", Off},
            {1411, ControlKind::CheckBox, 14, 131, 150, 10, "Applica stretch", Off},
            {1412, ControlKind::CheckBox, 14, 145, 150, 10, "Card Delete", Off},

            {-1, ControlKind::GroupBox, 7, 167, 203, 48, "Impostazioni di stampa"},
            {-1, ControlKind::Text, 14, 181, 40, 8, "Spooler ID"},
            {1423, ControlKind::Edit, 60, 179, 30, 12, "", ReadOnly},
            {1424, ControlKind::CheckBox, 100, 180, 60, 10, "Lamina", Off},
            {1425, ControlKind::PushButton, 14, 196, 90, 14, "Formati di stampa...", Off},

            {-1, ControlKind::GroupBox, 7, 221, 203, 44, "Esporta foto"},
            {1426, ControlKind::RadioButton, 14, 233, 90, 10, "Dimensione originale", Off},
            {1427, ControlKind::RadioButton, 110, 233, 90, 10, "Dimensione ridotta", Off},
            {1428, ControlKind::CheckBox, 14, 248, 90, 10, "Elaborata", Off},

            {-1, ControlKind::GroupBox, 217, 27, 206, 118, "Archivio"},
            {1413, ControlKind::CheckBox, 224, 41, 130, 10, "Elimina immagini da archivio dopo", Off},
            {1414, ControlKind::Edit, 356, 39, 24, 12, "", ReadOnly},
            {-1, ControlKind::Text, 384, 41, 30, 8, "giorni"},
            {-1, ControlKind::Text, 224, 57, 80, 8, "Esegui BACKUP ogni"},
            {1415, ControlKind::Edit, 306, 55, 40, 12, "", ReadOnly},
            {-1, ControlKind::Text, 350, 57, 20, 8, "sec"},
            {-1, ControlKind::Text, 224, 73, 80, 8, "Intervallo di ricerca"},
            {1416, ControlKind::Edit, 306, 71, 40, 12, "", ReadOnly},
            {-1, ControlKind::Text, 350, 73, 20, 8, "sec"},
            {-1, ControlKind::Text, 224, 89, 75, 8, "Directory Programma"},
            {1417, ControlKind::Edit, 300, 87, 100, 12, "", ReadOnly},
            {1418, ControlKind::PushButton, 402, 87, 16, 12, "...", Off},
            {-1, ControlKind::Text, 224, 105, 75, 8, "Directory Database"},
            {1419, ControlKind::Edit, 300, 103, 100, 12, "", ReadOnly},
            {1420, ControlKind::PushButton, 402, 103, 16, 12, "...", Off},
            {1421, ControlKind::CheckBox, 224, 121, 70, 10, "Usa Server", Off},
            {1422, ControlKind::Edit, 300, 119, 118, 12, "", ReadOnly},

            {-1, ControlKind::GroupBox, 217, 151, 206, 44, "VideoWall"},
            {-1, ControlKind::Text, 224, 165, 70, 8, "VideoWall Remoto"},
            {1429, ControlKind::Edit, 296, 163, 122, 12, "", ReadOnly},
            {1430, ControlKind::CheckBox, 224, 180, 100, 10, "VideoWall Multiplo", Off},

            {-1, ControlKind::GroupBox, 217, 201, 206, 64, "Posta"},
            {-1, ControlKind::Text, 224, 215, 65, 8, "Server di posta"},
            {1431, ControlKind::Edit, 292, 213, 126, 12, "", ReadOnly},
            {-1, ControlKind::Text, 224, 231, 65, 8, "Mittente"},
            {1432, ControlKind::Edit, 292, 229, 126, 12, "", ReadOnly},
            {-1, ControlKind::Text, 224, 247, 65, 8, "Destinatario"},
            {1433, ControlKind::Edit, 292, 245, 126, 12, "", ReadOnly},

            {1434, ControlKind::CheckBox, 7, 274, 80, 10, "Abilita Sicurezza", Off},
            {1435, ControlKind::CheckBox, 92, 274, 130, 10, "Spegimento sistema alla fine", Off},
            {1, ControlKind::PushButton, 310, 270, 50, 16, "Salva", Off},
            {2, ControlKind::PushButton, 367, 270, 50, 16, "Chiudi"},
        }};
    // clang-format on
    return t;
}

} // namespace fp::res
