/*
 * Creates fonts scaled to the image, and measures and draws multi-line, rotated text on the
 * image's memory context. Measuring and drawing split the text by the same rule, so line widths
 * and lines match by index. MeasureTextLines also leaves the font and alignment selected in the
 * context, and drawing relies on that. Callers therefore save the context before measuring and
 * restore it once they are finished.
 */
#include "imaging/Image.h"

#include "imaging/TextLines.h"
#include "platform/gdi/DC.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// Escapement in tenths of a degree per radian and back, with 3.14 standing for pi.
constexpr double kEscapementPerRadian = 573.2484076433121;
constexpr double kRadiansPerEscapement = 0.0017444444444444445;

// Layout values come from the database and the editor, so they are bounded before they become integers.
bool ToLong(double value, LONG& out)
{
    constexpr double kLimit = 1 << 30;
    if (!std::isfinite(value)) return false;
    // The clamp to plus or minus 2^30 comes before the cast, because converting an out-of-range
    // double to an integer is undefined.
    out = static_cast<LONG>(std::clamp(value, -kLimit, kLimit));
    return true;
}

int Truncate(double value)
{
    // ToLong leaves its output alone for NaN and infinity, so those become 0.
    LONG out = 0;
    ToLong(value, out);
    return out;
}

// The font record holds 31 bytes of the name; a character is never cut in half.
void CopyFaceName(char (&target)[LF_FACESIZE], const std::string& name)
{
    std::size_t n = std::min<std::size_t>(name.size(), LF_FACESIZE - 1);
    if (n < name.size()) {
        // name[n] is the first byte dropped. If it is a UTF-8 continuation byte, the cut lies
        // inside a character and moves back: with a two-byte character at bytes 30 and 31, n goes
        // from 31 to 30.
        while (n > 0 && (static_cast<unsigned char>(name[n]) & 0xC0) == 0x80)
            --n;
    }
    std::memcpy(target, name.data(), n);
    target[n] = '\0';
}

// Lines break at every '\r' or '\n'; "\r\n" is one break.
std::vector<std::string> SplitLines(const std::string& text)
{
    // There is at least one line: empty text gives one empty line, and a trailing break adds an
    // empty line that counts towards the height.
    std::vector<std::string> lines(1);
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\r' || c == '\n') {
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
            lines.emplace_back();
        } else {
            lines.back() += c;
        }
    }
    return lines;
}

} // namespace

BOOL CImage::CreateTextFont(const std::string& faceName, float size, float angle, int style,
                            CFont& font) const
{
    font.DeleteObject();
    LOGFONT lf;
    // The size is a fraction of the image height, so 0.05 on a 1000-pixel-high image gives 50. The
    // angle is in radians: 1.5708 gives an escapement of 900, a quarter turn.
    if (!ToLong(static_cast<float>(GetHeight()) * size, lf.lfHeight) ||
        !ToLong(angle * kEscapementPerRadian, lf.lfEscapement))
        return FALSE;
    lf.lfWeight = (style & 1) != 0 ? FW_BOLD : FW_NORMAL;
    lf.lfItalic = (style & 2) != 0 ? 1 : 0;
    CopyFaceName(lf.lfFaceName, faceName);
    return font.CreatePointFontIndirect(&lf);
}

void CImage::MeasureTextLines(CDC* pDC, const std::string& text, CFont& font, TextLinesMetrics& metrics)
{
    // Reset before the checks, so a missing context or an unreadable font yields zero sizes and no
    // line widths.
    metrics = TextLinesMetrics();
    LOGFONT lf;
    if (pDC == nullptr || !font.GetLogFont(&lf)) return;
    metrics.nLineHeight = std::abs(lf.lfHeight);
    metrics.angle = lf.lfEscapement * kRadiansPerEscapement;
    pDC->SetTextAlign(TA_LEFT | TA_TOP);
    pDC->SelectObject(&font);
    const std::vector<std::string> lines = SplitLines(text);
    for (const std::string& line : lines) {
        const int width = pDC->GetTextExtent(line).cx;
        metrics.lineWidths.push_back(width);
        metrics.nWidest = std::max(metrics.nWidest, width);
    }
    metrics.nTotalHeight = metrics.nLineHeight * static_cast<int>(lines.size());
}

