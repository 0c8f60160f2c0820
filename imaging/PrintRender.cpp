// CLayoutPhoto::Render: the finished print of one photo from its layout, the single definition of what a
// print looks like. Drawing order is stacking order: background, photo, frame, icon, caption.
#include "imaging/LayoutPhoto.h"

#include "imaging/CaptionFormat.h"
#include "imaging/PreparedLayers.h"
#include "imaging/PrintAssembly.h"
#include "platform/gdi/DC.h"
#include "platform/ipl/Ipl.h"
#include "platform/ipl/WorkerPool.h"
#include "platform/share/PathMapper.h"

#include <cmath>
#include <cstdint>
#include <functional>
#include <iterator>
#include <string>

namespace {

// Beyond this size on the print an element is taken for a damaged row: nothing on a print is that large, and
// the pixel and font arithmetic further on stays far inside its integer range.
constexpr double kMaxElementPixels = 1 << 24;

// Below this many pixels (a thumbnail, a small preview) the picture files are read and made ready in turn:
// their work is shorter than handing it to other threads.
constexpr std::int64_t kSideBySidePixels = 1 << 18;

// 1.02^exponent print heights; false when that is no usable size on a print of printHeight pixels, and the
// element is left out.
bool ElementScale(int exponent, int printHeight, float& scale)
{
    scale = std::pow(1.02f, static_cast<float>(exponent));
    return std::isfinite(scale) && scale > 0 && double(scale) * printHeight <= kMaxElementPixels;
}

// A picture file at full size (nMaxLoadSide 0) or bounded, from its preview trailer where it has one.
bool LoadPicture(CImage& image, const std::string& path, int alphaMode, int nMaxLoadSide)
{
    const std::string local = MakeLocalPath(path);
    if (nMaxLoadSide == 0) return image.Load(local, alphaMode, 1);
    return image.LoadWithPreview(local, alphaMode, FALSE, nMaxLoadSide, TRUE);
}

// A layer made from a picture file into target, kept for the next prints of a large print.
bool PreparedPicture(const char* kind, const std::string& path, int nMaxLoadSide, CImage& target,
                     const std::function<bool(CImage&)>& prepare)
{
    if (std::int64_t(target.GetWidth()) * target.GetHeight() < kSideBySidePixels) return prepare(target);
    return PrepareLayer(std::string(kind) + " " + std::to_string(nMaxLoadSide), MakeLocalPath(path), target,
                        prepare);
}

// Runs a call when its scope ends, by an exception too: the assembly hears of every layer's end.
template <typename F> struct AtScopeEnd
{
    F call;
    ~AtScopeEnd() { call(); }
};
template <typename F> AtScopeEnd(F) -> AtScopeEnd<F>;

} // namespace

