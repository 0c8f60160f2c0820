#pragma once
// CPagePrintDialog: the system print dialog with pages and copies. The operator chooses a printer among the
// spooler's local ones (the system's default first), the copies, and what to print: all pages, a range of
// pages within the allowed ones, or the selection. The controls are an owner's template's, addressed by
// PrintDialogIds; OK refuses a range outside the allowed pages, copies outside 1 to 999 and a choice without
// a printer. There is no print to file and no printer set-up. CreatePrinterDC opens the chosen printer.
#include "platform/spool/PrinterDC.h"
#include "platform/ui/Dialog.h"

#include <memory>
#include <string>

class QComboBox;
class QLineEdit;
class QRadioButton;
class QScrollBar;

// The range flags of the dialog's record.
constexpr DWORD PD_ALLPAGES = 0x0000;
constexpr DWORD PD_SELECTION = 0x0001;
constexpr DWORD PD_PAGENUMS = 0x0002;
constexpr DWORD PD_NOSELECTION = 0x0004;
constexpr DWORD PD_NOPAGENUMS = 0x0008;

struct PRINTDLG
{
    DWORD Flags = PD_ALLPAGES;
    WORD nFromPage = 0;
    WORD nToPage = 0;
    WORD nMinPage = 0;
    WORD nMaxPage = 0;
    WORD nCopies = 1;
};

class CPagePrintDialog : public CDialog
{
    Q_OBJECT

public:
    static constexpr int kMaxCopies = 999;

    explicit CPagePrintDialog(DWORD dwFlags = PD_ALLPAGES, QWidget* parent = nullptr);

    BOOL PrintAll() const { return !PrintRange() && !PrintSelection(); }
    BOOL PrintRange() const { return (m_pd.Flags & PD_PAGENUMS) != 0; }
    BOOL PrintSelection() const { return (m_pd.Flags & PD_SELECTION) != 0; }
    int GetFromPage() const { return m_pd.nFromPage; }
    int GetToPage() const { return m_pd.nToPage; }
    int GetCopies() const { return m_pd.nCopies; }
    const std::string& GetDeviceName() const { return m_strDevice; }

    // The chosen printer's context with the chosen copies; null when the printer is gone.
    std::unique_ptr<CPrinterDC> CreatePrinterDC() const;

    PRINTDLG m_pd;

protected:
    // Call after the template's controls are the dialog's items.
    BOOL OnInitDialog() override;
    void OnOK() override;
    // TRUE reads the controls into the record; FALSE when one is refused (the operator is told).
    BOOL ReadControls();
    static void Refuse(const std::string& text);
    // The arrows step the number in the edit beside them and follow what is typed there; Show sets both.
    static void PairArrows(QScrollBar* arrows, QLineEdit* edit);
    static void ShowNumber(QScrollBar* arrows, QLineEdit* edit, int value);

private:
    std::string m_strDevice;
    QComboBox* m_comboPrinter = nullptr;
    QLineEdit* m_editCopies = nullptr;
    QScrollBar* m_spinCopies = nullptr;
    QRadioButton* m_radioAll = nullptr;
    QRadioButton* m_radioSelection = nullptr;
    QRadioButton* m_radioPages = nullptr;
    QLineEdit* m_editFrom = nullptr;
    QLineEdit* m_editTo = nullptr;
};
