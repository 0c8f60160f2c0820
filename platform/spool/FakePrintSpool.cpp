/*
 * Keeps printers, jobs and printed documents in memory, in one State behind one mutex, and plays
 * back the scripts a test queued. OpenPrinter hands out printers that share the State, so one
 * opened earlier sees later changes and may outlive the spool itself. Pages drawn between StartDoc
 * and EndDoc stay in the printer object, and only EndDoc copies them to the shared documents. The
 * mutex is not recursive, so code that holds it must not call a method that locks it too.
 */
#include "platform/spool/FakePrintSpool.h"

#include <algorithm>
#include <utility>

struct FakePrintSpool::State
{
    struct Job
    {
        std::string printer;
        std::string title;
        FakePrintSpool::JobScript script;
        // Leaving the queue only clears this flag; the job stays in the map, so GetJobEnd can
        // still answer for it.
        bool queued = true;
        bool cancelled = false;
    };
    struct Printer
    {
        SpoolPage page;
        DWORD status = 0;
    };

    std::mutex lock;
    std::map<std::string, Printer> printers;
    std::map<int, Job> jobs;
    std::deque<JobScript> scripts;
    std::vector<Document> documents;
    std::vector<int> cancelled;
    std::string defaultPrinter;
    // Ids start at 1 because 0 means refused in StartDoc and no open document in m_job. Scripted
    // and foreign jobs draw on the same counter.
    int nextJob = 1;
};

namespace {

using State = FakePrintSpool::State;

class FakePrinter : public ISpoolPrinter
{
public:
    FakePrinter(std::shared_ptr<State> state, std::string name)
        : m_state(std::move(state)), m_name(std::move(name))
    {
    }

    const std::string& Name() const override { return m_name; }

    SpoolPage Page() override
    {
        std::lock_guard lock(m_state->lock);
        const auto found = m_state->printers.find(m_name);
        // A removed printer gives a page of zeros, which StartPage turns into null.
        return found != m_state->printers.end() ? found->second.page : SpoolPage{};
    }

    BOOL GetStatus(DWORD& status) override
    {
        std::lock_guard lock(m_state->lock);
        const auto found = m_state->printers.find(m_name);
        if (found == m_state->printers.end()) return FALSE;
        status = found->second.status;
        return TRUE;
    }

    BOOL EnumJobs(std::vector<SpoolJob>& jobs) override
    {
        std::lock_guard lock(m_state->lock);
        jobs.clear();
        for (auto& [id, job] : m_state->jobs) {
            if (job.printer != m_name || !job.queued) continue;
            // Listed first, counted down after: with looksInQueue at 2, two calls list the job,
            // the second takes it out, and a third no longer shows it.
            jobs.push_back({id, job.script.status, job.title});
            // Each look brings a scripted job nearer to its end; one of another program stays.
            if (job.script.looksInQueue > 0 && --job.script.looksInQueue == 0) job.queued = false;
        }
        return TRUE;
    }

    SpoolJobEnd GetJobEnd(int id) override
    {
        std::lock_guard lock(m_state->lock);
        const auto found = m_state->jobs.find(id);
        if (found == m_state->jobs.end() || found->second.queued) return SpoolJobEnd::Unknown;
        // Cancelling outranks the script: a job scripted as Completed still ends Failed once
        // cancelled.
        return found->second.cancelled ? SpoolJobEnd::Failed : found->second.script.end;
    }

    BOOL CancelJob(int id) override
    {
        std::lock_guard lock(m_state->lock);
        const auto found = m_state->jobs.find(id);
        // A job that already left the queue cannot be cancelled, so a repeated call fails and its
        // id is not recorded twice.
        if (found == m_state->jobs.end() || found->second.printer != m_name || !found->second.queued)
            return FALSE;
        found->second.queued = false;
        found->second.cancelled = true;
        m_state->cancelled.push_back(id);
        return TRUE;
    }

    using ISpoolPrinter::StartDoc;
    int StartDoc(const std::string& title, int copies) override
    {
        std::lock_guard lock(m_state->lock);
        // Tested before a script is taken, so a call turned down here leaves the next script for
        // the next document.
        if (copies < 1 || !m_state->printers.count(m_name)) return 0;
        FakePrintSpool::JobScript script;
        if (!m_state->scripts.empty()) {
            script = m_state->scripts.front();
            m_state->scripts.pop_front();
        }
        // A refusal uses up its script but no job id.
        if (script.refused) return 0;
        m_job = m_state->nextJob++;
        m_title = title;
        m_nCopies = copies;
        // With no looks scripted the job is out of the queue from the start, and GetJobEnd gives
        // its scripted end even before EndDoc.
        m_state->jobs[m_job] = {m_name, title, script, script.looksInQueue > 0, false};
        return m_job;
    }

    QImage* StartPage() override
    {
        if (!m_job) return nullptr;
        // Page() takes the lock itself, so it must not be held here.
        const SpoolPage page = Page();
        if (page.widthPixels <= 0 || page.heightPixels <= 0) return nullptr;
        m_page = QImage(page.widthPixels, page.heightPixels, QImage::Format_RGB888);
        m_page.fill(Qt::white);
        // An inch is 0.0254 m, and adding 0.5 rounds to nearest: 300 dpi gives 11811 dots per
        // metre.
        m_page.setDotsPerMeterX(int(page.dpi / 0.0254 + 0.5));
        m_page.setDotsPerMeterY(int(page.dpi / 0.0254 + 0.5));
        return &m_page;
    }

