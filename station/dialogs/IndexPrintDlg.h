#pragma once
// The index print dialog: the print dialog with the grid of the printout (columns and rows, 2 to 20) and
// the quality of its renderings (0 to 5). The grid and quality are settings, read before the dialog opens
// and written after it closes, whatever the answer.
#include "platform/ui/PagePrintDialog.h"
#include "resources/templates/IndexPrintIds.h"

class QLineEdit;
class QScrollBar;
class QSlider;

class CIndexPrintDlg : public CPagePrintDialog
{
    Q_OBJECT

public:
    static constexpr int kMinCells = 2;
    static constexpr int kMaxCells = 20;
    static constexpr int kMaxQuality = 5;

    explicit CIndexPrintDlg(QWidget* parent = nullptr);

    // The count of photos offered; the dialog's result.
    virtual int RunModal(int nPhotos);
    // The pages of the photo count at the grid read before the dialog opens; all 0 without photos or with a
    // grid outside 1 to 20.
    void SetPageRange();

    QScrollBar* m_spinRows = nullptr;
    QScrollBar* m_spinColumns = nullptr;
    QSlider* m_sliderQuality = nullptr;
    int m_nQuality = 0;
    int m_nColumns = 0;
    int m_nRows = 0;
    int m_nPhotos = 0;

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;

private:
    // TRUE takes the controls into the fields, refusing a grid outside 2 to 20; FALSE shows the fields.
    BOOL UpdateData(BOOL bSaveAndValidate);

    QLineEdit* m_editColumns = nullptr;
    QLineEdit* m_editRows = nullptr;
};
