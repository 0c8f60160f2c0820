/*
 * Drives a scanner source through the TWAIN states by sending operations to the source manager's
 * entry point and deriving the new state from each return code. CallDsm and CallSource store the
 * code and hand it to FollowReturnCode, which moves m_nState; the opening, enabling and closing
 * methods then answer from that state. Acquire climbs from the present state to 5, after which
 * ProcessMessage passes window events to the source until one announces a picture and
 * TransferImages starts. The entry point and the source's identity are shared by the process,
 * while return code, mechanism and pending count belong to the session.
 */
#include "imaging/TwainSession.h"

#include "imaging/Image.h"
#include "imaging/RowConverters.h"
#include "platform/twain/SourceManager.h"

#include <QCoreApplication>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <unistd.h>
#include <vector>

namespace {

// One manager and one source per process.
DSMENTRYPROC g_pDsmEntry = nullptr;
int g_nAvailable = 0; // 0 not looked for, 1 there, -1 not there
TW_IDENTITY g_sourceIdentity = {};

// At most 32 characters are copied into an array cleared beforehand, so the last two bytes stay
// zero and a longer text is cut but still terminated.
void SetText(char (&to)[34], const char* text)
{
    std::memset(to, 0, sizeof to);
    std::strncpy(to, text, sizeof to - 2);
}

} // namespace

CTwainSession::CTwainSession()
{
    std::memset(&m_appIdentity, 0, sizeof m_appIdentity);
    m_appIdentity.Id = 0;
    m_appIdentity.Version.MajorNum = 1;
    m_appIdentity.Version.MinorNum = 0;
    m_appIdentity.Version.Language = 13;
    m_appIdentity.Version.Country = 1;
    SetText(m_appIdentity.Version.Info, "<?>");
    m_appIdentity.ProtocolMajor = 1;
    m_appIdentity.ProtocolMinor = 5;
    m_appIdentity.SupportedGroups = TWAIN_GROUPS;
    SetText(m_appIdentity.Manufacturer, "<?>");
    SetText(m_appIdentity.ProductFamily, "<?>");
    SetText(m_appIdentity.ProductName, "<?>");
}

// The order follows the states downwards: closing the source needs the open manager, and both need
// the entry point that unloading clears. State changes made here reach this class's own
// OnStateChanged, since the deriving part is already destroyed.
CTwainSession::~CTwainSession()
{
    CloseSource();
    CloseSourceManager(nullptr);
    UnloadSourceManager();
}

// A failed search is remembered as -1 and not repeated here; LoadSourceManager does search again
// and overwrites the answer.
BOOL CTwainSession::IsAvailable()
{
    if (g_pDsmEntry) return TRUE;
    if (g_nAvailable == 0) g_nAvailable = FindTwainSourceManager() ? 1 : -1;
    return g_nAvailable == 1;
}

// The state is stored before the callback, so an override of OnStateChanged already gets the new
// value from GetState.
void CTwainSession::SetState(int nState)
{
    m_nState = nState;
    OnStateChanged(nState);
}

TW_HWND CTwainSession::GetParentWindow(TW_HWND pWnd) const
{
    if (pWnd) return pWnd;
    if (m_pParentWnd) return m_pParentWnd;
    return QCoreApplication::instance();
}

void CTwainSession::OnStateChanged(int) {}

void CTwainSession::OnAcquireFailed(int) {}

void CTwainSession::OnCloseRequest()
{
    CloseSource();
}

BOOL CTwainSession::LoadSourceManager()
{
    if (m_nState > 1) return TRUE;
    const DSMENTRYPROC entry = FindTwainSourceManager();
    g_nAvailable = entry ? 1 : -1;
    if (!entry) return FALSE;
    g_pDsmEntry = entry;
    SetState(2);
    return m_nState > 1;
}

// The result is read from the state, which FollowReturnCode raises to 3 when the manager accepts
// the call. A refused call in a state that was already 3 or higher therefore still gives TRUE.
BOOL CTwainSession::OpenSourceManager(TW_HWND pWnd)
{
    if (m_nState < 2 && !LoadSourceManager()) return FALSE;
    TW_HWND parent = GetParentWindow(pWnd);
    CallDsm(DG_CONTROL, DAT_PARENT, MSG_OPENDSM, &parent);
    return m_nState > 2;
}

