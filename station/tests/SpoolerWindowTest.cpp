// The spooler window as the operator uses it, offscreen, over the print queue of an SQLite archive.
#include "station/dialogs/SpoolerWindow.h"
#include "archive/SpoolerSet.h"
#include "imaging/JpegFile.h"
#include "platform/testing/ModalRun.h"
#include "platform/testing/TestArchive.h"
#include "platform/ui/DialogColors.h"
#include "platform/ui/MessageBox.h"
#include "printing/MediaCode.h"
#include "printing/SpoolerDlg.h"
#include "resources/templates/SpoolerIds.h"
#include "station/MainSheet.h"
#include "station/controls/ImageHolder.h"
#include "station/controls/MyListCtrl.h"
#include "station/dialogs/DialogBuilder.h"
#include "testing/SimulatedAspi.h"
#include "testing/SimulatedKodak8650.h"
#include "testing/TestApp.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <future>
#include <thread>

namespace {

// Flags for ShowSpooler: YesNo gives the window its "SI" and "NO" buttons, Details opens it with
// the queue.
constexpr DWORD YesNo = 4;
constexpr DWORD Details = 16;

// Gives each test an application, an SQLite archive and a spooler, and helpers to fill the queue
// and read the window. ShowSpooler blocks until the window closes, so the tests queue their checks
// with a zero timer beforehand; these then run inside the window's modal loop, and one of them has
// to close it.
class SpoolerWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        FP_REQUIRE_ARCHIVE(m_db);
        // CSpoolerSet is built without a connection, so the setting has to name the test archive
        // before the first one is used.
        m_test.App().WriteProfileString("Program Setting", "ODBC Default Connection", m_db.Connect());
        // A station that does not print: closing the last window starts no spooler thread.
        m_test.App().m_nSpoolerId = 1;
        // No test here expects a message box. One that appears fails the test with its text and is
        // answered at once, so nothing waits for a click.
        fp::ui::SetMessageBoxHandler([](const std::string& text, const std::string&, UINT) {
            ADD_FAILURE() << text;
            return IDOK;
        });
    }
    void TearDown() override
    {
        m_test.App().m_threadGate.Stop();
        fp::ui::SetMessageBoxHandler(nullptr);
        // This static outlives the window, and a test that left it on would make the next one open
        // with the printer list.
        SpoolerWindow::m_bInfo = FALSE;
    }

    // Puts one job in the queue and returns its row id. The id is asked from the same set that
    // added the job. The two copies and the normal priority are what the list's cells are later
    // compared with.
    LONG Queue(LONG roll, LONG counter, DWORD mask, const std::string& path = "")
    {
        CSpoolItem item;
        item.m_strPath = path;
        item.m_strOperator = "MARIO";
        item.m_fAspectRatio = 1.5f;
        item.m_nRoll = roll;
        item.m_nCounter = counter;
        item.m_nCopies = 2;
        item.m_nPriority = kPriorityNormal;
        item.m_dwPaperMask = mask;
        CSpoolerSet set;
        set.AddJob(item, FALSE);
        return set.GetLastInsertId();
    }
    // Writes a small JPEG into the test folder and returns its path. 60 by 40 agrees with the
    // aspect ratio of 1.5 that Queue stores.
    std::string Photo()
    {
        CImage photo;
        photo.Create(60, 40, FALSE, TRUE, 180);
        const std::string path = m_test.Folder() + "photo.jpg";
        SaveJpeg(photo, path, 90);
        return path;
    }
    // The line must exist, since topLevelItem gives null past the end of the list.
    static QString Cell(SpoolerWindow& w, int line, int column)
    {
        return w.m_listJobs->topLevelItem(line)->text(column);
    }
    static QPushButton* Button(SpoolerWindow& w, int id) { return w.GetDlgItem<QPushButton>(id); }

    TestApp m_test;
    TestArchive m_db{TestEngine::SQLite};
    CSpoolerDlg m_spooler;
};

} // namespace

