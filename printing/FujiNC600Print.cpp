// The print job of the Fuji NC600: passes over the library until every copy is done, each with its paper,
// copies, colour and image parts, and the picture upright on the page.
#include "printing/FujiNC600.h"

#include "imaging/Image.h"
#include "printing/FujiNC600Api.h"
#include "printing/GateSleep.h"

#include <algorithm>
#include <cstring>

namespace {

// The library's word on a pass is awaited in slices, so that a stopped gate ends the wait.
constexpr DWORD kWaitSliceMilliseconds = 250;
constexpr DWORD kStallMilliseconds = 10 * 60 * 1000;

constexpr char kOpenFailed[] = "Error opening printer";
constexpr char kReceiveFailed[] = "Error receving print setting";
constexpr char kClearFailed[] = "Error clearing frame memory";
constexpr char kImageInfoFailed[] = "Error setting image info";
constexpr char kSendSettingsFailed[] = "Error sending print settings";
constexpr char kPrintFailed[] = "Error printing";

} // namespace

DWORD CFujiNC600::StallMilliseconds() const
{
    return kStallMilliseconds;
}

int CFujiNC600::Print(CImage& sheet, int, int, int, int mirror)
{
    m_nCopiesDone = 0;
    m_bNoMorePasses = false;
    m_bGateStopped = false;
    m_picture.reset();
    if (!sheet.IsValid()) return 0;
    const FujiNC600Api& api = NC600();
    int attempt = 1;
    while (m_nCopiesDone < m_nCopies) {
        // 1. Open the device for this pass; one that will not open ends the print.
        int device = 0;
        if (!m_bHasDevice || !api.OpenPrinter ||
            api.OpenPrinter(m_device.bytes[kNc600DeviceAdapter], m_device.bytes[kNc600DeviceTarget],
                            m_device.bytes[kNc600DeviceThird], &device) != kNc600Ok) {
            NotifyListener(kOpenFailed, -2);
            break;
        }
        // 2. The callback finds the printer by its device number.
        EnterDeviceMap(device);
        const std::string error = Pass(device, sheet, mirror, attempt);
        // 13. End the pass: out of the map first, so that nothing the library says once the pass is over
        // counts for it.
        LeaveDeviceMap(device);
        api.ClosePrinter(device);
        if (m_bGateStopped) break;
        if (m_bNoMorePasses) m_nCopies = m_nCopiesDone;
        if (error.empty()) continue;
        // A failed pass is repeated once without asking.
        if (attempt == 1) {
            attempt = 2;
            continue;
        }
        if (!AskListener(error, 0)) m_nCopies = m_nCopiesDone;
        attempt = 1;
    }
    m_picture.reset();
    return m_nCopiesDone;
}