BOOL CTwainSession::OpenSource()
{
    if (m_nState != 3) return FALSE;
    // No name: the manager opens its default source.
    g_sourceIdentity.Id = 0;
    g_sourceIdentity.ProductName[0] = '\0';
    CallDsm(DG_CONTROL, DAT_IDENTITY, MSG_OPENDS, &g_sourceIdentity);
    return m_nState == 4;
}

BOOL CTwainSession::EnableSource(TW_HWND pWnd)
{
    if (m_nState != 4) return FALSE;
    // DisableSource passes this same member back to the source, so the structure has to outlast
    // this call.
    m_userInterface.ShowUI = m_bShowUI;
    m_userInterface.hParent = GetParentWindow(pWnd);
    CallSource(DG_CONTROL, DAT_USERINTERFACE, MSG_ENABLEDS, &m_userInterface);
    return m_nState == 5;
}

BOOL CTwainSession::DisableSource()
{
    if (m_nState == 5) CallSource(DG_CONTROL, DAT_USERINTERFACE, MSG_DISABLEDS, &m_userInterface);
    return m_nState < 5;
}

// From state 5 the source is disabled first, and closing follows if that reached state 4. In
// states 6 and 7 neither step runs and the result is FALSE, so transfers have to be ended before.
// With nothing open, the return code reads success rather than the outcome of an earlier call.
BOOL CTwainSession::CloseSource()
{
    m_nReturnCode = TWRC_SUCCESS;
    if (m_nState == 5) DisableSource();
    if (m_nState == 4) CallDsm(DG_CONTROL, DAT_IDENTITY, MSG_CLOSEDS, &g_sourceIdentity);
    return m_nState < 4;
}

BOOL CTwainSession::CloseSourceManager(TW_HWND pWnd)
{
    CloseSource();
    if (m_nState > 2) {
        TW_HWND parent = GetParentWindow(pWnd);
        CallDsm(DG_CONTROL, DAT_PARENT, MSG_CLOSEDSM, &parent);
    }
    return m_nState < 3;
}

BOOL CTwainSession::UnloadSourceManager()
{
    m_nReturnCode = TWRC_SUCCESS;
    if (m_nState > 1) {
        // From here on CallDsm and CallSource return FALSE and leave the return code as it was,
        // until a manager is loaded again.
        g_pDsmEntry = nullptr;
        SetState(1);
    }
    return m_nState == 1;
}

// The source puts the number of pictures still to come into m_pendingXfers, from which
// FollowReturnCode picks state 5 or 6. The state is 7 after a completed native transfer but still
// 6 after a file or memory one, hence the test for above 5.
BOOL CTwainSession::EndTransfer()
{
    if (m_nState > 5) CallSource(DG_CONTROL, DAT_PENDINGXFERS, MSG_ENDXFER, &m_pendingXfers);
    return m_nState < 7;
}

// The current transfer is ended first, which leads from 7 to 6 or straight to 5. If pictures
// remain, the state is 6 and the reset discards them.
BOOL CTwainSession::CancelTransfers()
{
    EndTransfer();
    if (m_nState == 6) CallSource(DG_CONTROL, DAT_PENDINGXFERS, MSG_RESET, &m_pendingXfers);
    return m_nState < 6;
}

// Each round chooses by the state really reached, since one step may pass two: EndTransfer goes
// from 7 to 5 when nothing is pending. A step that fails ends the descent and leaves the session
// where it stands. nState has to be at least 1, the lowest state there is.
BOOL CTwainSession::DropToState(int nState, TW_HWND pWnd)
{
    while (m_nState > nState) {
        BOOL bStepped = FALSE;
        switch (m_nState) {
        case 7:
            bStepped = EndTransfer();
            break;
        case 6:
            bStepped = CancelTransfers();
            break;
        case 5:
            bStepped = DisableSource();
            break;
        case 4:
            bStepped = CloseSource();
            break;
        case 3:
            bStepped = CloseSourceManager(pWnd);
            break;
        default:
            bStepped = UnloadSourceManager();
            break;
        }
        if (!bStepped) return FALSE;
    }
    return TRUE;
}

