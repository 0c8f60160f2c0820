/*
 * Checks how requests to the operator, made on worker threads through the main sheet, are answered
 * on the user-interface thread. A worker started with std::async calls ShowMessageBox or
 * ShowEventSelector and blocks, while the test thread runs PumpUntil so that the box can open and
 * be answered there. The KioskOperator holds pairs of box text and answer and logs the opening and
 * closing of the boxes, which is how the order of service is checked. The remaining cases take the
 * window away, before the request or during it, and expect 0 without an operator.
 */
#include "platform/testing/Deadline.h"
#include "resources/templates/MessageBoxIds.h"
#include "station/MainSheet.h"
#include "station/dialogs/EventSelectDlg.h"
#include "station/dialogs/MessageBoxDlg.h"
#include "testing/EventArchive.h"
#include "testing/KioskOperator.h"
#include "testing/SheetArchive.h"
#include "testing/TestApp.h"

#include <QApplication>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <map>
#include <set>
#include <thread>

namespace {

using Operator = KioskOperator;

class OperatorRequestsTest : public ::testing::Test
{
protected:
    // The station's database has to be connected before the sheet initialises. OnInitDialog is
    // called directly, with no modal run, so events are handled only while a test pumps them.
    void SetUp() override
    {
        m_test.QueueOnlyStation(m_archive.Archive().Connect());
        m_sheet.OnInitDialog();
    }
    void TearDown() override { m_sheet.OnDestroy(); }

