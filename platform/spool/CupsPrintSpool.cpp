/*
 * Lists the local CUPS queues and prints to them, sending the pages of a job as one PWG raster
 * document. OpenPrinter hands out a CupsPrinter with a scheduler connection of its own. A job runs
 * through StartDoc, then StartPage and EndPage for each page, then EndDoc. The first EndPage opens
 * the document and later ones add to the same stream, so the connection is busy with it until
 * FinishDocument. One lost page fails the whole job, and EndDoc then cancels it.
 */
#include "platform/spool/CupsPrintSpool.h"

#include <QImage>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <cups/cups.h>
#include <cups/raster.h>
#include <strings.h>

namespace {

// Any one of these bits keeps a queue out of LocalPrinters.
constexpr cups_ptype_t kNotLocal = CUPS_PRINTER_REMOTE | CUPS_PRINTER_DISCOVERED | CUPS_PRINTER_CLASS;
constexpr int kDefaultDpi = 300;
constexpr int kConnectMilliseconds = 30000;
constexpr char kRasterFormat[] = "image/pwg-raster";

// Hundredths of a millimetre to pixels at that resolution.
int Pixels(int hundredths, int dpi)
{
    // An inch is 2540 hundredths of a millimetre: 21000, the width of A4, gives 2480 pixels at 300
    // dpi.
    return int(std::lround(hundredths / 2540.0 * dpi));
}

// The raster stream calls this for its output, with the printer's connection as ctx; -1 makes the
// raster write fail, which SendPage then sees.
ssize_t WriteRequest(void* ctx, unsigned char* buffer, size_t length)
{
    return cupsWriteRequestData(static_cast<http_t*>(ctx), reinterpret_cast<const char*>(buffer), length) ==
                   HTTP_STATUS_CONTINUE
               ? ssize_t(length)
               : -1;
}

// The problem bits of a printer state and its reasons; "-report" and "-warning" reasons are no problem.
DWORD StatusWord(int state, ipp_attribute_t* reasons)
{
    DWORD status = state == IPP_PSTATE_STOPPED ? PRINTER_STATUS_PAUSED : 0;
    for (int i = 0; reasons && i < ippGetCount(reasons); ++i) {
        const std::string reason = ippGetString(reasons, i, nullptr);
        // The order of the tests matters: "media-empty-warning" is passed over here,
        // "media-empty-error" counts as paper out because the beginnings are tested first, and
        // only an otherwise unknown "-error" reason becomes the general error.
        if (reason == "none" || reason.ends_with("-report") || reason.ends_with("-warning")) continue;
        if (reason.starts_with("media-empty") || reason.starts_with("media-needed"))
            status |= PRINTER_STATUS_PAPER_OUT;
        else if (reason.starts_with("media-jam"))
            status |= PRINTER_STATUS_PAPER_JAM;
        else if (reason.starts_with("door-open") || reason.starts_with("cover-open"))
            status |= PRINTER_STATUS_DOOR_OPEN;
        else if (reason.starts_with("offline"))
            status |= PRINTER_STATUS_OFFLINE;
        else if (reason == "paused")
            status |= PRINTER_STATUS_PAUSED;
        else if (reason.ends_with("-error"))
            status |= PRINTER_STATUS_ERROR;
    }
    return status;
}

DWORD JobStatusWord(ipp_jstate_t state)
{
    switch (state) {
    case IPP_JSTATE_HELD:
        return JOB_STATUS_PAUSED;
    case IPP_JSTATE_PROCESSING:
        return JOB_STATUS_PRINTING;
    case IPP_JSTATE_STOPPED:
        return JOB_STATUS_ERROR;
    default:
        // Waiting jobs, among others, have no status bit.
        return 0;
    }
}

SpoolJobEnd JobEnd(ipp_jstate_t state)
{
    if (state == IPP_JSTATE_COMPLETED) return SpoolJobEnd::Completed;
    if (state == IPP_JSTATE_ABORTED || state == IPP_JSTATE_CANCELED) return SpoolJobEnd::Failed;
    // A job that is still waiting, held or printing has no end yet.
    return SpoolJobEnd::Unknown;
}

bool Succeeded(ipp_status_t status)
{
    // Success with ignored or conflicting attributes counts as success too.
    return status <= IPP_STATUS_OK_CONFLICTING;
}

// One open queue. It owns the three CUPS objects passed to it, which must not be null, and frees
// them when it goes.
class CupsPrinter : public ISpoolPrinter
{
public:
    CupsPrinter(cups_dest_t* dest, http_t* http, cups_dinfo_t* info)
        : m_dest(dest), m_http(http), m_info(info), m_name(dest->name)
    {
    }
    // AbortDoc comes first because it still uses the connection and the destination info.
    ~CupsPrinter() override
    {
        // A document left open is not sent half-made.
        AbortDoc();
        cupsFreeDestInfo(m_info);
        httpClose(m_http);
        cupsFreeDests(1, m_dest);
    }
    CupsPrinter(const CupsPrinter&) = delete;
    CupsPrinter& operator=(const CupsPrinter&) = delete;