// The value travels in a container that is allocated here and freed again whether or not the
// source accepted it. m_nMechanism, by which TransferImages picks its method, becomes native on
// refusal.
BOOL CTwainSession::SetTransferMechanism(TW_UINT16 nMechanism)
{
    TW_CAPABILITY cap = {ICAP_XFERMECH, TWON_ONEVALUE, TwainAlloc(sizeof(TW_ONEVALUE))};
    BOOL bSet = FALSE;
    if (auto* value = static_cast<TW_ONEVALUE*>(TwainLock(cap.hContainer))) {
        value->ItemType = TWTY_UINT16;
        value->Item = nMechanism;
        TwainUnlock(cap.hContainer);
        bSet = CallSource(DG_CONTROL, DAT_CAPABILITY, MSG_SET, &cap);
    }
    TwainFree(cap.hContainer);
    m_nMechanism = bSet ? nMechanism : TWSX_NATIVE;
    return bSet;
}

BOOL CTwainSession::SelectSource(TW_HWND pWnd)
{
    // Keeping the starting state lets a manager opened just for the choice be closed again: from
    // state 1 the session goes up to 3, and DropToState brings it back to 1.
    const int nSaved = m_nState;
    if (!OpenSourceManager(pWnd)) {
        OnAcquireFailed(0);
        return FALSE;
    }
    TW_IDENTITY identity = {};
    CallDsm(DG_CONTROL, DAT_IDENTITY, MSG_GETDEFAULT, &identity);
    std::memset(&identity, 0, sizeof identity);
    // The manager keeps the choice as its default.
    const BOOL bChosen = CallDsm(DG_CONTROL, DAT_IDENTITY, MSG_USERSELECT, &identity);
    DropToState(nSaved, pWnd);
    return bChosen;
}

// The failure callback runs before the session drops back, so it sees the state in which the step
// failed. If enabling fails in a session started in state 1, OnAcquireFailed gets 2 while the
// state is 4, and DropToState then goes through 3 and 2 to 1.
BOOL CTwainSession::Acquire(TW_UINT16 nMechanism, TW_HWND pWnd)
{
    m_nSavedState = m_nState;
    auto fail = [this, pWnd](int nStep) {
        OnAcquireFailed(nStep);
        DropToState(m_nSavedState, pWnd);
        return FALSE;
    };
    if (m_nState <= 2 && !OpenSourceManager(pWnd)) return fail(0);
    if (m_nState == 3 && !OpenSource()) return fail(1);
    // A source that cannot do it transfers natively.
    SetTransferMechanism(nMechanism);
    if (m_nState == 4 && !EnableSource(pWnd)) return fail(2);
    return TRUE;
}

// By the time a message is acted on, FollowReturnCode has already set state 6 for a ready picture
// or 5 for a close request, which TransferImages and CloseSource depend on. A return code other
// than TWRC_DSEVENT leaves the event to the caller.
BOOL CTwainSession::ProcessMessage(void* pMsg)
{
    if (m_nState <= 4) return FALSE;
    TW_EVENT event = {pMsg, MSG_NULL};
    CallSource(DG_CONTROL, DAT_EVENT, MSG_PROCESSEVENT, &event);
    if (m_nReturnCode != TWRC_DSEVENT) return FALSE;
    switch (event.TWMessage) {
    case MSG_NULL:
        return TRUE;
    case MSG_XFERREADY:
        TransferImages(pMsg);
        return TRUE;
    case MSG_CLOSEDSREQ:
        OnCloseRequest();
        return TRUE;
    default:
        return FALSE;
    }
}

// TRUE stands for TWRC_SUCCESS alone. TWRC_XFERDONE and TWRC_DSEVENT give FALSE although they are
// good news, so callers expecting them read m_nReturnCode instead.
BOOL CTwainSession::CallSource(TW_UINT32 dg, TW_UINT16 dat, TW_UINT16 msg, void* pData)
{
    if (!g_pDsmEntry) return FALSE;
    m_nReturnCode = g_pDsmEntry(&m_appIdentity, &g_sourceIdentity, dg, dat, msg, pData);
    FollowReturnCode(dg, dat, msg, pData);
    return m_nReturnCode == TWRC_SUCCESS;
}

// The null in place of the source's identity addresses the operation to the manager itself;
// otherwise this works as CallSource does.
BOOL CTwainSession::CallDsm(TW_UINT32 dg, TW_UINT16 dat, TW_UINT16 msg, void* pData)
{
    if (!g_pDsmEntry) return FALSE;
    m_nReturnCode = g_pDsmEntry(&m_appIdentity, nullptr, dg, dat, msg, pData);
    FollowReturnCode(dg, dat, msg, pData);
    return m_nReturnCode == TWRC_SUCCESS;
}