    // The order of these members matters: the archive is built from m_test's application, and
    // destruction in reverse order takes the sheet down first, while both still exist.
    TestApp m_test;
    SheetArchive m_archive{m_test.App()};
    CMainSheet m_sheet;
};

TEST_F(OperatorRequestsTest, WorkerWaitsForTheOperatorsAnswerWhileTheUserInterfaceRuns)
{
    // The 2 given here as the operator's answer has to travel back to the worker and out through
    // its future.
    Operator op({{"Stampante ferma", 2}});
    auto answer = std::async(std::launch::async,
                             [&] { return m_sheet.ShowMessageBox("FOTO PIAZZA", "Stampante ferma", 4, 0); });
    EXPECT_EQ(PumpUntil(answer), 2);
    EXPECT_EQ(op.log, (std::vector<std::string>{"open Stampante ferma", "close Stampante ferma"}));
}

TEST_F(OperatorRequestsTest, TwoWorkersAreServedOneAfterTheOther)
{
    Operator op({{"A", 1}, {"B", 2}});
    // The promise is fulfilled before the call, so it proves only that the first worker has
    // started, not that its request is in. The checks below therefore hold for either order of
    // service.
    std::promise<void> firstAsked;
    auto a = std::async(std::launch::async, [&] {
        firstAsked.set_value();
        return m_sheet.ShowMessageBox("T", "A", 4, 0);
    });
    firstAsked.get_future().wait();
    auto b = std::async(std::launch::async, [&] { return m_sheet.ShowMessageBox("T", "B", 4, 0); });
    const int ra = PumpUntil(a);
    const int rb = PumpUntil(b);
    EXPECT_EQ(ra + rb, 3); // each got its own answer, whichever asked first
    // The size is asserted because the indexing below would run past the end of a shorter log.
    // substr(5) drops the five characters of "open ", so "open A" must be followed by "close A".
    ASSERT_EQ(op.log.size(), 4u);
    // Never two boxes at once: every open is followed by its own close.
    EXPECT_EQ(op.log[1], "close " + op.log[0].substr(5));
    EXPECT_EQ(op.log[3], "close " + op.log[2].substr(5));
}

TEST_F(OperatorRequestsTest, UserInterfaceRequestOpensAtOnceOverAWorkersBox)
{
    Operator op({{"worker", 1}, {"pagina", 2}});
    int pageAnswer = -1;
    // The zero timer makes the second request from the event loop, on the user-interface thread,
    // while the worker's box is still up. If that request waited for the worker's box to finish,
    // the thread that has to close the box would itself be blocked. The inner box closes first,
    // hence the nested order in the log.
    op.onOpen = [&](const std::string& message) {
        if (message == "worker")
            QTimer::singleShot(0, [&] { pageAnswer = m_sheet.ShowMessageBox("T", "pagina", 4, 0); });
    };
    auto worker = std::async(std::launch::async, [&] { return m_sheet.ShowMessageBox("T", "worker", 4, 0); });
    EXPECT_EQ(PumpUntil(worker), 1);
    EXPECT_EQ(pageAnswer, 2);
    EXPECT_EQ(op.log,
              (std::vector<std::string>{"open worker", "open pagina", "close pagina", "close worker"}));
}

TEST(OperatorEventRequestTest, WorkersEventQuestionConfirmedUnchangedGivesTheInitialChoiceBack)
{
    EventArchive archive(TestEngine::SQLite);
    archive.Add({"SPOSI", "COMUNIONE"});
    CMainSheet sheet;
    sheet.OnInitDialog();
    // The dialog opens inside PumpUntil on this same thread, so the click has to come from a
    // timer. Ticks that find no event selector in front do nothing.
    QTimer confirm;
    QObject::connect(&confirm, &QTimer::timeout, [] {
        if (auto* dlg = qobject_cast<CEventSelectDlg*>(QApplication::activeModalWidget()))
            QTest::mouseClick(dlg->GetDlgItem(MessageBoxIds::Ok), Qt::LeftButton);
    });
    confirm.start(5);
    // The worker works on these two strings by reference, so they must outlive the future's
    // result. They hold the initial choice that a plain confirmation has to leave as it is.
    std::string event = "SPOSI", op = "ROSSI";
    auto answer = std::async(std::launch::async, [&] {
        return sheet.ShowEventSelector("FOTO PIAZZA", "Selezionare evento ed operatore per rullino 7", event,
                                       op, 3);
    });
    EXPECT_EQ(PumpUntil(answer), 1);
    EXPECT_EQ(event, "SPOSI");
    EXPECT_EQ(op, "ROSSI");
    EXPECT_TRUE(archive.m_boxes.empty());
    sheet.OnDestroy();
}

TEST_F(OperatorRequestsTest, RequestAfterTheWindowIsGoneReturnsZeroAtOnce)
{
    // TearDown calls OnDestroy once more, so a second call has to be harmless. The results are
    // fetched with get() and no pumping: a request that still waited for the user-interface thread
    // would block here for good.
    m_sheet.OnDestroy();
    auto answer = std::async(std::launch::async, [&] { return m_sheet.ShowMessageBox("T", "x", 0, 0); });
    EXPECT_EQ(answer.get(), 0);
    std::string event = "E", op = "O";
    auto selector =
        std::async(std::launch::async, [&] { return m_sheet.ShowEventSelector("T", "m", event, op, 3); });
    EXPECT_EQ(selector.get(), 0);
    EXPECT_EQ(event, "E");
    EXPECT_EQ(op, "O");
}

TEST(OperatorRequestsEndTest, AWorkerWaitingWhenTheSheetGoesGetsZeroAndTouchesNothingFreed)
{
    TestApp test;
    SheetArchive archive{test.App()};
    // The outcome depends on thread timing, so the sequence is repeated with a new sheet in each
    // round.
    for (int round = 0; round < 5; ++round) {
        auto sheet = std::make_unique<CMainSheet>();
        sheet->OnInitDialog();
        // The sheet's workers end before the request is made: their end pumps the window's events, and
        // nothing may serve the request here.
        test.App().m_threadGate.Stop();
        // The worker gets the plain pointer, since the unique_ptr itself is changed by reset() on
        // this thread while the worker is still inside its call.
        CMainSheet* asked = sheet.get();
        auto answer =
            std::async(std::launch::async, [asked] { return asked->ShowMessageBox("T", "x", 4, 0); });
        // The worker holds the one-at-a-time lock while it waits for the user-interface thread.
        while (answer.wait_for(std::chrono::milliseconds(1)) != std::future_status::ready &&
               sheet->m_csUi.TryLock())
            sheet->m_csUi.Unlock();
        // The loop ends once TryLock fails, which means the worker holds the lock, or once the
        // answer is ready. A worker still waiting at this point must be released by the
        // destruction, with 0 as its answer.
        sheet.reset();
        EXPECT_EQ(answer.get(), 0);
    }
}

TEST_F(OperatorRequestsTest, RequestBeforeTheWindowExistsReturnsZero)
{
    // This sheet never gets OnInitDialog, unlike the fixture's own, so there is no window to send
    // the request to.
    CMainSheet notYetShown;
    auto answer = std::async(std::launch::async, [&] { return notYetShown.ShowMessageBox("T", "x", 0, 0); });
    EXPECT_EQ(answer.get(), 0);
}

TEST_F(OperatorRequestsTest, HandlersWithoutABlockAnswerNo)
{
    // A missing block gives 2, the no answer, and not the 0 of a request that finds no window.
    EXPECT_EQ(m_sheet.OnShowMessageBox(nullptr), 2);
    EXPECT_EQ(m_sheet.OnShowEventSelector(nullptr), 2);
    EXPECT_EQ(m_sheet.OnShowSpooler(nullptr), 2);
}

TEST_F(OperatorRequestsTest, SpoolerTextJoinsTheDetailOnItsOwnLine)
{
    // The line break appears only with a detail that has text: an empty string and nullopt both
    // leave the first text alone. The number in the third place does not show in the result.
    EXPECT_EQ(CMainSheet::JoinSpoolerText({"FOTO PIAZZA: errore in stampa (1,2)", "Carta terminata", 4}),
              "FOTO PIAZZA: errore in stampa (1,2)\nCarta terminata");
    EXPECT_EQ(CMainSheet::JoinSpoolerText({"FOTO PIAZZA: Immagini in stampa", "", 16}),
              "FOTO PIAZZA: Immagini in stampa");
    EXPECT_EQ(CMainSheet::JoinSpoolerText({"solo", std::nullopt, 0}), "solo");
}

} // namespace
