#pragma once
// CEditPage: the second page of the main sheet, the picture editor. The operator lays the current photo into
// a layout: six modes (saved layouts, frames, backgrounds, crop, icons, texts) with a strip of four items of
// the current category, the sheet's steppers for the layer the mode selects, the colours, the caption with
// its font, alignment and colour, and the zoom-and-retouch view over the picture.
#include "platform/ui/CommandTarget.h"
#include "resources/templates/EditPageIds.h"
#include "station/controls/ImageEditView.h"
#include "station/controls/SpinButtonPair.h"
#include "station/pages/MyPropertyPage.h"

#include <QPointer>

#include <map>
#include <string>

class CAnibutton;
class CBackLitePane;
class CColorSelect;

class CImageHolder;
class CLayoutPhoto;
class CMainSheet;
class CRepeatButton;
class CStaticText;
class IPhotoSelection;
class QPlainTextEdit;

class CEditPage : public CMyPropertyPage, public ICommandTarget
{
    Q_OBJECT

public:
    static constexpr int kTemplateId = 131;
    // The lists whose first strip item m_firstItem keeps, in its own order.
    enum FirstItemList
    {
        kListLayouts = 0,
        kListFrames = 1,
        kListIcons = 2,
        kListTexts = 3,
        kListBackgrounds = 4,
    };

    explicit CEditPage(QWidget* parent = nullptr);
    ~CEditPage() override;

    // Builds the page's controls and binds the sheet's steppers to them; run once, before the page is first
    // shown.
    BOOL OnInitDialog();
    BOOL OnSetActive() override;
    BOOL PreTranslateMessage(QObject* target, QEvent* event) override;
    BOOL OnCommand(UINT nID) override;

    void SetMode(int mode);
    int GetMode() const { return m_nMode; }
    // The entry of m_firstItem that a mode's strip uses; -1 for the crop mode.
    static int FirstItemIndex(int mode);

    // ---- The strip and the categories (EditPageStrip.cpp) ----
    void ShowStrip();
    void ShowCategoryName();
    void OnCategoryNext(Qt::KeyboardModifiers modifiers);
    void OnCategoryPrev(Qt::KeyboardModifiers modifiers);
    void OnStripForward();
    void OnStripBack();
    void OnStripItem(int slot, Qt::KeyboardModifiers modifiers);

    // ---- The other buttons (EditPageButtons.cpp) ----
    void OnSwapOrientation();
    void OnPreset(BOOL antique, Qt::KeyboardModifiers modifiers);
    void OnColorsToZero();
    void OnApplyDefault();
    void OnClearLayer();
    void OnAlign(int align);
    void OnTextChange();
    void OnPickerChange();
    void OnPictureClick(Qt::KeyboardModifiers modifiers);
    void OnPictureSelection(LONG left, LONG top, LONG right, LONG bottom);
    void OnBack();
    void OnNext();
    void OnSaveAll(Qt::KeyboardModifiers modifiers);
    void ShowZoomView(BOOL open);
    CImageEditView* GetZoomView() const { return m_pZoomView; }

    BOOL m_bPickerBusy = FALSE;
    int m_nAlign = 1;
    CRepeatButton* m_diagonalButtons[4] = {};
    CBackLitePane* m_panel = nullptr;
    CStaticText* m_labelCategory = nullptr;
    // Backgrounds, crop, frames, saved layouts, texts, icons.
    CAnibutton* m_modeButtons[6] = {};
    CColorSelect* m_picker = nullptr;
    std::string m_strCaption;
    QPlainTextEdit* m_editCaption = nullptr;
    CAnibutton* m_btnCentre = nullptr;
    CAnibutton* m_btnLeft = nullptr;
    CAnibutton* m_btnRight = nullptr;
    CSpinButtonPair m_spinPicker2;
    CSpinButtonPair m_spinPicker1;
    CImageHolder* m_stripHolders[edit_page::kStripSlots] = {};
    int m_nMode = edit_page::kModeLayouts;
    int m_firstItem[5] = {};
    QPointer<CImageEditView> m_pZoomView;

private:
    void BuildControls();
    void BindSteppers(CMainSheet& sheet);
    void ConnectButtons();
    void OnClick(int id, void (CEditPage::*handler)(Qt::KeyboardModifiers));
    void OnClick(int id, void (CEditPage::*handler)());

    // The view of every mode but crop, and the crop view.
    void ShowNormalView();
    void ShowCropView();
    void ShowCropRect();
    // The current photo's roll and counter on the picture, then the picture drawn.
    void ShowCounterAndDraw();
    void ShowAlignment();
    // The caption field's text with the engine's line ends, and back.
    std::string CaptionFieldText() const;
    void SetCaptionField(const std::string& text);
    // Applies a layout to the edit model and shows it.
    void ApplyLayout(const CLayoutPhoto& layout);
    // Moves the current category of the mode's list by one, wrapping round.
    void StepCategory(int step);
    void OnCategoryStep(int step, Qt::KeyboardModifiers modifiers);
    void StepSelected(BOOL backward);
    IPhotoSelection* Selection() const;
    void SaveCurrentPhoto();
    // Every control of the page, the zoom view aside, enabled or disabled.
    void EnableControls(BOOL enable);

    BOOL m_bInitialised = FALSE;
    std::map<int, QWidget*> m_controls;
};
