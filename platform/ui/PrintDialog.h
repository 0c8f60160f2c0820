#pragma once
// CPrintDialog: the print dialog, reduced to what the station lets the operator choose: the printer, among
// the system's printers, for the whole document (no page range, no selection, no print to a file). Tests
// install a handler that answers in place of the operator.
#include <functional>
#include <string>
#include <vector>

class QWidget;

namespace fp::ui {

struct PrintDialogAnswer
{
    int result = 2;      // 1 OK, 2 Cancel
    std::string printer; // the chosen one, after an OK
};

using PrintDialogHandler = std::function<PrintDialogAnswer(const std::vector<std::string>& printers)>;
// Answers every print dialog in place of the operator until reset with an empty handler.
void SetPrintDialogHandler(PrintDialogHandler handler);

} // namespace fp::ui

class CPrintDialog
{
public:
    // The printers to choose among, the first chosen to begin with.
    explicit CPrintDialog(std::vector<std::string> printers, QWidget* parent = nullptr);

    // 1 for OK, 2 for Cancel; without a printer there is nothing to choose, and the dialog ends as cancelled.
    int DoModal();
    std::string GetDeviceName() const { return m_strPrinter; }

private:
    std::vector<std::string> m_printers;
    QWidget* m_pParent;
    std::string m_strPrinter;
};
