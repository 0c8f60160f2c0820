#pragma once
// What the kiosk message box and the event selector share: a title line and a message drawn over the
// template's back-lit panel, over the background bitmap 162 painted unscaled at the top left (nothing where
// it cannot be loaded). Texts given before the dialog opens reach the labels when it opens, and at once
// after.
#include "platform/ui/Dialog.h"

#include <QImage>

#include <string>

class CStaticText;

class KioskBoxDlg : public CDialog
{
    Q_OBJECT

public:
    void SetTitle(const std::string& title);
    void SetMessage(const std::string& message);

    CStaticText* m_labelTitle = nullptr;
    CStaticText* m_labelMessage = nullptr;
    QImage m_bmpBackground;
    BOOL m_bBitmapLoaded = FALSE;
    BOOL m_bInitialised = FALSE;
    std::string m_strTitle;
    std::string m_strMessage;

protected:
    // Builds the controls of the template and loads the bitmap.
    KioskBoxDlg(int templateId, QWidget* parent);

    // Puts the labels over the panel with their texts; from here on the dialog counts as initialised.
    void InitLabels();
    void paintEvent(QPaintEvent* event) override;
};
