// The print job of the Sony UP and YP printers: the picture fitted to the raster, its lines, the copies, and
// the restart point of each error.
#include "printing/SonyUP.h"

#include "imaging/Image.h"
#include "printing/AspiLibrary.h"
#include "printing/TransferBuffer.h"
#include "station/App.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

constexpr BYTE kReserveUnit[6] = {0x16, 0x00, 0x00, 0x00, 0x00, 0x00};
constexpr BYTE kReleaseUnit[6] = {0x17, 0x00, 0x00, 0x00, 0x00, 0x00};
constexpr BYTE kModeSelect[6] = {0x15, 0x00, 0x00, 0x00, 0x0D, 0x00};
constexpr BYTE kPrintWindow[6] = {0x11, 0x00, 0x00, 0x00, 0x0B, 0x00};
constexpr BYTE kCopies[6] = {0x0D, 0x00, 0x00, 0x00, 0x02, 0x00};
constexpr BYTE kPrint[6] = {0x0A, 0x00, 0x00, 0x00, 0x00, 0x00};
constexpr BYTE kStopPrint[6] = {0x1B, 0x00, 0x00, 0x00, 0x00, 0x00};
constexpr BYTE kWrite10 = 0x2A;
constexpr BYTE kWindowPage = 0x27;
constexpr DWORD kPollMilliseconds = 1000;

// The notice when the station cannot hold even one line of the picture for the printer.
constexpr char kNoBufferText[] = "Memoria insufficiente per preparare la stampa";

void PutWord(BYTE* to, int value)
{
    to[0] = BYTE(value >> 8);
    to[1] = BYTE(value);
}

// Index i of a line whose n pixels (or rows) have mirrored borders around them: before the start it counts
// back from the first, past the end back from the last. A border wider than the picture holds its edge.
int Reflect(int i, int n)
{
    if (i < 0) i = -1 - i;
    if (i >= n) i = 2 * n - 1 - i;
    return std::clamp(i, 0, n - 1);
}

} // namespace

// The picture's place on the raster: A pixels per line, B lines.
struct CSonyUP::Geometry
{
    bool turned = false;
    int width = 0, height = 0; // the fitted picture, in the sheet's orientation
    bool resample = false;
    int border = 0, borderRows = 0; // c pixels left and right, t rows top and bottom
    int windowWidth = 0, windowHeight = 0;

    int PictureWidth() const { return turned ? height : width; }
    int PictureHeight() const { return turned ? width : height; }
    DWORD LineBytes() const { return DWORD(windowWidth) * 3; }
};

int CSonyUP::Print(CImage& sheet, int scaleMode, int, int, int mirror)
{
    // 1. An invalid sheet prints nothing.
    if (!sheet.IsValid()) return 0;
    int printed = 0;
    std::unique_ptr<CImage> made;
    std::array<BYTE, 11> window{};
    std::string text;
    Stage from = Stage::Start;
    for (;;) {
        int error = kNoError;
        if (from == Stage::Start) error = Stage1(sheet, scaleMode, mirror != 0, made, window);
        int sent = 0;
        if (error == kNoError) error = Stage2(window, printed, sent);
        if (error == kNoError && sent > 0) error = Stage3(sent, printed);
        if (error == kNoError) break;

        Command(kStopPrint);
        if (error == kGateStopped) break;
        if (error == kErrorBuffer) {
            NotifyListener(kNoBufferText, -2);
            break;
        }
        GetStatusText(text);
        if (!AskListener(text, -5)) break;
        from = error == kErrorSend ? Stage::Start : Stage::Copies;
    }
    // 12. The unit is free again; the picture made for the raster goes with `made`.
    Command(kReleaseUnit);
    return printed;
}

int CSonyUP::Stage1(CImage& sheet, int scaleMode, bool mirror, std::unique_ptr<CImage>& made,
                    std::array<BYTE, 11>& window)
{
    // 4. Geometry first: the buffer must hold at least one line.
    Geometry g;
    const int w = sheet.GetWidth(), h = sheet.GetHeight();
    const int A = m_statusWords[0], B = m_statusWords[1];
    // Without a raster from the printer's status there is nothing to fit the picture to.
    if (A <= 0 || B <= 0) return kErrorSend;
    g.turned = (w >= h && A < B) || (w < h && B < A);
    const int X = g.turned ? B : A, Y = g.turned ? A : B;
    g.width = X;
    g.height = Y;
    if (scaleMode == 1 || scaleMode == 5) {
        const float aspect = sheet.GetAspectRatio();
        const float fitted = float(X) / aspect;
        if (fitted > float(Y)) {
            g.width = int(float(Y) * aspect + 0.5f);
            g.height = Y;
        } else {
            g.width = X;
            g.height = int(fitted + 0.5f);
        }
    }
    g.resample = g.width != w || g.height != h;
    // 6. Scale mode 5 fills the raster with mirrored borders.
    if (scaleMode == 5) {
        g.border = std::max(0, (A - g.PictureWidth()) / 2);
        g.borderRows = std::max(0, (B - g.PictureHeight()) / 2);
    }
    g.windowWidth = g.PictureWidth() + 2 * g.border;
    g.windowHeight = g.PictureHeight() + 2 * g.borderRows;

    // 2. The transfer buffer, halved while the layer refuses it; a line never fits a smaller one.
    const DWORD smallest = std::max(kMinBufferBytes, g.LineBytes());
    DWORD size =
        DWORD(std::max(0, GetApp()->GetSettingInt(kScsiSetting, "Buffer Size", kDefaultBufferBytes)));
    TransferBuffer buffer;
    for (; size >= smallest && !buffer.Bytes(); size /= 2)
        buffer = TransferBuffer(CAspiLibrary::GetTransport(), size);
    if (!buffer.Bytes()) return kErrorBuffer;
    std::memset(buffer.Bytes(), 0, buffer.Size());

    // 3. Reserve the unit.
    if (!Command(kReserveUnit)) return kErrorSend;

    // 5. The printed picture.
    if (!MakePicture(sheet, g, made)) return kErrorBuffer;
    const CImage& picture = made ? *made : sheet;

    // 7. The print window.
    BYTE block[13] = {};
    block[4] = kWindowPage;
    PutWord(block + 9, g.windowWidth);
    PutWord(block + 11, g.windowHeight);
    if (!Command(kModeSelect, ScsiDirection::Out, block, sizeof block)) return kErrorSend;

    // 8. The lines.
    if (!SendLines(picture, g, mirror, buffer.Bytes(), buffer.Size())) return kErrorSend;
    buffer.Free();

    // 9. Window block 2 for the print command.
    window.fill(0);
    window[1] = 0x80;
    PutWord(window.data() + 7, g.windowWidth);
    PutWord(window.data() + 9, g.windowHeight);
    return kNoError;
}