    const std::string& Name() const override { return m_name; }

    SpoolPage Page() override
    {
        cups_size_t size{};
        if (!DefaultMedia(size)) return {};
        SpoolPage page;
        page.dpi = Dpi();
        // Adding 50 rounds to the nearest millimetre: 21000 less two margins of 423 is 20154,
        // which gives 202. The pixel sizes below use the same formula as StartPage, so a layout
        // made from them fits the page image as long as the queue's defaults stay the same.
        page.widthMM = (size.width - size.left - size.right + 50) / 100;
        page.heightMM = (size.length - size.top - size.bottom + 50) / 100;
        page.widthPixels = Pixels(size.width - size.left - size.right, page.dpi);
        page.heightPixels = Pixels(size.length - size.top - size.bottom, page.dpi);
        return page;
    }

    BOOL GetStatus(DWORD& status) override
    {
        ipp_t* request = ippNewRequest(IPP_OP_GET_PRINTER_ATTRIBUTES);
        char uri[HTTP_MAX_URI];
        httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", 0, "/printers/%s",
                         m_name.c_str());
        ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri);
        ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
        static const char* const kWanted[] = {"printer-state", "printer-state-reasons"};
        ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", 2, nullptr,
                      kWanted);
        // cupsDoRequest frees the request itself, so only the answer is deleted below. Without a
        // good answer, status keeps the caller's value.
        ipp_t* answer = cupsDoRequest(m_http, request, "/");
        const bool ok = answer && Succeeded(ippGetStatusCode(answer));
        if (ok)
            status = StatusWord(ippGetInteger(ippFindAttribute(answer, "printer-state", IPP_TAG_ENUM), 0),
                                ippFindAttribute(answer, "printer-state-reasons", IPP_TAG_KEYWORD));
        ippDelete(answer);
        return ok;
    }

    BOOL EnumJobs(std::vector<SpoolJob>& jobs) override
    {
        jobs.clear();
        cups_job_t* list = nullptr;
        // The 1 limits the list to the current user's jobs. A count below 0 is an error, and the
        // caller's list is then empty.
        const int count = cupsGetJobs2(m_http, &list, m_name.c_str(), 1, CUPS_WHICHJOBS_ACTIVE);
        if (count < 0) return FALSE;
        for (int i = 0; i < count; ++i)
            jobs.push_back({list[i].id, JobStatusWord(list[i].state), list[i].title ? list[i].title : ""});
        cupsFreeJobs(count, list);
        return TRUE;
    }

    SpoolJobEnd GetJobEnd(int id) override
    {
        cups_job_t* list = nullptr;
        // Asks for finished jobs too, which EnumJobs leaves out. A failed query, an id not in the
        // list and a job still under way all give Unknown.
        const int count = cupsGetJobs2(m_http, &list, m_name.c_str(), 1, CUPS_WHICHJOBS_ALL);
        SpoolJobEnd end = SpoolJobEnd::Unknown;
        for (int i = 0; i < count; ++i)
            if (list[i].id == id) end = JobEnd(list[i].state);
        if (count > 0) cupsFreeJobs(count, list);
        return end;
    }

    // The 0 cancels the job without purging it from the scheduler's history.
    BOOL CancelJob(int id) override { return Succeeded(cupsCancelJob2(m_http, m_name.c_str(), id, 0)); }

    using ISpoolPrinter::StartDoc;
    int StartDoc(const std::string& title, int copies) override
    {
        // A document still open is ended as if the caller had done so: printed if its pages went
        // through, cancelled if not. This happens even when the new one is then refused for its
        // copies.
        EndDoc();
        if (copies < 1) return 0;
        cups_option_t* options = nullptr;
        // A single copy needs no option; count and options then stay 0 and null.
        const int count = copies > 1 ? cupsAddIntegerOption("copies", copies, 0, &options) : 0;
        int id = 0;
        const bool created =
            Succeeded(cupsCreateDestJob(m_http, m_dest, m_info, &id, title.c_str(), count, options));
        cupsFreeOptions(count, options);
        if (!created || id <= 0) return 0;
        m_job = id;
        return id;
    }

    QImage* StartPage() override
    {
        // Media and resolution are read again for each page and kept in m_size and m_dpi, as
        // SendPage must place the image with the same values it was made with.
        if (!m_job || !DefaultMedia(m_size)) return nullptr;
        m_dpi = Dpi();
        m_page = QImage(Pixels(m_size.width - m_size.left - m_size.right, m_dpi),
                        Pixels(m_size.length - m_size.top - m_size.bottom, m_dpi), QImage::Format_RGB888);
        if (m_page.isNull()) return nullptr;
        m_page.fill(Qt::white);
        // 300 dpi is 11811 dots per metre. Qt takes the image's resolution from this, and so the
        // size of text given in points.
        const int dotsPerMeter = int(std::lround(m_dpi / 0.0254));
        m_page.setDotsPerMeterX(dotsPerMeter);
        m_page.setDotsPerMeterY(dotsPerMeter);
        // The image stays the printer's own; the caller draws on it until EndPage or AbortDoc
        // clears it.
        return &m_page;
    }

    BOOL EndPage() override
    {
        if (!m_job || m_page.isNull()) return FALSE;
        // After one failure no further page is sent, since the job is going to be cancelled
        // anyway.
        const bool written = !m_bFailed && SendPage();
        if (written)
            ++m_nPages;
        else
            m_bFailed = true;
        // With the image gone, a second EndPage without a StartPage returns FALSE.
        m_page = QImage();
        return written;
    }

    BOOL EndDoc() override
    {
        if (!m_job) return FALSE;
        // FinishDocument stands first so that it runs even for a failed job: the document must be
        // ended on this connection before the cancel request can use it.
        const bool sent = FinishDocument() && !m_bFailed && m_nPages > 0;
        // A job without its pages, or with a page lost, is not left waiting in the queue.
        if (!sent) cupsCancelJob2(m_http, m_name.c_str(), m_job, 0);
        m_job = 0;
        m_nPages = 0;
        m_bFailed = false;
        return sent;
    }

    void AbortDoc() override
    {
        if (!m_job) return;
        if (m_raster) {
            // The document is still being sent on the printer's connection: the job is cancelled on another,
            // so that it never prints, before that request is ended.
            cupsCancelJob2(CUPS_HTTP_DEFAULT, m_name.c_str(), m_job, 0);
            FinishDocument();
        } else {
            cupsCancelJob2(m_http, m_name.c_str(), m_job, 0);
        }
        m_page = QImage();
        m_job = 0;
        m_nPages = 0;
        m_bFailed = false;
    }

