// Premultiplied alpha and the OVER composite, with products divided by 255 and rounded to nearest.
#include "platform/ipl/Ipl.h"
#include "platform/ipl/IplRegion.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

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

// One row of premultiplication; C > 0: B, G, R, A by its own alpha.
template <int C>
void PremultiplyRow(unsigned char* p, int width, int channels, int alphaIndex, int alphaValue)
{
    if constexpr (C == 4) {
        for (int x = 0; x < width; ++x, p += 4) {
            const int a = p[3];
            for (int c = 0; c < 3; ++c)
                p[c] = static_cast<unsigned char>(Div255(p[c] * a));
        }
    } else {
        for (int x = 0; x < width; ++x, p += channels) {
            const int a = alphaValue < 0 ? p[alphaIndex] : alphaValue;
            for (int c = 0; c < channels; ++c)
                if (c != alphaIndex) p[c] = static_cast<unsigned char>(Div255(p[c] * a));
        }
    }
}

// The channel layout of a composite: alpha channel indexes (-1 none), colour channels and pixel sizes.
struct Composite
{
    int alphaA, alphaB, alphaD, colours;
    int channelsA, channelsB, channelsD, channelsMask;
};

// One row of A over B. With A > 0 the layout is fixed: B, G, R, A over B, G, R (a photo or frame on a
// print) or over B, G, R, A, without an alpha image; otherwise it is read from c.
template <bool Premul, int A, int B, int D>
void CompositeRow(const Composite& c, const unsigned char* pa, const unsigned char* pb,
                  const unsigned char* pm, unsigned char* pd, int width)
{
    const int channelsA = A > 0 ? A : c.channelsA;
    const int channelsB = B > 0 ? B : c.channelsB;
    const int channelsD = D > 0 ? D : c.channelsD;
    const int colours = A > 0 ? 3 : c.colours;
    const int alphaA = A > 0 ? 3 : c.alphaA;
    const int alphaB = B > 0 ? (B == 4 ? 3 : -1) : c.alphaB;
    const int alphaD = D > 0 ? (D == 4 ? 3 : -1) : c.alphaD;
    for (int x = 0; x < width; ++x, pa += channelsA, pb += channelsB, pd += channelsD) {
        const int alpha = A == 0 && pm ? pm[x * c.channelsMask] : pa[alphaA];
        const int rest = 255 - alpha;
        for (int k = 0; k < colours; ++k) {
            const int v = Premul ? pa[k] + Div255(pb[k] * rest) : Div255(pa[k] * alpha + pb[k] * rest);
            pd[k] = static_cast<unsigned char>(std::min(v, 255));
        }
        if (alphaD >= 0)
            pd[alphaD] = static_cast<unsigned char>(alpha + Div255((alphaB >= 0 ? pb[alphaB] : 255) * rest));
    }
}

// How many of the n B, G, R, A pixels at p in a row have (their word & mask) == want, four at a time while
// they can be.
int LeadingRun(const unsigned char* p, int n, std::uint64_t mask, std::uint64_t want)
{
    static_assert(std::endian::native == std::endian::little, "alpha is the high byte of a pixel's word");
    int run = 0;
    for (std::uint64_t w[2]; run + 4 <= n; run += 4) {
        std::memcpy(w, p + 4 * run, sizeof w);
        if ((w[0] & mask) != want || (w[1] & mask) != want) break;
    }
    for (std::uint32_t w; run < n; ++run) {
        std::memcpy(&w, p + 4 * run, sizeof w);
        if ((w & std::uint32_t(mask)) != std::uint32_t(want)) break;
    }
    return run;
}

// B, G, R, A over B, G, R (B == 3) or over B, G, R, A (B == 4), into a target of B's layout:
// CompositeRow<Premul, 4, B, B> with its two common cases done by runs. A clear pixel (premultiplied: all
// four bytes 0; otherwise alpha 0) leaves B as it is, as the formula gives pb for it; an opaque one gives A's
// colours and alpha 255.
template <bool Premul, int B>
void CompositeBgraRow(const Composite& c, const unsigned char* pa, const unsigned char* pb,
                      const unsigned char* pm, unsigned char* pd, int width)
{
    constexpr std::uint64_t kAlphas = 0xFF000000FF000000u;
    constexpr std::uint64_t kClear = Premul ? ~std::uint64_t(0) : kAlphas; // the bits that are 0
    const bool inPlace = pb == pd;
    for (int x = 0, run; x < width; x += run, pa += 4 * run, pb += B * run, pd += B * run) {
        if ((run = LeadingRun(pa, width - x, kClear, 0)) > 0) {
            if (!inPlace) std::memcpy(pd, pb, std::size_t(run) * B);
        } else if ((run = LeadingRun(pa, width - x, kAlphas, kAlphas)) > 0) {
            for (int i = 0; i < run; ++i) {
                std::memcpy(pd + B * i, pa + 4 * i, 3);
                if constexpr (B == 4) pd[4 * i + 3] = 255;
            }
        } else {
            CompositeRow<Premul, 4, B, B>(c, pa, pb, pm, pd, 1);
            run = 1;
        }
    }
}

using CompositeRowFunction = void (*)(const Composite&, const unsigned char*, const unsigned char*,
                                      const unsigned char*, unsigned char*, int);

template <bool Premul> CompositeRowFunction PickCompositeRow(const Composite& c)
{
    const bool bgra = c.alphaA == 3 && c.colours == 3 && c.channelsMask == 0;
    if (bgra && c.channelsA == 4 && c.channelsB == 3 && c.channelsD == 3 && c.alphaB < 0 && c.alphaD < 0)
        return CompositeBgraRow<Premul, 3>;
    if (bgra && c.channelsA == 4 && c.channelsB == 4 && c.channelsD == 4 && c.alphaB == 3 && c.alphaD == 3)
        return CompositeBgraRow<Premul, 4>;
    return CompositeRow<Premul, 0, 0, 0>;
}

CompositeRowFunction PickCompositeRow(const Composite& c, bool premul)
{
    return premul ? PickCompositeRow<true>(c) : PickCompositeRow<false>(c);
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
    // B, G, R, A with its own alpha, the usual case, has its layout fixed.
    const auto row =
        r.channels == 4 && alphaIndex == 3 && alphaValue < 0 ? PremultiplyRow<4> : PremultiplyRow<0>;
    ParallelRows(r.height, std::int64_t(r.width) * r.channels / 2, [&](int begin, int end) {
        for (int y = begin; y < end; ++y)
            row(r.Row(y), r.width, r.channels, alphaIndex, alphaValue);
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
    const Composite c{srcA->alphaChannel - 1,
                      srcB->alphaChannel - 1,
                      dst->alphaChannel - 1,
                      colours,
                      a.channels,
                      b.channels,
                      d.channels,
                      alphaImageA ? m.channels : 0};
    const CompositeRowFunction row = PickCompositeRow(c, premulAlpha);
    ParallelRows(height, std::int64_t(width) * d.channels, [&](int begin, int end) {
        for (int y = begin; y < end; ++y)
            row(c, a.Row(y), b.Row(y), alphaImageA ? m.Row(y) : nullptr, d.Row(y), width);
    });
}
