#pragma once
// The index print dialog's template and its own controls; the print dialog's are PrintDialogIds.
namespace IndexPrintIds {
constexpr int Template = 1538;
constexpr int ColumnsArrows = 1000;
constexpr int RowsArrows = 1001;
constexpr int Columns = 1155; // edit
constexpr int Rows = 1156;    // edit
constexpr int Quality = 1296; // slider
} // namespace IndexPrintIds
