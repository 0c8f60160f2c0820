/*
 * Checks by pixel and hit test how a label and an edit field behave when a sibling pane covers
 * them. The fixture puts all three on one shown host, the pane topmost; each test binds controls
 * to the pane with SetBackLitePane and compares rendered colours or images.
 */
#include "station/controls/StaticText.h"
#include "station/controls/BackLitePane.h"
#include "station/controls/EditText.h"
#include "station/tests/ShownWidget.h"

namespace {

class PanelTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_host.resize(300, 200);
        m_label = new CStaticText(&m_host);
        m_label->setGeometry(20, 20, 200, 40);
        m_field = new CEditText(&m_host);
        m_field->setGeometry(20, 80, 200, 40);
        m_panel = new CBackLitePane(&m_host); // made last, so it starts above both
        m_panel->setGeometry(10, 10, 260, 140);
        ShowAndWait(m_host);
    }

    QWidget m_host;
    CStaticText* m_label;
    CEditText* m_field;
    CBackLitePane* m_panel;
};

TEST_F(PanelTest, BoundControlsShowAboveThePanelAndLetItShowThrough)
{
    const QPoint labelCorner(22, 22); // the label's free area, away from its text
    // With the label hidden the point shows the pane alone, the reference for both colour checks
    // below.
    m_label->hide();
    QColor panel = PixelAt(m_host, labelCorner);
    m_label->show();

    m_label->SetCaption("Rullino");
    // Puts the still unbound label above the pane, so the sample is its own face.
    m_panel->lower();
    QColor ownFace = PixelAt(m_host, labelCorner);
    EXPECT_NE(ownFace, panel);

    // Covers both controls again, so the binding starts from a real overlap.
    m_panel->raise();
    m_label->SetBackLitePane(m_panel);
    m_field->SetBackLitePane(m_panel);
    EXPECT_EQ(PixelAt(m_host, labelCorner), panel);
    EXPECT_EQ(m_host.childAt(QPoint(100, 40)), m_label);
    EXPECT_EQ(m_host.childAt(QPoint(100, 100)), m_field);
    EXPECT_EQ(m_label->GetCaption(), "Rullino");
}

TEST_F(PanelTest, CaptionChangeShowsAtOnce)
{
    m_label->SetBackLitePane(m_panel);
    QImage empty = m_label->grab().toImage();
    m_label->SetCaption("Pagina\n1 di 3");
    EXPECT_NE(m_label->grab().toImage(), empty);
    EXPECT_EQ(m_label->GetCaption(), "Pagina\n1 di 3");
}

} // namespace
