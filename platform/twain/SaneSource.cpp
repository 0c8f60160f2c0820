/*
 * Presents a SANE scanner as a TWAIN source. Entry takes the application's requests and moves the
 * source through TWAIN's states; enabling it starts a thread that reads the pages into memory and
 * then posts an event. When the application passes that event back, the thread is joined and the
 * front page can be fetched, in strips or as one handle, until the end of the transfer drops it
 * and the next one moves up. One lock guards the pages and the state, and it must be released
 * before the thread is joined.
 */
#include "platform/twain/SaneSource.h"

#include "platform/twain/TwainEvents.h"
#include "platform/twain/TwainTransfer.h"

#include <sane/sane.h>
#include <sane/saneopts.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <mutex>
#include <thread>

namespace {

// SANE is initialised once, at its first use, and stays so for the process: its backends are loaded
// modules whose readers may still hold buffers after a scan, which unloading them would strand. Each device
// is closed with its source.
bool SaneReady()
{
    static const bool ready = [] {
        SANE_Int version = 0;
        return sane_init(&version, nullptr) == SANE_STATUS_GOOD;
    }();
    return ready;
}

// One scanned page, 8 bits per sample, rows top-down and packed as SANE gives them.
struct ScannedPage
{
    int width = 0;
    int height = 0;
    TW_INT16 pixelType = TWPT_RGB;
    int bitsPerPixel = 24;
    // May be more than the width needs, because SANE's own line length is kept for 1 and 8 bits;
    // step from row to row by this value.
    std::size_t rowBytes = 0;
    std::vector<std::uint8_t> rows;
};

class SaneSource : public TwainSource
{
public:
    SaneSource(SANE_Handle handle) : m_handle(handle) {}
    ~SaneSource() override
    {
        // The thread uses the handle until it ends, so it has to be joined before the device is
        // closed.
        StopScan();
        sane_close(m_handle);
    }

    TW_UINT16 Entry(TW_UINT32 dg, TW_UINT16 dat, TW_UINT16 msg, void* data) override;

private:
    void Scan();
    bool ScanPage(ScannedPage& page);
    bool FromFeeder();
    // The flag stops the loops between reads and pages, sane_cancel ends a read in progress, and
    // the join waits for both to take effect. The flag is cleared after the join, ready for the
    // next scan. Callers must not hold m_lock, which Scan takes at its end.
    void StopScan()
    {
        m_bCancel = true;
        sane_cancel(m_handle);
        if (m_scanner.joinable()) m_scanner.join();
        m_bCancel = false;
    }
    TW_UINT16 MemoryTransfer(TW_IMAGEMEMXFER* xfer);
    TW_UINT16 NativeTransfer(TW_HANDLE* handle);

