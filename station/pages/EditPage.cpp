/*
 * Runs the page on which a photo is edited: it builds the controls from a template, ties the main
 * sheet's steppers to their buttons and routes clicks to handlers. The edit values live in the
 * sheet. A stepper reports a change as a command to OnCommand, which has the sheet render what
 * changed and then draws the preview. SetMode chooses the layer that the shared position, zoom and
 * rotation buttons work on, and switches between the crop view and the normal one. It does nothing
 * before OnInitDialog has succeeded, which is why activating the page initialises it first.
 */
#include "station/pages/EditPage.h"

#include "archive/FotoInfo.h"
#include "resources/StringTable.h"
#include "resources/templates/DialogTemplate.h"
#include "station/MainSheet.h"
#include "station/PhotoStationApp.h"
#include "station/controls/Anibutton.h"
#include "station/controls/BackLitePane.h"
#include "station/controls/ColorSelect.h"
#include "station/controls/ImageEditView.h"
#include "station/controls/ImageHolder.h"
#include "station/controls/RepeatButton.h"
#include "station/controls/StaticText.h"
#include "station/dialogs/DialogBuilder.h"
#include "station/pages/EditPagePeers.h"

#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QTextDocument>
#include <QTextOption>

#include <cstdio>

using namespace edit_page;

namespace {

// The buttons that step the sheet's steppers and the picker's: they repeat while held.
constexpr int kRepeatButtons[] = {
    kPosXUp,         kPosXDown,         kPosYUp,       kPosYDown,       kDiagonalUpUp, kDiagonalUpDown,
    kDiagonalDownUp, kDiagonalDownDown, kZoomUp,       kZoomDown,       kRotationUp,   kRotationDown,
    kRedUp,          kRedDown,          kGreenUp,      kGreenDown,      kBlueUp,       kBlueDown,
    kContrastUp,     kContrastDown,     kBrightnessUp, kBrightnessDown, kSaturationUp, kSaturationDown,
    kFontUp,         kFontDown,         kFontStyleUp,  kFontStyleDown,  kPicker1Up,    kPicker1Down,
    kPicker2Up,      kPicker2Down,
};

// The mode buttons in m_modeButtons' order, and the mode of each.
constexpr int kModeButtonIds[6] = {kButtonBackgrounds, kButtonCrop,  kButtonFrames,
                                   kButtonLayouts,     kButtonTexts, kButtonIcons};
// Paired by index with the button IDs above: both the click connections and the highlighting in
// SetMode read the two tables with the same i, so a change of order must be made in both.
constexpr int kModeOfButton[6] = {kModeBackgrounds, kModeCrop,  kModeFrames,
                                  kModeLayouts,     kModeTexts, kModeIcons};

// What the crop view hides.
constexpr int kHiddenInCrop[] = {
    kPosXUp,          kPosXDown,       kPosYUp,         kPosYDown,
    kDiagonalUpUp,    kDiagonalUpDown, kDiagonalDownUp, kDiagonalDownDown,
    kZoomUp,          kZoomDown,       kRotationUp,     kRotationDown,
    kSwapOrientation, kApplyDefault,   kClearLayer,     kCategoryPrev,
    kCategoryNext,    kSaveAll,        kStripFirst,     kStripFirst + 1,
    kStripFirst + 2,  kStripFirst + 3, kStripBack,      kStripForward,
    kRedUp,           kRedDown,        kGreenUp,        kGreenDown,
    kBlueUp,          kBlueDown,       kContrastUp,     kContrastDown,
    kBrightnessUp,    kBrightnessDown, kSaturationUp,   kSaturationDown,
    kAntique,         kGray,           kColorsToZero,   kFontUp,
    kFontDown,        kFontStyleUp,    kFontStyleDown,  kAlignLeft,
    kAlignCentre,     kAlignRight,     kPicker,         kPicker1Up,
    kPicker1Down,     kPicker2Up,      kPicker2Down,
};

// The length is given as a separate 4 where the steps are set, so a longer or shorter table needs
// that number changed as well.
constexpr short kPickerSteps[] = {1, 2, 4, 8};

} // namespace

