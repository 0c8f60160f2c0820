#pragma once
// The print spooler's test double: printers with a page, the documents printed on them (title, pages as
// drawn and copies, once the document is closed), and jobs that behave as scripted: in the queue for a
// number of looks with a status word, then ended as completed or failed, or refused at the start. A job
// cancelled is gone at once, as failed.
#include "platform/spool/PrintSpool.h"

#include <QImage>
#include <deque>
#include <map>
#include <memory>
#include <mutex>

class FakePrintSpool : public IPrintSpool
{
public:
    struct Document
    {
        std::string printer;
        int job = 0;
        std::string title;
        QImage page; // the first
        std::vector<QImage> pages;
        int copies = 1;
    };
    struct JobScript
    {
        int looksInQueue = 0; // how many times EnumJobs lists the job before it leaves
        DWORD status = JOB_STATUS_PRINTING;
        SpoolJobEnd end = SpoolJobEnd::Completed;
        bool refused = false; // StartDoc fails
    };

    FakePrintSpool();
    ~FakePrintSpool() override;

    void AddPrinter(const std::string& name, SpoolPage page);
    void SetPrinterStatus(const std::string& name, DWORD status);
    // A printer removed refuses everything from then on, also through a printer opened before.
    void RemovePrinter(const std::string& name);
    void SetDefaultPrinter(const std::string& name);
    // A job of another program left in the queue; it stays until cancelled.
    int AddQueuedJob(const std::string& printer, const std::string& title);
    // The next documents' jobs, in order; a document without a script completes at once.
    void ScriptJobs(std::vector<JobScript> scripts);

    std::vector<Document> Documents() const;
    std::vector<int> Cancelled() const;

    std::vector<std::string> LocalPrinters() override;
    std::string DefaultPrinter() override;
    std::unique_ptr<ISpoolPrinter> OpenPrinter(const std::string& name) override;

    struct State;

private:
    std::shared_ptr<State> m_state;
};
