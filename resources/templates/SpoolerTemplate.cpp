#include "resources/templates/SpoolerIds.h"
#include "resources/templates/TemplateList.h"

namespace fp::res {

// The spooler window. The three hidden markers end where the window ends in its three sizes: the message
// alone, the message with the queue, and with the printers as well.
const DialogTemplate& SpoolerTemplate()
{
    // clang-format off
    static const DialogTemplate t{
        SpoolerIds::TemplateId, "Spooler", Units::DialogUnits, 313, 350, "MS Sans Serif", 8,
        {
            {1, ControlKind::PushButton, 256, 7, 50, 14, "Chiudi"},
            {2, ControlKind::PushButton, 256, 23, 50, 14, "Annulla"},
            {SpoolerIds::TextId, ControlKind::Edit, 7, 7, 243, 51, "", MultiLine | ReadOnly},
            {SpoolerIds::DetailsId, ControlKind::CheckButton, 256, 43, 50, 14, "Dettagli"},
            {SpoolerIds::JobsId, ControlKind::ListView, 7, 68, 221, 155, ""},
            {SpoolerIds::PreviewId, ControlKind::ImageDisplay, 233, 97, 73, 67, ""},
            {-1, ControlKind::Text, 274, 66, 32, 9, "Stampanti"},
            {SpoolerIds::PrinterCountId, ControlKind::Edit, 279, 79, 27, 12, "", ReadOnly | Centred},
            {SpoolerIds::InfoId, ControlKind::CheckButton, 233, 79, 28, 12, "Info"},
            {SpoolerIds::PriorityId, ControlKind::PushButton, 256, 170, 50, 14, "Priorità"},
            {SpoolerIds::PauseId, ControlKind::PushButton, 256, 190, 50, 14, "Pausa"},
            {SpoolerIds::DeleteId, ControlKind::PushButton, 256, 209, 50, 14, "Elimina"},
            {SpoolerIds::PrintersId, ControlKind::ListView, 7, 236, 299, 107, ""},
            {SpoolerIds::MarkerMessage, ControlKind::Marker, 0, 0, 313, 63, ""},
            {SpoolerIds::MarkerQueue, ControlKind::Marker, 0, 0, 313, 231, ""},
            {SpoolerIds::MarkerPrinters, ControlKind::Marker, 0, 0, 313, 350, ""},
        }};
    // clang-format on
    return t;
}

} // namespace fp::res