void CTwainSession::FollowReturnCode(TW_UINT32 dg, TW_UINT16 dat, TW_UINT16 msg, void* pData)
{
    const bool bSuccess = m_nReturnCode == TWRC_SUCCESS;
    if (dg == DG_IMAGE) {
        // A native transfer that is done or cancelled leads to state 7, where EndTransfer is due;
        // other results leave 6. File and memory transfers do not change the state here.
        if (dat == DAT_IMAGENATIVEXFER && msg == MSG_GET)
            SetState(m_nReturnCode == TWRC_XFERDONE || m_nReturnCode == TWRC_CANCEL ? 7 : 6);
        return;
    }
    switch (dat) {
    case DAT_PARENT:
        if (bSuccess && msg == MSG_OPENDSM) SetState(3);
        if (bSuccess && msg == MSG_CLOSEDSM) SetState(2);
        break;
    case DAT_IDENTITY:
        if (bSuccess && msg == MSG_OPENDS) SetState(4);
        if (bSuccess && msg == MSG_CLOSEDS) SetState(3);
        break;
    case DAT_USERINTERFACE:
        if (bSuccess && msg == MSG_ENABLEDS) SetState(5);
        if (bSuccess && msg == MSG_DISABLEDS) SetState(4);
        break;
    case DAT_EVENT:
        if (m_nReturnCode == TWRC_DSEVENT) {
            const TW_UINT16 event = static_cast<TW_EVENT*>(pData)->TWMessage;
            if (event == MSG_XFERREADY) SetState(6);
            if (event == MSG_CLOSEDSREQ) SetState(5);
        }
        break;
    case DAT_PENDINGXFERS:
        // The count comes from m_pendingXfers, not from pData, so MSG_ENDXFER has to be sent with
        // that member. A count of 2 keeps state 6 and the loop in TransferImages goes on; 0
        // returns to 5.
        if (bSuccess && msg == MSG_ENDXFER) SetState(m_pendingXfers.Count == 0 ? 5 : 6);
        if (bSuccess && msg == MSG_RESET) SetState(5);
        break;
    default:
        break;
    }
}

void CTwainSession::TransferImages(void*)
{
    // 1. Nothing pending yet.
    m_pendingXfers.Count = 0;
    // 2. One picture after another while the source has more.
    do {
        CImage* pTarget = GetTargetImage();
        // Leaving here skips EndTransfer, so the session remains in state 6 and CancelTransfers
        // can still reset what is pending.
        if (!pTarget) break;
        BOOL bDone;
        if (m_nMechanism == TWSX_FILE)
            bDone = TransferFile(*pTarget);
        else if (m_nMechanism == TWSX_MEMORY)
            bDone = TransferMemory(*pTarget);
        else
            bDone = TransferNative(*pTarget);
        OnImageDone(bDone);
        // This runs after a failed picture too, because it fetches the pending count that the loop
        // condition tests. OnImageDone, called before it, still sees the older count.
        EndTransfer();
    } while (m_nState == 6 && m_pendingXfers.Count != 0);
}

BOOL CTwainSession::TransferNative(CImage& target)
{
    TW_HANDLE hDib = nullptr;
    CallSource(DG_IMAGE, DAT_IMAGENATIVEXFER, MSG_GET, &hDib);
    // A completed picture is reported as TWRC_XFERDONE, for which CallSource returns FALSE, so its
    // result is not used.
    if (m_nReturnCode != TWRC_XFERDONE) return FALSE;
    // The packed DIB holds its rows bottom-up, as the image does: it is copied as it stands. A DIB the
    // image cannot take fails the transfer.
    auto* pDib = static_cast<BITMAPINFO*>(TwainLock(hDib));
    const int attached = pDib ? target.AttachDIB(pDib, TwainSize(hDib), TRUE) : 0;
    TwainUnlock(hDib);
    TwainFree(hDib);
    return attached != 0;
}