    SANE_Handle m_handle;
    std::thread m_scanner;
    std::atomic<bool> m_bCancel = false;
    std::mutex m_lock; // the pages and the state, between the scan thread and the application
    std::vector<ScannedPage> m_pages;
    // TWAIN's numbers: 4 is open, 5 enabled, 6 a page ready to transfer, 7 a transfer begun.
    int m_nState = 4;
    TW_UINT16 m_nMechanism = TWSX_NATIVE;
    TW_HWND m_parent = nullptr;
    // This and m_bTransferred describe the front page, so both are reset when that page is
    // dropped.
    int m_nNextRow = 0;
    bool m_bTransferred = false;
};

TW_UINT16 SaneSource::Entry(TW_UINT32 dg, TW_UINT16 dat, TW_UINT16 msg, void* data)
{
    std::unique_lock lock(m_lock);
    const bool ready = (m_nState == 6 || m_nState == 7) && !m_pages.empty();
    if (dg == DG_CONTROL) switch (dat) {
        case DAT_IDENTITY:
            // Closing is accepted in state 4, after the source was disabled; the device itself is
            // closed by the destructor.
            return msg == MSG_CLOSEDS && m_nState == 4 ? TWRC_SUCCESS : TWRC_FAILURE;
        case DAT_CAPABILITY: {
            auto* cap = static_cast<TW_CAPABILITY*>(data);
            // The transfer mechanism is the one capability that can be set, and it has to be set
            // before enabling.
            if (!cap || msg != MSG_SET || cap->Cap != ICAP_XFERMECH || m_nState != 4 ||
                cap->ConType != TWON_ONEVALUE)
                return TWRC_FAILURE;
            const auto* value = static_cast<const TW_ONEVALUE*>(TwainLock(cap->hContainer));
            if (!value || (value->Item != TWSX_NATIVE && value->Item != TWSX_MEMORY)) return TWRC_FAILURE;
            m_nMechanism = static_cast<TW_UINT16>(value->Item);
            return TWRC_SUCCESS;
        }
        case DAT_USERINTERFACE:
            if (msg == MSG_ENABLEDS && m_nState == 4 && data) {
                m_parent = static_cast<TW_USERINTERFACE*>(data)->hParent;
                m_pages.clear();
                // Scan discards its pages unless it finds state 5 when it finishes.
                m_nState = 5;
                m_scanner = std::thread([this] { Scan(); });
                return TWRC_SUCCESS;
            }
            if (msg == MSG_DISABLEDS && m_nState == 5) {
                // The scan thread may be waiting for this lock to hand over its pages; joining it
                // with the lock held would block both for good.
                lock.unlock();
                StopScan();
                lock.lock();
                m_pages.clear();
                m_nState = 4;
                return TWRC_SUCCESS;
            }
            return TWRC_FAILURE;
        case DAT_EVENT: {
            auto* event = static_cast<TW_EVENT*>(data);
            if (msg != MSG_PROCESSEVENT || !event || m_nState < 5) return TWRC_FAILURE;
            event->TWMessage = TwainEventMessage(event->pEvent, this);
            if (event->TWMessage == MSG_NULL) return TWRC_NOTDSEVENT;
            // The scan has ended when its thread posts; it is joined here, on the application's side.
            if (m_scanner.joinable()) {
                lock.unlock();
                m_scanner.join();
                lock.lock();
            }
            // State 6 starts when the application processes the event, not when the scan posts it,
            // so transfers asked for in between are refused.
            if (event->TWMessage == MSG_XFERREADY) m_nState = 6;
            return TWRC_DSEVENT;
        }
        case DAT_SETUPMEMXFER: {
            if (msg != MSG_GET || !ready || !data) return TWRC_FAILURE;
            auto* setup = static_cast<TW_SETUPMEMXFER*>(data);
            // A buffer must hold at least one row. A colour row of 2550 pixels has 7650 bytes,
            // which gives a minimum of 7650, a preferred size of 65536 and a maximum of 1048576.
            const auto row = static_cast<TW_UINT32>(m_pages.front().rowBytes);
            setup->MinBufSize = row;
            setup->MaxBufSize = std::max<TW_UINT32>(row, 1 << 20);
            setup->Preferred = std::max<TW_UINT32>(row, 64 * 1024);
            return TWRC_SUCCESS;
        }
        case DAT_PENDINGXFERS: {
            auto* pending = static_cast<TW_PENDINGXFERS*>(data);
            if (!ready || !pending) return TWRC_FAILURE;
            if (msg == MSG_ENDXFER)
                m_pages.erase(m_pages.begin());
            else if (msg == MSG_RESET && m_nState == 6)
                m_pages.clear();
            else
                return TWRC_FAILURE;
            m_nNextRow = 0;
            m_bTransferred = false;
            // With three pages, ending the first transfer reports 2 and returns to state 6. Ending
            // the last reports 0, goes back to state 5 and asks the application to disable the
            // source.
            pending->Count = static_cast<TW_UINT16>(m_pages.size());
            m_nState = pending->Count ? 6 : 5;
            if (!pending->Count) PostTwainEvent(m_parent, this, MSG_CLOSEDSREQ);
            return TWRC_SUCCESS;
        }
        default:
            return TWRC_FAILURE;
        }

    if (dg != DG_IMAGE || msg != MSG_GET || !ready || !data) return TWRC_FAILURE;
    const ScannedPage& page = m_pages.front();
    switch (dat) {
    case DAT_IMAGEINFO: {
        auto* info = static_cast<TW_IMAGEINFO*>(data);
        *info = {};
        info->ImageWidth = page.width;
        info->ImageLength = page.height;
        info->SamplesPerPixel = page.pixelType == TWPT_RGB ? 3 : 1;
        for (int c = 0; c < info->SamplesPerPixel; ++c)
            info->BitsPerSample[c] = page.bitsPerPixel == 1 ? 1 : 8;
        info->BitsPerPixel = static_cast<TW_INT16>(page.bitsPerPixel);
        info->PixelType = page.pixelType;
        return TWRC_SUCCESS;
    }
    case DAT_IMAGEMEMXFER:
        return MemoryTransfer(static_cast<TW_IMAGEMEMXFER*>(data));
    case DAT_IMAGENATIVEXFER:
        return NativeTransfer(static_cast<TW_HANDLE*>(data));
    default:
        // No palettes: SANE has none.
        return TWRC_FAILURE;
    }
}

bool SaneSource::FromFeeder()
{
    const SANE_Option_Descriptor* option = nullptr;
    SANE_Int count = 0;
    // Option 0 holds the number of options, itself included, so the search below starts at 1.
    if (sane_control_option(m_handle, 0, SANE_ACTION_GET_VALUE, &count, nullptr) != SANE_STATUS_GOOD)
        return false;
    for (SANE_Int i = 1; i < count; ++i) {
        option = sane_get_option_descriptor(m_handle, i);
        if (!option || !option->name || std::strcmp(option->name, SANE_NAME_SCAN_SOURCE) != 0 ||
            option->type != SANE_TYPE_STRING)
            continue;
        // One byte more than the option's size keeps the text terminated even if the backend fills
        // the whole size.
        std::vector<char> value(static_cast<std::size_t>(std::max(option->size, 1)) + 1, '\0');
        if (sane_control_option(m_handle, i, SANE_ACTION_GET_VALUE, value.data(), nullptr) !=
            SANE_STATUS_GOOD)
            return false;
        const std::string source = value.data();
        // Backends choose their own names for the sources, so the text is searched: "ADF Front"
        // and "Automatic Document Feeder" match, "Flatbed" does not.
        return source.find("ADF") != std::string::npos || source.find("Feeder") != std::string::npos ||
               source.find("feeder") != std::string::npos;
    }
    return false;
}

// One frame read whole. A picture whose height SANE does not know beforehand (a hand scanner) ends when the
// data does.
bool SaneSource::ScanPage(ScannedPage& page)
{
    SANE_Parameters p = {};
    if (sane_get_parameters(m_handle, &p) != SANE_STATUS_GOOD || p.pixels_per_line <= 0 ||
        p.bytes_per_line <= 0)
        return false;
    // The whole picture has to come in one frame; scanners that send red, green and blue as
    // separate frames are refused.
    if (!p.last_frame || (p.format != SANE_FRAME_GRAY && p.format != SANE_FRAME_RGB)) return false;
    if (p.depth != 1 && p.depth != 8 && p.depth != 16) return false;
    if (p.depth == 1 && p.format != SANE_FRAME_GRAY) return false;
    const std::size_t lineIn = static_cast<std::size_t>(p.bytes_per_line);
    std::vector<std::uint8_t> data;
    std::vector<std::uint8_t> chunk(64 * 1024);
    for (;;) {
        if (m_bCancel) return false;
        SANE_Int got = 0;
        const SANE_Status status =
            sane_read(m_handle, chunk.data(), static_cast<SANE_Int>(chunk.size()), &got);
        if (status == SANE_STATUS_EOF) break;
        if (status != SANE_STATUS_GOOD) return false;
        // A read may stop in the middle of a row, so rows are counted once all the data is in.
        data.insert(data.end(), chunk.begin(), chunk.begin() + got);
    }
    // An incomplete last row is dropped: 1000 bytes at 300 a row make 3 rows, and 100 bytes are
    // left out.
    const int lines = static_cast<int>(data.size() / lineIn);
    if (lines <= 0) return false;
    page.width = p.pixels_per_line;
    page.height = lines;
    const int samples = p.format == SANE_FRAME_RGB ? 3 : 1;
    page.pixelType = p.depth == 1 ? TWPT_BW : (samples == 3 ? TWPT_RGB : TWPT_GRAY);
    page.bitsPerPixel = p.depth == 1 ? 1 : 8 * samples;
    if (p.depth != 16) {
        page.rowBytes = lineIn;
        data.resize(lineIn * std::size_t(lines));
        if (p.depth == 1)
            // SANE's line art has 1 for black; the station's black and white pictures have 0 for black.
            for (std::uint8_t& byte : data)
                byte = static_cast<std::uint8_t>(~byte);
        page.rows = std::move(data);
        return true;
    }
    // 16-bit samples, in the machine's byte order, become 8-bit ones.
    page.rowBytes = std::size_t(page.width) * std::size_t(samples);
    page.rows.resize(page.rowBytes * std::size_t(lines));
    for (int y = 0; y < lines; ++y)
        for (std::size_t i = 0; i < page.rowBytes; ++i) {
            std::uint16_t sample;
            std::memcpy(&sample, data.data() + std::size_t(y) * lineIn + 2 * i, 2);
            // The high byte is kept: 0xABCD becomes 0xAB.
            page.rows[std::size_t(y) * page.rowBytes + i] = static_cast<std::uint8_t>(sample >> 8);
        }
    return true;
}

// Runs on the scan thread. Pages are gathered in a local list, so the lock is needed just for the
// handover and the application is not held up while the scanner works.
void SaneSource::Scan()
{
    std::vector<ScannedPage> pages;
    const bool feeder = FromFeeder();
    // A flatbed would deliver the same sheet again and again, so a further round is made for a
    // feeder alone.
    do {
        const SANE_Status status = sane_start(m_handle);
        if (status != SANE_STATUS_GOOD) break; // the feeder is empty, or the device failed
        ScannedPage page;
        // A page that fails is dropped, but the pages read before it are still handed over.
        if (!ScanPage(page)) break;
        pages.push_back(std::move(page));
    } while (feeder && !m_bCancel);
    sane_cancel(m_handle);
    std::lock_guard lock(m_lock);
    // When the scan was cancelled or the source disabled, the pages are discarded and no event is
    // posted.
    if (m_bCancel || m_nState != 5) return;
    m_pages = std::move(pages);
    // Posted with the lock still held and the pages already stored, so the application cannot act
    // on the event before they are there. A scan without pages asks to be closed instead.
    PostTwainEvent(m_parent, this, m_pages.empty() ? MSG_CLOSEDSREQ : MSG_XFERREADY);
}

TW_UINT16 SaneSource::MemoryTransfer(TW_IMAGEMEMXFER* xfer)
{
    const ScannedPage& page = m_pages.front();
    // Once the last strip has been delivered, the page gives no more until the application ends
    // its transfer.
    if (m_nMechanism != TWSX_MEMORY || m_bTransferred) return TWRC_FAILURE;
    const TW_UINT16 rc =
        FillMemoryStrip({page.rows.data(), page.rowBytes, page.width, page.height}, *xfer, m_nNextRow);
    // A failed call leaves the state and the transferred flag as they were.
    if (rc == TWRC_FAILURE) return rc;
    m_nState = 7;
    m_bTransferred = rc == TWRC_XFERDONE;
    return rc;
}

// Grey and black-and-white pages come out as colour.
TW_UINT16 SaneSource::NativeTransfer(TW_HANDLE* handle)
{
    const ScannedPage& page = m_pages.front();
    if (m_nMechanism != TWSX_NATIVE || m_nState != 6 || m_bTransferred) return TWRC_FAILURE;
    *handle = MakeRgbDib(page.width, page.height, [&page](int y, std::uint8_t* rgb) {
        // In a black and white row the leftmost pixel is a byte's highest bit: pixel 10 is bit 5
        // of byte 1. A set bit means white, as ScanPage has already inverted SANE's values.
        const std::uint8_t* from = page.rows.data() + std::size_t(y) * page.rowBytes;
        for (int x = 0; x < page.width; ++x) {
            if (page.pixelType == TWPT_RGB)
                std::memcpy(rgb + 3 * x, from + 3 * x, 3);
            else if (page.pixelType == TWPT_GRAY)
                rgb[3 * x] = rgb[3 * x + 1] = rgb[3 * x + 2] = from[x];
            else
                rgb[3 * x] = rgb[3 * x + 1] = rgb[3 * x + 2] = (from[x / 8] >> (7 - x % 8)) & 1 ? 255 : 0;
        }
    });
    if (!*handle) return TWRC_FAILURE;
    m_bTransferred = true;
    m_nState = 7;
    return TWRC_XFERDONE;
}

} // namespace

std::vector<TwainSourceEntry> ListSaneSources()
{
    std::vector<TwainSourceEntry> list;
    const SANE_Device** devices = nullptr;
    // SANE_FALSE asks for network scanners as well as local ones. The array belongs to SANE, so
    // the names are copied out of it.
    if (!SaneReady() || sane_get_devices(&devices, SANE_FALSE) != SANE_STATUS_GOOD || !devices) return list;
    for (const SANE_Device** d = devices; *d; ++d) {
        const std::string name = (*d)->name ? (*d)->name : "";
        if (name.empty()) continue;
        // The function holds its own copy of the name and opens the device when it is called, not
        // while listing.
        list.push_back({name, (*d)->vendor ? (*d)->vendor : "", [name] { return OpenSaneSource(name); }});
    }
    return list;
}

std::unique_ptr<TwainSource> OpenSaneSource(const std::string& deviceName)
{
    if (!SaneReady()) return nullptr;
    SANE_Handle handle = nullptr;
    if (sane_open(deviceName.c_str(), &handle) != SANE_STATUS_GOOD || !handle) return nullptr;
    // The source takes over the handle and closes it in its destructor.
    return std::make_unique<SaneSource>(handle);
}
