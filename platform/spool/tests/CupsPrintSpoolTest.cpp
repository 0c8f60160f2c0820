// The CUPS spooler against the tests' private scheduler: which queues are local printers, the page of a
// queue's default media, a document of one page or of two as the PDF the queue makes of it, its copies, and
// jobs that leave the queue cancelled or are dropped while they are sent.
#include "platform/spool/CupsPrintSpool.h"

#include "platform/testing/PrivateCups.h"

#include <QImage>
#include <QPainter>
#include <cups/cups.h>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

namespace {

class CupsPrintSpoolTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (m_cups.Available()) return;
        if (PrivateCups::Required()) FAIL() << m_cups.Why();
        GTEST_SKIP() << m_cups.Why();
    }

    // Waits until the job has left the queue, at most 30 s.
    bool WaitGone(ISpoolPrinter& printer, int id)
    {
        for (int i = 0; i < 300; ++i) {
            std::vector<SpoolJob> jobs;
            EXPECT_TRUE(printer.EnumJobs(jobs));
            if (std::none_of(jobs.begin(), jobs.end(), [&](const SpoolJob& job) { return job.id == id; }))
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return false;
    }

    // The PDF that the PDF_A4 queue made of a job that completed; empty when there is none.
    std::string PrintedPdf(ISpoolPrinter& printer, int id)
    {
        if (!WaitGone(printer, id) || printer.GetJobEnd(id) != SpoolJobEnd::Completed) return {};
        const std::string pdf = m_cups.OutFolder() + "/PDF_A4-" + std::to_string(id) + ".pdf";
        return std::filesystem::exists(pdf) ? pdf : std::string();
    }

    // The title of an ended job of this user's.
    static std::string EndedTitle(const std::string& queue, int id)
    {
        cups_job_t* jobs = nullptr;
        const int count = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, queue.c_str(), 1, CUPS_WHICHJOBS_COMPLETED);
        std::string title = "?";
        for (int i = 0; i < count; ++i)
            if (jobs[i].id == id && jobs[i].title) title = jobs[i].title;
        if (count > 0) cupsFreeJobs(count, jobs);
        return title;
    }

    PrivateCups m_cups;
    CupsPrintSpool m_spool;
};

TEST_F(CupsPrintSpoolTest, LocalPrintersAreTheSchedulersQueuesByNameWithoutClasses)
{
    EXPECT_EQ(m_spool.LocalPrinters(),
              (std::vector<std::string>{"FAULT_ABORT_A4", "FAULT_EMPTY_A4", "FILE_A4", "INDEX_A4", "PDF_A3",
                                        "PDF_A4", "SLOW_A4"}));
    EXPECT_EQ(m_spool.OpenPrinter("NO_SUCH_QUEUE"), nullptr);
}

TEST_F(CupsPrintSpoolTest, APageGoesOutAsTheQueuesPdfWithItsDrawingInPlace)
{
    auto printer = m_spool.OpenPrinter("PDF_A4");
    ASSERT_NE(printer, nullptr);
    const SpoolPage page = printer->Page();
    // A4 at the queue's 50 dpi.
    EXPECT_EQ(page.widthMM, 210);
    EXPECT_EQ(page.heightMM, 297);
    EXPECT_EQ(page.dpi, 50);
    EXPECT_EQ(page.widthPixels, 413);
    EXPECT_EQ(page.heightPixels, 585);

    const int id = printer->StartDoc("FOTOPIAZZA - Foto 1/1");
    ASSERT_GT(id, 0);
    QImage* drawn = printer->StartPage();
    ASSERT_NE(drawn, nullptr);
    EXPECT_EQ(drawn->width(), 413);
    {
        QPainter painter(drawn);
        painter.fillRect(100, 200, 150, 100, Qt::red);
    }
    EXPECT_TRUE(printer->EndPage());
    EXPECT_TRUE(printer->EndDoc());
    const std::string pdf = PrintedPdf(*printer, id);
    ASSERT_FALSE(pdf.empty());
    const std::string info = m_cups.PdfInfo(pdf);
    EXPECT_NE(info.find("Pages:           1\n"), std::string::npos) << info;
    EXPECT_NE(info.find("x 842 pts (A4)"), std::string::npos) << info;
    const QImage back = m_cups.RenderPdf(pdf);
    ASSERT_FALSE(back.isNull());
    EXPECT_NEAR(back.width(), 413, 1);
    const auto isRed = [&](int x, int y) { return PrivateCups::IsRed(back, x, y); };
    EXPECT_TRUE(isRed(105, 205));
    EXPECT_TRUE(isRed(245, 295));
    EXPECT_FALSE(isRed(95, 205));
    EXPECT_FALSE(isRed(105, 195));
    EXPECT_FALSE(isRed(255, 250));
    EXPECT_FALSE(isRed(150, 305));
}

