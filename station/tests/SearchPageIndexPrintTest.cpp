// The operator's index print from the search page: a search, the INDEX button, the dialog's choices, and the
// job as the system's printer queue received it (the tests' CUPS scheduler, or the spooler's fake where it
// does not run).
#include "platform/spool/CupsPrintSpool.h"
#include "platform/spool/FakePrintSpool.h"
#include "platform/spool/SystemSpool.h"
#include "platform/testing/PrivateCups.h"
#include "station/tests/IndexPrintOperator.h"
#include "station/tests/SearchStation.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cups/cups.h>
#include <thread>

namespace {

namespace ids = SearchPageIds;

TEST(SearchPageIndexPrintTest, IndexPrintsTheFoundPhotosAsOneJobOnTheChosenQueue)
{
    PrivateCups cups;
    if (!cups.Available() && PrivateCups::Required()) FAIL() << cups.Why();
    FakePrintSpool* fake = cups.Available() ? nullptr : new FakePrintSpool;
    if (fake) fake->AddPrinter("INDEX_A4", SpoolPage{210, 297, 413, 585, 50});
    SystemSpool installed(fake ? std::unique_ptr<IPrintSpool>(fake) : std::make_unique<CupsPrintSpool>());

    SearchStation station;
    const QDate today = QDate::currentDate();
    const COleDateTime day(today.year(), today.month(), today.day(), 0, 0, 0);
    for (int counter = 1; counter <= 5; ++counter)
        station.AddPhoto("MARIO", 12, counter, day, "P" + std::to_string(counter) + ".JPG");
    station.AddPhoto("MARIO", 13, 1, day, "Q1.JPG");
    IndexPrintOperator hands({.printer = "INDEX_A4", .columns = "2", .rows = "2", .copies = 2});
    int listed = 0;
    station.Run([&](CSearchPage& page) {
        Click(page, ids::KeyDigits[1]);
        Click(page, ids::KeyDigits[2]);
        Click(page, ids::Search);
        listed = page.m_photos.GetSize();
        Click(page, ids::IndexPrint);
    });
    ASSERT_EQ(listed, 6); // roll 12's five photos and the blank record
    ASSERT_TRUE(hands.seen.shown);
    EXPECT_EQ(hands.seen.to, "2");
    EXPECT_TRUE(station.boxes.empty());

    if (fake) {
        const auto documents = fake->Documents();
        ASSERT_EQ(documents.size(), 1u);
        EXPECT_EQ(documents[0].title, "Fotopiazza Index Print");
        EXPECT_EQ(documents[0].pages.size(), 2u);
        EXPECT_EQ(documents[0].copies, 2);
        return;
    }
    // The job, once it has left the queue (at most a minute on a loaded machine), and the PDF the queue made.
    int id = 0;
    ipp_jstate_t state = IPP_JSTATE_PENDING;
    std::string title;
    for (int i = 0; i < 600 && !id; ++i) {
        cups_job_t* jobs = nullptr;
        const int count = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, "INDEX_A4", 1, CUPS_WHICHJOBS_COMPLETED);
        for (int j = 0; j < count; ++j) {
            id = jobs[j].id;
            state = jobs[j].state;
            title = jobs[j].title ? jobs[j].title : "";
        }
        if (count > 0) cupsFreeJobs(count, jobs);
        if (!id) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    ASSERT_GT(id, 0) << cups.Run("lpstat -l -o INDEX_A4; lpstat -l -p INDEX_A4");
    EXPECT_EQ(state, IPP_JSTATE_COMPLETED);
    EXPECT_EQ(title, "Fotopiazza Index Print");
    const std::string info = cups.PdfInfo(cups.OutFolder() + "/INDEX_A4-" + std::to_string(id) + ".pdf");
    EXPECT_NE(info.find("Pages:           2\n"), std::string::npos) << info;
    EXPECT_NE(info.find("x 842 pts (A4)"), std::string::npos) << info;
    const std::string attributes = cups.Run("ipptool -tv \"ipp://$CUPS_SERVER/jobs/" + std::to_string(id) +
                                            "\" get-job-attributes.test");
    EXPECT_NE(attributes.find("copies (integer) = 2\n"), std::string::npos) << attributes;
}

} // namespace
