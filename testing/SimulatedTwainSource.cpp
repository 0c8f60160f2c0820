/*
 * Answers the application's triplets as a state machine: 4 open, 5 enabled, 6 page ready, 7
 * transferring. Enabling goes from 4 straight to 6 and posts the ready event. A transfer moves to
 * 7, and ending it drops the front page and returns to 6, or to 5 with a posted close request when
 * the feeder is empty. Disabling leads from 5 back to 4. Pages, settings and the log live in the
 * shared scanner, while state, mechanism and row position belong to the source.
 */
#include "testing/SimulatedTwainSource.h"

#include "platform/twain/TwainEvents.h"
#include "platform/twain/TwainTransfer.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

SimulatedPage SimulatedPage::Rgb(int width, int height, std::uint8_t r, std::uint8_t g, std::uint8_t b)
{
    SimulatedPage page = Blank(width, height, TWPT_RGB, 24);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // Only the samples are written; the padding at the end of each row keeps the zeros
            // from Blank.
            std::uint8_t* p = page.Row(y) + 3 * x;
            p[0] = r;
            p[1] = g;
            p[2] = b;
        }
    return page;
}

SimulatedPage SimulatedPage::Blank(int width, int height, TW_INT16 pixelType, int bitsPerPixel)
{
    SimulatedPage page;
    page.width = width;
    page.height = height;
    page.pixelType = pixelType;
    page.bitsPerPixel = bitsPerPixel;
    // 1 bit per pixel gives 1 per sample, 24 gives 8, and 48 gives 16.
    page.bitsPerSample = bitsPerPixel > 32 ? 16 : std::min(bitsPerPixel, 8);
    // RowBytes() reads width and bitsPerPixel, so both must be set before this. A 24-bit row 10
    // pixels wide has 30 bytes of samples and takes 32.
    page.rows.assign(page.RowBytes() * std::size_t(height), 0);
    return page;
}

SimulatedTwainSource::SimulatedTwainSource(std::shared_ptr<SimulatedScanner> scanner)
    : m_scanner(std::move(scanner))
{
}

SimulatedTwainSource::~SimulatedTwainSource() = default;

TwainSourceEntry SimulatedTwainSource::Offer(const std::string& name,
                                             std::shared_ptr<SimulatedScanner> scanner)
{
    // The flag is read at each open, not when the entry is made, so a test can still switch the
    // device off after offering it.
    return {name, "Fotopiazza test", [scanner]() -> std::unique_ptr<TwainSource> {
                if (!scanner->opens) return nullptr;
                return std::make_unique<SimulatedTwainSource>(scanner);
            }};
}