CEditPage::CEditPage(QWidget* parent) : CMyPropertyPage(kTemplateId, -1, FALSE, parent) {}

CEditPage::~CEditPage() = default;

// Five modes have a list of items of their own. The crop and unknown modes give -1, which a caller
// has to test before using the result as an index.
int CEditPage::FirstItemIndex(int mode)
{
    switch (mode) {
    case kModeLayouts:
        return kListLayouts;
    case kModeFrames:
        return kListFrames;
    case kModeBackgrounds:
        return kListBackgrounds;
    case kModeIcons:
        return kListIcons;
    case kModeTexts:
        return kListTexts;
    default:
        return -1;
    }
}

BOOL CEditPage::OnInitDialog()
{
    // Each activation of the page calls this method. A second pass would build the controls again
    // and connect every button twice, so one click would act twice.
    if (m_bInitialised) return TRUE;
    CMainSheet* sheet = GetMainSheet();
    // Leaves before the flag is set, so that a later activation can still initialise the page once
    // there is a sheet.
    if (!sheet) return FALSE;
    m_bInitialised = TRUE;

    // 1. The controls; the five first-item indices := 0; the category label over the panel.
    BuildControls();
    for (int& first : m_firstItem)
        first = 0;
    // Panel and label are each told of the other, so the template has to contain both.
    m_panel->Bind(m_labelCategory);
    m_labelCategory->SetBackLitePane(m_panel);

    // 2. to 4. The steppers.
    BindSteppers(*sheet);
    // Comes after the controls are built, because it connects the button and strip pointers stored
    // there.
    ConnectButtons();
    return TRUE;
}

void CEditPage::BuildControls()
{
    DialogBuilder builder;
    // The replacements have to be registered before Build runs, as that is when the widgets are
    // created. The diagonal buttons are looked up below as repeat buttons and depend on this.
    for (int id : kRepeatButtons)
        builder.Substitute(id, [](const fp::res::ControlTemplate&, QWidget* parent) -> QWidget* {
            return new CRepeatButton(parent);
        });
    CImageHolder::SubstituteIn(builder);
    m_controls = builder.Build(*fp::res::FindDialogTemplate(kTemplateId), this);
    // Registering the controls is what lets the typed lookups below, and those in the other
    // methods, find them by ID. The map itself is kept for attaching steppers and for showing
    // everything again after the crop.
    for (auto [id, control] : m_controls)
        AddDlgItem(id, control);

    m_panel = GetDlgItem<CBackLitePane>(kPanel);
    m_labelCategory = GetDlgItem<CStaticText>(kCategoryLabel);
    for (int i = 0; i < 6; ++i)
        m_modeButtons[i] = GetDlgItem<CAnibutton>(kModeButtonIds[i]);
    m_picker = GetDlgItem<CColorSelect>(kPicker);
    m_editCaption = GetDlgItem<QPlainTextEdit>(kCaption);
    m_btnLeft = GetDlgItem<CAnibutton>(kAlignLeft);
    m_btnCentre = GetDlgItem<CAnibutton>(kAlignCentre);
    m_btnRight = GetDlgItem<CAnibutton>(kAlignRight);
    // Slot k is found by adding k to the first ID, so the strip's IDs must be consecutive.
    for (int k = 0; k < kStripSlots; ++k)
        m_stripHolders[k] = GetDlgItem<CImageHolder>(kStripFirst + k);
    // The order is tied to the xUp and yUp tables in BindSteppers: entry 1, up-down, steps X up
    // and Y down.
    const int diagonals[4] = {kDiagonalUpUp, kDiagonalUpDown, kDiagonalDownUp, kDiagonalDownDown};
    for (int i = 0; i < 4; ++i)
        m_diagonalButtons[i] = GetDlgItem<CRepeatButton>(diagonals[i]);
}

