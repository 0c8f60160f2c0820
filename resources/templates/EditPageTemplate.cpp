#include "resources/templates/EditPageIds.h"
#include "resources/templates/TemplateList.h"

namespace fp::res {

// The edit page over the 1024 x 768 page background. Left: the picture, the category name on its panel, the
// strip with its category and scroll buttons, the six mode buttons and the page buttons. Right: the position
// pad (the diagonals around the arrows, the orientation swap in the middle), zoom and rotation, the colour
// steppers and presets, the caption with its alignment, font and style, and the colour picker with its
// steppers.
const DialogTemplate& EditPageTemplate()
{
    // clang-format off
    static const DialogTemplate t{
        131, "", Units::Pixels, 1024, 768, "DejaVu Sans", 12,
        {
            {edit_page::kDecorationPicture, ControlKind::PictureButton, 4, 4, 608, 458, "", FrameOnly},
            {edit_page::kDecorationSteppers, ControlKind::PictureButton, 654, 494, 366, 130, "", FrameOnly},
            {edit_page::kPicture, ControlKind::ImageDisplay, 8, 8, 600, 450, ""},
            {edit_page::kPanel, ControlKind::BackLitPanel, 8, 466, 600, 36, ""},
            {edit_page::kCategoryLabel, ControlKind::Label, 8, 466, 600, 36, "", Bold},
            {edit_page::kStripBack, ControlKind::PictureButton, 8, 510, 40, 100, "\u25C0"},
            {edit_page::kStripFirst, ControlKind::ImageDisplay, 52, 510, 134, 100, ""},
            {edit_page::kStripFirst + 1, ControlKind::ImageDisplay, 190, 510, 134, 100, ""},
            {edit_page::kStripFirst + 2, ControlKind::ImageDisplay, 328, 510, 134, 100, ""},
            {edit_page::kStripFirst + 3, ControlKind::ImageDisplay, 466, 510, 134, 100, ""},
            {edit_page::kStripForward, ControlKind::PictureButton, 604, 510, 40, 100, "\u25B6"},
            {edit_page::kCategoryPrev, ControlKind::PictureButton, 8, 618, 140, 44, "\u25C0 CATEGORIA"},
            {edit_page::kCategoryNext, ControlKind::PictureButton, 156, 618, 140, 44, "CATEGORIA \u25B6"},
            {edit_page::kButtonLayouts, ControlKind::PictureButton, 8, 670, 96, 44, "LAYOUT"},
            {edit_page::kButtonFrames, ControlKind::PictureButton, 108, 670, 96, 44, "CORNICI"},
            {edit_page::kButtonBackgrounds, ControlKind::PictureButton, 208, 670, 96, 44, "SFONDI"},
            {edit_page::kButtonCrop, ControlKind::PictureButton, 308, 670, 96, 44, "TAGLIO"},
            {edit_page::kButtonIcons, ControlKind::PictureButton, 408, 670, 96, 44, "ICONE"},
            {edit_page::kButtonTexts, ControlKind::PictureButton, 508, 670, 96, 44, "TESTI"},
            {edit_page::kBack, ControlKind::PictureButton, 8, 720, 140, 44, "RICERCA"},
            {edit_page::kNext, ControlKind::PictureButton, 156, 720, 140, 44, "STAMPA"},
            {edit_page::kSaveAll, ControlKind::PictureButton, 304, 720, 170, 44, "APPLICA A TUTTE"},

            {edit_page::kDiagonalDownUp, ControlKind::PictureButton, 660, 8, 56, 48, "\u2196"},
            {edit_page::kPosYUp, ControlKind::PictureButton, 720, 8, 56, 48, "\u25B2"},
            {edit_page::kDiagonalUpUp, ControlKind::PictureButton, 780, 8, 56, 48, "\u2197"},
            {edit_page::kPosXDown, ControlKind::PictureButton, 660, 60, 56, 48, "\u25C0"},
            {edit_page::kSwapOrientation, ControlKind::PictureButton, 720, 60, 56, 48, "\u21C4"},
            {edit_page::kPosXUp, ControlKind::PictureButton, 780, 60, 56, 48, "\u25B6"},
            {edit_page::kDiagonalDownDown, ControlKind::PictureButton, 660, 112, 56, 48, "\u2199"},
            {edit_page::kPosYDown, ControlKind::PictureButton, 720, 112, 56, 48, "\u25BC"},
            {edit_page::kDiagonalUpDown, ControlKind::PictureButton, 780, 112, 56, 48, "\u2198"},
            {edit_page::kZoomUp, ControlKind::PictureButton, 852, 8, 76, 48, "ZOOM +"},
            {edit_page::kZoomDown, ControlKind::PictureButton, 932, 8, 76, 48, "ZOOM \u2212"},
            {edit_page::kRotationUp, ControlKind::PictureButton, 852, 60, 76, 48, "\u21BB"},
            {edit_page::kRotationDown, ControlKind::PictureButton, 932, 60, 76, 48, "\u21BA"},
            {edit_page::kApplyDefault, ControlKind::PictureButton, 852, 112, 76, 48, "DEFAULT"},
            {edit_page::kClearLayer, ControlKind::PictureButton, 932, 112, 76, 48, "CANCELLA"},

            {edit_page::kRedUp, ControlKind::PictureButton, 660, 172, 56, 44, "R+"},
            {edit_page::kRedDown, ControlKind::PictureButton, 660, 220, 56, 44, "R\u2212"},
            {edit_page::kGreenUp, ControlKind::PictureButton, 720, 172, 56, 44, "G+"},
            {edit_page::kGreenDown, ControlKind::PictureButton, 720, 220, 56, 44, "G\u2212"},
            {edit_page::kBlueUp, ControlKind::PictureButton, 780, 172, 56, 44, "B+"},
            {edit_page::kBlueDown, ControlKind::PictureButton, 780, 220, 56, 44, "B\u2212"},
            {edit_page::kContrastUp, ControlKind::PictureButton, 840, 172, 56, 44, "C+"},
            {edit_page::kContrastDown, ControlKind::PictureButton, 840, 220, 56, 44, "C\u2212"},
            {edit_page::kBrightnessUp, ControlKind::PictureButton, 900, 172, 56, 44, "L+"},
            {edit_page::kBrightnessDown, ControlKind::PictureButton, 900, 220, 56, 44, "L\u2212"},
            {edit_page::kSaturationUp, ControlKind::PictureButton, 960, 172, 56, 44, "S+"},
            {edit_page::kSaturationDown, ControlKind::PictureButton, 960, 220, 56, 44, "S\u2212"},
            {edit_page::kAntique, ControlKind::PictureButton, 660, 272, 116, 40, "ANTICO"},
            {edit_page::kGray, ControlKind::PictureButton, 780, 272, 116, 40, "GRIGIO"},
            {edit_page::kColorsToZero, ControlKind::PictureButton, 900, 272, 116, 40, "COLORI 0"},

            {edit_page::kCaption, ControlKind::Edit, 660, 320, 356, 80, "", MultiLine | WantReturn},
            {edit_page::kAlignLeft, ControlKind::PictureButton, 660, 408, 56, 40, "SX"},
            {edit_page::kAlignCentre, ControlKind::PictureButton, 720, 408, 56, 40, "C"},
            {edit_page::kAlignRight, ControlKind::PictureButton, 780, 408, 56, 40, "DX"},
            {edit_page::kFontUp, ControlKind::PictureButton, 840, 408, 86, 40, "FONT +"},
            {edit_page::kFontDown, ControlKind::PictureButton, 930, 408, 86, 40, "FONT \u2212"},
            {edit_page::kFontStyleUp, ControlKind::PictureButton, 840, 452, 86, 40, "STILE +"},
            {edit_page::kFontStyleDown, ControlKind::PictureButton, 930, 452, 86, 40, "STILE \u2212"},

            {edit_page::kPicker, ControlKind::ColorPicker, 660, 500, 276, 120, ""},
            {edit_page::kPicker1Up, ControlKind::PictureButton, 940, 500, 36, 58, "\u25B2"},
            {edit_page::kPicker1Down, ControlKind::PictureButton, 940, 562, 36, 58, "\u25BC"},
            {edit_page::kPicker2Up, ControlKind::PictureButton, 980, 500, 36, 58, "\u25B2"},
            {edit_page::kPicker2Down, ControlKind::PictureButton, 980, 562, 36, 58, "\u25BC"},
        }};
    // clang-format on
    return t;
}

} // namespace fp::res
