#pragma once
// The print page, the sheet's third: the current photo placed in a sheet template, the choice of the
// template and of the copies, and up to four print buttons, each queuing the print for its set of paper
// formats.
#include "archive/PaperFormatMask.h"
#include "imaging/Image.h"
#include "platform/ui/CommandTarget.h"
#include "station/CompositionPeers.h"
#include "station/controls/SpinButtonPair.h"
#include "station/pages/MyPropertyPage.h"

#include <map>

class CAnibutton;
class CBackLitePane;
class CImageHolder;
class CStaticText;

class CPrintPage : public CMyPropertyPage, public IPrintPageSettings, public ICommandTarget
{
    Q_OBJECT

public:
    static constexpr UINT kCopiesCommand = 120;

    explicit CPrintPage(QWidget* parent = nullptr);

    BOOL OnSetActive() override;
    BOOL OnCommand(UINT nID) override;

    // The engine's reset and load: one copy (the stepper quietly too), the first template shown and chosen.
    void ResetPrintSettings() override;
    int GetChosenLayout() const override { return m_nLayout; }

    void FillLayoutButtons();
    void SelectLayout(int k);
    void DrawLayoutPreview();
    // Queues the current photo for the papers of the mask, with the keys held at the click.
    void PrintCurrentPhoto(PaperFormatMask mask, Qt::KeyboardModifiers modifiers);
    void ResetPage();
    void ShowCopies();

    int m_nCopies = 1;
    int m_nLayout = 0;
    CBackLitePane* m_panelCopies = nullptr;
    CBackLitePane* m_panelInfo = nullptr;
    CStaticText* m_labelCopies = nullptr;
    CAnibutton* m_printButtons[4] = {};
    CImageHolder* m_layoutButtons[4] = {};
    CSpinButtonPair m_spinCopies;
    int m_nFirstLayout = 0;
    CImage m_imgPreview;

protected:
    BOOL OnInitDialog();

private:
    // The number of templates in the current category of the sheet's templates.
    int LayoutCount() const;
    void OnPrintButton(int button, Qt::KeyboardModifiers modifiers);
    void OnLayoutsBack();
    void OnLayoutsForward();
    void OnPreviewClick(Qt::KeyboardModifiers modifiers);
    void OnEdit();
    void OnSearch();
    void OnSpooler();

    std::map<int, QWidget*> m_controls;
    BOOL m_bInitialised = FALSE;
};

// Picture 1 of the button gets the up picture of the paper, picture 2 the down one; a number outside 0 to 7
// leaves the button's pictures as they are.
void SetPaperButtonImages(CAnibutton& button, int icon);
