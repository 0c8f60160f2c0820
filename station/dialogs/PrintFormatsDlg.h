#pragma once
// The print formats dialog: per print button of the print page, the paper formats its jobs may print on,
// its paper picture, and (buttons 2 to 4) whether the page shows it. "OK" writes them, "Annulla" nothing.
#include "platform/ui/Dialog.h"
#include "platform/ui/Timer.h"
#include "resources/templates/PrintFormatsIds.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QScrollBar;

class CPrintFormatsDlg : public CDialog
{
    Q_OBJECT

public:
    static constexpr int Buttons = PrintFormatsIds::ButtonCount;
    static constexpr int Boxes = PrintFormatsIds::BoxCount;

    explicit CPrintFormatsDlg(QWidget* parent = nullptr);
    ~CPrintFormatsDlg() override;

    // Draws the button's paper picture over its area; a number outside 0 to 7 leaves the area as it is.
    void DrawPaperPicture(int button);
    void DrawPaperPictures();

    QLabel* m_pictures[Buttons] = {};
    QScrollBar* m_spins[Buttons] = {};
    // Per button: the paper codes of PrintFormatsIds::BoxBits, the last one "Dividi foglio".
    BOOL m_bPapers[Buttons][Boxes] = {};
    int m_nPaperIcon[Buttons] = {};
    BOOL m_bEnabled[Buttons] = {};
    // 1 while the drawing timer runs, else 0.
    UINT m_nTimer = 0;

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    void paintEvent(QPaintEvent* event) override;

private:
    // TRUE takes the controls' values into the fields, FALSE shows the fields.
    void UpdateData(BOOL bSaveAndValidate);
    void OnNumberChanged(int button);
    void OnTimer();
    void StopTimer();

    QLineEdit* m_numbers[Buttons] = {};
    QCheckBox* m_enableBoxes[Buttons] = {};
    QCheckBox* m_paperBoxes[Buttons][Boxes] = {};
    // The picture each area shows, -1 for none: a redraw that changes nothing is skipped, as the areas
    // repaint themselves.
    int m_nShownIcon[Buttons] = {-1, -1, -1, -1};
    UiTimer m_timer;
};
