#pragma once
// The text field: one line of text with a caret, edited through its operations (the page routes the keypad
// and the keyboard to it; the field takes no keys itself). A click also puts the caret at the nearest
// character.
#include "platform/win/WinTypes.h"

#include <QWidget>

#include <string>

class CBackLitePane;

class CEditText : public QWidget
{
    Q_OBJECT

public:
    explicit CEditText(QWidget* parent = nullptr);

    std::string GetCaption() const;
    // Sets the text; the caret goes to its end.
    void SetCaption(const std::string& caption);
    // Property 1: the caret, in characters from the start, kept within 0..length.
    short GetCaretPos() const { return m_nCaret; }
    void SetCaretPos(short position);
    // Property 3: the field that keypad and keyboard type into is highlighted and shows its caret.
    BOOL GetActive() const { return m_bActive; }
    void SetActive(BOOL active);
    // Method 6: inserts at the caret and moves the caret past the text.
    void InsertText(const std::string& text);
    // Method 7: draw over the panel instead of on a face of its own.
    void SetBackLitePane(CBackLitePane* panel);
    // Method 8: deletes the character before the caret; nothing at the start.
    void Backspace();

signals:
    void Click(Qt::KeyboardModifiers modifiers);
    void DblClick(Qt::KeyboardModifiers modifiers);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QRect TextArea() const;
    short CaretAt(int x) const;

    QString m_text;
    short m_nCaret = 0;
    BOOL m_bActive = 0;
    bool m_bOverPanel = false;
    bool m_bPressed = false;
    bool m_bSecondPress = false;
};
