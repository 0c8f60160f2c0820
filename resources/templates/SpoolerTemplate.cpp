#include "resources/templates/TemplateList.h"

namespace fp::res {

// The spooler window. The three hidden markers end where the window ends in its three sizes: the message
// alone, the message with the queue, and with the printers as well.
const DialogTemplate& SpoolerTemplate()
{
    // clang-format off
    static const DialogTemplate t{
        191, "Spooler", Units::DialogUnits, 313, 350, "MS Sans Serif", 8,
        {
            {1, ControlKind::PushButton, 256, 7, 50, 14, "Chiudi"},
            {2, ControlKind::PushButton, 256, 23, 50, 14, "Annulla"},
            {1209, ControlKind::Edit, 7, 7, 243, 51, "", MultiLine | ReadOnly},
            {1000, ControlKind::CheckButton, 256, 43, 50, 14, "Dettagli"},
            {1210, ControlKind::ListView, 7, 68, 221, 155, ""},
            {1218, ControlKind::ImageDisplay, 233, 97, 73, 67, ""},
            {-1, ControlKind::Text, 274, 66, 32, 9, "Stampanti"},
            {1166, ControlKind::Edit, 279, 79, 27, 12, "", ReadOnly | Centred},
            {1295, ControlKind::CheckButton, 233, 79, 28, 12, "Info"},
            {1213, ControlKind::PushButton, 256, 170, 50, 14, "Priorità"},
            {1211, ControlKind::PushButton, 256, 190, 50, 14, "Pausa"},
            {1070, ControlKind::PushButton, 256, 209, 50, 14, "Elimina"},
            {1212, ControlKind::ListView, 7, 236, 299, 107, ""},
            {1216, ControlKind::Marker, 0, 0, 313, 63, ""},
            {1217, ControlKind::Marker, 0, 0, 313, 231, ""},
            {1219, ControlKind::Marker, 0, 0, 313, 350, ""},
        }};
    // clang-format on
    return t;
}

} // namespace fp::res
