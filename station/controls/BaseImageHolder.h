#pragma once
// The image display: a picture fitted into the control (aspect kept, centred on black), a caption in a band
// at the bottom, the selected and printed marks, and, with crop on, a rubber band that chooses a rectangle of
// the picture.
#include "platform/win/WinTypes.h"

#include <QImage>
#include <QWidget>

#include <string>

class CBaseImageHolder : public QWidget
{
    Q_OBJECT

public:
    explicit CBaseImageHolder(QWidget* parent = nullptr);

    // Method 7: copies a device-independent bitmap (uncompressed, 24 or 32 bits per pixel, rows bottom-up, or
    // top-down with a negative height). Two null pointers, or a bitmap of another kind, empty the display.
    void SetImage(const BITMAPINFOHEADER* header, const void* bits);
    // Method 8: the selection, in the picture's pixels with y downward.
    void SetSelectionRect(const RECT& rect);
    RECT GetSelectionRect() const { return m_selection; }

    std::string GetCaption() const;
    void SetCaption(const std::string& caption);
    // Property 1: the selected mark.
    BOOL GetSelected() const { return m_bSelected; }
    void SetSelected(BOOL selected);
    // Property 2: the printed mark.
    BOOL GetPrinted() const { return m_bPrinted; }
    void SetPrinted(BOOL printed);
    // Property 3: the caption's alignment, 0 left, 1 centre, 2 right.
    short GetAlignment() const { return m_nAlignment; }
    void SetAlignment(short alignment);
    // Property 4: rubber-band selection on; the selection is shown while it is on.
    BOOL GetCrop() const { return m_bCrop; }
    void SetCrop(BOOL crop);

    // The picture as copied, top row first.
    const QImage& GetPicture() const { return m_picture; }
    // Where the picture is drawn inside the control; empty without a picture.
    QRect PictureRect() const;

signals:
    // Event 1 without crop.
    void Click(Qt::KeyboardModifiers modifiers);
    // Event 1 with crop: the chosen rectangle in the picture's pixels, y downward, normalised.
    void SelectionChosen(LONG left, LONG top, LONG right, LONG bottom);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QPoint ToPicture(QPointF point) const;
    QRectF ToControl(const RECT& rect) const;
    void DrawMarks(QPainter& painter);

    QImage m_picture;
    RECT m_selection;
    QString m_caption;
    BOOL m_bSelected = FALSE;
    BOOL m_bPrinted = FALSE;
    short m_nAlignment = 1;
    BOOL m_bCrop = FALSE;
    bool m_bPressed = false;
    QPoint m_bandStart;
    QPoint m_bandEnd;
};