bool CSonyUP::MakePicture(CImage& sheet, const Geometry& g, std::unique_ptr<CImage>& made)
{
    made.reset();
    if (!g.turned && !g.resample) return true;
    made = std::make_unique<CImage>();
    if (g.turned) {
        if (!made->Create(g.height, g.width, FALSE, TRUE, 0)) return false;
        if (g.resample) {
            const double s = made->GetAspectRatio();
            AffineMatrix matrix = {{0, -s, 0}, {s, 0, 0}};
            sheet.WarpInto(matrix, *made);
        } else if (!sheet.Rotate(*made, -90)) {
            return false;
        }
    } else {
        if (!made->Create(g.width, g.height)) return false;
        sheet.ResizeTo(*made);
    }
    return true;
}

bool CSonyUP::SendLines(const CImage& picture, const Geometry& g, bool mirror, BYTE* buffer,
                        DWORD bufferBytes)
{
    const int width = picture.GetWidth(), height = picture.GetHeight();
    const int channels = picture.GetChannels();
    // The mirror is read from the picture rather than made in it: the sheet itself must stay as it came, or a
    // retry would print it the other way round.
    std::vector<int> columns(g.windowWidth);
    for (int x = 0; x < g.windowWidth; ++x) {
        const int column = Reflect(x - g.border, width);
        columns[x] = (mirror ? width - 1 - column : column) * channels;
    }
    const DWORD lineBytes = g.LineBytes();
    DWORD used = 0;
    for (int line = 0; line < g.windowHeight; ++line) {
        if (used + lineBytes > bufferBytes) {
            if (!Write(buffer, used)) return false;
            used = 0;
        }
        const BYTE* row = picture.GetRow(Reflect(line - g.borderRows, height));
        BYTE* to = buffer + used;
        for (int x = 0; x < g.windowWidth; ++x, to += 3) {
            const BYTE* pixel = row + columns[x];
            to[0] = pixel[channels >= 3 ? 2 : 0];
            to[1] = pixel[channels >= 3 ? 1 : 0];
            to[2] = pixel[0];
        }
        used += lineBytes;
    }
    return used == 0 || Write(buffer, used);
}

bool CSonyUP::Write(const BYTE* bytes, DWORD count)
{
    const BYTE cdb[10] = {
        kWrite10,         0x00,        0x00, 0x00, 0x00, BYTE(count >> 24), BYTE(count >> 16),
        BYTE(count >> 8), BYTE(count), 0x00};
    return ExecuteScsiCommand(cdb, ScsiDirection::Out, const_cast<BYTE*>(bytes), count) == SS_COMP;
}

int CSonyUP::Stage2(std::array<BYTE, 11>& window, int printed, int& sent)
{
    // 10. The copies not printed yet, the print window and the start.
    sent = m_nCopies - printed;
    if (sent <= 0) return kNoError;
    BYTE copies[2] = {0x00, BYTE(std::min(sent, 255))};
    if (!Command(kCopies, ScsiDirection::Out, copies, sizeof copies) ||
        !Command(kPrintWindow, ScsiDirection::Out, window.data(), DWORD(window.size())) || !Command(kPrint))
        return kErrorStart;
    return kNoError;
}

int CSonyUP::Stage3(int sent, int& printed)
{
    // 11. Follow the copies counter until the printer stops printing. A status that cannot be read is an
    // error too: the last one read would say "printing" for ever.
    int remaining = sent;
    const auto read = [&] {
        if (!RequestStatus()) return false;
        // Copies that came out count before the error that stopped the next one.
        if (m_status[3] < remaining) {
            printed += remaining - m_status[3];
            OnCopiesPrinted(printed);
            remaining = m_status[3];
        }
        return m_status[4] == 0;
    };
    if (!read()) return kErrorWait;
    do {
        if (!Sleep(kPollMilliseconds)) return kGateStopped;
        if (!read()) return kErrorWait;
    } while (m_status[5] & kPrinting);
    return read() ? kNoError : kErrorWait;
}

bool CSonyUP::Command(const BYTE (&cdb)[6], ScsiDirection direction, BYTE* data, DWORD length)
{
    return ExecuteScsiCommand(cdb, direction, data, length) == SS_COMP;
}
