// The balloon tooltip as the operator meets it: a window of tools on the offscreen 1024 x 768 screen, the
// cursor moved by the test through the tip's screen seam.
#include "station/controls/BalloonTip.h"

#include <QApplication>
#include <QMouseEvent>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// One fixed screen for every point, with a cursor the test moves. The position is read through the
// pointer at each call, so a change to the test's own QPoint is seen at once.
class FakeScreen : public BalloonScreen
{
public:
    explicit FakeScreen(QPoint* cursor, QRect screen = {0, 0, 1024, 768}) : m_cursor(cursor), m_screen(screen)
    {
    }
    QPoint CursorPos() const override { return *m_cursor; }
    QRect ScreenRect(QPoint) const override { return m_screen; }

private:
    QPoint* m_cursor;
    QRect m_screen;
};

// The owner: feeds the tip every event of its children, as the search page does.
class Owner : public QWidget
{
public:
    Owner()
    {
        setGeometry(0, 0, 1024, 768);
        tool = new QWidget(this);
        tool->setGeometry(100, 100, 200, 100);
        low = new QWidget(this);
        // Ends at 700 + 68 = 768, the very bottom of the screen, so a tip for this tool has no
        // room below it.
        low->setGeometry(100, 700, 200, 68);
        tip.Create(this);
        tip.SetScreen(std::make_unique<FakeScreen>(&cursor));
        // Short enough for a test to wait until the tip goes away by itself.
        tip.SetDelayTime(TTDT_AUTOPOP, 1500);
        // Installed on the application, because a widget's own filter would not see the events
        // sent to its children.
        qApp->installEventFilter(this);
        show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(this));
    }
    ~Owner() override { qApp->removeEventFilter(this); }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The type is checked before the cast, since the application's filter also sees objects
        // that are not widgets.
        if (watched->isWidgetType() && (watched == this || isAncestorOf(static_cast<QWidget*>(watched))))
            tip.RelayEvent(event);
        // The tip only listens; false lets the event go on to its receiver.
        return false;
    }

    // The operator moves the cursor to a point of the owner and lets it rest.
    void MoveTo(QPoint point)
    {
        // From a corner with no tool, so that every test's move is a move.
        QTest::mouseMove(this, {1, 1});
        // Set before the move is sent, because the tip takes the cursor's place from FakeScreen
        // and not from the mouse event.
        cursor = mapToGlobal(point);
        QWidget* under = childAt(point);
        // The event goes straight to the child under the point, in that child's coordinates, or to
        // the owner where there is no child.
        QTest::mouseMove(under ? under : this, under ? under->mapFrom(this, point) : point);
    }

    QWidget* tool;
    QWidget* low;
    CBalloonTip tip;
    QPoint cursor;
};

// A black pixel in the first line within 3 pixels of the text area's edge, where only the triangle is drawn.
bool TriangleAt(CBalloonTip& tip, Qt::Alignment edge)
{
    const QImage shown = tip.grab().toImage();
    const RECT margins = tip.GetMargin();
    // The scan covers four columns from here. With a width of 120 and a right margin of 5, it
    // starts at 120 - 1 - 5 - 3 = 111 and ends at 114, the last column of the text area.
    const int first = edge == Qt::AlignLeft ? margins.left : shown.width() - 1 - margins.right - 3;
    const int lineHeight = QFontMetrics(tip.GetTipFont()).height();
    for (int y = margins.top; y < margins.top + lineHeight; ++y)
        for (int x = first; x <= first + 3; ++x)
            if (shown.pixelColor(x, y) == QColor(Qt::black)) return true;
    return false;
}

TEST(BalloonTipTest, ARestShowsTheTipBelowTheCursorUntilItsTimeRunsOut)
{
    Owner owner;
    ASSERT_TRUE(owner.tip.AddTool(owner.tool, "Stampa la foto"));
    owner.MoveTo({150, 150});
    // Still inside the delay before showing, so the tip must not be up yet.
    QTest::qWait(200);
    EXPECT_FALSE(owner.tip.isVisible());
    ASSERT_TRUE(QTest::qWaitFor([&] { return owner.tip.isVisible(); }, 2000));
    // The tip opens 20 pixels below the cursor: 150 becomes 170.
    EXPECT_EQ(owner.tip.geometry().topLeft(), owner.mapToGlobal(QPoint(150, 170)));
    EXPECT_EQ(owner.tip.ShownText(), "Stampa la foto");
    EXPECT_FALSE(owner.tip.hasFocus());
    // The 1500 ms set in Owner fit well within this limit.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !owner.tip.isVisible(); }, 3000));
}

