/*
 * Moves the print settings between m_pd and the dialog's controls. The caller fills m_pd before
 * the dialog opens, OnInitDialog shows it, and OnOK has ReadControls check every choice before it
 * stores one, so a refused OK leaves the record as it was. The getters and CreatePrinterDC then
 * work from what was stored. Controls are looked up by id and tested for null before use, since a
 * template may lack some.
 */
#include "platform/ui/PagePrintDialog.h"

#include "platform/spool/SystemSpool.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/PrintDialogIds.h"

#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QScrollBar>
#include <QSignalBlocker>

#include <algorithm>

namespace {

constexpr char kBoxTitle[] = "FOTO PIAZZA";

// The whole text as a number; false for anything else.
bool ReadNumber(const QLineEdit* edit, int& value)
{
    bool ok = false;
    // toInt fails on empty text, on trailing letters and on a number too big for int, and value is
    // then 0; a missing edit fails too. Use value only after true.
    value = edit ? edit->text().trimmed().toInt(&ok) : 0;
    return ok;
}

} // namespace

CPagePrintDialog::CPagePrintDialog(DWORD dwFlags, QWidget* parent) : CDialog(parent)
{
    m_pd.Flags = dwFlags;
}

BOOL CPagePrintDialog::OnInitDialog()
{
    CDialog::OnInitDialog();
    using namespace PrintDialogIds;
    m_comboPrinter = GetDlgItem<QComboBox>(Printer);
    m_editCopies = GetDlgItem<QLineEdit>(Copies);
    m_spinCopies = GetDlgItem<QScrollBar>(CopiesArrows);
    m_radioAll = GetDlgItem<QRadioButton>(AllPages);
    m_radioSelection = GetDlgItem<QRadioButton>(Selection);
    m_radioPages = GetDlgItem<QRadioButton>(PageNumbers);
    m_editFrom = GetDlgItem<QLineEdit>(FromPage);
    m_editTo = GetDlgItem<QLineEdit>(ToPage);

    if (m_comboPrinter) {
        m_comboPrinter->clear();
        if (IPrintSpool* spool = SystemSpool::Get()) {
            for (const std::string& name : spool->LocalPrinters())
                m_comboPrinter->addItem(QString::fromStdString(name));
            // findText gives -1 when the default printer is not listed, and max turns that into
            // row 0. An empty list keeps no current text, which ReadControls refuses.
            const int preferred = m_comboPrinter->findText(QString::fromStdString(spool->DefaultPrinter()));
            m_comboPrinter->setCurrentIndex(std::max(preferred, 0));
        }
    }
    // The range is set before the value because a scroll bar clamps to its range, at first 0 to
    // 99: 150 copies would leave the arrows at 99.
    if (m_spinCopies) m_spinCopies->setRange(1, kMaxCopies);
    PairArrows(m_spinCopies, m_editCopies);
    ShowNumber(m_spinCopies, m_editCopies, std::max<int>(m_pd.nCopies, 1));

    // Page numbers are offered only where there is a page to number.
    const bool pages = !(m_pd.Flags & PD_NOPAGENUMS) && m_pd.nMaxPage > 0 && m_pd.nMinPage <= m_pd.nMaxPage;
    if (m_radioPages) m_radioPages->setEnabled(pages);
    if (m_radioSelection) m_radioSelection->setEnabled(!(m_pd.Flags & PD_NOSELECTION));
    if (m_editFrom) m_editFrom->setText(QString::number(m_pd.nFromPage));
    if (m_editTo) m_editTo->setText(QString::number(m_pd.nToPage));
    // All pages is the fallback when the flagged choice is disabled or absent. With both flags set
    // the range wins, being tested last, as in ReadControls.
    QRadioButton* chosen = m_radioAll;
    if (PrintSelection() && m_radioSelection && m_radioSelection->isEnabled()) chosen = m_radioSelection;
    if (PrintRange() && pages && m_radioPages) chosen = m_radioPages;
    if (chosen) chosen->setChecked(true);
    // Typing a page number chooses the range.
    for (QLineEdit* edit : {m_editFrom, m_editTo})
        if (edit && m_radioPages)
            connect(edit, &QLineEdit::textEdited, m_radioPages, [this] {
                // A disabled range button stays unchecked, so typing cannot choose a range that is
                // not offered.
                if (m_radioPages->isEnabled()) m_radioPages->setChecked(true);
            });
    return TRUE;
}

