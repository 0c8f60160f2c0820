// The Photo CD reader's colour conversion: Photo YCC to B, G, R through fixed integer tables.
#include "imaging/Image.h"
#include "imaging/PcdReader.h"

#include <algorithm>

namespace {

constexpr int kCurveEntries = 1024;

struct YccTables
{
    int luma[256];
    int red[256];
    int green1[256];
    int green2[256];
    int blue[256];
    BYTE curve[kCurveEntries]; // colour mode 1

    YccTables()
    {
        for (int i = 0; i < 256; ++i) {
            luma[i] = 1391 * i;
            red[i] = -255023 + 1865 * i;
            green1[i] = -441 * i;
            green2[i] = 199313 - 949 * i;
            blue[i] = -353784 + 2271 * i;
        }
        for (int n = 0; n < kCurveEntries; ++n)
            curve[n] = static_cast<BYTE>(n / 4);
    }
};

// Built once, on first use by any thread, and only read afterwards.
const YccTables& Tables()
{
    static const YccTables tables;
    return tables;
}

} // namespace

int PcdYccToRgb(PcdLoadState& state, CImage& image)
{
    // The station selects colour mode 1 only; modes 2 and 3 have curves of their own that it never asks for.
    if (state.colorMode != 1) return PCD_INTERNAL_ERROR(state);
    const YccTables& t = Tables();
    const auto out = [&t](int value) { return t.curve[std::clamp(value >> 8, 0, kCurveEntries - 1)]; };
    const int channels = image.GetChannels();
    for (int y = 0; y < image.GetHeight(); ++y) {
        BYTE* pixel = image.GetRow(y);
        for (int x = 0; x < image.GetWidth(); ++x, pixel += channels) {
            const int luma = t.luma[pixel[0]];
            const int c1 = pixel[1];
            const int c2 = pixel[2];
            const BYTE r = out(luma + t.red[c2]);
            const BYTE g = out(luma + t.green1[c1] + t.green2[c2]);
            const BYTE b = out(luma + t.blue[c1]);
            pixel[0] = b;
            pixel[1] = g;
            pixel[2] = r;
        }
    }
    return kPcdOk;
}