TEST(BalloonTipTest, AKeyOrAClickHidesTheTip)
{
    for (bool key : {true, false}) {
        SCOPED_TRACE(key);
        Owner owner;
        owner.tip.AddTool(owner.tool, "Stampa la foto");
        owner.MoveTo({150, 150});
        ASSERT_TRUE(QTest::qWaitFor([&] { return owner.tip.isVisible(); }, 2000));
        if (key)
            QTest::keyClick(owner.tool, Qt::Key_A);
        else
            QTest::mouseClick(owner.tool, Qt::RightButton, {}, {50, 50});
        EXPECT_FALSE(owner.tip.isVisible());
    }
}

TEST(BalloonTipTest, NearTheBottomTheTipStandsAboveItsTool)
{
    Owner owner;
    owner.tip.AddTool(owner.low, "Ultima foto");
    owner.MoveTo({150, 750});
    ASSERT_TRUE(QTest::qWaitFor([&] { return owner.tip.isVisible(); }, 2000));
    // QRect::bottom() is the last row inside the rectangle, so one more gives the edge, which
    // meets the tool's top at 700.
    EXPECT_EQ(owner.tip.geometry().bottom() + 1, owner.mapToGlobal(QPoint(0, 700)).y());
}

TEST(BalloonTipTest, AClickOnTheTipTurnsToTheSecondPage)
{
    Owner owner;
    // The \r divides the text into two pages. The first is shown with two spaces after it and the
    // second with two before it.
    owner.tip.AddTool(owner.tool, "Rullino 12\rFoto 7");
    owner.MoveTo({150, 150});
    ASSERT_TRUE(QTest::qWaitFor([&] { return owner.tip.isVisible(); }, 2000));
    EXPECT_TRUE(owner.tip.IsTwoPage());
    EXPECT_EQ(owner.tip.ShownText(), "Rullino 12  ");
    EXPECT_TRUE(TriangleAt(owner.tip, Qt::AlignRight));
    QTest::mouseClick(&owner.tip, Qt::LeftButton, {}, {2, 2});
    EXPECT_TRUE(owner.tip.IsSecondPage());
    EXPECT_EQ(owner.tip.ShownText(), "  Foto 7");
    EXPECT_TRUE(TriangleAt(owner.tip, Qt::AlignLeft));
    EXPECT_TRUE(owner.tip.isVisible());
}

TEST(BalloonTipTest, TheOwnersTextIsAskedAtShowTimeAndAnEmptyOneShowsNothing)
{
    Owner owner;
    std::string answer;
    UINT asked = 0;
    owner.tip.SetNeedText([&](UINT id, QWidget*) {
        asked = id;
        return answer;
    });
    // No fixed text: the callback is asked with this id when the tip is about to show.
    owner.tip.AddTool(owner.tool, LPSTR_TEXTCALLBACK, nullptr, 42);
    owner.MoveTo({150, 150});
    QTest::qWait(900);
    EXPECT_FALSE(owner.tip.isVisible());
    // Shows that the wait was long enough for the tip to ask, so it stayed hidden because of the
    // empty answer.
    EXPECT_EQ(asked, 42u);

    // The answer is cut to 79 characters, never inside one.
    answer = std::string(78, 'a') + "\xc3\xa8" + "zz";
    std::string text;
    owner.tip.GetText(text, owner.tool, 42);
    EXPECT_EQ(text, std::string(78, 'a'));
}

TEST(BalloonTipTest, CalcWindowRectKeepsTheTipOnTheScreen)
{
    QPoint cursor;
    CBalloonTip tip;
    tip.SetScreen(std::make_unique<FakeScreen>(&cursor, QRect(0, 0, 800, 600)));
    QWidget toolWindow;
    toolWindow.setGeometry(300, 500, 100, 50);
    BalloonToolInfo tool;
    tool.hwnd = &toolWindow;
    struct Case
    {
        QPoint point;
        RECT expected;
    };
    const RECT size = {0, 0, 120, 40};
    // The first case fits as it is. At x = 750 the right edge would be 870, so the tip moves left
    // to 680; x = -30 is raised to 0. At y = 580 the bottom would be 620, past 600, so the tip
    // goes above the tool, from 460 to the tool's top at 500.
    for (const Case& c : {Case{{100, 100}, {100, 100, 220, 140}}, Case{{750, 100}, {680, 100, 800, 140}},
                          Case{{-30, 100}, {0, 100, 120, 140}}, Case{{320, 580}, {320, 460, 440, 500}}}) {
        const RECT r = tip.CalcWindowRect(c.point, tool, size);
        EXPECT_EQ(r.left, c.expected.left) << c.point.x() << "," << c.point.y();
        EXPECT_EQ(r.top, c.expected.top) << c.point.x() << "," << c.point.y();
        EXPECT_EQ(r.right, c.expected.right);
        EXPECT_EQ(r.bottom, c.expected.bottom);
    }
}

} // namespace