void CPagePrintDialog::OnOK()
{
    if (!ReadControls()) return;
    CDialog::OnOK();
}

BOOL CPagePrintDialog::ReadControls()
{
    const std::string device = m_comboPrinter ? m_comboPrinter->currentText().toStdString() : std::string();
    if (device.empty()) {
        Refuse("Nessuna stampante disponibile.");
        return FALSE;
    }
    // A template without a copies edit prints one copy, whatever nCopies held.
    int copies = 1;
    if (m_editCopies && (!ReadNumber(m_editCopies, copies) || copies < 1 || copies > kMaxCopies)) {
        Refuse("Le copie vanno da 1 a " + std::to_string(kMaxCopies) + ".");
        return FALSE;
    }
    DWORD range = PD_ALLPAGES;
    int from = m_pd.nFromPage, to = m_pd.nToPage;
    if (m_radioSelection && m_radioSelection->isChecked()) range = PD_SELECTION;
    // The page edits count only when the range is chosen; otherwise the old numbers stay and bad
    // text in them is ignored. With pages 1 to 12 allowed, 3 to 12 passes, while 0 to 5 and 5 to 3
    // are refused.
    if (m_radioPages && m_radioPages->isChecked()) {
        range = PD_PAGENUMS;
        if (!ReadNumber(m_editFrom, from) || !ReadNumber(m_editTo, to) || from < m_pd.nMinPage ||
            to > m_pd.nMaxPage || from > to) {
            Refuse("Le pagine vanno da " + std::to_string(m_pd.nMinPage) + " a " +
                   std::to_string(m_pd.nMaxPage) + ".");
            return FALSE;
        }
    }
    // Storing starts only here, after the last refusal. The WORD casts lose nothing: copies are at
    // most 999 and the pages lie between WORD limits or come from the record.
    m_strDevice = device;
    m_pd.nCopies = WORD(copies);
    // PD_ALLPAGES is 0, so it shows only as both range bits clear. Flags 0x0009 with all pages
    // chosen becomes 0x0008: the selection bit goes, PD_NOPAGENUMS stays.
    m_pd.Flags = (m_pd.Flags & ~(PD_SELECTION | PD_PAGENUMS)) | range;
    m_pd.nFromPage = WORD(from);
    m_pd.nToPage = WORD(to);
    return TRUE;
}

void CPagePrintDialog::PairArrows(QScrollBar* arrows, QLineEdit* edit)
{
    if (!arrows || !edit) return;
    connect(arrows, &QScrollBar::valueChanged, edit,
            [edit](int value) { edit->setText(QString::number(value)); });
    // textEdited fires for typing but not for setText, so a step of the arrows does not come back
    // here. The blocker stops the other echo: typing 1000 clamps the arrows to 999, and unblocked
    // they would overwrite the text instead of leaving it for OK to refuse.
    connect(edit, &QLineEdit::textEdited, arrows, [arrows, edit] {
        int value = 0;
        const QSignalBlocker quiet(arrows);
        if (ReadNumber(edit, value)) arrows->setValue(value);
    });
}

void CPagePrintDialog::ShowNumber(QScrollBar* arrows, QLineEdit* edit, int value)
{
    if (edit) edit->setText(QString::number(value));
    if (arrows) {
        const QSignalBlocker quiet(arrows);
        arrows->setValue(value);
    }
}

void CPagePrintDialog::Refuse(const std::string& text)
{
    fp::ui::MessageBox(text, kBoxTitle, MB_OK | MB_ICONWARNING);
}

std::unique_ptr<CPrinterDC> CPagePrintDialog::CreatePrinterDC() const
{
    IPrintSpool* spool = SystemSpool::Get();
    // The device name stays empty until an OK has passed ReadControls, so there is no context
    // before that.
    if (!spool || m_strDevice.empty()) return nullptr;
    std::unique_ptr<ISpoolPrinter> printer = spool->OpenPrinter(m_strDevice);
    if (!printer) return nullptr;
    return std::make_unique<CPrinterDC>(std::move(printer), m_pd.nCopies);
}