std::string CFujiNC600::Pass(int device, CImage& sheet, int mirror, int attempt)
{
    const FujiNC600Api& api = NC600();
    m_passEnd = PassEnd::Waiting;
    // 3. The printer's settings.
    if (api.ReceivePrintSetting(device) != kNc600Ok) return kReceiveFailed;
    // 4. Take the settings and start them afresh.
    api.GetPrintSettingAll(device, &m_settings);
    api.InitPrintSetting(device);
    // 5. Clear the frame memory.
    if (api.InitPrinterMemory(device) != kNc600Ok) return kClearFailed;

    // 6. The paper part; its other bytes stay as received.
    BYTE* paper = m_settings.bytes + kNc600PaperOffset;
    paper[0] = 0;
    paper[1] = 1;
    paper[2] = 0;
    std::memset(paper + 4, 0, 4);
    paper[8] = 0;
    paper[10] = BYTE(kPageHeight & 0xFF);
    paper[11] = BYTE(kPageHeight >> 8);
    paper[12] = 1;
    paper[13] = 1;
    paper[14] = BYTE(attempt);
    std::memset(paper + 16, 0, 4);
    NC600_PAPER_INFO paperInfo;
    std::memcpy(paperInfo.bytes, paper, sizeof paperInfo.bytes);
    api.SetPaperInfo(device, paperInfo);

    // 7. The copies not done yet.
    const int copies = m_nCopies - m_nCopiesDone;
    m_nPassBase = int(m_nCopiesDone);
    m_nPassCopies = copies;
    api.SetCopies(device, BYTE(std::min(copies, 255)));

    // 8. No colour correction.
    NC600_COLOR_INFO color{};
    std::memset(m_settings.bytes + kNc600ColorOffset, 0, sizeof color.bytes);
    api.SetColorInfo(device, color);

    // 9. The picture, made once per job.
    if (!m_picture && !MakePicture(sheet, mirror)) return kImageInfoFailed;

    // 10. The image part: centred on the page.
    const int width = m_picture->GetWidth(), height = m_picture->GetHeight();
    const NC600_IMAGE_INFO image{height, width, (kPageHeight - height) / 2, (kPageWidth - width) / 2, 0};
    std::memcpy(m_settings.bytes + kNc600ImageOffset, &image, sizeof image);
    if (api.SetImageInfo(device, image) != kNc600Ok) return kImageInfoFailed;

    // 11. Send the settings.
    if (api.SendPrintSetting(device) != kNc600Ok) return kSendSettingsFailed;

    // 12. Print, and wait for the library's word.
    m_completion.ResetEvent();
    if (api.SendImageAndPrintEx(device, &m_picture->GetBitmapInfo()->bmiHeader, m_picture->GetBits(),
                                &FujiPrintCallback) != kNc600Ok)
        return kPrintFailed;
    switch (WaitForCompletion()) {
    case PassEnd::Done:
        // A pass that ends without a copy would be repeated for ever.
        return m_nCopiesDone == m_nPassBase ? kPrintFailed : "";
    case PassEnd::Error:
        return {};
    case PassEnd::Waiting:
        return kPrintFailed;
    }
    return {};
}

CFujiNC600::PassEnd CFujiNC600::WaitForCompletion()
{
    const DWORD limit = std::max<DWORD>(StallMilliseconds(), 1);
    const DWORD slice = std::min(kWaitSliceMilliseconds, limit);
    int seen = m_nCopiesDone;
    DWORD stalled = 0;
    for (;;) {
        if (m_completion.Wait(slice)) return m_passEnd;
        if (!GateRunning()) {
            m_bGateStopped = true;
            return PassEnd::Waiting;
        }
        // Any progress shows the library is still at work.
        if (m_nCopiesDone != seen) {
            seen = m_nCopiesDone;
            stalled = 0;
        } else if ((stalled += slice) >= limit) {
            return PassEnd::Waiting;
        }
    }
}

bool CFujiNC600::MakePicture(CImage& sheet, int mirror)
{
    // A sheet taller than wide stands upright on the page; any other is turned.
    const bool turned = sheet.GetHeight() <= sheet.GetWidth();
    const int boxWidth = turned ? kPageHeight : kPageWidth, boxHeight = turned ? kPageWidth : kPageHeight;
    const float aspect = sheet.GetAspectRatio();
    int width = boxWidth, height = int(float(boxWidth) / aspect);
    if (height > boxHeight) {
        width = int(float(boxHeight) * aspect);
        height = boxHeight;
    }
    auto picture = std::make_unique<CImage>();
    if (!picture->Create(turned ? height : width, turned ? width : height, FALSE, TRUE, 0)) return false;
    const double s = picture->GetAspectRatio();
    AffineMatrix matrix = {{1, 0, 0}, {0, 1, 0}};
    if (turned) {
        matrix[0][0] = 0;
        matrix[0][1] = -s;
        matrix[1][0] = s;
        matrix[1][1] = 0;
    }
    sheet.WarpInto(matrix, *picture);
    if (mirror) picture->Mirror(1);
    m_picture = std::move(picture);
    return true;
}
