/*
 * Opens the index print dialog around three stored settings. RunModal loads the grid and the
 * quality into the fields, derives the page range from them, shows the dialog and stores the
 * fields again. While it is open, UpdateData carries values between fields and controls, and OnOK
 * decides whether the typed ones stay.
 */
#include "station/dialogs/IndexPrintDlg.h"

#include "station/App.h"
#include "station/dialogs/DialogBuilder.h"

#include <QLineEdit>
#include <QScrollBar>
#include <QSlider>

using namespace IndexPrintIds;

namespace {

constexpr char kColumnsKey[] = "Index Clms";
constexpr char kRowsKey[] = "Index Rows";
constexpr char kQualityKey[] = "Index Quality";

} // namespace

CIndexPrintDlg::CIndexPrintDlg(QWidget* parent) : CPagePrintDialog(PD_ALLPAGES, parent)
{
    if (const fp::res::DialogTemplate* form = fp::res::FindDialogTemplate(Template))
        DialogBuilder().Build(*form, *this);
    m_spinRows = GetDlgItem<QScrollBar>(RowsArrows);
    m_spinColumns = GetDlgItem<QScrollBar>(ColumnsArrows);
    m_sliderQuality = GetDlgItem<QSlider>(Quality);
    m_editColumns = GetDlgItem<QLineEdit>(Columns);
    m_editRows = GetDlgItem<QLineEdit>(Rows);
    PairArrows(m_spinColumns, m_editColumns);
    PairArrows(m_spinRows, m_editRows);
}

int CIndexPrintDlg::RunModal(int nPhotos)
{
    CPhotoStationApp* app = GetApp();
    m_nPhotos = nPhotos;
    m_nColumns = app->GetSettingInt(kProgramSetting, kColumnsKey, 2);
    m_nRows = app->GetSettingInt(kProgramSetting, kRowsKey, 2);
    m_nQuality = app->GetSettingInt(kProgramSetting, kQualityKey, 4);
    // Uses the photo count and the grid just loaded, so it has to follow them and precede DoModal.
    SetPageRange();
    app->SetDialogColors(RGB(114, 200, 146), RGB(5, 0, 197));
    const int result = DoModal();
    app->WriteProfileInt(kProgramSetting, kColumnsKey, m_nColumns);
    app->WriteProfileInt(kProgramSetting, kRowsKey, m_nRows);
    app->WriteProfileInt(kProgramSetting, kQualityKey, m_nQuality);
    app->SetDialogColors(RGB(0, 0, 0), RGB(255, 255, 255));
    return result;
}

void CIndexPrintDlg::SetPageRange()
{
    // The lower bound is 1, not kMinCells: a stored grid of 1 still gets a page range, although OK
    // accepts only 2 to 20.
    const auto inGrid = [](int n) { return n >= 1 && n <= kMaxCells; };
    WORD pages = 0, first = 0;
    if (m_nPhotos > 0 && inGrid(m_nColumns) && inGrid(m_nRows)) {
        const int cells = m_nColumns * m_nRows;
        // Rounds up so that a partly filled last page counts: 9 photos on a 2 by 2 grid give (9 +
        // 3) / 4 = 3.
        pages = WORD((m_nPhotos + cells - 1) / cells);
        first = 1;
    }
    m_pd.nFromPage = m_pd.nMinPage = first;
    m_pd.nToPage = m_pd.nMaxPage = pages;
}

BOOL CIndexPrintDlg::OnInitDialog()
{
    CPagePrintDialog::OnInitDialog();
    for (QScrollBar* arrows : {m_spinRows, m_spinColumns})
        if (arrows) arrows->setRange(1, kMaxCells);
    if (m_sliderQuality) m_sliderQuality->setRange(0, kMaxQuality);
    UpdateData(FALSE);
    return TRUE;
}

// The fields change only when the whole dialog is accepted, so a refused OK followed by a cancel writes the
// settings back as they were read.
void CIndexPrintDlg::OnOK()
{
    const int columns = m_nColumns, rows = m_nRows, quality = m_nQuality;
    if (UpdateData(TRUE) && ReadControls()) {
        CDialog::OnOK();
        return;
    }
    // UpdateData may already have stored a valid grid when ReadControls refuses, so the values
    // from before the click are put back.
    m_nColumns = columns;
    m_nRows = rows;
    m_nQuality = quality;
}

BOOL CIndexPrintDlg::UpdateData(BOOL bSaveAndValidate)
{
    if (!bSaveAndValidate) {
        ShowNumber(m_spinColumns, m_editColumns, m_nColumns);
        ShowNumber(m_spinRows, m_editRows, m_nRows);
        // The slider clamps to its range: a stored quality of 9 shows as 5, and an accepted OK
        // then keeps 5.
        if (m_sliderQuality) m_sliderQuality->setValue(m_nQuality);
        return TRUE;
    }
    // Both numbers are checked in locals first: with 5 columns and 30 rows typed, the rows are
    // refused and m_nColumns keeps its old value.
    int columns = m_nColumns, rows = m_nRows;
    for (auto [edit, value] : {std::pair{m_editColumns, &columns}, std::pair{m_editRows, &rows}}) {
        if (!edit) continue;
        bool ok = false;
        *value = edit->text().trimmed().toInt(&ok);
        if (!ok || *value < kMinCells || *value > kMaxCells) {
            Refuse("Inserire un numero intero da 2 a 20.");
            edit->setFocus();
            edit->selectAll();
            return FALSE;
        }
    }
    m_nColumns = columns;
    m_nRows = rows;
    if (m_sliderQuality) m_nQuality = m_sliderQuality->value();
    return TRUE;
}