void CEditPage::BindSteppers(CMainSheet& sheet)
{
    // 2. The edit model's steppers: position, zoom and rotation for the photo, the icon and the text.
    struct LayerCommands
    {
        int channel;
        UINT move, zoom, rotation;
    };
    // The text's zoom and rotation send the font command, since both are applied through the
    // sheet's font change and not by a render step of their own as for the photo and the icon.
    const LayerCommands layers[] = {
        {CMainSheet::kLayerPhoto, kCmdPhotoMove, kCmdPhotoZoom, kCmdPhotoRotation},
        {CMainSheet::kLayerIcon, kCmdIconMove, kCmdIconZoom, kCmdIconRotation},
        {CMainSheet::kLayerText, kCmdTextMove, kCmdFont, kCmdFont},
    };
    // The same buttons are attached once per layer, each time on another channel with another
    // command. The channel in force decides which applies: the X up button sends the photo's move
    // command on the photo channel and the icon's on the icon channel.
    for (const LayerCommands& layer : layers) {
        sheet.m_spinPosX.Attach(m_controls, this, kPosXUp, kPosXDown, layer.move, kCmdRelease, layer.channel);
        sheet.m_spinPosY.Attach(m_controls, this, kPosYUp, kPosYDown, layer.move, kCmdRelease, layer.channel);
        sheet.m_spinZoom.Attach(m_controls, this, kZoomUp, kZoomDown, layer.zoom, kCmdRelease, layer.channel);
        // The text turns the other way, so that its up button turns it as the picture's does.
        sheet.m_spinRotation.Attach(m_controls, this, kRotationUp, kRotationDown, layer.rotation, kCmdRelease,
                                    layer.channel, layer.channel == CMainSheet::kLayerText);
    }
    // The crop channels pass 0 where the layers pass the release command, so letting go of a
    // button does not ask for a render. Moving the crop only shifts the rectangle on the picture.
    for (int channel : {CMainSheet::kLayerCropFirst, CMainSheet::kLayerCropSecond}) {
        sheet.m_spinPosX.Attach(m_controls, this, kPosXUp, kPosXDown, kCmdCrop, 0, channel);
        sheet.m_spinPosY.Attach(m_controls, this, kPosYUp, kPosYDown, kCmdCrop, 0, channel);
    }
    struct Colour
    {
        // A reference, so that Attach works on the sheet's own stepper and not on a copy.
        CSpinButtonPair& stepper;
        int up, down;
    };
    const Colour colours[] = {
        {sheet.m_spinRed, kRedUp, kRedDown},
        {sheet.m_spinGreen, kGreenUp, kGreenDown},
        {sheet.m_spinBlue, kBlueUp, kBlueDown},
        {sheet.m_spinBrightness, kBrightnessUp, kBrightnessDown},
        {sheet.m_spinContrast, kContrastUp, kContrastDown},
        {sheet.m_spinSaturation, kSaturationUp, kSaturationDown},
    };
    // All six colour steppers send one command, because a single refresh in the sheet covers every
    // colour value. They have no channel, as they do not depend on the mode.
    for (const Colour& colour : colours)
        colour.stepper.Attach(m_controls, this, colour.up, colour.down, kCmdColor, kCmdRelease);
    sheet.m_spinFont.Attach(m_controls, this, kFontUp, kFontDown, kCmdFont, 0);
    sheet.m_spinFontStyle.Attach(m_controls, this, kFontStyleUp, kFontStyleDown, kCmdFont, 0);

    // 3. The diagonals step X in slot 0 and Y in slot 1; the layer steppers start on the photo.
    const BOOL xUp[4] = {TRUE, TRUE, FALSE, FALSE};
    const BOOL yUp[4] = {TRUE, FALSE, TRUE, FALSE};
    for (int i = 0; i < 4; ++i) {
        // A diagonal missing from the template is skipped; the other buttons still work.
        if (!m_diagonalButtons[i]) continue;
        // One press drives both steppers, which is how a diagonal moves the layer on two axes. The
        // steppers are the same ones the straight buttons use, so the channel chosen in SetMode
        // holds for the diagonals too.
        m_diagonalButtons[i]->SetStepper(0, &sheet.m_spinPosX, xUp[i]);
        m_diagonalButtons[i]->SetStepper(1, &sheet.m_spinPosY, yUp[i]);
    }
    for (CSpinButtonPair* stepper :
         {&sheet.m_spinPosX, &sheet.m_spinPosY, &sheet.m_spinZoom, &sheet.m_spinRotation})
        stepper->SetChannel(CMainSheet::kLayerPhoto);

    // 4. The picker's steppers.
    m_spinPicker2.Attach(m_controls, this, kPicker2Up, kPicker2Down, kCmdPicker2, 0);
    m_spinPicker1.Attach(m_controls, this, kPicker1Up, kPicker1Down, kCmdPicker1, 0);
    for (CSpinButtonPair* picker : {&m_spinPicker2, &m_spinPicker1}) {
        picker->SetSteps(kPickerSteps, 4);
        // The range matches the division by 255 in OnCommand, which turns the stepper's value into
        // a fraction from 0 to 1 for the picker.
        picker->SetRange(0, 255, FALSE);
    }
    m_spinPicker2.SetValue(0, FALSE);
    m_spinPicker1.SetValue(1, FALSE);
}