TEST_F(CupsPrintSpoolTest, PagesOfOneDocumentGoOutAsOneJobInTheirOrder)
{
    auto printer = m_spool.OpenPrinter("PDF_A4");
    ASSERT_NE(printer, nullptr);
    const int id = printer->StartDoc("Fotopiazza - Statistica");
    ASSERT_GT(id, 0);
    // The first page red at the top, the second at the bottom.
    for (const int y : {50, 450}) {
        QImage* drawn = printer->StartPage();
        ASSERT_NE(drawn, nullptr);
        QPainter(drawn).fillRect(100, y, 150, 80, Qt::red);
        EXPECT_TRUE(printer->EndPage());
    }
    EXPECT_TRUE(printer->EndDoc());
    const std::string pdf = PrintedPdf(*printer, id);
    ASSERT_FALSE(pdf.empty());
    const std::string info = m_cups.PdfInfo(pdf);
    EXPECT_NE(info.find("Pages:           2\n"), std::string::npos) << info;
    const QImage first = m_cups.RenderPdf(pdf);
    ASSERT_FALSE(first.isNull());
    EXPECT_TRUE(PrivateCups::IsRed(first, 150, 80));
    EXPECT_FALSE(PrivateCups::IsRed(first, 150, 480));
}

TEST_F(CupsPrintSpoolTest, AJobCancelledInTheQueueEndsFailed)
{
    auto printer = m_spool.OpenPrinter("SLOW_A4");
    ASSERT_NE(printer, nullptr);
    const int id = printer->StartDoc("FOTOPIAZZA - Foto 1/1");
    ASSERT_GT(id, 0);
    ASSERT_NE(printer->StartPage(), nullptr);
    ASSERT_TRUE(printer->EndPage());
    ASSERT_TRUE(printer->EndDoc());
    std::vector<SpoolJob> jobs;
    ASSERT_TRUE(printer->EnumJobs(jobs));
    ASSERT_EQ(jobs.size(), 1u);
    EXPECT_EQ(jobs[0].id, id);
    EXPECT_EQ(jobs[0].title, "FOTOPIAZZA - Foto 1/1");
    DWORD status = 99;
    EXPECT_TRUE(printer->GetStatus(status));
    EXPECT_EQ(status, 0u); // printing is no problem
    EXPECT_TRUE(printer->CancelJob(id));
    ASSERT_TRUE(WaitGone(*printer, id));
    EXPECT_EQ(printer->GetJobEnd(id), SpoolJobEnd::Failed);

    // A document whose page never went out leaves no job behind.
    const int unsent = printer->StartDoc("FOTOPIAZZA - Foto 1/1");
    ASSERT_GT(unsent, 0);
    EXPECT_FALSE(printer->EndDoc());
    ASSERT_TRUE(WaitGone(*printer, unsent));
}

TEST_F(CupsPrintSpoolTest, ADocumentPrintsInItsCopiesAndOneAbortedWhileSentNeverPrints)
{
    auto printer = m_spool.OpenPrinter("PDF_A4");
    ASSERT_NE(printer, nullptr);
    EXPECT_EQ(printer->StartDoc("Due copie", 0), 0);
    const int id = printer->StartDoc("Due copie", 2);
    ASSERT_GT(id, 0);
    ASSERT_NE(printer->StartPage(), nullptr);
    EXPECT_TRUE(printer->EndPage());
    EXPECT_TRUE(printer->EndDoc());
    ASSERT_FALSE(PrintedPdf(*printer, id).empty());
    EXPECT_EQ(EndedTitle("PDF_A4", id), "Due copie");
    const std::string attributes = m_cups.Run("ipptool -tv \"ipp://$CUPS_SERVER/jobs/" + std::to_string(id) +
                                              "\" get-job-attributes.test");
    EXPECT_NE(attributes.find("copies (integer) = 2\n"), std::string::npos) << attributes;

    // Dropped after its first page: cancelled, and nothing reaches the printer.
    const int aborted = printer->StartDoc("Interrotto", 1);
    ASSERT_GT(aborted, 0);
    ASSERT_NE(printer->StartPage(), nullptr);
    ASSERT_TRUE(printer->EndPage());
    ASSERT_NE(printer->StartPage(), nullptr);
    printer->AbortDoc();
    ASSERT_TRUE(WaitGone(*printer, aborted));
    EXPECT_EQ(printer->GetJobEnd(aborted), SpoolJobEnd::Failed);
    EXPECT_FALSE(std::filesystem::exists(m_cups.OutFolder() + "/PDF_A4-" + std::to_string(aborted) + ".pdf"));
}

} // namespace