BOOL CTwainSession::TransferFile(CImage& target)
{
    // The source writes into a file of the station's own making, which alone is deleted afterwards; a
    // name from the source would let it have any file truncated and removed.
    TW_SETUPFILEXFER setup = {};
    // Fetching the present settings first lets the later MSG_SET change the file name and hand the
    // other fields back as the source gave them.
    if (!CallSource(DG_CONTROL, DAT_SETUPFILEXFER, MSG_GET, &setup)) return FALSE;
    const char* folder = std::getenv("TMPDIR");
    std::string path = std::string(folder && *folder ? folder : "/tmp") + "/fotopiazza-scanXXXXXX";
    // mkstemp replaces the six X in place, so it needs a writable, zero-terminated copy of the
    // path.
    std::vector<char> name(path.begin(), path.end());
    name.push_back('\0');
    const int fd = mkstemp(name.data());
    if (fd < 0) return FALSE;
    // The open descriptor is not needed: the file now exists under a unique name, and the source
    // is given that name.
    close(fd);
    path = name.data();
    BOOL bLoaded = FALSE;
    // The strict comparison leaves room for the terminating zero that the clearing provides. A
    // longer path skips the transfer but still reaches the unlink.
    if (path.size() < sizeof setup.FileName) {
        std::memset(setup.FileName, 0, sizeof setup.FileName);
        std::memcpy(setup.FileName, path.data(), path.size());
        if (CallSource(DG_CONTROL, DAT_SETUPFILEXFER, MSG_SET, &setup)) {
            CallSource(DG_IMAGE, DAT_IMAGEFILEXFER, MSG_GET, nullptr);
            bLoaded = m_nReturnCode == TWRC_XFERDONE && target.Load(path, 0, 1);
        }
    }
    unlink(path.c_str());
    return bLoaded;
}

void UnpackTwainRow(const BYTE* src, BYTE* dst, int width, int bitsPerPixel)
{
    if (bitsPerPixel < 8) {
        // Samples from the most significant bits of each byte on.
        const int perByte = 8 / bitsPerPixel;
        const int mask = (1 << bitsPerPixel) - 1;
        for (int x = 0; x < width; ++x) {
            // With 4 bits, byte 0x1F gives shift 4 and sample 1 for x = 0, then shift 0 and sample
            // 15 for x = 1.
            const int shift = 8 - bitsPerPixel * (x % perByte + 1);
            dst[x] = static_cast<BYTE>((src[x / perByte] >> shift) & mask);
        }
        return;
    }
    std::memcpy(dst, src, static_cast<std::size_t>(width) * static_cast<std::size_t>((bitsPerPixel + 7) / 8));
}

