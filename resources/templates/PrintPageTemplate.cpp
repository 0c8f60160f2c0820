#include "resources/templates/PrintPageIds.h"
#include "resources/templates/TemplateList.h"

namespace fp::res {

// The print page over the 1024 x 768 page background: the sheet preview with the strip of sheet templates
// below it; on the right the four print buttons (the page gives them their paper pictures), the copies on
// their panel, the hints, and the page's other buttons.
const DialogTemplate& PrintPageTemplate()
{
    using namespace PrintPageIds;
    // clang-format off
    static const DialogTemplate t{
        Template, "", Units::Pixels, 1024, 768, "DejaVu Sans", 12,
        {
            {Preview, ControlKind::ImageDisplay, 8, 8, 660, 560, ""},
            {LayoutsBack, ControlKind::PictureButton, 8, 580, 40, 120, "\u25C0"},
            {LayoutButtons[0], ControlKind::ImageDisplay, 52, 580, 146, 120, ""},
            {LayoutButtons[1], ControlKind::ImageDisplay, 202, 580, 146, 120, ""},
            {LayoutButtons[2], ControlKind::ImageDisplay, 352, 580, 146, 120, ""},
            {LayoutButtons[3], ControlKind::ImageDisplay, 502, 580, 146, 120, ""},
            {LayoutsForward, ControlKind::PictureButton, 652, 580, 40, 120, "\u25B6"},

            {PrintButtons[0], ControlKind::PictureButton, 688, 8, 160, 80, "STAMPA 1"},
            {PrintButtons[1], ControlKind::PictureButton, 856, 8, 160, 80, "STAMPA 2"},
            {PrintButtons[2], ControlKind::PictureButton, 688, 96, 160, 80, "STAMPA 3"},
            {PrintButtons[3], ControlKind::PictureButton, 856, 96, 160, 80, "STAMPA 4"},

            {CopiesPanel, ControlKind::BackLitPanel, 688, 192, 328, 120, ""},
            {CopiesTitle, ControlKind::Label, 696, 198, 236, 30, "Copie"},
            {Copies, ControlKind::Label, 696, 230, 236, 74, "1", Bold},
            {CopiesUp, ControlKind::PictureButton, 940, 198, 68, 52, "\u25B2"},
            {CopiesDown, ControlKind::PictureButton, 940, 254, 68, 52, "\u25BC"},

            {InfoPanel, ControlKind::BackLitPanel, 688, 324, 328, 140, ""},
            {InfoLabels[0], ControlKind::Label, 696, 332, 312, 40, "Scegliere il foglio"},
            {InfoLabels[1], ControlKind::Label, 696, 374, 312, 40, "Scegliere le copie"},
            {InfoLabels[2], ControlKind::Label, 696, 416, 312, 40, "Premere il formato di stampa"},

            {Reset, ControlKind::PictureButton, 688, 480, 160, 60, "AZZERA"},
            {Spooler, ControlKind::PictureButton, 856, 480, 160, 60, "SPOOLER"},
            {Edit, ControlKind::PictureButton, 688, 548, 160, 60, "MODIFICA"},
            {Search, ControlKind::PictureButton, 856, 548, 160, 60, "RICERCA"},
        }};
    // clang-format on
    return t;
}

} // namespace fp::res