// For handlers that need to know which modifier keys were held; the overload below drops them. An
// ID that is not in the template is passed over without a connection.
void CEditPage::OnClick(int id, void (CEditPage::*handler)(Qt::KeyboardModifiers))
{
    if (auto* button = GetDlgItem<CAnibutton>(id))
        connect(button, &CAnibutton::Click, this,
                [this, handler](Qt::KeyboardModifiers m) { (this->*handler)(m); });
}

void CEditPage::OnClick(int id, void (CEditPage::*handler)())
{
    if (auto* button = GetDlgItem<CAnibutton>(id))
        connect(button, &CAnibutton::Click, this,
                [this, handler](Qt::KeyboardModifiers) { (this->*handler)(); });
}

void CEditPage::ConnectButtons()
{
    for (int i = 0; i < 6; ++i) {
        const int mode = kModeOfButton[i];
        if (m_modeButtons[i])
            connect(m_modeButtons[i], &CAnibutton::Click, this,
                    [this, mode](Qt::KeyboardModifiers) { SetMode(mode); });
    }
    OnClick(kCategoryNext, &CEditPage::OnCategoryNext);
    OnClick(kCategoryPrev, &CEditPage::OnCategoryPrev);
    OnClick(kStripForward, &CEditPage::OnStripForward);
    OnClick(kStripBack, &CEditPage::OnStripBack);
    // k is captured by value, so each holder keeps reporting its own slot after the loop has
    // ended.
    for (int k = 0; k < kStripSlots; ++k)
        if (m_stripHolders[k])
            connect(m_stripHolders[k], &CBaseImageHolder::Click, this,
                    [this, k](Qt::KeyboardModifiers m) { OnStripItem(k, m); });
    OnClick(kSwapOrientation, &CEditPage::OnSwapOrientation);
    // Two buttons share one handler and differ only in the flag. The flag is captured as a new
    // variable because a structured binding cannot be captured directly before C++20.
    for (auto [id, antique] : {std::pair{int(kAntique), TRUE}, std::pair{int(kGray), FALSE}})
        if (auto* button = GetDlgItem<CAnibutton>(id))
            connect(button, &CAnibutton::Click, this,
                    [this, antique = antique](Qt::KeyboardModifiers m) { OnPreset(antique, m); });
    OnClick(kColorsToZero, &CEditPage::OnColorsToZero);
    OnClick(kApplyDefault, &CEditPage::OnApplyDefault);
    OnClick(kClearLayer, &CEditPage::OnClearLayer);
    OnClick(kBack, &CEditPage::OnBack);
    OnClick(kNext, &CEditPage::OnNext);
    OnClick(kSaveAll, &CEditPage::OnSaveAll);
    // The numbers are the engine's alignment values as ShowAlignment reads them: 0 left, 1 centre,
    // 2 right.
    const std::pair<int, int> alignments[] = {{kAlignLeft, 0}, {kAlignCentre, 1}, {kAlignRight, 2}};
    for (auto [id, align] : alignments)
        if (auto* button = GetDlgItem<CAnibutton>(id))
            connect(button, &CAnibutton::Click, this,
                    [this, align = align](Qt::KeyboardModifiers) { OnAlign(align); });
    // The signal also fires when the page itself sets the text, so OnTextChange runs after
    // SetCaptionField as well as after typing.
    if (m_editCaption) connect(m_editCaption, &QPlainTextEdit::textChanged, this, &CEditPage::OnTextChange);
    if (m_picker) connect(m_picker, &CColorSelect::Change, this, &CEditPage::OnPickerChange);
    if (auto* picture = GetDlgItem<CImageHolder>(kPicture)) {
        connect(picture, &CBaseImageHolder::Click, this, &CEditPage::OnPictureClick);
        connect(picture, &CBaseImageHolder::SelectionChosen, this, &CEditPage::OnPictureSelection);
    }
}

