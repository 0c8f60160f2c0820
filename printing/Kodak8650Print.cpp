// The print job of the Kodak 8650: the picture's place on the page, the header, the planes and the copies.
#include "printing/Kodak8650.h"

#include "imaging/Image.h"
#include "printing/AspiLibrary.h"
#include "printing/KodakJobHeader.h"
#include "printing/TransferBuffer.h"
#include "resources/StringTable.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr int kCommandEnd = 2;
constexpr int kCommandAbandon = 3;
// With the 2000 ms sleep between reads in WaitForCopies, 60 unchanged reads in a row come to about
// two minutes before the job fails.
constexpr int kCopiesPolls = 60;

// The planes of a picture as the printer takes them, blue first: the byte of each plane within a pixel.
struct PlaneLayout
{
    const char* format = nullptr;
    int planes[3] = {};
    int planeCount = 0;
    int step = 0;
};

// Goes by channelSeq first; the color model decides only for a one-channel sheet. RGB gives {2, 1,
// 0} because blue is the third byte of its pixel. The result is false for any depth but unsigned 8
// bits, and layout may already be filled when it is.
bool FindPlanes(const CImage& sheet, PlaneLayout& layout)
{
    const IplImage* image = sheet.GetIplImage();
    if (image->depth != IPL_DEPTH_8U) return false;
    // channelSeq is a fixed four-byte field that "BGRA" fills without a terminator, so strnlen
    // keeps the read inside it.
    const std::string sequence(image->channelSeq, strnlen(image->channelSeq, sizeof image->channelSeq));
    const std::string model(image->colorModel, strnlen(image->colorModel, sizeof image->colorModel));
    if (sequence == "GRAY" || (image->nChannels == 1 && model == "GRAY"))
        layout = {"GRAYSCALE", {0}, 1, 1};
    else if (sequence == "BGR")
        layout = {"BGR_PLANAR", {0, 1, 2}, 3, 3};
    else if (sequence == "BGRA")
        layout = {"BGR_PLANAR", {0, 1, 2}, 3, 4};
    else if (sequence == "RGB")
        layout = {"BGR_PLANAR", {2, 1, 0}, 3, 3};
    else if (sequence == "RGBA")
        layout = {"BGR_PLANAR", {2, 1, 0}, 3, 4};
    else
        return false;
    // A sequence that does not match the pixels would read the wrong bytes.
    return image->nChannels == layout.step;
}

std::string Scale(int size)
{
    return "YES " + std::to_string(size);
}

} // namespace

// Repeats whole attempts until one succeeds, a failure rules out a retry or the listener declines.
// The attempts share printed, and m_nCopies falls as copies are counted: a retry after 2 of 5
// copies asks for the remaining 3.
int CKodak8650::Print(CImage& sheet, int scaleMode, int orientation, int center, int mirror)
{
    int printed = 0;
    if (!sheet.IsValid()) return 0;
    for (;;) {
        Failure failure;
        bool done;
        {
            TransferBuffer buffer(CAspiLibrary::GetTransport(), kBufferBytes);
            if (!buffer.Bytes()) return printed;
            m_pBuffer = buffer.Bytes();
            m_nBufferLength = kPacketHeaderBytes;
            std::memset(m_pBuffer, 0, kBufferBytes);
            done = PrintAttempt(sheet, scaleMode, orientation, center, mirror, printed, failure);
            // The buffer's scope ends with this block, so the member is cleared first; the
            // question and the pause below run without it.
            m_pBuffer = nullptr;
        }
        if (done) return printed;
        if (!failure.retry) {
            NotifyListener(failure.message, -2);
            return printed;
        }
        if (!AskListener(failure.message + "\nSi vuole ritentare", -5)) return printed;
        Sleep(10000);
    }
}

