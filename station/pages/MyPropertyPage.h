#pragma once
// CMyPropertyPage: the base of the main sheet's pages. Each page has a background picture that zooms in when
// the page becomes active, eats the keys that would move the focus or end the sheet, presses the sheet's next
// and back buttons, and draws the sheet's composed picture on the customer display.
#include "platform/gdi/Font.h"
#include "platform/ui/PropertyPage.h"

#include <QImage>

#include <memory>

class CDC;
class CImage;

// The place of a w x h picture fitted whole into a W x H display and centred there; empty when either is
// empty.
RECT LetterboxRect(int W, int H, int w, int h);

class CMyPropertyPage : public CPropertyPage
{
    Q_OBJECT

public:
    // bitmapId -1: no background of the page's own.
    explicit CMyPropertyPage(int templateId = 0, int bitmapId = -1, BOOL bShowCounter = FALSE,
                             QWidget* parent = nullptr);
    ~CMyPropertyPage() override;

    // Takes the bitmap without taking it over; it must outlive the page.
    void SetBackground(const QImage* pBitmap);
    SIZE GetBackgroundSize() const;

    void PressNext();
    void PressBack();
    void DrawPreview();

    BOOL OnSetActive() override;
    BOOL PreTranslateMessage(QObject* target, QEvent* event) override;

    BOOL m_bShowCounter;

protected:
    // The picture letterboxed on the customer display, with the current photo's counter when it is on.
    void DrawOnCustomerDisplay(CImage& picture);
    // Paints the background into the clip box; TRUE: the background is erased.
    BOOL OnEraseBkgnd(QPainter& painter, const QRect& clipBox);
    // Draws the source part of the background stretched into the target rectangle.
    virtual void StretchBackground(QPainter& painter, const QRect& target, const QRect& source);

    void paintEvent(QPaintEvent* event) override;

private:
    // The counter box in the display's bottom right corner.
    void DrawCounter(CDC& display, int W, int H, int roll, int counter);

    const QImage* m_pBackground = nullptr;
    BOOL m_bOwnsBackground = FALSE;
    BOOL m_bAnimate = FALSE;
    CFont m_fontCounter;
};