// Rows go straight into the target, so a transfer that breaks off can leave it created and partly
// filled; callers must go by the result.
BOOL CTwainSession::TransferMemory(CImage& target)
{
    // 1. The picture's size and layout.
    TW_IMAGEINFO info = {};
    if (!CallSource(DG_IMAGE, DAT_IMAGEINFO, MSG_GET, &info)) return FALSE;
    const int width = info.ImageWidth;
    const int height = info.ImageLength;
    if (width <= 0 || height <= 0 || !target.Create(width, height)) return FALSE;

    // 2. The row converter for the depth.
    const int bpp = info.BitsPerPixel;
    RowConverter convert = nullptr;
    int shifts[3] = {0, 0, 0};
    // Depths of 1 to 15, 24 and 33 to 64 bits have a converter; the rest, 16 and 32 among them,
    // fail.
    if (bpp >= 1 && bpp <= 15) {
        convert = PaletteToBgrRow;
    } else if (bpp == 24) {
        convert = info.Planar ? PlanarRgbToBgrRow : RgbToBgrRow;
    } else if (bpp > 32 && bpp <= 64) {
        convert = info.Planar ? PlanarRgbShiftToBgrRow : Rgb48ToBgrRow;
        for (int c = 0; c < 3; ++c)
            shifts[c] = info.BitsPerSample[c] - 8;
    } else {
        return FALSE;
    }

    // 3. The buffer size the source prefers.
    TW_SETUPMEMXFER setup = {};
    if (!CallSource(DG_CONTROL, DAT_SETUPMEMXFER, MSG_GET, &setup)) return FALSE;

    // 4. Rows per buffer; a buffer holds one row at least, or the picture would stay black.
    const std::size_t fullRow = ((std::size_t(bpp) * std::size_t(width) + 31) / 32) * 4;
    const std::size_t packedRow = (std::size_t(bpp) * std::size_t(width) + 7) / 8;
    std::size_t bufferSize = std::max<std::size_t>({setup.Preferred, setup.MinBufSize, fullRow});
    // This row size applies when the source reports none. A planar picture whose buffer is not a
    // whole number of padded rows is taken as packed.
    std::size_t rowBytes = info.Planar && bufferSize % fullRow != 0 ? packedRow : fullRow;
    std::vector<BYTE> buffer(bufferSize);
    std::vector<BYTE> row(std::size_t(width) * 32);

    // 5. The palette, B, G, R for each entry.
    std::vector<BYTE> palette(3 * 256, 0);
    auto ramp = [&palette, bpp] {
        // Samples narrower than 8 bits span the whole ramp.
        const int top = bpp < 8 ? (1 << bpp) - 1 : 255;
        for (int i = 0; i < 256; ++i) {
            const BYTE v = static_cast<BYTE>(std::min(255, i * 255 / top));
            palette[3 * i] = palette[3 * i + 1] = palette[3 * i + 2] = v;
        }
    };
    if (info.PixelType == TWPT_BW) {
        TW_CAPABILITY cap = {ICAP_PIXELFLAVOR, TWON_ONEVALUE, nullptr};
        bool bZeroIsWhite = false;
        if (CallSource(DG_CONTROL, DAT_CAPABILITY, MSG_GETCURRENT, &cap) && cap.ConType == TWON_ONEVALUE) {
            if (const auto* value = static_cast<const TW_ONEVALUE*>(TwainLock(cap.hContainer)))
                bZeroIsWhite = value->Item != TWPF_CHOCOLATE;
            TwainUnlock(cap.hContainer);
        }
        TwainFree(cap.hContainer);
        // The palette starts out black, so one entry has to turn white: entry 0 if zero means
        // white, else entry 1. Without an answer from the source, zero counts as black.
        std::fill(palette.begin() + (bZeroIsWhite ? 0 : 3), palette.begin() + (bZeroIsWhite ? 3 : 6), 255);
    } else if (info.PixelType == TWPT_GRAY) {
        ramp();
    } else if (info.PixelType != TWPT_RGB) {
        TW_PALETTE8 colors = {};
        if (CallSource(DG_IMAGE, DAT_PALETTE8, MSG_GET, &colors)) {
            for (int i = 0; i < std::min<int>(colors.NumColors, 256); ++i) {
                // Channel3 goes first to give the B, G, R order. Entries beyond NumColors stay
                // black.
                palette[3 * i] = colors.Colors[i].Channel3;
                palette[3 * i + 1] = colors.Colors[i].Channel2;
                palette[3 * i + 2] = colors.Colors[i].Channel1;
            }
        } else {
            ramp();
        }
    }

    // 6. From the top row down, buffer after buffer. Each buffer holds the rows the source says it wrote,
    // as long as it says; what does not fit the buffer is not read.
    int y = height - 1;
    const int sampleOffset = width;
    do {
        TW_IMAGEMEMXFER xfer = {};
        xfer.Compression = TWON_DONTCARE16;
        // A field that still holds its don't-care value after the call was not filled in by the
        // source, and the computed row size or row count stands in for it.
        xfer.BytesPerRow = xfer.Columns = xfer.Rows = TWON_DONTCARE32;
        xfer.XOffset = xfer.YOffset = xfer.BytesWritten = TWON_DONTCARE32;
        xfer.Memory = {TWMF_APPOWNS | TWMF_POINTER, static_cast<TW_UINT32>(bufferSize), buffer.data()};
        CallSource(DG_IMAGE, DAT_IMAGEMEMXFER, MSG_GET, &xfer);
        // TWRC_SUCCESS means that more buffers follow and TWRC_XFERDONE that this was the last;
        // both bring rows to convert.
        if (m_nReturnCode != TWRC_SUCCESS && m_nReturnCode != TWRC_XFERDONE) break;
        std::size_t stride = rowBytes;
        // A reported size below packedRow could not hold one row and is disregarded.
        if (xfer.BytesPerRow != TWON_DONTCARE32 && xfer.BytesPerRow >= packedRow) stride = xfer.BytesPerRow;
        std::size_t rows = bufferSize / stride;
        if (xfer.Rows != TWON_DONTCARE32) rows = std::min<std::size_t>(rows, xfer.Rows);
        // A 64-byte buffer with a stride of 16 has room for 4 rows; if the source reports 3, 3 are
        // converted. y carries on from buffer to buffer, and its test drops rows beyond the
        // picture's height.
        for (std::size_t r = 0; r < rows && y >= 0; ++r, --y) {
            UnpackTwainRow(buffer.data() + r * stride, row.data(), width, bpp);
            convert(row.data(), target.GetRow(y), palette.data(), width, sampleOffset, 1, shifts[0],
                    shifts[1], shifts[2]);
        }
    } while (m_nReturnCode == TWRC_SUCCESS);

    // 7. Whole only when the source said so.
    return m_nReturnCode == TWRC_XFERDONE;
}
