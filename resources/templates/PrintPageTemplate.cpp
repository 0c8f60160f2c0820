#include "resources/templates/TemplateList.h"

namespace fp::res {

// The print page over the 1024 x 768 page background: the sheet preview with the strip of sheet templates
// below it; on the right the four print buttons (the page gives them their paper pictures), the copies on
// their panel, the hints, and the page's other buttons.
const DialogTemplate& PrintPageTemplate()
{
    // clang-format off
    static const DialogTemplate t{
        109, "", Units::Pixels, 1024, 768, "DejaVu Sans", 12,
        {
            {1010, ControlKind::ImageDisplay, 8, 8, 660, 560, ""},
            {1028, ControlKind::PictureButton, 8, 580, 40, 120, "\u25C0"},
            {1064, ControlKind::ImageDisplay, 52, 580, 146, 120, ""},
            {1065, ControlKind::ImageDisplay, 202, 580, 146, 120, ""},
            {1066, ControlKind::ImageDisplay, 352, 580, 146, 120, ""},
            {1067, ControlKind::ImageDisplay, 502, 580, 146, 120, ""},
            {1027, ControlKind::PictureButton, 652, 580, 40, 120, "\u25B6"},

            {1219, ControlKind::PictureButton, 688, 8, 160, 80, "STAMPA 1"},
            {1220, ControlKind::PictureButton, 856, 8, 160, 80, "STAMPA 2"},
            {1221, ControlKind::PictureButton, 688, 96, 160, 80, "STAMPA 3"},
            {1222, ControlKind::PictureButton, 856, 96, 160, 80, "STAMPA 4"},

            {1042, ControlKind::BackLitPanel, 688, 192, 328, 120, ""},
            {1140, ControlKind::Label, 696, 198, 236, 30, "Copie"},
            {1137, ControlKind::Label, 696, 230, 236, 74, "1", Bold},
            {1139, ControlKind::PictureButton, 940, 198, 68, 52, "\u25B2"},
            {1138, ControlKind::PictureButton, 940, 254, 68, 52, "\u25BC"},

            {1043, ControlKind::BackLitPanel, 688, 324, 328, 140, ""},
            {1141, ControlKind::Label, 696, 332, 312, 40, "Scegliere il foglio"},
            {1142, ControlKind::Label, 696, 374, 312, 40, "Scegliere le copie"},
            {1143, ControlKind::Label, 696, 416, 312, 40, "Premere il formato di stampa"},

            {1038, ControlKind::PictureButton, 688, 480, 160, 60, "AZZERA"},
            {1040, ControlKind::PictureButton, 856, 480, 160, 60, "SPOOLER"},
            {1228, ControlKind::PictureButton, 688, 548, 160, 60, "MODIFICA"},
            {1044, ControlKind::PictureButton, 856, 548, 160, 60, "RICERCA"},
        }};
    // clang-format on
    return t;
}

} // namespace fp::res