void CLayoutPhoto::Render(int nWidth, CImage& target, int nMaxLoadSide)
{
    // 1. Target. An aspect ratio that is no positive number (a damaged row) gives no print. Its pixels are
    // not filled here: the background or the white of step 2 covers every one.
    target.Destroy();
    const float a = m_fAspectRatio;
    if (!(a > 0) || !std::isfinite(a) || nWidth < 1) return;
    const int width = a > 1 ? nWidth : static_cast<int>(static_cast<float>(nWidth) * a);
    const int height = a > 1 ? static_cast<int>(static_cast<float>(nWidth) / a) : nWidth;
    if (!target.CreateForOverwrite(width, height)) return;

    // The picture files are read and made ready side by side, for a large print; they meet on the print in
    // stacking order, a band of rows at a time while the photo is still being read.
    float scale = 0;
    const bool drawPhoto = ElementScale(m_nZoom, height, scale);
    float iconScale = 0;
    const bool drawIcon = !m_strIconImageName.empty() && ElementScale(m_nIconZoom, height, iconScale);
    CImage photo, work, frameOnPrint, placedIcon;
    bool haveIcon = false;
    int iconX = 0, iconY = 0;
    // 2. Background, or white.
    const auto drawBackground = [&] {
        target.ResetROI();
        const bool drawn =
            !m_strBgImageName.empty() &&
            PreparedPicture("background", m_strBgImageName, nMaxLoadSide, target, [&](CImage& print) {
                CImage background;
                if (!LoadPicture(background, m_strBgImageName, 0, nMaxLoadSide)) return false;
                background.ResetROI();
                background.ResizeTo(print);
                return true;
            });
        target.ResetROI();
        if (!drawn) target.Fill(255);
    };
    PrintAssembly assembly(*this, target, photo, work, frameOnPrint, scale, drawBackground);
    // The photo, the longest to read, is the first task (this thread's own, side by side); the assembly,
    // which waits for the others, the last.
    const std::function<void()> layers[] = {
        // 3. Photo source: the file, or a grey placeholder for a print without a photo.
        [&] {
            assembly.ReadPhoto([&] {
                if (!drawPhoto) return false;
                return m_strPath.empty() ? photo.Create(75, 50, FALSE, TRUE, 192) != FALSE
                                         : LoadPicture(photo, m_strPath, 1, nMaxLoadSide) != FALSE;
            });
        },
        [&] {
            const AtScopeEnd done{[&] { assembly.BackgroundDone(); }};
            drawBackground();
        },
        // 7. Frame, stretched to the print's size.
        [&] {
            bool haveFrame = false;
            const AtScopeEnd done{[&] { assembly.FrameDone(haveFrame); }};
            if (m_strFgImageName.empty() || !frameOnPrint.CreateForOverwrite(width, height, TRUE)) return;
            haveFrame =
                PreparedPicture("frame", m_strFgImageName, nMaxLoadSide, frameOnPrint, [&](CImage& layer) {
                    CImage frame;
                    if (!LoadPicture(frame, m_strFgImageName, 2, nMaxLoadSide) || !frame.HasAlpha())
                        return false;
                    frame.ResetROI();
                    iplPreMultiplyAlpha(frame.GetIplImage(), -1);
                    frame.ResizeTo(layer);
                    return true;
                });
            frameOnPrint.ResetROI();
            if (!haveFrame) frameOnPrint.Destroy();
        },
        // 8. Icon, placed on an image of its own until the print is ready for it.
        [&] {
            CImage icon;
            if (!drawIcon || !LoadPicture(icon, m_strIconImageName, 2, nMaxLoadSide) || !icon.HasAlpha())
                return;
            iplPreMultiplyAlpha(icon.GetIplImage(), -1);
            icon.ResetROI();
            AffineMatrix matrix;
            CImage::BuildTransform(iconScale, iconScale, m_nIconRotation / 100.0f, m_nIconX / 1000.0f,
                                   m_nIconY / 1000.0f, matrix);
            haveIcon = icon.WarpForComposite(matrix, width, height, placedIcon, iconX, iconY) != FALSE;
        },
        // 4. Preparation, 5. placement and 7. the frame over the whole print, band by band.
        [&] { assembly.Run(); },
    };
    if (std::int64_t(width) * height < kSideBySidePixels)
        for (const std::function<void()>& layer : layers)
            layer();
    else
        RunSideBySide(layers, std::size(layers));
    // 6. The photo and its working image go, and the frame with them.
    work.Destroy();
    photo.Destroy();
    frameOnPrint.Destroy();

    // 8. Icon.
    if (haveIcon) placedIcon.CompositeAt(target, iconX, iconY);
    target.ResetROI();

    // 9. Caption, its date codes formatted with the moment of printing. A size that gives no font height is
    // left out.
    float textSize = 0;
    if (!m_strText.empty() && ElementScale(m_nTextZoom, height, textSize) &&
        static_cast<int>(height * textSize) >= 1) {
        CDC* dc = target.GetMemDC();
        CFont font;
        target.CreateTextFont(m_strFontName, textSize, m_nTextRotation / 100.0f, m_nFontStyle, font);
        dc->SetTextColor(m_crTextColor);
        dc->SetBkMode(TRANSPARENT);
        CRgn clip;
        clip.CreateRectRgn(0, 0, width, height);
        dc->SelectClipRgn(&clip);
        target.DrawTextLines(FormatCaptionText(m_strText, CurrentLocalTime()), m_nTextX / 1000.0f,
                             m_nTextY / 1000.0f, font, m_nTextAlign);
        dc->SelectClipRgn(nullptr);
        target.ReleaseMemDC();
    }
}
