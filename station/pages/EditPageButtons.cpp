// The edit page's buttons beside the strip: orientation, presets, the default layout, clearing a layer, the
// caption, the colour picker, the picture, the page buttons, applying the layout to every selected photo and
// the zoom-and-retouch view.
#include "archive/FotoInfo.h"
#include "archive/FotoSet.h"
#include "platform/share/PathMapper.h"
#include "station/MainSheet.h"
#include "station/PhotoStationApp.h"
#include "station/controls/Anibutton.h"
#include "station/controls/ColorSelect.h"
#include "station/controls/ImageEditView.h"
#include "station/controls/ImageHolder.h"
#include "station/pages/EditPage.h"
#include "station/pages/EditPagePeers.h"

#include <QApplication>
#include <QPlainTextEdit>

using namespace edit_page;

void CEditPage::OnSwapOrientation()
{
    CMainSheet* sheet = GetMainSheet();
    if (!sheet) return;
    sheet->SetAspectRatio(1.0f / sheet->GetAspectRatio());
    sheet->Render(4, FALSE);
    DrawPreview();
}

// Saving comes before loading, so with Ctrl the preset that is loaded back is the one just stored
// from the current colours.
void CEditPage::OnPreset(BOOL antique, Qt::KeyboardModifiers modifiers)
{
    CMainSheet* sheet = GetMainSheet();
    if (!sheet) return;
    // With Ctrl the current colours become the preset first.
    if (modifiers & Qt::ControlModifier) {
        if (antique)
            sheet->SaveAntiqueSetting();
        else
            sheet->SaveGraySetting();
    }
    if (antique)
        sheet->LoadAntiqueSetting();
    else
        sheet->LoadGraySetting();
    sheet->Render(4, FALSE);
    DrawPreview();
}

void CEditPage::OnColorsToZero()
{
    CMainSheet* sheet = GetMainSheet();
    if (!sheet) return;
    sheet->ResetColors();
    sheet->Render(4, FALSE);
    DrawPreview();
}

void CEditPage::OnApplyDefault()
{
    CMainSheet* sheet = GetMainSheet();
    if (!sheet) return;
    CLayoutCatalog& catalog = sheet->m_layoutCatalog;
    const int group = catalog.m_nCurrentGroup;
    // Item 0 of a group serves as its default. With no valid current group, or an empty one, a
    // default-constructed CLayoutPhoto is applied instead.
    if (group >= 0 && group < catalog.GetGroupCount() && catalog.GetItemCount(group) > 0)
        ApplyLayout(catalog.GetItem(group, 0));
    else
        ApplyLayout(CLayoutPhoto());
}

void CEditPage::OnClearLayer()
{
    CMainSheet* sheet = GetMainSheet();
    if (!sheet) return;
    switch (m_nMode) {
    case kModeFrames:
        sheet->SetFrameImage("");
        break;
    case kModeBackgrounds:
        sheet->SetBackgroundImage("");
        break;
    case kModeIcons:
        sheet->SetIconImage("");
        break;
    case kModeCrop:
        sheet->ResetCrop();
        ShowCropRect();
        break;
    case kModeTexts:
        // The sheet, m_nAlign and m_strCaption are emptied before the field is, so a text-change
        // handler run by SetCaptionField would already read the new alignment.
        sheet->SetText("", 0);
        m_nAlign = 0;
        m_strCaption.clear();
        ShowAlignment();
        SetCaptionField("");
        break;
    default:
        // The layouts mode has no layer of its own to clear, so it leaves without redrawing.
        return;
    }
    DrawPreview();
}

void CEditPage::OnAlign(int align)
{
    // Must be stored first: OnTextChange sends m_nAlign to the sheet together with the caption.
    m_nAlign = align;
    ShowAlignment();
    OnTextChange();
}

void CEditPage::OnTextChange()
{
    CMainSheet* sheet = GetMainSheet();
    if (!sheet) return;
    m_strCaption = CaptionFieldText();
    sheet->SetText(m_strCaption, m_nAlign);
    DrawPreview();
}

