#include "resources/templates/TemplateList.h"

namespace fp::res {

// The report: the range of days, the three lists of totals, the four grand totals and the report's two ways
// out. The totals' captions and the ids of the two report buttons are ours.
const DialogTemplate& ReportTemplate()
{
    // clang-format off
    static const DialogTemplate t{
        185, "Report", Units::DialogUnits, 440, 256, "MS Sans Serif", 8,
        {
            {-1, ControlKind::Text, 7, 9, 20, 8, "Dal"},
            {1276, ControlKind::DatePicker, 30, 7, 70, 14, ""},
            {-1, ControlKind::Text, 110, 9, 15, 8, "Al"},
            {1277, ControlKind::DatePicker, 128, 7, 70, 14, ""},
            {1, ControlKind::PushButton, 210, 6, 60, 16, "Conferma", Default},
            {1198, ControlKind::ListView, 7, 28, 285, 170, ""},
            {1199, ControlKind::ListView, 300, 28, 133, 100, ""},
            {1204, ControlKind::ListView, 300, 134, 133, 64, ""},
            {-1, ControlKind::Text, 7, 208, 40, 8, "Scatti:"},
            {1200, ControlKind::Text, 50, 208, 50, 8, ""},
            {-1, ControlKind::Text, 110, 208, 40, 8, "Stampe:"},
            {1201, ControlKind::Text, 153, 208, 50, 8, ""},
            {-1, ControlKind::Text, 210, 208, 45, 8, "Esportate:"},
            {1202, ControlKind::Text, 258, 208, 40, 8, ""},
            {-1, ControlKind::Text, 305, 208, 35, 8, "E-mail:"},
            {1203, ControlKind::Text, 343, 208, 40, 8, ""},
            {1205, ControlKind::PushButton, 7, 232, 90, 16, "ESPORTA REPORT"},
            {1206, ControlKind::PushButton, 102, 232, 90, 16, "INVIA REPORT"},
        }};
    // clang-format on
    return t;
}

} // namespace fp::res