CFRect& CImage::GetTextBounds(const std::string& text, CFont& font, CFRect& bounds)
{
    CDC* pDC = GetMemDC();
    const int saved = pDC->SaveDC();
    TextLinesMetrics metrics;
    MeasureTextLines(pDC, text, font, metrics);
    // Restoring takes the caller's font out of the context before the context is released.
    pDC->RestoreDC(saved);
    ReleaseMemDC();

    const double c = std::cos(metrics.angle);
    const double s = std::sin(metrics.angle);
    const double w = metrics.nWidest;
    const double h = metrics.nTotalHeight;
    // The bounds start inside out, so the first corner replaces all four values. Here top is the
    // larger y and bottom the smaller.
    bounds = CFRect(1e38f, -1e38f, -1e38f, 1e38f);
    for (const auto& [x, y] : {std::pair{0.0, 0.0}, {0.0, h}, {w, h}, {w, 0.0}}) {
        const float tx = static_cast<float>(c * x + s * y);
        const float ty = static_cast<float>(-s * x + c * y);
        bounds.left = std::min(bounds.left, tx);
        bounds.right = std::max(bounds.right, tx);
        bounds.top = std::max(bounds.top, ty);
        bounds.bottom = std::min(bounds.bottom, ty);
    }
    return bounds;
}

void CImage::DrawTextLines(const std::string& text, float x, float y, CFont& font, int alignment)
{
    CDC* pDC = GetMemDC();
    const int saved = pDC->SaveDC();
    TextLinesMetrics metrics;
    MeasureTextLines(pDC, text, font, metrics);

    const double c = std::cos(metrics.angle);
    const double s = std::sin(metrics.angle);
    const double halfWidth = metrics.nWidest / 2.0;
    const double halfHeight = metrics.nTotalHeight / 2.0;
    // Half the block's width and height, turned by the text angle: the vector from the block's
    // first corner to its centre.
    const double cx = c * halfWidth + s * halfHeight;
    const double cy = -s * halfWidth + c * halfHeight;
    const int width = GetWidth();
    const int height = GetHeight();
    // x and y place the block's centre relative to the image's centre, in units of the image
    // height, with y upward. On a 400 by 300 image, x = y = 0.25 with an unrotated 100 by 40 block
    // gives x0 = 200 + 75 - 50 = 225 and y0 = 150 - 75 - 20 = 55.
    const double x0 = width / 2 + static_cast<double>(x) * height - cx;
    const double y0 = height / 2 - static_cast<double>(y) * height - cy;

    const std::vector<std::string> lines = SplitLines(text);
    // The second bound matters when measuring failed: there are no widths then, and nothing is
    // drawn.
    for (std::size_t i = 0; i < lines.size() && i < metrics.lineWidths.size(); ++i) {
        const int lineWidth = metrics.lineWidths[i];
        // Lines are aligned within the widest one: with 100 as the widest, a 60-pixel line starts
        // at 20 when centred (1), 40 when right-aligned (2), and 0 otherwise.
        const int u = alignment == 1   ? (metrics.nWidest - lineWidth) / 2
                      : alignment == 2 ? metrics.nWidest - lineWidth
                                       : 0;
        const double v = static_cast<double>(i) * metrics.nLineHeight;
        // u runs along the text direction (c, -s) and v across the lines (s, c), so successive
        // lines stay parallel at any angle.
        pDC->TextOut(Truncate(v * s + u * c + x0), Truncate(v * c + y0 - u * s), lines[i]);
    }
    pDC->RestoreDC(saved);
    ReleaseMemDC();
}