BOOL CEditPage::OnSetActive()
{
    // Does the work on the first activation and returns at once on later ones.
    OnInitDialog();
    CMainSheet* sheet = GetMainSheet();
    if (!sheet) return CMyPropertyPage::OnSetActive();

    // 1. The cached stages rebuilt.
    sheet->Render(4, FALSE);

    // 2. The current photo's counter on the picture, and the picture.
    ShowCounterAndDraw();

    // 3. The caption and its alignment from the engine.
    m_strCaption = sheet->GetText();
    // Text and alignment are read from the sheet on each activation, so the page shows what the
    // engine holds and not what it showed last time.
    m_nAlign = sheet->GetTextAlign();
    ShowAlignment();

    // 4. The mode's view; the caption field.
    SetMode(m_nMode);
    // Uses the copy taken above, so the field gets the engine's text whatever happened to the
    // control while the mode was being set.
    SetCaptionField(m_strCaption);

    // 5. The background zooms in.
    return CMyPropertyPage::OnSetActive();
}

void CEditPage::ShowCounterAndDraw()
{
    CMainSheet* sheet = GetMainSheet();
    CFotoInfo current;
    if (auto* picture = GetDlgItem<CImageHolder>(kPicture);
        picture && sheet && sheet->m_pCurrentPhoto && sheet->m_pCurrentPhoto->GetCurrentPhoto(current)) {
        char counter[32];
        // Roll 12 and counter 7 are shown as "12/7". When there is no current photo the old
        // caption stays, but the preview is drawn all the same.
        std::snprintf(counter, sizeof counter, "%d/%d", current.m_nRoll, current.m_nCounter);
        picture->SetCaption(counter);
    }
    DrawPreview();
}

void CEditPage::ShowAlignment()
{
    // The array index is the alignment value, so the loop puts one button down and the others up.
    // A value outside 0 to 2 would leave all three up and the field aligned left.
    CAnibutton* buttons[3] = {m_btnLeft, m_btnCentre, m_btnRight};
    for (int i = 0; i < 3; ++i)
        if (buttons[i]) buttons[i]->SetState(i == m_nAlign ? CAnibutton::StateDown : CAnibutton::StateUp);
    if (!m_editCaption) return;
    // The document's default option is changed rather than one paragraph's format, so the
    // alignment holds for the whole caption and for text entered later. Starting from the existing
    // option keeps its other settings.
    QTextOption option = m_editCaption->document()->defaultTextOption();
    option.setAlignment(m_nAlign == 2 ? Qt::AlignRight : m_nAlign == 1 ? Qt::AlignHCenter : Qt::AlignLeft);
    m_editCaption->document()->setDefaultTextOption(option);
}

std::string CEditPage::CaptionFieldText() const
{
    if (!m_editCaption) return {};
    // Gives the caption with Windows line ends: a field showing A and B on two lines returns
    // "A\r\nB". SetCaptionField takes the carriage returns out again, so a text survives the round
    // trip.
    return m_editCaption->toPlainText().replace(QStringLiteral("\n"), QStringLiteral("\r\n")).toStdString();
}

void CEditPage::SetCaptionField(const std::string& text)
{
    if (!m_editCaption) return;
    // Only the carriage returns go; the line feeds stay and break the lines in the field.
    m_editCaption->setPlainText(QString::fromStdString(text).remove(QChar('\r')));
}