TEST_F(SpoolerWindowTest, AMessageShowsAloneWithItsLinesAndEveryControlAtItsPlace)
{
    SpoolerWindow window(m_spooler);
    const fp::res::DialogTemplate& form = *fp::res::FindDialogTemplate(191);
    QTimer::singleShot(0, &window, [&] {
        // 313 by 63 template units is the message part alone; the queue makes the window 231 high
        // and the printers 350.
        const QRect end = DialogBuilder::ToPixels(form, 0, 0, 313, 63);
        EXPECT_EQ(window.size(), end.size());
        auto* text = window.GetDlgItem<QPlainTextEdit>(SpoolerIds::TextId);
        EXPECT_EQ(text->document()->blockCount(), 2);
        EXPECT_EQ(text->toPlainText(), "Carta finita\nSostituire");
        for (const fp::res::ControlTemplate& control : form.controls) {
            // Controls with id -1 cannot be told apart by id, so they are left out of the
            // comparison.
            if (control.id == -1) continue;
            SCOPED_TRACE(control.id);
            EXPECT_EQ(window.GetDlgItem(control.id)->geometry(),
                      DialogBuilder::ToPixels(form, control.x, control.y, control.cx, control.cy));
        }
        EXPECT_EQ(Button(window, 1)->text(), "Chiudi");
        QTest::mouseClick(Button(window, 1), Qt::LeftButton);
        // If the click did not close the window, 99 ends the loop and fails the result check,
        // where the test would otherwise hang.
        if (window.isVisible()) window.EndDialog(99);
    });
    EXPECT_EQ(window.ShowSpooler("Carta finita\nSostituire", 0), 1);
    // The window stores the text with "\r\n" although it was given "\n", while the edit above
    // still shows two plain lines.
    EXPECT_EQ(window.m_strText, "Carta finita\r\nSostituire");
}