    BOOL EndPage() override
    {
        if (!m_job || m_page.isNull()) return FALSE;
        // Emptying m_page makes a second EndPage without a new StartPage fail instead of sending
        // the same page twice.
        const QImage page = std::exchange(m_page, QImage());
        // A printer that is gone takes nothing more.
        std::lock_guard lock(m_state->lock);
        if (!m_state->printers.count(m_name)) return FALSE;
        m_pages.push_back(page);
        return TRUE;
    }

    BOOL EndDoc() override
    {
        if (!m_job) return FALSE;
        std::lock_guard lock(m_state->lock);
        // The printer is looked up again, since it may have been removed after the pages were
        // sent.
        const bool printed = !m_pages.empty() && m_state->printers.count(m_name);
        if (printed) {
            m_state->documents.push_back({m_name, m_job, m_title, m_pages.front(), m_pages, m_nCopies});
        } else {
            // A job without pages leaves the queue unprinted, as the spooler cancels it.
            State::Job& job = m_state->jobs[m_job];
            job.queued = false;
            job.cancelled = true;
        }
        // The document is closed even when nothing was printed, so a later AbortDoc does nothing.
        m_job = 0;
        m_pages.clear();
        return printed;
    }

    // The job is cancelled, and what was sent of it is not printed.
    void AbortDoc() override
    {
        if (!m_job) return;
        std::lock_guard lock(m_state->lock);
        State::Job& job = m_state->jobs[m_job];
        job.queued = false;
        job.cancelled = true;
        // Cancelled() therefore lists aborted documents as well as CancelJob's, but not those
        // EndDoc closed unprinted.
        m_state->cancelled.push_back(m_job);
        m_page = QImage();
        m_pages.clear();
        m_job = 0;
    }

private:
    const std::shared_ptr<State> m_state;
    const std::string m_name;
    int m_job = 0;
    std::string m_title;
    int m_nCopies = 1;
    QImage m_page;
    std::vector<QImage> m_pages;
};

} // namespace

FakePrintSpool::FakePrintSpool() : m_state(std::make_shared<State>()) {}

FakePrintSpool::~FakePrintSpool() = default;

void FakePrintSpool::AddPrinter(const std::string& name, SpoolPage page)
{
    std::lock_guard lock(m_state->lock);
    // Adding a name again replaces its page and keeps its status.
    m_state->printers[name].page = page;
}

void FakePrintSpool::SetPrinterStatus(const std::string& name, DWORD status)
{
    std::lock_guard lock(m_state->lock);
    m_state->printers[name].status = status;
}

void FakePrintSpool::RemovePrinter(const std::string& name)
{
    std::lock_guard lock(m_state->lock);
    m_state->printers.erase(name);
}

void FakePrintSpool::SetDefaultPrinter(const std::string& name)
{
    std::lock_guard lock(m_state->lock);
    m_state->defaultPrinter = name;
}

std::string FakePrintSpool::DefaultPrinter()
{
    std::lock_guard lock(m_state->lock);
    // The name outlives its printer: after a removal the answer is empty, and adding the printer
    // again makes it the default once more.
    return m_state->printers.count(m_state->defaultPrinter) ? m_state->defaultPrinter : std::string();
}

int FakePrintSpool::AddQueuedJob(const std::string& printer, const std::string& title)
{
    std::lock_guard lock(m_state->lock);
    const int id = m_state->nextJob++;
    // Queued with a look count of 0 is what keeps the job there, as EnumJobs counts down only from
    // above 0.
    m_state->jobs[id] = {printer, title, {0, 0, SpoolJobEnd::Completed, false}, true, false};
    return id;
}

void FakePrintSpool::ScriptJobs(std::vector<JobScript> scripts)
{
    std::lock_guard lock(m_state->lock);
    // Scripts still unused from an earlier call are dropped.
    m_state->scripts.assign(scripts.begin(), scripts.end());
}

std::vector<FakePrintSpool::Document> FakePrintSpool::Documents() const
{
    std::lock_guard lock(m_state->lock);
    return m_state->documents;
}

std::vector<int> FakePrintSpool::Cancelled() const
{
    std::lock_guard lock(m_state->lock);
    return m_state->cancelled;
}

std::vector<std::string> FakePrintSpool::LocalPrinters()
{
    std::lock_guard lock(m_state->lock);
    std::vector<std::string> names;
    // The map's order gives the sorting by name that the interface promises.
    for (const auto& printer : m_state->printers)
        names.push_back(printer.first);
    return names;
}

std::unique_ptr<ISpoolPrinter> FakePrintSpool::OpenPrinter(const std::string& name)
{
    std::lock_guard lock(m_state->lock);
    if (!m_state->printers.count(name)) return nullptr;
    return std::make_unique<FakePrinter>(m_state, name);
}