void CEditPage::SetMode(int mode)
{
    CMainSheet* sheet = GetMainSheet();
    if (!sheet || !m_bInitialised) return;
    // Kept so that the next activation returns to the same mode.
    m_nMode = mode;

    // 1. Outside the crop the cached stages stay valid: the model does not change.
    if (mode != kModeCrop) sheet->Render(1, TRUE);

    // 2. The category's name.
    ShowCategoryName();

    // 3. The current mode's button down.
    for (int i = 0; i < 6; ++i)
        if (m_modeButtons[i])
            m_modeButtons[i]->SetState(kModeOfButton[i] == mode ? CAnibutton::StateDown
                                                                : CAnibutton::StateUp);

    // 4. The layer the position, zoom and rotation steppers work on.
    int channel = CMainSheet::kLayerPhoto;
    // Only icons and texts move the steppers off the photo. Their cached stages are rebuilt first,
    // so that the steps that follow start from the current picture.
    if (mode == kModeIcons || mode == kModeTexts) {
        sheet->Render(4, FALSE);
        channel = mode == kModeIcons ? CMainSheet::kLayerIcon : CMainSheet::kLayerText;
    }
    // The four steppers change together. If one stayed behind, its buttons would go on changing
    // the layer of the previous mode.
    for (CSpinButtonPair* stepper :
         {&sheet->m_spinPosX, &sheet->m_spinPosY, &sheet->m_spinZoom, &sheet->m_spinRotation})
        stepper->SetChannel(channel);

    // 5. and 6. The view.
    if (mode == kModeCrop) {
        ShowCropView();
    } else {
        // The order matters: this call shows all the strip's controls, and the strip is filled
        // afterwards.
        ShowNormalView();
        ShowStrip();
    }
}

void CEditPage::ShowNormalView()
{
    // Undoes the crop view without knowing what it hid. The zoom view is left out because it is
    // opened separately. Anything else that should stay hidden has to be hidden again after this
    // call.
    for (auto [id, control] : m_controls)
        if (id != kZoomView) control->show();
    if (auto* picture = GetDlgItem<CImageHolder>(kPicture)) picture->SetCrop(FALSE);
    DrawPreview();
}

void CEditPage::ShowCropView()
{
    CMainSheet* sheet = GetMainSheet();
    // Hides the controls that have no use while cropping; the mode buttons are not in the table,
    // so they remain as the way out.
    for (int id : kHiddenInCrop)
        if (QWidget* control = GetDlgItem(id)) control->hide();
    auto* picture = GetDlgItem<CImageHolder>(kPicture);
    if (!picture) return;
    // The crop is chosen on the source photo, not on the composed preview, because its coordinates
    // are pixels of that photo. Without a valid photo the picture is emptied.
    picture->SetImage(sheet->m_imgPhotoSrc.IsValid() ? &sheet->m_imgPhotoSrc : nullptr);
    ShowCropRect();
    // Switched on last, when the image and the rectangle that belongs to it are in place.
    picture->SetCrop(TRUE);
}

// The engine counts the crop's rows from the photo's bottom, the picture from its top.
void CEditPage::ShowCropRect()
{
    CMainSheet* sheet = GetMainSheet();
    auto* picture = GetDlgItem<CImageHolder>(kPicture);
    if (!sheet || !picture) return;
    RECT crop = sheet->GetCropPixels();
    if (sheet->m_imgPhotoSrc.IsValid()) {
        const int height = sheet->m_imgPhotoSrc.GetHeight();
        // The extra one is needed because rows count from 0. In a photo 1000 rows high, engine row
        // 899 becomes 1000 - 899 - 1 = 100, and row 100 becomes 899. Without a photo there is no
        // height to mirror on and the rectangle goes through unchanged.
        crop.top = height - crop.top - 1;
        crop.bottom = height - crop.bottom - 1;
    }
    picture->SetSelectionRect(crop);
}

