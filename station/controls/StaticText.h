#pragma once
// The label: a caption of one or more lines ('\n'), centred and wrapped.
#include <QWidget>

#include <string>

class CBackLitePane;

class CStaticText : public QWidget
{
    Q_OBJECT

public:
    explicit CStaticText(QWidget* parent = nullptr);

    std::string GetCaption() const;
    void SetCaption(const std::string& caption);
    // Method 2: draw over the panel instead of on a face of its own.
    void SetBackLitePane(CBackLitePane* panel);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_caption;
    bool m_bOverPanel = false;
};
