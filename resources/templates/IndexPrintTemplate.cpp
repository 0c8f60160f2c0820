#include "platform/ui/PrintDialogIds.h"
#include "resources/templates/IndexPrintIds.h"
#include "resources/templates/TemplateList.h"

namespace fp::res {

// The index print: the print dialog's printer, range and copies, then the grid and the quality.
const DialogTemplate& IndexPrintTemplate()
{
    using namespace PrintDialogIds;
    using namespace IndexPrintIds;
    // clang-format off
    static const DialogTemplate t{
        Template, "Stampa Index", Units::DialogUnits, 280, 200, "MS Sans Serif", 8,
        {
            {-1, ControlKind::Text, 7, 9, 40, 8, "Stampante"},
            {Printer, ControlKind::ComboBox, 50, 7, 223, 100, ""},
            {-1, ControlKind::GroupBox, 7, 28, 160, 70, "Pagine da stampare"},
            {AllPages, ControlKind::RadioButton, 14, 40, 60, 10, "Tutte"},
            {Selection, ControlKind::RadioButton, 14, 54, 60, 10, "Selezione"},
            {PageNumbers, ControlKind::RadioButton, 14, 68, 40, 10, "Pagine"},
            {-1, ControlKind::Text, 58, 69, 10, 8, "da"},
            {FromPage, ControlKind::Edit, 70, 67, 25, 12, ""},
            {-1, ControlKind::Text, 100, 69, 8, 8, "a"},
            {ToPage, ControlKind::Edit, 110, 67, 25, 12, ""},
            {-1, ControlKind::GroupBox, 175, 28, 98, 70, "Copie"},
            {-1, ControlKind::Text, 182, 42, 80, 8, "Numero di copie"},
            {Copies, ControlKind::Edit, 182, 56, 40, 12, ""},
            {CopiesArrows, ControlKind::SpinButton, 222, 56, 10, 12, ""},
            {-1, ControlKind::GroupBox, 7, 104, 266, 66, "Index"},
            {-1, ControlKind::Text, 14, 118, 34, 8, "Colonne"},
            {Columns, ControlKind::Edit, 50, 116, 25, 12, ""},
            {ColumnsArrows, ControlKind::SpinButton, 75, 116, 10, 12, ""},
            {-1, ControlKind::Text, 100, 118, 28, 8, "Righe"},
            {Rows, ControlKind::Edit, 130, 116, 25, 12, ""},
            {RowsArrows, ControlKind::SpinButton, 155, 116, 10, 12, ""},
            {-1, ControlKind::Text, 14, 142, 34, 8, "Qualit\xC3\xA0"},
            {Quality, ControlKind::Slider, 50, 138, 120, 18, ""},
            {1, ControlKind::PushButton, 160, 178, 55, 16, "OK", Default},
            {2, ControlKind::PushButton, 218, 178, 55, 16, "Annulla"},
        }};
    // clang-format on
    return t;
}

} // namespace fp::res