void CEditPage::OnPictureSelection(LONG left, LONG top, LONG right, LONG bottom)
{
    CMainSheet* sheet = GetMainSheet();
    if (!sheet) return;
    sheet->SetCropFromPixels(RECT{left, top, right, bottom});
    // The rectangle is read back from the sheet instead of being drawn from the arguments, so the
    // operator sees the crop the engine really holds.
    ShowCropRect();
}

BOOL CEditPage::OnCommand(UINT nID)
{
    CMainSheet* sheet = GetMainSheet();
    if (!sheet) return FALSE;
    // Cases that break have changed the composed picture and go on to the preview at the end.
    // Cases that return TRUE skip it, and FALSE means the command is not one of the page's.
    switch (nID) {
    case kCmdPhotoMove:
        sheet->RenderPhotoStep();
        break;
    // Zoom and rotation change the photo's size or angle and use another render step than a plain
    // move. The icon is handled in the same way below.
    case kCmdPhotoZoom:
    case kCmdPhotoRotation:
        sheet->RenderPhotoSizeStep();
        break;
    case kCmdIconMove:
        sheet->RenderIconStep();
        break;
    case kCmdIconZoom:
    case kCmdIconRotation:
        sheet->RenderIconSizeStep();
        break;
    case kCmdTextMove:
        sheet->RenderTextStep();
        break;
    // Arrives from the font and style steppers and also from the text's zoom and rotation.
    case kCmdFont:
        sheet->ApplyFontChange();
        break;
    case kCmdColor:
        sheet->RefreshColor();
        break;
    // Returns without drawing the preview, since the crop view has the source photo in the
    // picture.
    case kCmdCrop:
        ShowCropRect();
        return TRUE;
    // Sent when a layer or colour button is let go: the cached stages are rebuilt once at the end
    // and not on every repeat. The steps before it have already drawn the preview.
    case kCmdRelease:
        sheet->Render(4, FALSE);
        return TRUE;
    case kCmdPicker2:
    case kCmdPicker1:
        if (!m_picker) return TRUE;
        // Raised before the value is set, because a change in the picker is connected to
        // OnPickerChange. The stepper's value is scaled to a fraction: 51 becomes 51 / 255 = 0.2.
        m_bPickerBusy = TRUE;
        if (nID == kCmdPicker2)
            m_picker->SetValue2(static_cast<float>(m_spinPicker2.GetValue()) / 255.0f);
        else
            m_picker->SetValue1(static_cast<float>(m_spinPicker1.GetValue()) / 255.0f);
        return TRUE;
    default:
        return FALSE;
    }
    DrawPreview();
    return TRUE;
}

// While the caption has the focus the call goes to CPropertyPage and passes over CMyPropertyPage,
// so typed characters are not taken for the page's own keys. Enter and Esc then belong to the
// caption too, even with the zoom view open.
BOOL CEditPage::PreTranslateMessage(QObject* target, QEvent* event)
{
    // 1. The caption field takes every key while it has the focus.
    if (m_editCaption && m_editCaption->hasFocus()) return CPropertyPage::PreTranslateMessage(target, event);

    // 2. Enter saves the zoom view's retouches (when the operator wants them) and closes it; Esc closes it.
    if (m_pZoomView && event->type() == QEvent::KeyPress) {
        // The cast is valid because the event type was tested just above.
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            CMainSheet* sheet = GetMainSheet();
            constexpr DWORD kYesNo = 4;
            constexpr int kNo = 2;
            // The tests run from left to right, so the question appears only when there is
            // something to save. Any answer other than no saves.
            if (sheet && m_pZoomView->IsModified() &&
                sheet->ShowMessageBox("FOTO PIAZZA", LoadStringResource(125), kYesNo, 0) != kNo) {
                m_pZoomView->SaveImage();
                // The reload must follow the save, so that the sheet works with the retouched
                // photo.
                sheet->ReloadPhoto();
            }
            // Closes the view whatever the answer was, and also when nothing had been changed.
            ShowZoomView(FALSE);
        } else if (key == Qt::Key_Escape) {
            // Esc asks no question and does not call SaveImage.
            ShowZoomView(FALSE);
        }
    }

    // 3. The page's own key handling.
    return CMyPropertyPage::PreTranslateMessage(target, event);
}
