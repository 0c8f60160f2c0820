#include "resources/templates/TemplateList.h"

namespace fp::res {

// The statistics: the range of days and the frame whose place the statistics view takes. The print button's
// id is ours.
const DialogTemplate& StatisticsTemplate()
{
    // clang-format off
    static const DialogTemplate t{
        1540, "Statistiche", Units::DialogUnits, 320, 250, "MS Sans Serif", 8,
        {
            {-1, ControlKind::Text, 7, 9, 20, 8, "Dal"},
            {1276, ControlKind::DatePicker, 30, 7, 70, 14, ""},
            {-1, ControlKind::Text, 110, 9, 15, 8, "Al"},
            {1277, ControlKind::DatePicker, 128, 7, 70, 14, ""},
            {1, ControlKind::PushButton, 210, 6, 60, 16, "Conferma", Default},
            {1299, ControlKind::Picture, 7, 28, 306, 194, ""},
            {1297, ControlKind::PushButton, 7, 228, 100, 16, "STAMPA STATISTICA"},
        }};
    // clang-format on
    return t;
}

} // namespace fp::res