TEST_F(SpoolerWindowTest, AQuestionHasYesAndNo)
{
    struct Case
    {
        const char* name;
        std::function<void(SpoolerWindow&)> answer;
        int result;
    };
    // Esc has to count as "NO": both give 2, while "SI" gives 1.
    const Case cases[] = {
        {"SI", [](SpoolerWindow& w) { QTest::mouseClick(Button(w, 1), Qt::LeftButton); }, 1},
        {"NO", [](SpoolerWindow& w) { QTest::mouseClick(Button(w, 2), Qt::LeftButton); }, 2},
        {"Esc", [](SpoolerWindow& w) { QTest::keyClick(&w, Qt::Key_Escape); }, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SpoolerWindow window(m_spooler);
        int result = 0;
        QTimer::singleShot(0, &window, [&] {
            EXPECT_EQ(Button(window, 1)->text(), "SI");
            EXPECT_EQ(Button(window, 2)->text(), "NO");
            c.answer(window);
            if (window.isVisible()) window.EndDialog(99);
        });
        result = window.ShowSpooler("Riprovare?", YesNo);
        EXPECT_EQ(result, c.result);
    }
}

TEST_F(SpoolerWindowTest, TheQueueViewListsTheJobsAndTheButtonsChangeThem)
{
    // The first job has three mask bits, which come back as the three parts of its paper cell, and
    // a photo for the preview. The second has neither, so the two are easy to tell apart.
    const LONG first = Queue(12, 7, (1u << 2) | (1u << 13) | (1u << 31), Photo());
    const LONG second = Queue(12, 8, 1u << 4);
    SpoolerWindow window(m_spooler);
    // A short interval, so that the 60 ms wait further down spans at least one refresh.
    window.m_nRefreshMs = 20;
    QTimer::singleShot(0, &window, [&] {
        const fp::res::DialogTemplate& form = *fp::res::FindDialogTemplate(191);
        EXPECT_EQ(window.size(), DialogBuilder::ToPixels(form, 0, 0, 313, 231).size());
        ASSERT_EQ(window.m_listJobs->topLevelItemCount(), 2);
        EXPECT_EQ(Cell(window, 0, 0), "12/7");
        EXPECT_EQ(Cell(window, 0, 1), "2");
        EXPECT_EQ(Cell(window, 0, 2), "A4,13x18, Split");
        EXPECT_EQ(Cell(window, 0, 3), "Normale");
        EXPECT_EQ(Cell(window, 0, 4), "Accodata");
        EXPECT_EQ(Cell(window, 0, 5), "1");
        EXPECT_EQ(window.m_listJobs->headerItem()->text(3), "Priorità");

        // Choosing a line shows its photo.
        window.m_listJobs->topLevelItem(0)->setSelected(true);
        // setSelected runs the selection handler before it returns, so line number and preview can
        // be checked without waiting.
        EXPECT_EQ(window.m_nSelected, 0);
        EXPECT_FALSE(window.m_preview->GetPicture().isNull());

        // The refresh keeps the chosen line by its [ID].
        window.m_listJobs->topLevelItem(1)->setSelected(true);
        window.m_listJobs->topLevelItem(0)->setSelected(false);
        QTest::qWait(60);
        EXPECT_EQ(window.m_listJobs->GetNextSelectedItem(-1), 1);

        // The second job is the chosen one. The button must change its row in the archive as well
        // as the text in the list.
        QTest::mouseClick(Button(window, SpoolerIds::PauseId), Qt::LeftButton);
        EXPECT_EQ(m_db.Sql("SELECT stato FROM spooler WHERE id = " + std::to_string(second)), "2");
        EXPECT_EQ(Cell(window, 1, 4), "In pausa");
        window.m_listJobs->topLevelItem(1)->setSelected(true);
        QTest::mouseClick(Button(window, SpoolerIds::PriorityId), Qt::LeftButton);
        EXPECT_EQ(Cell(window, 1, 3), "ALTA");

        // The first line and "Elimina": no such row, and nothing shown.
        window.m_listJobs->topLevelItem(0)->setSelected(true);
        QTest::mouseClick(Button(window, SpoolerIds::DeleteId), Qt::LeftButton);
        // The row is looked up in the archive itself. Afterwards one line is left, so the other
        // job was spared, and the window must have dropped both its chosen line and the picture.
        EXPECT_EQ(m_db.Sql("SELECT count(*) FROM spooler WHERE id = " + std::to_string(first)), "0");
        EXPECT_EQ(window.m_nSelected, -1);
        EXPECT_TRUE(window.m_preview->GetPicture().isNull());
        EXPECT_EQ(window.m_listJobs->topLevelItemCount(), 1);

        // "Info" shows the printers too; "Dettagli" off leaves the message alone.
        QTest::mouseClick(Button(window, SpoolerIds::InfoId), Qt::LeftButton);
        EXPECT_EQ(window.size(), DialogBuilder::ToPixels(form, 0, 0, 313, 350).size());
        EXPECT_EQ(window.m_listPrinters->headerItem()->text(1), "Nome Stamapante");
        // The window shrinks from 350 straight to 63, so the printers go along with the queue. The
        // setting behind "Info" stays on all the same, as the last check of this test shows.
        QTest::mouseClick(Button(window, SpoolerIds::DetailsId), Qt::LeftButton);
        EXPECT_EQ(window.size(), DialogBuilder::ToPixels(form, 0, 0, 313, 63).size());
        window.EndDialog(1);
    });
    EXPECT_EQ(window.ShowSpooler("FOTO PIAZZA: Immagini in stampa", Details), 1);
    EXPECT_TRUE(SpoolerWindow::m_bInfo); // the next window opens with the printers
}

TEST_F(SpoolerWindowTest, ThePrinterListShowsWhatThePoolFoundOnTheBus)
{
    // The setting lists adapter and target pairs and has to be written before the pool looks for
    // printers. The two simulated devices sit at the same addresses, 0:2 and 1:5.
    m_test.App().WriteProfileString("SCSI", "Targets", "[0,2][1,5]");
    SimulatedAspi aspi{2};
    aspi.Bus().Attach<SimulatedKodak8650>(0, 2, 0);
    aspi.Bus().Attach<SimulatedKodak8650>(1, 5, 0, "DS 8650").SetMediaIndex(2);
    CPrinterPool& pool = m_spooler.m_printerPool;
    pool.SetTypeMask(kPrinterKodak8650);
    ASSERT_EQ(pool.RefreshCount(), 2);
    // The printer at 1:5 has told its paper, as the first step of a job does; the other has printed nothing.
    for (int i = 0; i < 2; ++i) {
        // Each printer is released at the end of its round, so the loop counts on the pool handing
        // out the other one next. Otherwise 1:5 might not be asked for its paper.
        CSCSIPrt* printer = pool.GetNextFreePrinter();
        ASSERT_NE(printer, nullptr);
        if (printer->GetAdapter() == 1) {
            // The status has to be requested first; it is what makes the media index, 2, known to
            // GetMediaInfo.
            ASSERT_TRUE(printer->RequestStatus());
            ASSERT_EQ(printer->GetMediaInfo(nullptr, nullptr), 2);
        }
        pool.ReleasePrinter(printer);
    }
    // Counted when the spooler started; one printer has gone since, and its line is left out.
    m_spooler.m_nPrinters = 3;
    // Set before the window is built, since a new window takes the printer list from this static.
    SpoolerWindow::m_bInfo = TRUE;
    SpoolerWindow window(m_spooler);
    QTimer::singleShot(0, &window, [&] {
        const fp::res::DialogTemplate& form = *fp::res::FindDialogTemplate(191);
        EXPECT_EQ(window.size(), DialogBuilder::ToPixels(form, 0, 0, 313, 350).size());
        // The field shows the spooler's stored count, 3, while the list below has just the two
        // printers that the pool still holds.
        EXPECT_EQ(window.GetDlgItem<QLineEdit>(SpoolerIds::PrinterCountId)->text(), "3");
        CMyListCtrl& list = *window.m_listPrinters;
        ASSERT_EQ(list.topLevelItemCount(), 2);
        // The paper column stays empty for the printer that was not asked, and has the name at
        // index 2 for the other.
        const QStringList expected[] = {{"[0:2]", "Kodak DS 8650 PS", ""},
                                        {"[1:5]", "Kodak DS 8650", QString::fromUtf8(PaperNames[2])}};
        for (int line = 0; line < 2; ++line)
            for (int column = 0; column < 3; ++column)
                EXPECT_EQ(list.topLevelItem(line)->text(column), expected[line][column]) << line << column;
        window.EndDialog(1);
    });
    window.ShowSpooler("", Details);
}

TEST_F(SpoolerWindowTest, AJobDeletedUnderneathShowsAnEmptyPreview)
{
    // The job has a photo, so an empty preview can come only from the missing row and not from a
    // job without a picture.
    const LONG job = Queue(3, 1, 1u << 4, Photo());
    SpoolerWindow window(m_spooler);
    QTimer::singleShot(0, &window, [&] {
        // Deleted through a set of its own, behind the window's back. The line is still in the
        // list, and choosing it looks for a row that is gone.
        CSpoolerSet().DeleteJob(job);
        window.m_listJobs->topLevelItem(0)->setSelected(true);
        EXPECT_TRUE(window.m_preview->GetPicture().isNull());
        window.EndDialog(2);
    });
    window.ShowSpooler("", Details);
}

TEST_F(SpoolerWindowTest, OnAVirtualDesktopItIsCentredOnTheFirstDisplay)
{
    m_test.App().WriteProfileInt("Program setting", "Virtual Desktop", 1);
    m_test.App().WriteProfileInt("Program setting", "Desired Width", 1024);
    SpoolerWindow window(m_spooler);
    QTimer::singleShot(0, &window, [&] {
        // The desired width from the setting is used and not that of the whole desktop. Half of
        // what the window leaves free goes on either side.
        EXPECT_EQ(window.x(), (1024 - window.width()) / 2);
        EXPECT_EQ(window.y(), (768 - window.height()) / 2);
        window.EndDialog(1);
    });
    window.ShowSpooler("", Details);
}

TEST_F(SpoolerWindowTest, AWorkersQuestionWhileAWindowIsOpenGetsAWindowOfItsOwn)
{
    CMainSheet sheet;
    m_test.App().m_pMainSheet = &sheet;
    // The worker goes through sheet.ShowSpooler, so the sheet must be set up and known to the
    // application first. The outer window uses the sheet's spooler and not the fixture's, so that
    // both windows share one run event.
    sheet.OnInitDialog();
    CSpoolerDlg& spooler = sheet.m_spoolerDlg;
    bool closedWhileBoth = false, closedAfterInner = false;
    COLORREF colourAfterInner = 0;
    std::future<int> worker;
    SpoolerWindow outer(spooler, &sheet);
    // The worker's window runs its own modal loop above this one: the operator is a timer that looks at
    // whatever is open, answers the worker's window with "NO", then closes the first with "Chiudi".
    QTimer operatorHand;
    int looks = 0;
    bool innerAnswered = false;
    QObject::connect(&operatorHand, &QTimer::timeout, [&] {
        // At one look every 10 ms this gives up after about ten seconds. Closing all visible
        // spooler windows ends both modal loops, so the test fails and does not hang.
        if (++looks > 1000) {
            ADD_FAILURE() << "the worker's window never came or never went";
            operatorHand.stop();
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* window = dynamic_cast<SpoolerWindow*>(w); window && window->isVisible())
                    window->EndDialog(2);
            return;
        }
        if (!innerAnswered) {
            for (QWidget* w : QApplication::topLevelWidgets()) {
                auto* inner = dynamic_cast<SpoolerWindow*>(w);
                if (!inner || inner == &outer || !inner->isVisible()) continue;
                closedWhileBoth = !spooler.m_hRunEvent.IsSet();
                // Set before the click, so that a later tick goes on to the next stage and does
                // not look for a second window to answer.
                innerAnswered = true;
                QTest::mouseClick(inner->GetDlgItem<QPushButton>(2), Qt::LeftButton);
                return;
            }
            return;
        }
        // Asks without waiting. Blocking here would stop the thread that the worker's window needs
        // in order to close, and neither would finish.
        if (worker.wait_for(std::chrono::seconds(0)) != std::future_status::ready) return;
        // The inner window is gone but the outer one is open, so the run event must still be
        // unset: closing one of two windows may not restart the spooler.
        closedAfterInner = !spooler.m_hRunEvent.IsSet();
        colourAfterInner = fp::ui::DialogBackground();
        operatorHand.stop();
        QTest::mouseClick(Button(outer, 1), Qt::LeftButton);
    });
    QTimer::singleShot(0, &outer, [&] {
        EXPECT_FALSE(spooler.m_hRunEvent.IsSet());
        // launch::async forces a real thread. A deferred call would not run before get(), and the
        // poll would not report it ready.
        worker = std::async(std::launch::async,
                            [&] { return sheet.ShowSpooler("Riprovare?", std::nullopt, YesNo); });
        // Started after the future is assigned, because the timer's handler asks it for its state.
        operatorHand.start(10);
    });
    EXPECT_EQ(outer.ShowSpooler("Coda", Details), 1);
    ASSERT_TRUE(worker.valid());
    // 2 is the "NO" given to the worker's window, while the outer window returned 1 for "Chiudi":
    // each caller gets the answer to its own question.
    EXPECT_EQ(worker.get(), 2);
    EXPECT_TRUE(closedWhileBoth);
    EXPECT_TRUE(closedAfterInner);
    // The first window kept its colours while the second closed; they went back when it closed.
    EXPECT_EQ(colourAfterInner, RGB(114, 200, 146));
    EXPECT_EQ(fp::ui::DialogBackground(), RGB(0, 0, 0));
    EXPECT_TRUE(spooler.m_hRunEvent.IsSet()); // the last window gone, the spooler goes on
    sheet.OnDestroy();
    // The sheet is a local object, so the application must drop its pointer before the test
    // returns.
    m_test.App().m_pMainSheet = nullptr;
}
