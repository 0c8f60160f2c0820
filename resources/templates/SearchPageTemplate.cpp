#include "resources/templates/SearchPageIds.h"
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
            {SearchPageIds::Frame, ControlKind::PictureButton, 8, 8, 296, 262, "", FrameOnly},
            {SearchPageIds::FieldsPanel, ControlKind::BackLitPanel, 16, 16, 280, 246, ""},
            {SearchPageIds::FieldLabels[5], ControlKind::Label, 24, 20, 264, 26, "Ricerca", Bold},
            {SearchPageIds::FieldLabels[0], ControlKind::Label, 24, 50, 90, 30, "Rullino"},
            {SearchPageIds::Roll, ControlKind::TextField, 118, 50, 170, 30, ""},
            {SearchPageIds::FieldLabels[1], ControlKind::Label, 24, 88, 90, 30, "Fotografo"},
            {SearchPageIds::Operator, ControlKind::TextField, 118, 88, 170, 30, ""},
            {SearchPageIds::FieldLabels[2], ControlKind::Label, 24, 126, 90, 30, "Dal giorno"},
            {SearchPageIds::FromDate, ControlKind::TextField, 118, 126, 170, 30, ""},
            {SearchPageIds::FieldLabels[3], ControlKind::Label, 24, 164, 90, 30, "Al giorno"},
            {SearchPageIds::ToDate, ControlKind::TextField, 118, 164, 170, 30, ""},
            {SearchPageIds::FieldLabels[4], ControlKind::Label, 24, 202, 90, 30, "Evento"},
            {SearchPageIds::EventCombo, ControlKind::ComboBox, 118, 204, 170, 28, ""},

            {SearchPageIds::KeyDigits[7], ControlKind::PictureButton, 16, 276, 66, 54, "7"},
            {SearchPageIds::KeyDigits[8], ControlKind::PictureButton, 88, 276, 66, 54, "8"},
            {SearchPageIds::KeyDigits[9], ControlKind::PictureButton, 160, 276, 66, 54, "9"},
            {SearchPageIds::KeyBackspace, ControlKind::PictureButton, 232, 276, 66, 54, "\u2190"},
            {SearchPageIds::KeyDigits[4], ControlKind::PictureButton, 16, 336, 66, 54, "4"},
            {SearchPageIds::KeyDigits[5], ControlKind::PictureButton, 88, 336, 66, 54, "5"},
            {SearchPageIds::KeyDigits[6], ControlKind::PictureButton, 160, 336, 66, 54, "6"},
            {SearchPageIds::KeySlash, ControlKind::PictureButton, 232, 336, 66, 54, "/"},
            {SearchPageIds::KeyDigits[1], ControlKind::PictureButton, 16, 396, 66, 54, "1"},
            {SearchPageIds::KeyDigits[2], ControlKind::PictureButton, 88, 396, 66, 54, "2"},
            {SearchPageIds::KeyDigits[3], ControlKind::PictureButton, 160, 396, 66, 54, "3"},
            {SearchPageIds::KeyPrevField, ControlKind::PictureButton, 232, 396, 66, 54, "\u25B2"},
            {SearchPageIds::KeyDigits[0], ControlKind::PictureButton, 16, 456, 66, 54, "0"},
            {SearchPageIds::KeyCaretLeft, ControlKind::PictureButton, 88, 456, 66, 54, "\u25C0"},
            {SearchPageIds::KeyCaretRight, ControlKind::PictureButton, 160, 456, 66, 54, "\u25B6"},
            {SearchPageIds::KeyNextField, ControlKind::PictureButton, 232, 456, 66, 54, "\u25BC"},
            {SearchPageIds::Search, ControlKind::PictureButton, 16, 518, 138, 54, "CERCA"},
            {SearchPageIds::Clear, ControlKind::PictureButton, 160, 518, 138, 54, "PULISCI"},
            {SearchPageIds::Preview, ControlKind::ImageDisplay, 16, 580, 282, 180, ""},

            {SearchPageIds::Thumbs4[0], ControlKind::ImageDisplay, 312, 8, 348, 272, ""},
            {SearchPageIds::Thumbs4[1], ControlKind::ImageDisplay, 668, 8, 348, 272, ""},
            {SearchPageIds::Thumbs4[2], ControlKind::ImageDisplay, 312, 288, 348, 272, ""},
            {SearchPageIds::Thumbs4[3], ControlKind::ImageDisplay, 668, 288, 348, 272, ""},
            {SearchPageIds::Thumbs9[0], ControlKind::ImageDisplay, 312, 8, 229, 178, ""},
            {SearchPageIds::Thumbs9[1], ControlKind::ImageDisplay, 549, 8, 229, 178, ""},
            {SearchPageIds::Thumbs9[2], ControlKind::ImageDisplay, 786, 8, 229, 178, ""},
            {SearchPageIds::Thumbs9[3], ControlKind::ImageDisplay, 312, 194, 229, 178, ""},
            {SearchPageIds::Thumbs9[4], ControlKind::ImageDisplay, 549, 194, 229, 178, ""},
            {SearchPageIds::Thumbs9[5], ControlKind::ImageDisplay, 786, 194, 229, 178, ""},
            {SearchPageIds::Thumbs9[6], ControlKind::ImageDisplay, 312, 380, 229, 178, ""},
            {SearchPageIds::Thumbs9[7], ControlKind::ImageDisplay, 549, 380, 229, 178, ""},
            {SearchPageIds::Thumbs9[8], ControlKind::ImageDisplay, 786, 380, 229, 178, ""},

            {SearchPageIds::StripBack, ControlKind::PictureButton, 312, 568, 40, 90, "\u25C0"},
            {SearchPageIds::Strip[0], ControlKind::ImageDisplay, 356, 568, 116, 90, ""},
            {SearchPageIds::Strip[1], ControlKind::ImageDisplay, 476, 568, 116, 90, ""},
            {SearchPageIds::Strip[2], ControlKind::ImageDisplay, 596, 568, 116, 90, ""},
            {SearchPageIds::Strip[3], ControlKind::ImageDisplay, 716, 568, 116, 90, ""},
            {SearchPageIds::StripForward, ControlKind::PictureButton, 836, 568, 40, 90, "\u25B6"},
            {SearchPageIds::CountersPanel, ControlKind::BackLitPanel, 884, 568, 132, 90, ""},
            {SearchPageIds::CounterLabels[0], ControlKind::Label, 888, 571, 124, 20, "Pagina"},
            {SearchPageIds::PageLabel, ControlKind::Label, 888, 591, 124, 20, ""},
            {SearchPageIds::CounterLabels[1], ControlKind::Label, 888, 613, 124, 20, "Selezionate"},
            {SearchPageIds::SelectedLabel, ControlKind::Label, 888, 633, 124, 20, ""},

            {SearchPageIds::PageBack, ControlKind::PictureButton, 312, 666, 84, 44, "\u25C0 PAG."},
            {SearchPageIds::PageForward, ControlKind::PictureButton, 400, 666, 84, 44, "PAG. \u25B6"},
            {SearchPageIds::SelectAll, ControlKind::PictureButton, 488, 666, 84, 44, "TUTTE"},
            {SearchPageIds::DeselectAll, ControlKind::PictureButton, 576, 666, 84, 44, "NESSUNA"},
            {SearchPageIds::Delete, ControlKind::PictureButton, 664, 666, 84, 44, "ELIMINA"},
            {SearchPageIds::ResetLayouts, ControlKind::PictureButton, 752, 666, 84, 44, "AZZERA"},
            {SearchPageIds::IndexPrint, ControlKind::PictureButton, 840, 666, 84, 44, "INDEX"},
            {SearchPageIds::Export, ControlKind::PictureButton, 928, 666, 84, 44, "ESPORTA"},
            {SearchPageIds::ImportFloppy, ControlKind::PictureButton, 312, 716, 84, 44, "FLOPPY"},
            {SearchPageIds::ImportTwain, ControlKind::PictureButton, 400, 716, 84, 44, "TWAIN"},
            {SearchPageIds::Spooler, ControlKind::PictureButton, 488, 716, 84, 44, "SPOOLER"},
            {SearchPageIds::Options, ControlKind::PictureButton, 576, 716, 84, 44, "OPZIONI"},
            {SearchPageIds::Shutdown, ControlKind::PictureButton, 664, 716, 84, 44, "SPEGNI"},
            {SearchPageIds::Edit, ControlKind::PictureButton, 752, 716, 130, 44, "MODIFICA"},
            {SearchPageIds::Print, ControlKind::PictureButton, 886, 716, 130, 44, "STAMPA"},

            {SearchPageIds::WallSearch[0], ControlKind::PushButton, 0, 0, 20, 20, "&1", Hidden},
            {SearchPageIds::WallSearch[1], ControlKind::PushButton, 0, 0, 20, 20, "&2", Hidden},
            {SearchPageIds::WallSearch[2], ControlKind::PushButton, 0, 0, 20, 20, "&3", Hidden},
            {SearchPageIds::WallSearch[3], ControlKind::PushButton, 0, 0, 20, 20, "&4", Hidden},
            {SearchPageIds::WallSearch[4], ControlKind::PushButton, 0, 0, 20, 20, "&5", Hidden},
            {SearchPageIds::WallSearch[5], ControlKind::PushButton, 0, 0, 20, 20, "&6", Hidden},
            {SearchPageIds::WallSearch[6], ControlKind::PushButton, 0, 0, 20, 20, "&7", Hidden},
            {SearchPageIds::WallSearch[7], ControlKind::PushButton, 0, 0, 20, 20, "&8", Hidden},
        }};
    // clang-format on
    return t;
}

} // namespace fp::res
