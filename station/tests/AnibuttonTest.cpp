/*
 * Drives a shown button with synthesised mouse and key events and checks what it signals and
 * paints. The fixture puts red in slot 1 and blue in slot 2, so one pixel tells which picture is
 * showing. Signal tests count or record Click emissions, while picture tests read the centre pixel
 * or ask for the stored picture back.
 */
#include "station/controls/Anibutton.h"
#include "station/tests/ShownWidget.h"

#include <QGuiApplication>
#include <QSignalSpy>

namespace {

QImage Plain(QColor colour)
{
    // Same size as the button in SetUp, so the centre pixel the tests read lies on the picture.
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

class AnibuttonTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_button.resize(40, 30);
        // The number selects the slot that the next SetPicture or GetPicture acts on, so it has to
        // come first.
        m_button.SetPicturenumber(1);
        m_button.SetPicture(Plain(Qt::red));
        m_button.SetPicturenumber(2);
        m_button.SetPicture(Plain(Qt::blue));
        ShowAndWait(m_button);
    }

    CAnibutton m_button;
};

TEST_F(AnibuttonTest, ClickReachesItsHandlerWithTheModifiersHeldThen)
{
    for (Qt::KeyboardModifiers held :
         {Qt::KeyboardModifiers(Qt::NoModifier), Qt::KeyboardModifiers(Qt::ControlModifier),
          Qt::KeyboardModifiers(Qt::ShiftModifier), Qt::ControlModifier | Qt::ShiftModifier}) {
        std::vector<Qt::KeyboardModifiers> signalled;
        std::vector<Qt::KeyboardModifiers> queried;
        QMetaObject::Connection c =
            QObject::connect(&m_button, &CAnibutton::Click, [&](Qt::KeyboardModifiers m) {
                signalled.push_back(m);
                // Read inside the handler, because the test is about the modifiers in force while
                // the signal is being delivered.
                queried.push_back(QGuiApplication::keyboardModifiers());
            });
        QTest::mouseClick(&m_button, Qt::LeftButton, held);
        // The lambda refers to this pass's vectors, so it must not outlive the pass.
        QObject::disconnect(c);
        ASSERT_EQ(signalled.size(), 1u);
        EXPECT_EQ(signalled[0], held);
        EXPECT_EQ(queried[0], held);
    }
}

TEST_F(AnibuttonTest, ReleaseAwayFromTheButtonOrWithAnotherButtonIsNoClick)
{
    QSignalSpy clicks(&m_button, &CAnibutton::Click);
    QTest::mousePress(&m_button, Qt::LeftButton, {}, QPoint(5, 5));
    // x = 100 lies beyond the 40 pixel wide button.
    QTest::mouseRelease(&m_button, Qt::LeftButton, {}, QPoint(100, 5));
    QTest::mouseClick(&m_button, Qt::RightButton);
    EXPECT_EQ(clicks.count(), 0);
}

TEST_F(AnibuttonTest, KeyboardNeverClicks)
{
    QSignalSpy clicks(&m_button, &CAnibutton::Click);
    // Gives the button the focus the keys need, and is the single click counted at the end.
    QTest::mouseClick(&m_button, Qt::LeftButton);
    ASSERT_TRUE(m_button.hasFocus());
    for (Qt::Key key : {Qt::Key_Space, Qt::Key_Return, Qt::Key_Enter, Qt::Key_Select})
        QTest::keyClick(&m_button, key);
    EXPECT_EQ(clicks.count(), 1);
}

TEST_F(AnibuttonTest, StateShowsItsPictureAndAHeldButtonShowsDown)
{
    const QPoint centre(20, 15);
    EXPECT_EQ(PixelAt(m_button, centre), QColor(Qt::red));
    m_button.SetState(CAnibutton::StateDown);
    EXPECT_EQ(PixelAt(m_button, centre), QColor(Qt::blue));
    m_button.SetState(CAnibutton::StateUp);
    QTest::mousePress(&m_button, Qt::LeftButton);
    EXPECT_EQ(PixelAt(m_button, centre), QColor(Qt::blue));
    QTest::mouseRelease(&m_button, Qt::LeftButton);
    EXPECT_EQ(PixelAt(m_button, centre), QColor(Qt::red));
}

TEST_F(AnibuttonTest, PictureNumberOutsideBothSlotsStoresNothing)
{
    // Slot 3 stays selected for the read below, which therefore finds a null picture.
    m_button.SetPicturenumber(3);
    m_button.SetPicture(Plain(Qt::green));
    EXPECT_TRUE(m_button.GetPicture().isNull());
    m_button.SetPicturenumber(1);
    EXPECT_EQ(m_button.GetPicture().pixelColor(0, 0), QColor(Qt::red));
    m_button.SetPicturenumber(2);
    EXPECT_EQ(m_button.GetPicture().pixelColor(0, 0), QColor(Qt::blue));
}

} // namespace
