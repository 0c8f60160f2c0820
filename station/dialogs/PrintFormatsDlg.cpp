/*
 * Edits the settings of the print buttons through arrays indexed from 0, while the settings number
 * the buttons from 1. Opening loads the settings into the fields and shows them; from then on the
 * controls lead, and UpdateData(TRUE) copies them back on a number change, on a repaint and on OK.
 * An arrow click sets the number, whose change signal refreshes the fields and then the picture.
 * Settings are written in OnOK.
 */
#include "station/dialogs/PrintFormatsDlg.h"

#include "resources/Bitmaps.h"
#include "station/dialogs/DialogBuilder.h"
#include "station/dialogs/PrintButtonSettings.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QScrollBar>
#include <QSignalBlocker>

using namespace PrintFormatsIds;

namespace {

constexpr UINT kDrawTimer = 1;
constexpr unsigned kDrawDelayMs = 500;

} // namespace

CPrintFormatsDlg::CPrintFormatsDlg(QWidget* parent) : CDialog(parent)
{
    if (const fp::res::DialogTemplate* form = fp::res::FindDialogTemplate(Template))
        DialogBuilder().Build(*form, *this);
    for (int b = 0; b < Buttons; ++b) {
        const ButtonIds& ids = PrintFormatsIds::Buttons[b];
        m_pictures[b] = GetDlgItem<QLabel>(ids.picture);
        m_spins[b] = GetDlgItem<QScrollBar>(ids.arrows);
        m_numbers[b] = GetDlgItem<QLineEdit>(ids.number);
        m_enableBoxes[b] = GetDlgItem<QCheckBox>(ids.enable);
        for (int i = 0; i < Boxes; ++i)
            m_paperBoxes[b][i] = GetDlgItem<QCheckBox>(ids.boxes[i]);
        // The arrows step the number beside them; the number's change redraws the picture.
        if (m_spins[b] && m_numbers[b]) {
            connect(m_spins[b], &QScrollBar::valueChanged, this,
                    [this, b](int value) { m_numbers[b]->setText(QString::number(value)); });
            connect(m_numbers[b], &QLineEdit::textChanged, this, [this, b] { OnNumberChanged(b); });
        }
    }
}

CPrintFormatsDlg::~CPrintFormatsDlg()
{
    // The timer's callback holds this dialog's pointer, so it must not outlive the dialog.
    StopTimer();
}

BOOL CPrintFormatsDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    // Comes before the fields are loaded: a new range can move an arrow's value, and that signal
    // runs through the number to UpdateData(TRUE), which would overwrite loaded fields with what
    // the controls hold.
    for (QScrollBar* spin : m_spins)
        if (spin) spin->setRange(0, kPaperIcons - 1);
    for (int b = 0; b < Buttons; ++b)
        m_nPaperIcon[b] = ReadPaperIcon(b + 1);
    for (int b = 0; b < Buttons; ++b) {
        const PaperFormatMask mask = ReadMediaSize(b + 1);
        if (b > 0) m_bEnabled[b] = ReadPrintButtonEnabled(b + 1);
        // A box with paper code n stands for bit n of the mask: code 2 tests the value 4.
        for (int i = 0; i < Boxes; ++i)
            m_bPapers[b][i] = (mask & (PaperFormatMask{1} << BoxBits[i])) != 0;
    }
    m_bEnabled[0] = TRUE;
    // Works as a single delayed drawing, since OnTimer stops the timer on its first call.
    m_timer.Start(kDrawDelayMs, [this] { OnTimer(); });
    m_nTimer = kDrawTimer;
    UpdateData(FALSE);
    return TRUE;
}

void CPrintFormatsDlg::OnOK()
{
    // The check boxes have no change signal connected here, so their last state is collected now.
    UpdateData(TRUE);
    for (int b = 0; b < Buttons; ++b) {
        // Only the bits that have a box: the others are written 0.
        PaperFormatMask mask = 0;
        for (int i = 0; i < Boxes; ++i)
            if (m_bPapers[b][i]) mask |= PaperFormatMask{1} << BoxBits[i];
        WriteMediaSize(b + 1, mask);
        WritePaperIcon(b + 1, m_nPaperIcon[b]);
        if (b > 0) WritePrintButtonEnabled(b + 1, m_bEnabled[b]);
    }
    CDialog::OnOK();
}

void CPrintFormatsDlg::UpdateData(BOOL bSaveAndValidate)
{
    for (int b = 0; b < Buttons; ++b) {
        QLineEdit* number = m_numbers[b];
        QCheckBox* enable = m_enableBoxes[b];
        if (bSaveAndValidate) {
            bool read = false;
            const int icon = number ? number->text().toInt(&read) : 0;
            // Text that is no integer, such as an empty box during typing, keeps the last number
            // read.
            if (read) m_nPaperIcon[b] = icon;
            if (enable) m_bEnabled[b] = enable->isChecked();
        } else {
            if (number) {
                // The arrows follow the number; a number outside their range is shown as it is.
                if (m_spins[b]) {
                    // Without the block, an icon of 9 would move the arrows to 7 and their signal
                    // would write 7 into the number box.
                    const QSignalBlocker quiet(m_spins[b]);
                    m_spins[b]->setValue(m_nPaperIcon[b]);
                }
                // Blocked because the change signal would call UpdateData(TRUE) halfway through
                // this loop and read controls that have not yet been filled.
                const QSignalBlocker quiet(number);
                number->setText(QString::number(m_nPaperIcon[b]));
            }
            if (enable) enable->setChecked(m_bEnabled[b]);
        }
        for (int i = 0; i < Boxes; ++i) {
            QCheckBox* box = m_paperBoxes[b][i];
            if (!box) continue;
            if (bSaveAndValidate)
                m_bPapers[b][i] = box->isChecked();
            else
                box->setChecked(m_bPapers[b][i]);
        }
    }
}

void CPrintFormatsDlg::DrawPaperPicture(int button)
{
    if (button < 0 || button >= Buttons || !m_pictures[button]) return;
    const int icon = m_nPaperIcon[button];
    if (icon < 0 || icon >= kPaperIcons || icon == m_nShownIcon[button]) return;
    const QImage picture = fp::res::LoadBitmapResource(PaperBitmapName(icon, false));
    if (picture.isNull()) return;
    // The area stretches what it shows over its whole size.
    m_pictures[button]->setPixmap(QPixmap::fromImage(picture));
    // Recorded only after a successful load, so a picture that could not be loaded is tried again
    // at the next drawing.
    m_nShownIcon[button] = icon;
}

void CPrintFormatsDlg::DrawPaperPictures()
{
    for (int b = 0; b < Buttons; ++b)
        DrawPaperPicture(b);
}

void CPrintFormatsDlg::OnNumberChanged(int button)
{
    // The drawing works from m_nPaperIcon, not from the text, so the field is refreshed first.
    UpdateData(TRUE);
    DrawPaperPicture(button);
}

void CPrintFormatsDlg::paintEvent(QPaintEvent* event)
{
    CDialog::paintEvent(event);
    UpdateData(TRUE);
    DrawPaperPictures();
}

void CPrintFormatsDlg::OnTimer()
{
    DrawPaperPictures();
    StopTimer();
}

void CPrintFormatsDlg::StopTimer()
{
    if (m_nTimer == 0) return;
    m_timer.Stop();
    m_nTimer = 0;
}
