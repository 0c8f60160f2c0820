#pragma once
// The controls of the print dialog that the dialog itself drives: a template that extends the dialog holds
// them with these ids, beside its own controls.
namespace PrintDialogIds {
constexpr int Printer = 1139;      // combo box of the local printers
constexpr int Copies = 1154;       // edit
constexpr int CopiesArrows = 1137; // spin button beside it
constexpr int AllPages = 1056;     // radio buttons of the range, in this order
constexpr int Selection = 1057;
constexpr int PageNumbers = 1058;
constexpr int FromPage = 1152; // edits
constexpr int ToPage = 1153;
} // namespace PrintDialogIds
