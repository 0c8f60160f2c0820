#include "archive/AutoLevels.h"

#include "imaging/Image.h"
#include "imaging/IplLut.h"

#include <algorithm>

namespace {
constexpr float kSignificant = 0.0001f;
constexpr int kColourChannels = 3;
} // namespace

void FindAutoLevels(const CImage& image, int& low, int& high)
{
    // 1. One histogram per colour channel, in the image's order (blue, green, red).
    CIplLut histograms[kColourChannels + 1];
    IplLUT* tables[] = {histograms[0].GetLut(), histograms[1].GetLut(), histograms[2].GetLut(),
                        histograms[3].GetLut()};
    iplComputeHisto(image.GetIplImage(), tables);
    const float scale = 1.0f / (static_cast<float>(image.GetWidth()) * static_cast<float>(image.GetHeight()));
    const auto significant = [&](int c, int bin) {
        return histograms[c].GetValue(bin) * scale >= kSignificant;
    };

    // 2. Each channel moves the pair only outward, so one channel with empty ends cannot posterise the
    // colours another channel spreads over them.
    low = 255;
    high = 0;
    for (int c = 0; c < kColourChannels; ++c) {
        int first = 0;
        while (first < 255 && !significant(c, first))
            ++first;
        int last = 255;
        while (last > 0 && !significant(c, last))
            --last;
        low = std::min(low, first > 0 ? first - 1 : 0);
        high = std::max(high, last < 255 ? last + 1 : 255);
    }
    if (high <= low) {
        low = 0;
        high = 255;
    }
}

void AutoLevels(CImage& source, CImage& target)
{
    int low = 0;
    int high = 255;
    FindAutoLevels(source, low, high);

    // 3. One table per colour channel, all three alike; a fourth channel (alpha) keeps its values.
    CIplLut luts[kColourChannels + 1];
    for (int c = 0; c < kColourChannels; ++c)
        for (int i = 0; i < 256; ++i)
            luts[c].SetValue(i, i < low ? 0 : i >= high ? 255 : (i - low) * 255 / (high - low));
    IplLUT* tables[] = {luts[0].GetLut(), luts[1].GetLut(), luts[2].GetLut(), luts[3].GetLut()};

    // 4. Stretch the source into the target through the three tables.
    iplContrastStretch(source.GetIplImage(), target.GetIplImage(), tables);
}
