// Premultiplied alpha and the OVER composite, with products divided by 255 and rounded to nearest.
#include "platform/ipl/Ipl.h"
#include "platform/ipl/IplRegion.h"

#include <algorithm>

using ipl_detail::GetRegion;
using ipl_detail::ParallelRows;
using ipl_detail::Region;

namespace {

inline int Div255(int x)
{
    return (x + 127) / 255;
}

int ColourChannels(const IplImage* image)
{
    return image->nChannels - (image->alphaChannel ? 1 : 0);
}

} // namespace

void iplPreMultiplyAlpha(IplImage* image, int alphaValue)
{
    Region r;
    if (!GetRegion(image, r, "iplPreMultiplyAlpha")) return;
    if (alphaValue > 255 || alphaValue < -1 || (alphaValue == -1 && !image->alphaChannel)) {
        IPL_ERROR(IPL_StsBadArg, "iplPreMultiplyAlpha", "no alpha");
        return;
    }
    const int alphaIndex = image->alphaChannel - 1;
    ParallelRows(r.height, std::int64_t(r.width) * r.channels, [&](int begin, int end) {
        for (int y = begin; y < end; ++y) {
            unsigned char* p = r.Row(y);
            for (int x = 0; x < r.width; ++x, p += r.channels) {
                const int a = alphaValue < 0 ? p[alphaIndex] : alphaValue;
                for (int c = 0; c < r.channels; ++c)
                    if (c != alphaIndex) p[c] = static_cast<unsigned char>(Div255(p[c] * a));
            }
        }
    });
}

void iplAlphaComposite(const IplImage* srcA, const IplImage* srcB, IplImage* dst, int compositeType,
                       const IplImage* alphaImageA, bool premulAlpha)
{
    Region a, b, d, m;
    if (!GetRegion(srcA, a, "iplAlphaComposite") || !GetRegion(srcB, b, "iplAlphaComposite") ||
        !GetRegion(dst, d, "iplAlphaComposite") ||
        (alphaImageA && !GetRegion(alphaImageA, m, "iplAlphaComposite")))
        return;
    if (compositeType != IPL_COMPOSITE_OVER || (!alphaImageA && !srcA->alphaChannel)) {
        IPL_ERROR(IPL_StsBadArg, "iplAlphaComposite", "only OVER, with an alpha for A");
        return;
    }
    const int colours = std::min({ColourChannels(srcA), ColourChannels(srcB), ColourChannels(dst)});
    int width = std::min({a.width, b.width, d.width});
    int height = std::min({a.height, b.height, d.height});
    if (alphaImageA) {
        width = std::min(width, m.width);
        height = std::min(height, m.height);
    }
    const int alphaA = srcA->alphaChannel - 1;
    const int alphaB = srcB->alphaChannel - 1;
    const int alphaD = dst->alphaChannel - 1;
    ParallelRows(height, std::int64_t(width) * d.channels, [&](int begin, int end) {
        for (int y = begin; y < end; ++y) {
            const unsigned char* pa = a.Row(y);
            const unsigned char* pb = b.Row(y);
            const unsigned char* pm = alphaImageA ? m.Row(y) : nullptr;
            unsigned char* pd = d.Row(y);
            for (int x = 0; x < width; ++x, pa += a.channels, pb += b.channels, pd += d.channels) {
                const int alpha = pm ? pm[x * m.channels] : pa[alphaA];
                const int rest = 255 - alpha;
                for (int c = 0; c < colours; ++c) {
                    const int v =
                        premulAlpha ? pa[c] + Div255(pb[c] * rest) : Div255(pa[c] * alpha + pb[c] * rest);
                    pd[c] = static_cast<unsigned char>(std::min(v, 255));
                }
                if (alphaD >= 0)
                    pd[alphaD] =
                        static_cast<unsigned char>(alpha + Div255((alphaB >= 0 ? pb[alphaB] : 255) * rest));
            }
        }
    });
}