private:
    // The queue's default media by its name: the size of "media-col-default" can be another paper.
    bool DefaultMedia(cups_size_t& size)
    {
        if (ipp_attribute_t* media = cupsFindDestDefault(m_http, m_dest, m_info, "media"))
            if (const char* name = ippGetString(media, 0, nullptr);
                name && cupsGetDestMediaByName(m_http, m_dest, m_info, name, 0, &size))
                return true;
        // Reached when the queue names no default media, or names one whose size cannot be found.
        return cupsGetDestMediaDefault(m_http, m_dest, m_info, 0, &size) != 0;
    }

    int Dpi()
    {
        int dpi = kDefaultDpi;
        if (ipp_attribute_t* resolution = cupsFindDestDefault(m_http, m_dest, m_info, "printer-resolution")) {
            int y = 0;
            ipp_res_t units = IPP_RES_PER_INCH;
            const int x = ippGetResolution(resolution, 0, &y, &units);
            // A resolution per centimetre is converted: 118 becomes 300 dpi. Only the first of the
            // two directions is used, for both axes.
            if (x > 0) dpi = units == IPP_RES_PER_CM ? int(std::lround(x * 2.54)) : x;
        }
        return std::clamp(dpi, 1, CupsPrintSpool::kMaxDpi);
    }

    // The page on the whole sheet, its printable part at the margins, as the next PWG raster page of the
    // job's one document; the first page starts the document.
    bool SendPage()
    {
        pwg_media_t* media = pwgMediaForSize(m_size.width, m_size.length);
        cups_page_header2_t header;
        // The header describes the full sheet, margins included, so it is larger than the page
        // image.
        if (!media || !cupsRasterInitPWGHeader(&header, media, "srgb_8", m_dpi, m_dpi, "one-sided", nullptr))
            return false;
        if (!m_raster) {
            // CONTINUE means that the scheduler now waits for the data. The final 1 marks this as
            // the job's last document.
            if (cupsStartDestDocument(m_http, m_dest, m_info, m_job, "page", kRasterFormat, 0, nullptr, 1) !=
                HTTP_STATUS_CONTINUE)
                return false;
            // Set before the raster is opened, so that FinishDocument ends the document even if
            // the opening fails.
            m_bDocumentStarted = true;
            m_raster = cupsRasterOpenIO(WriteRequest, m_http, CUPS_RASTER_WRITE_PWG);
            if (!m_raster) return false;
        }
        bool written = cupsRasterWriteHeader2(m_raster, &header);
        const int left = Pixels(m_size.left, m_dpi), top = Pixels(m_size.top, m_dpi);
        // Sheet, margins and image are rounded separately, so the copy is cut to what is left of
        // the line after the left margin.
        const int count = std::min(m_page.width(), int(header.cupsWidth) - left);
        std::vector<unsigned char> line(header.cupsBytesPerLine);
        for (unsigned y = 0; written && y < header.cupsHeight; ++y) {
            std::fill(line.begin(), line.end(), 0xFF);
            const int row = int(y) - top;
            if (row >= 0 && row < m_page.height() && count > 0)
                std::memcpy(line.data() + std::size_t(left) * 3, m_page.constScanLine(row),
                            std::size_t(count) * 3);
            // A short write ends the loop, and EndPage marks the job as failed.
            written = cupsRasterWritePixels(m_raster, line.data(), unsigned(line.size())) == line.size();
        }
        return written;
    }

    // Ends the document that the first page started; TRUE when the scheduler took it.
    bool FinishDocument()
    {
        // The raster writes through the connection, so it is closed before the request on it is
        // ended.
        if (m_raster) cupsRasterClose(m_raster);
        m_raster = nullptr;
        // No page got as far as starting a document, so there is nothing to finish.
        if (!m_bDocumentStarted) return false;
        m_bDocumentStarted = false;
        return Succeeded(cupsFinishDestDocument(m_http, m_dest, m_info));
    }

    cups_dest_t* const m_dest;
    http_t* const m_http;
    cups_dinfo_t* const m_info;
    const std::string m_name;
    // 0 while no job is open; the page and document calls then do nothing.
    int m_job = 0;
    cups_raster_t* m_raster = nullptr;
    bool m_bDocumentStarted = false;
    // Counts only pages sent in full; EndDoc cancels a job that has none.
    int m_nPages = 0;
    bool m_bFailed = false;
    cups_size_t m_size{};
    int m_dpi = kDefaultDpi;
    QImage m_page;
};