bool CKodak8650::PrintAttempt(CImage& sheet, int scaleMode, int orientation, int center, int mirror,
                              int& printed, Failure& failure)
{
    if (!WaitReady()) {
        failure.message = LoadStringResource(kPrinterUnavailableString);
        return false;
    }
    const int w = sheet.GetWidth(), h = sheet.GetHeight();
    MEDIAINFO page;
    GetMediaInfo(&page, nullptr);
    const int W = page.nWidthPixels, H = page.nHeightPixels;

    const bool taller = h > w;
    // Orientation 1 turns every sheet, 2 only a sheet that lies across the page: 3600 x 2400 on a
    // 2400 x 3000 page is turned, and the room X by Y becomes 3000 x 2400.
    const bool turned = orientation == 1 || (orientation == 2 && ((taller && H < W) || (!taller && W < H)));
    const int X = turned ? H : W, Y = turned ? W : H;

    RECT window{0, 0, w, h};
    std::string scaleX = "NO", scaleY = "NO";
    const auto fit = [&] {
        const float aspect = sheet.GetAspectRatio();
        // Width leads unless the height it asks for is too much. With X 2400 and Y 3000, aspect
        // 1.5 gives 2400 x 1600; aspect 0.5 would need 4800 rows, so the height leads and gives
        // 1500 x 3000.
        const int fitted = int(float(X) / aspect);
        if (fitted <= Y) {
            scaleX = Scale(X);
            scaleY = Scale(fitted);
        } else {
            scaleX = Scale(int(aspect * float(Y)));
            scaleY = Scale(Y);
        }
    };
    switch (scaleMode) {
    case 0:
        // Unscaled, the excess is cropped before sending: w 3000 on X 2400, centred, gives left
        // 300 and right 2700.
        if (w > X) {
            window.left = center ? (w - X) / 2 : 0;
            window.right = window.left + X;
        }
        if (h > Y) {
            window.top = center ? (h - Y) / 2 : 0;
            window.bottom = window.top + Y;
        }
        break;
    case 1:
        fit();
        break;
    case 2:
        if (w > X || h > Y) fit();
        break;
    case 3:
        scaleX = Scale(X);
        scaleY = Scale(Y);
        break;
    default:
        // Other modes, such as the 5 that PrintJob.cpp passes, send the whole sheet with both
        // scales at NO.
        break;
    }

    PlaneLayout layout;
    if (!FindPlanes(sheet, layout)) {
        SendCommand(kCommandAbandon, 0);
        failure = {LoadStringResource(kUnsupportedFormatString), false};
        return false;
    }
    const int windowWidth = window.right - window.left, windowHeight = window.bottom - window.top;
    // The values go in by position, so their order must follow the template's lines. The mirror
    // flag goes out inverted: 0 sends MIRROR_IMAGE YES.
    const std::optional<std::string> header = FillKodakHeader(
        m_strJobHeader,
        {std::to_string(m_nCopies), layout.format, std::to_string(windowWidth), std::to_string(windowHeight),
         turned ? "YES" : "NO", mirror ? "NO" : "YES", scaleX, scaleY, center ? "YES" : "NO"});
    // Without a header from the setup there is nothing the printer would take, however often it is tried.
    if (!header) {
        SendCommand(kCommandAbandon, 0);
        failure.retry = false;
        return false;
    }
    if (!SendPicture(sheet, *header, window, layout.planes, layout.planeCount, layout.step)) {
        HasStatusError(&failure.message);
        SendCommand(kCommandAbandon, 0);
        return false;
    }
    if (!SendCommand(kCommandEnd, 0)) {
        HasStatusError(&failure.message);
        return false;
    }
    return WaitForCopies(printed, failure);
}

// The header gets a flush of its own, then each plane goes out in full before the next; flushing
// after each keeps two planes from sharing a transfer.
bool CKodak8650::SendPicture(CImage& sheet, const std::string& header, const RECT& window, const int* planes,
                             int planeCount, int step)
{
    if (!AppendBytes(reinterpret_cast<const BYTE*>(header.data()), DWORD(header.size())) || !FlushBuffer(1))
        return false;
    const DWORD width = DWORD(window.right - window.left);
    for (int plane = 0; plane < planeCount; ++plane) {
        // Rows go from the sheet's bottom row up; the window's first row is its offset from the bottom.
        for (int row = window.top; row < window.bottom; ++row) {
            const BYTE* first = sheet.GetRow(row) + std::size_t(window.left) * step + planes[plane];
            if (!AppendPlane(first, width, DWORD(step))) return false;
        }
        if (!FlushBuffer(20)) return false;
    }
    return true;
}

// Counts copies by how far the pending number falls between reads: 5 and then 3 adds 2 to printed
// and takes 2 off m_nCopies.
bool CKodak8650::WaitForCopies(int& printed, Failure& failure)
{
    const auto copiesDone = [&](int copies) {
        printed += copies;
        m_nCopies = std::max(0, m_nCopies - copies);
        OnCopiesPrinted(printed);
    };
    int pending = CopiesPending();
    // Nothing pending at the first read is taken as one copy already out.
    if (pending == 0) {
        copiesDone(1);
        return true;
    }
    int unchanged = 0;
    while (pending > 0) {
        Sleep(2000);
        RequestStatus();
        const int now = CopiesPending();
        if (now != pending) {
            // Two copies may come out between two reads: the field keeps only the copies still to print.
            if (now < pending) copiesDone(pending - now);
            pending = now;
            unchanged = 0;
        } else {
            ++unchanged;
        }
        // Checked after the count, so copies that came out before the error are not asked for
        // again on a retry.
        if (HasStatusError(&failure.message)) return false;
        if (pending > 0 && unchanged >= kCopiesPolls) return false;
    }
    return true;
}
