#pragma once
// The picture button: shows picture 1 when up and picture 2 when down, and reports a left click released over
// it. It takes no keyboard input: Space and Enter belong to the page or dialog around it. It takes the focus
// on a click, so that a button held down learns when the operator clicks elsewhere.
#include <QImage>
#include <QWidget>

class CAnibutton : public QWidget
{
    Q_OBJECT

public:
    static constexpr short StateUp = 1;
    static constexpr short StateDown = 2;

    explicit CAnibutton(QWidget* parent = nullptr);

    // Property 1: 1 up, 2 down.
    short GetState() const { return m_nState; }
    void SetState(short state);
    // Property 12: the picture that Get/SetPicture address, 1 up or 2 down.
    short GetPicturenumber() const { return m_nPictureNumber; }
    void SetPicturenumber(short number) { m_nPictureNumber = number; }
    // Property 13: the picture at the addressed number; a number other than 1 and 2 stores nothing.
    QImage GetPicture() const;
    void SetPicture(const QImage& picture);

signals:
    // Event 1, with the keyboard modifiers held at the moment of the click.
    void Click(Qt::KeyboardModifiers modifiers);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    bool ShowsDown() const;

    short m_nState = StateUp;
    short m_nPictureNumber = 1;
    QImage m_pictures[2];
    bool m_bPressed = false;
    bool m_bInside = false;
};