void CEditPage::OnPickerChange()
{
    CMainSheet* sheet = GetMainSheet();
    if (!sheet || !m_picker) return;
    // A change that a picker stepper made leaves the steppers where they are.
    if (!m_bPickerBusy) {
        // Scales the picker's value to the stepper's range and cuts the fraction: 0.5 * 255 gives
        // 127.
        m_spinPicker1.SetValue(static_cast<int>(m_picker->GetValue1() * 255), FALSE);
        m_spinPicker2.SetValue(static_cast<int>(m_picker->GetValue2() * 255), FALSE);
    }
    // The flag covers one change only. Whoever sets it must do so again before each change that
    // should leave the steppers alone.
    m_bPickerBusy = FALSE;
    sheet->SetTextColor(m_picker->GetColor());
    DrawPreview();
}

void CEditPage::OnPictureClick(Qt::KeyboardModifiers modifiers)
{
    if (m_nMode == kModeCrop) return;
    // Shift is tested first, so Shift with Ctrl opens the zoom view. Otherwise a plain click steps
    // forward through the selected photos and Ctrl steps back.
    if (modifiers & Qt::ShiftModifier) return ShowZoomView(TRUE);
    StepSelected(modifiers & Qt::ControlModifier ? TRUE : FALSE);
}

void CEditPage::OnBack()
{
    // The layout is saved before the page is left, here and in OnNext.
    SaveCurrentPhoto();
    PressBack();
}

void CEditPage::OnNext()
{
    if (CMainSheet* sheet = GetMainSheet()) sheet->Render(4, FALSE);
    SaveCurrentPhoto();
    PressNext();
}

void CEditPage::OnSaveAll(Qt::KeyboardModifiers modifiers)
{
    CMainSheet* sheet = GetMainSheet();
    IPhotoSelection* selection = Selection();
    if (!sheet || !selection) return;
    // With Ctrl only the six colour values go to the photos.
    const BOOL full = modifiers & Qt::ControlModifier ? FALSE : TRUE;
    // Set only after the null checks, because Qt stacks override cursors and each one needs its
    // matching restore.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    selection->ForEachSelected([sheet, full](CFotoInfo& record) {
        sheet->SaveLayoutToRecord(record, full);
        // Its thumbnail is rendered again from the new layout.
        record.Unload();
        // Blank records still receive the layout in memory but are not written through CFotoSet.
        if (!record.IsBlank()) {
            CFotoSet set;
            set.SaveLayout(record);
        }
    });
    QApplication::restoreOverrideCursor();
}

void CEditPage::ShowZoomView(BOOL open)
{
    CMainSheet* sheet = GetMainSheet();
    if (!sheet) return;
    if (!open) {
        if (!m_pZoomView) return;
        // The view may be the receiver of the key that closes it: it goes once that key is done.
        CImageEditView* view = m_pZoomView;
        // Cleared before the deferred deletion, so GetZoomView reports no view at once and a new
        // one can be opened meanwhile.
        m_pZoomView = nullptr;
        view->hide();
        view->deleteLater();
        EnableControls(TRUE);
        DrawPreview();
        return;
    }

    CFotoInfo current;
    // A second open request is ignored while a view exists, and a photo without a path cannot be
    // opened.
    if (m_pZoomView || !sheet->m_pCurrentPhoto || !sheet->m_pCurrentPhoto->GetCurrentPhoto(current) ||
        current.m_strPath.empty())
        return;
    auto* view = new CImageEditView(this);
    if (QWidget* picture = GetDlgItem(kPicture)) view->setGeometry(picture->geometry());
    m_pZoomView = view;
    // Disabling comes before setFocus below, since a Qt widget that is disabled while focused
    // loses the focus.
    EnableControls(FALSE);
    view->LoadImage(MakeLocalPath(current.m_strPath).c_str());
    view->show();
    view->raise();
    view->setFocus();
}

void CEditPage::EnableControls(BOOL enable)
{
    // The loop copies each map entry, but the entry holds a pointer, so the real widget is
    // changed. Entries must not be null.
    for (auto [id, control] : m_controls)
        control->setEnabled(enable);
}