TW_UINT16 SimulatedTwainSource::Entry(TW_UINT32 dg, TW_UINT16 dat, TW_UINT16 msg, void* data)
{
    char entry[16];
    std::snprintf(entry, sizeof entry, "%04X/%04X", dat, msg);
    // Events are left out because the application passes on its window messages through this
    // triplet; only those meant for this source are logged, by name, further down.
    if (dat != DAT_EVENT) m_scanner->log.push_back(entry);
    const bool ready = m_nState == 6 || m_nState == 7;

    // Every case of this switch returns, so the code after it sees only the other data groups.
    if (dg == DG_CONTROL) switch (dat) {
        case DAT_IDENTITY:
            // An enabled source must be disabled before it can be closed.
            if (msg != MSG_CLOSEDS || m_nState != 4) return TWRC_FAILURE;
            ++m_scanner->closed;
            return TWRC_SUCCESS;
        case DAT_CAPABILITY:
            return Capability(msg, static_cast<TW_CAPABILITY*>(data));
        case DAT_USERINTERFACE:
            if (msg == MSG_ENABLEDS) {
                // A feeder without paper has nothing to scan.
                if (m_nState != 4 || !data || m_scanner->feeder.empty()) return TWRC_FAILURE;
                // Kept because the close request at the end of the batch is posted to the same
                // window.
                m_parent = static_cast<TW_USERINTERFACE*>(data)->hParent;
                m_nState = 6;
                PostTwainEvent(m_parent, this, MSG_XFERREADY);
                return TWRC_SUCCESS;
            }
            if (msg == MSG_DISABLEDS) {
                // State 5 is reached only once the feeder has run out, so pending pages must be
                // ended or reset before disabling.
                if (m_nState != 5) return TWRC_FAILURE;
                m_nState = 4;
                return TWRC_SUCCESS;
            }
            return TWRC_FAILURE;
        case DAT_EVENT: {
            auto* event = static_cast<TW_EVENT*>(data);
            if (msg != MSG_PROCESSEVENT || !event || m_nState < 5) return TWRC_FAILURE;
            event->TWMessage = TwainEventMessage(event->pEvent, this);
            // Not a message of this source: the answer tells the application to handle it itself.
            if (event->TWMessage == MSG_NULL) return TWRC_NOTDSEVENT;
            m_scanner->log.push_back(event->TWMessage == MSG_XFERREADY ? "XFERREADY" : "CLOSEDSREQ");
            return TWRC_DSEVENT;
        }
        case DAT_SETUPMEMXFER: {
            if (msg != MSG_GET || !ready || !data) return TWRC_FAILURE;
            auto* setup = static_cast<TW_SETUPMEMXFER*>(data);
            const TW_UINT32 row = static_cast<TW_UINT32>(Page().RowBytes());
            // One row is the least a buffer may hold. With rows of 3600 bytes and 65536 preferred,
            // the maximum is 262144.
            setup->MinBufSize = row;
            setup->MaxBufSize = std::max(row, m_scanner->preferredBuffer) * 4;
            setup->Preferred = m_scanner->preferredBuffer;
            return TWRC_SUCCESS;
        }
        case DAT_PENDINGXFERS: {
            auto* pending = static_cast<TW_PENDINGXFERS*>(data);
            if (!ready || !pending) return TWRC_FAILURE;
            if (msg == MSG_ENDXFER) {
                // The front page goes even if only some of its rows, or none, were fetched. States
                // 6 and 7 imply a page at the front, so a test must not empty the feeder while
                // they last.
                m_scanner->feeder.erase(m_scanner->feeder.begin());
            } else if (msg == MSG_RESET) {
                // In state 7 the current page must be ended first; a reset then drops the rest.
                if (m_nState != 6) return TWRC_FAILURE;
                m_scanner->feeder.clear();
            } else {
                return TWRC_FAILURE;
            }
            // Both belong to the page just dropped; the next one starts at its first row.
            m_nNextRow = 0;
            m_bTransferred = false;
            pending->Count = static_cast<TW_UINT16>(m_scanner->feeder.size());
            m_nState = pending->Count ? 6 : 5;
            // The batch is through: the source asks to be closed, as its window would when the operator
            // closes it.
            if (!pending->Count) PostTwainEvent(m_parent, this, MSG_CLOSEDSREQ);
            return TWRC_SUCCESS;
        }
        default:
            return TWRC_FAILURE;
        }

    if (dg != DG_IMAGE || msg != MSG_GET || !ready || !data) return TWRC_FAILURE;
    switch (dat) {
    case DAT_IMAGEINFO: {
        const SimulatedPage& page = Page();
        auto* info = static_cast<TW_IMAGEINFO*>(data);
        *info = {};
        info->ImageWidth = page.width;
        info->ImageLength = page.height;
        info->SamplesPerPixel = page.pixelType == TWPT_RGB ? 3 : 1;
        // Entries beyond the page's samples stay 0 from the clearing above.
        for (int c = 0; c < info->SamplesPerPixel; ++c)
            info->BitsPerSample[c] = static_cast<TW_INT16>(page.bitsPerSample);
        info->BitsPerPixel = static_cast<TW_INT16>(page.bitsPerPixel);
        info->Planar = page.planar;
        info->PixelType = page.pixelType;
        return TWRC_SUCCESS;
    }
    case DAT_PALETTE8: {
        const SimulatedPage& page = Page();
        if (page.pixelType != TWPT_PALETTE || page.palette.empty()) return TWRC_FAILURE;
        auto* palette = static_cast<TW_PALETTE8*>(data);
        // A longer palette is cut to the 256 colours that an 8-bit index can reach.
        palette->NumColors = static_cast<TW_UINT16>(std::min<std::size_t>(page.palette.size(), 256));
        std::copy_n(page.palette.begin(), palette->NumColors, palette->Colors);
        return TWRC_SUCCESS;
    }
    case DAT_IMAGEMEMXFER:
        return MemoryTransfer(static_cast<TW_IMAGEMEMXFER*>(data));
    case DAT_IMAGENATIVEXFER:
        return NativeTransfer(static_cast<TW_HANDLE*>(data));
    default:
        return TWRC_FAILURE;
    }
}

