// The print job of a system printer: the picture turned and placed on the page, one document per copy, and
// each copy's job followed until it leaves the queue.
#include "printing/WindowsPrt.h"

#include "imaging/Image.h"

#include <QImage>
#include <QPainter>

namespace {

constexpr DWORD kPollMilliseconds = 500;

} // namespace

int CWindowsPrt::Print(CImage& sheet, int scaleMode, int orientation, int, int mirror)
{
    // 1. An invalid sheet or an unopened printer prints nothing.
    if (!sheet.IsValid() || !m_bOpened) return 0;
    m_bGateStopped = false;

    // 2. Jobs still in the queue are asked about, each time it is found not empty.
    while (!IsQueueEmpty())
        if (!AskListener("", -5)) return 0;

    // 3. The page in device pixels.
    const int w = sheet.GetWidth(), h = sheet.GetHeight();
    const SpoolPage page = m_hPrinter->Page();
    const int W = page.widthPixels, H = page.heightPixels;

    // 4. Orientation.
    const bool turned = orientation == 1 || (orientation == 2 && ((w >= h && W < H) || (w < h && H < W)));
    CImage turnedImage;
    if (turned && (!turnedImage.Create(h, w, FALSE, TRUE, 0) || !sheet.Rotate(turnedImage, -90))) return 0;
    CImage& picture = turned ? turnedImage : sheet;

    // 5. The mirror; the sheet itself is mirrored back when the copies are done, as it came.
    if (mirror) picture.Mirror(1);
    const bool restoreSheet = mirror && !turned;

    // 6. Where the picture goes on the page.
    const int pw = picture.GetWidth(), ph = picture.GetHeight();
    RECT destination{};
    switch (scaleMode) {
    case 0:
        destination = {0, 0, pw, ph};
        break;
    case 1:
    case 5: {
        const float aspect = picture.GetAspectRatio();
        int width = int(aspect * float(H)), height = H;
        if (W < width) {
            width = W;
            height = int(float(W) / aspect);
        }
        destination.left = (W - width) / 2;
        destination.top = (H - height) / 2;
        destination.right = destination.left + width;
        destination.bottom = destination.top + height;
        break;
    }
    case 3:
        destination = {0, 0, W, H};
        break;
    default:
        break;
    }

    // 7. One document per copy; a copy whose job ended badly is asked about and printed again.
    int printed = 0;
    for (int copy = 1; copy <= m_nCopies;) {
        const int job = PrintCopy(picture, destination, DocumentTitle(copy, m_nCopies));
        // A document the spooler did not take is no copy printed.
        const DWORD error = job ? WaitJob(job) : 1;
        if (m_bGateStopped) break;
        if (!error) {
            ++printed;
            ++copy;
            continue;
        }
        if (!AskListener("", -5)) break;
        PurgeQueue();
    }
    if (restoreSheet) sheet.Mirror(1);
    // 8. The number printed.
    return printed;
}

int CWindowsPrt::PrintCopy(CImage& picture, const RECT& destination, const std::string& title)
{
    const int job = m_hPrinter->StartDoc(title);
    if (!job) return 0;
    bool sent = false;
    if (QImage* page = m_hPrinter->StartPage()) {
        QPainter painter(page);
        // Device pixels: the context's own coordinates.
        m_dc.Attach(&painter, DT_RASPRINTER);
        picture.Draw(&m_dc, destination.left, destination.top, destination.right - destination.left,
                     destination.bottom - destination.top, 0, 0, picture.GetWidth(), picture.GetHeight(),
                     SRCCOPY);
        m_dc.DeleteDC();
        painter.end();
        sent = m_hPrinter->EndPage();
    }
    const bool closed = m_hPrinter->EndDoc();
    return sent && closed ? job : 0;
}

DWORD CWindowsPrt::WaitJob(int jobId)
{
    if (!m_hPrinter) return 1;
    DWORD error = 0;
    DWORD stopped = 0;
    for (;;) {
        DWORD printerStatus = 0, jobStatus = 0;
        if (!GetJobStatus(jobId, printerStatus, jobStatus)) {
            // Gone from the queue; a job that was aborted or cancelled did not print.
            if (m_hPrinter->GetJobEnd(jobId) == SpoolJobEnd::Failed) error = 1;
            return error;
        }
        // The printer's status word holds problem bits only.
        if (jobStatus == JOB_STATUS_PRINTING) error = printerStatus;
        if (jobStatus & JOB_STATUS_ERROR) error = 1;
        // A queue that stays stopped, or a job held, would keep the print waiting for ever.
        if ((printerStatus & PRINTER_STATUS_PAUSED) || (jobStatus & JOB_STATUS_PAUSED)) {
            stopped += kPollMilliseconds;
            if (stopped >= StoppedMilliseconds()) return error ? error : 1;
        } else {
            stopped = 0;
        }
        if (!Sleep(kPollMilliseconds)) {
            m_bGateStopped = true;
            return 1;
        }
    }
}
