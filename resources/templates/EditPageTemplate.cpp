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
            {1009, ControlKind::PictureButton, 4, 4, 608, 458, "", FrameOnly},
            {1245, ControlKind::PictureButton, 654, 494, 366, 130, "", FrameOnly},
            {1010, ControlKind::ImageDisplay, 8, 8, 600, 450, ""},
            {1042, ControlKind::BackLitPanel, 8, 466, 600, 36, ""},
            {1062, ControlKind::Label, 8, 466, 600, 36, "", Bold},
            {1028, ControlKind::PictureButton, 8, 510, 40, 100, "\u25C0"},
            {1064, ControlKind::ImageDisplay, 52, 510, 134, 100, ""},
            {1065, ControlKind::ImageDisplay, 190, 510, 134, 100, ""},
            {1066, ControlKind::ImageDisplay, 328, 510, 134, 100, ""},
            {1067, ControlKind::ImageDisplay, 466, 510, 134, 100, ""},
            {1027, ControlKind::PictureButton, 604, 510, 40, 100, "\u25B6"},
            {1026, ControlKind::PictureButton, 8, 618, 140, 44, "\u25C0 CATEGORIA"},
            {1029, ControlKind::PictureButton, 156, 618, 140, 44, "CATEGORIA \u25B6"},
            {1043, ControlKind::PictureButton, 8, 670, 96, 44, "LAYOUT"},
            {1044, ControlKind::PictureButton, 108, 670, 96, 44, "CORNICI"},
            {1084, ControlKind::PictureButton, 208, 670, 96, 44, "SFONDI"},
            {1085, ControlKind::PictureButton, 308, 670, 96, 44, "TAGLIO"},
            {1087, ControlKind::PictureButton, 408, 670, 96, 44, "ICONE"},
            {1226, ControlKind::PictureButton, 508, 670, 96, 44, "TESTI"},
            {1001, ControlKind::PictureButton, 8, 720, 140, 44, "RICERCA"},
            {1038, ControlKind::PictureButton, 156, 720, 140, 44, "STAMPA"},
            {1240, ControlKind::PictureButton, 304, 720, 170, 44, "APPLICA A TUTTE"},

            {1063, ControlKind::PictureButton, 660, 8, 56, 48, "\u2196"},
            {1037, ControlKind::PictureButton, 720, 8, 56, 48, "\u25B2"},
            {1068, ControlKind::PictureButton, 780, 8, 56, 48, "\u2197"},
            {1036, ControlKind::PictureButton, 660, 60, 56, 48, "\u25C0"},
            {1033, ControlKind::PictureButton, 720, 60, 56, 48, "\u21C4"},
            {1035, ControlKind::PictureButton, 780, 60, 56, 48, "\u25B6"},
            {1069, ControlKind::PictureButton, 660, 112, 56, 48, "\u2199"},
            {1030, ControlKind::PictureButton, 720, 112, 56, 48, "\u25BC"},
            {1071, ControlKind::PictureButton, 780, 112, 56, 48, "\u2198"},
            {1034, ControlKind::PictureButton, 852, 8, 76, 48, "ZOOM +"},
            {1031, ControlKind::PictureButton, 932, 8, 76, 48, "ZOOM \u2212"},
            {1032, ControlKind::PictureButton, 852, 60, 76, 48, "\u21BB"},
            {1083, ControlKind::PictureButton, 932, 60, 76, 48, "\u21BA"},
            {1023, ControlKind::PictureButton, 852, 112, 76, 48, "DEFAULT"},
            {1070, ControlKind::PictureButton, 932, 112, 76, 48, "CANCELLA"},

            {1053, ControlKind::PictureButton, 660, 172, 56, 44, "R+"},
            {1052, ControlKind::PictureButton, 660, 220, 56, 44, "R\u2212"},
            {1051, ControlKind::PictureButton, 720, 172, 56, 44, "G+"},
            {1039, ControlKind::PictureButton, 720, 220, 56, 44, "G\u2212"},
            {1050, ControlKind::PictureButton, 780, 172, 56, 44, "B+"},
            {1049, ControlKind::PictureButton, 780, 220, 56, 44, "B\u2212"},
            {1048, ControlKind::PictureButton, 840, 172, 56, 44, "C+"},
            {1056, ControlKind::PictureButton, 840, 220, 56, 44, "C\u2212"},
            {1055, ControlKind::PictureButton, 900, 172, 56, 44, "L+"},
            {1054, ControlKind::PictureButton, 900, 220, 56, 44, "L\u2212"},
            {1061, ControlKind::PictureButton, 960, 172, 56, 44, "S+"},
            {1060, ControlKind::PictureButton, 960, 220, 56, 44, "S\u2212"},
            {1059, ControlKind::PictureButton, 660, 272, 116, 40, "ANTICO"},
            {1057, ControlKind::PictureButton, 780, 272, 116, 40, "GRIGIO"},
            {1058, ControlKind::PictureButton, 900, 272, 116, 40, "COLORI 0"},

            {1167, ControlKind::Edit, 660, 320, 356, 80, "", MultiLine | WantReturn},
            {1089, ControlKind::PictureButton, 660, 408, 56, 40, "SX"},
            {1119, ControlKind::PictureButton, 720, 408, 56, 40, "C"},
            {1090, ControlKind::PictureButton, 780, 408, 56, 40, "DX"},
            {1045, ControlKind::PictureButton, 840, 408, 86, 40, "FONT +"},
            {1041, ControlKind::PictureButton, 930, 408, 86, 40, "FONT \u2212"},
            {1040, ControlKind::PictureButton, 840, 452, 86, 40, "STILE +"},
            {1012, ControlKind::PictureButton, 930, 452, 86, 40, "STILE \u2212"},

            {1156, ControlKind::ColorPicker, 660, 500, 276, 120, ""},
            {1158, ControlKind::PictureButton, 940, 500, 36, 58, "\u25B2"},
            {1157, ControlKind::PictureButton, 940, 562, 36, 58, "\u25BC"},
            {1047, ControlKind::PictureButton, 980, 500, 36, 58, "\u25B2"},
            {1046, ControlKind::PictureButton, 980, 562, 36, 58, "\u25BC"},
        }};
    // clang-format on
    return t;
}

} // namespace fp::res