bool IsLocal(const cups_dest_t& dest)
{
    // An instance is a saved set of options for a queue, and would list the same queue twice.
    if (dest.instance) return false;
    const char* type = cupsGetOption("printer-type", dest.num_options, dest.options);
    // The type is a decimal number of flag bits; a queue that gives none counts as local.
    return !type || (cups_ptype_t(std::strtoul(type, nullptr, 10)) & kNotLocal) == 0;
}

} // namespace

std::vector<std::string> CupsPrintSpool::LocalPrinters()
{
    cups_dest_t* dests = nullptr;
    const int count = cupsGetDests2(CUPS_HTTP_DEFAULT, &dests);
    std::vector<std::string> names;
    for (int i = 0; i < count; ++i)
        if (IsLocal(dests[i])) names.push_back(dests[i].name);
    cupsFreeDests(count, dests);
    // Ignores case, so "lab" comes before "Office".
    std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
        return strcasecmp(a.c_str(), b.c_str()) < 0;
    });
    return names;
}

std::string CupsPrintSpool::DefaultPrinter()
{
    // A null name asks CUPS for the default destination.
    cups_dest_t* dest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, nullptr, nullptr);
    if (!dest) return {};
    const std::string name = dest->name;
    cupsFreeDests(1, dest);
    return name;
}

std::unique_ptr<ISpoolPrinter> CupsPrintSpool::OpenPrinter(const std::string& name)
{
    cups_dest_t* dest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, name.c_str(), nullptr);
    if (!dest) return nullptr;
    // A connection of the printer's own to the scheduler: the printer moves between threads, and each thread
    // has a default connection of its own.
    http_t* http = httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1,
                                kConnectMilliseconds, nullptr);
    cups_dinfo_t* info = http ? cupsCopyDestInfo(http, dest) : nullptr;
    // Without a connection or the queue's details the printer cannot be used, so what was made up
    // to here is freed.
    if (!info) {
        if (http) httpClose(http);
        cupsFreeDests(1, dest);
        return nullptr;
    }
    // From here on the printer owns all three and frees them.
    return std::make_unique<CupsPrinter>(dest, http, info);
}
