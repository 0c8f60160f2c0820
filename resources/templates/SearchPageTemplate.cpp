#include "resources/templates/TemplateList.h"

namespace fp::res {

// The search page over the 1024 x 768 page background. Left: the search fields on their panel inside a frame,
// the keypad, search and clear, the slide-show preview. Right: the thumbnails (both sets on the same area;
// the page shows one of them), the selection strip with the counters, and two rows of page and station
// buttons. The hidden push buttons carry the mnemonics of the video-wall searches.
const DialogTemplate& SearchPageTemplate()
{
    // clang-format off
    static const DialogTemplate t{
        138, "", Units::Pixels, 1024, 768, "DejaVu Sans", 12,
        {
            {1009, ControlKind::PictureButton, 8, 8, 296, 262, "", FrameOnly},
            {1227, ControlKind::BackLitPanel, 16, 16, 280, 246, ""},
            {1052, ControlKind::Label, 24, 20, 264, 26, "Ricerca", Bold},
            {1057, ControlKind::Label, 24, 50, 90, 30, "Rullino"},
            {1044, ControlKind::TextField, 118, 50, 170, 30, ""},
            {1043, ControlKind::Label, 24, 88, 90, 30, "Fotografo"},
            {1046, ControlKind::TextField, 118, 88, 170, 30, ""},
            {1045, ControlKind::Label, 24, 126, 90, 30, "Dal giorno"},
            {1048, ControlKind::TextField, 118, 126, 170, 30, ""},
            {1047, ControlKind::Label, 24, 164, 90, 30, "Al giorno"},
            {1050, ControlKind::TextField, 118, 164, 170, 30, ""},
            {1049, ControlKind::Label, 24, 202, 90, 30, "Evento"},
            {1225, ControlKind::ComboBox, 118, 204, 170, 28, ""},

            {1016, ControlKind::PictureButton, 16, 276, 66, 54, "7"},
            {1021, ControlKind::PictureButton, 88, 276, 66, 54, "8"},
            {1019, ControlKind::PictureButton, 160, 276, 66, 54, "9"},
            {1013, ControlKind::PictureButton, 232, 276, 66, 54, "\u2190"},
            {1011, ControlKind::PictureButton, 16, 336, 66, 54, "4"},
            {1018, ControlKind::PictureButton, 88, 336, 66, 54, "5"},
            {1015, ControlKind::PictureButton, 160, 336, 66, 54, "6"},
            {1054, ControlKind::PictureButton, 232, 336, 66, 54, "/"},
            {1017, ControlKind::PictureButton, 16, 396, 66, 54, "1"},
            {1007, ControlKind::PictureButton, 88, 396, 66, 54, "2"},
            {1008, ControlKind::PictureButton, 160, 396, 66, 54, "3"},
            {1006, ControlKind::PictureButton, 232, 396, 66, 54, "\u25B2"},
            {1005, ControlKind::PictureButton, 16, 456, 66, 54, "0"},
            {1010, ControlKind::PictureButton, 88, 456, 66, 54, "\u25C0"},
            {1012, ControlKind::PictureButton, 160, 456, 66, 54, "\u25B6"},
            {1004, ControlKind::PictureButton, 232, 456, 66, 54, "\u25BC"},
            {1042, ControlKind::PictureButton, 16, 518, 138, 54, "CERCA"},
            {1038, ControlKind::PictureButton, 160, 518, 138, 54, "PULISCI"},
            {1191, ControlKind::ImageDisplay, 16, 580, 282, 180, ""},

            {1068, ControlKind::ImageDisplay, 312, 8, 348, 272, ""},
            {1069, ControlKind::ImageDisplay, 668, 8, 348, 272, ""},
            {1070, ControlKind::ImageDisplay, 312, 288, 348, 272, ""},
            {1071, ControlKind::ImageDisplay, 668, 288, 348, 272, ""},
            {1220, ControlKind::ImageDisplay, 312, 8, 229, 178, ""},
            {1221, ControlKind::ImageDisplay, 549, 8, 229, 178, ""},
            {1222, ControlKind::ImageDisplay, 786, 8, 229, 178, ""},
            {1223, ControlKind::ImageDisplay, 312, 194, 229, 178, ""},
            {1072, ControlKind::ImageDisplay, 549, 194, 229, 178, ""},
            {1073, ControlKind::ImageDisplay, 786, 194, 229, 178, ""},
            {1074, ControlKind::ImageDisplay, 312, 380, 229, 178, ""},
            {1075, ControlKind::ImageDisplay, 549, 380, 229, 178, ""},
            {1076, ControlKind::ImageDisplay, 786, 380, 229, 178, ""},

            {1031, ControlKind::PictureButton, 312, 568, 40, 90, "\u25C0"},
            {1064, ControlKind::ImageDisplay, 356, 568, 116, 90, ""},
            {1065, ControlKind::ImageDisplay, 476, 568, 116, 90, ""},
            {1066, ControlKind::ImageDisplay, 596, 568, 116, 90, ""},
            {1067, ControlKind::ImageDisplay, 716, 568, 116, 90, ""},
            {1032, ControlKind::PictureButton, 836, 568, 40, 90, "\u25B6"},
            {1051, ControlKind::BackLitPanel, 884, 568, 132, 90, ""},
            {1059, ControlKind::Label, 888, 571, 124, 20, "Pagina"},
            {1060, ControlKind::Label, 888, 591, 124, 20, ""},
            {1056, ControlKind::Label, 888, 613, 124, 20, "Selezionate"},
            {1058, ControlKind::Label, 888, 633, 124, 20, ""},

            {1033, ControlKind::PictureButton, 312, 666, 84, 44, "\u25C0 PAG."},
            {1034, ControlKind::PictureButton, 400, 666, 84, 44, "PAG. \u25B6"},
            {1226, ControlKind::PictureButton, 488, 666, 84, 44, "TUTTE"},
            {1224, ControlKind::PictureButton, 576, 666, 84, 44, "NESSUNA"},
            {1077, ControlKind::PictureButton, 664, 666, 84, 44, "ELIMINA"},
            {1023, ControlKind::PictureButton, 752, 666, 84, 44, "AZZERA"},
            {1022, ControlKind::PictureButton, 840, 666, 84, 44, "INDEX"},
            {1003, ControlKind::PictureButton, 928, 666, 84, 44, "ESPORTA"},
            {1039, ControlKind::PictureButton, 312, 716, 84, 44, "FLOPPY"},
            {1041, ControlKind::PictureButton, 400, 716, 84, 44, "TWAIN"},
            {1040, ControlKind::PictureButton, 488, 716, 84, 44, "SPOOLER"},
            {1002, ControlKind::PictureButton, 576, 716, 84, 44, "OPZIONI"},
            {1001, ControlKind::PictureButton, 664, 716, 84, 44, "SPEGNI"},
            {1228, ControlKind::PictureButton, 752, 716, 130, 44, "MODIFICA"},
            {1053, ControlKind::PictureButton, 886, 716, 130, 44, "STAMPA"},

            {1287, ControlKind::PushButton, 0, 0, 20, 20, "&1", Hidden},
            {1288, ControlKind::PushButton, 0, 0, 20, 20, "&2", Hidden},
            {1289, ControlKind::PushButton, 0, 0, 20, 20, "&3", Hidden},
            {1290, ControlKind::PushButton, 0, 0, 20, 20, "&4", Hidden},
            {1291, ControlKind::PushButton, 0, 0, 20, 20, "&5", Hidden},
            {1292, ControlKind::PushButton, 0, 0, 20, 20, "&6", Hidden},
            {1293, ControlKind::PushButton, 0, 0, 20, 20, "&7", Hidden},
            {1295, ControlKind::PushButton, 0, 0, 20, 20, "&8", Hidden},
        }};
    // clang-format on
    return t;
}

} // namespace fp::res