TW_UINT16 SimulatedTwainSource::Capability(TW_UINT16 msg, TW_CAPABILITY* cap)
{
    if (!cap || m_nState < 4) return TWRC_FAILURE;
    if (cap->Cap == ICAP_XFERMECH && msg == MSG_SET) {
        // Negotiated while the source is open and not yet enabled.
        if (m_nState != 4 || cap->ConType != TWON_ONEVALUE) return TWRC_FAILURE;
        const auto* value = static_cast<const TW_ONEVALUE*>(TwainLock(cap->hContainer));
        // The container's size is checked before its fields are read. A mechanism outside the
        // scanner's set is refused and the earlier choice stays.
        if (!value || TwainSize(cap->hContainer) < sizeof(TW_ONEVALUE) || value->ItemType != TWTY_UINT16 ||
            !m_scanner->mechanisms.count(static_cast<TW_UINT16>(value->Item)))
            return TWRC_FAILURE;
        m_nMechanism = static_cast<TW_UINT16>(value->Item);
        return TWRC_SUCCESS;
    }
    if (cap->Cap == ICAP_PIXELFLAVOR && msg == MSG_GETCURRENT && m_scanner->hasPixelFlavor) {
        // The container is the source's to make and the application's to free.
        cap->ConType = TWON_ONEVALUE;
        cap->hContainer = TwainAlloc(sizeof(TW_ONEVALUE));
        auto* value = static_cast<TW_ONEVALUE*>(TwainLock(cap->hContainer));
        if (!value) return TWRC_FAILURE;
        value->ItemType = TWTY_UINT16;
        value->Item = m_scanner->pixelFlavor;
        return TWRC_SUCCESS;
    }
    return TWRC_FAILURE;
}

TW_UINT16 SimulatedTwainSource::MemoryTransfer(TW_IMAGEMEMXFER* xfer)
{
    // Once the last strip is out, the page must be ended before another transfer.
    if (m_nMechanism != TWSX_MEMORY || m_bTransferred) return TWRC_FAILURE;
    SimulatedPage& page = Page();
    // The row position lives in the source, so each call goes on where the last strip stopped;
    // rowsPerStrip caps a strip below what the buffer holds.
    const TW_UINT16 rc = FillMemoryStrip({page.rows.data(), page.RowBytes(), page.width, page.height}, *xfer,
                                         m_nNextRow, m_scanner->rowsPerStrip);
    // A failed strip leaves the state alone, so the application can try again with another buffer.
    if (rc == TWRC_FAILURE) return rc;
    m_nState = 7;
    m_bTransferred = rc == TWRC_XFERDONE;
    return rc;
}

TW_UINT16 SimulatedTwainSource::NativeTransfer(TW_HANDLE* handle)
{
    // The native form here is a 24-bit DIB: only colour pages have one.
    SimulatedPage& page = Page();
    // A native transfer hands over the whole page at once, so it runs only from state 6 and once
    // per page.
    if (m_nMechanism != TWSX_NATIVE || m_nState != 6 || m_bTransferred || page.pixelType != TWPT_RGB ||
        page.bitsPerPixel != 24 || page.planar)
        return TWRC_FAILURE;
    *handle = MakeRgbDib(page.width, page.height, [&page](int y, std::uint8_t* rgb) {
        // Copies the samples without the row's padding.
        std::memcpy(rgb, page.Row(y), std::size_t(page.width) * 3);
    });
    if (!*handle) return TWRC_FAILURE;
    m_bTransferred = true;
    m_nState = 7;
    return TWRC_XFERDONE;
}
