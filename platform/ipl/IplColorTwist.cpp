// The colour twist in fixed point. Sums run in 64 bits: 255 x an entry of 2^24 already passes 2^31.
#include "platform/ipl/Ipl.h"
#include "platform/ipl/IplRegion.h"

#include <algorithm>
#include <array>
#include <new>

using ipl_detail::GetRegion;
using ipl_detail::ParallelRows;
using ipl_detail::Region;

IplColorTwist* iplCreateColorTwist(const int data[16], int scalingValue)
{
    if (!data || scalingValue < 0 || scalingValue > 30) {
        IPL_ERROR(IPL_StsBadArg, "iplCreateColorTwist", "bad twist");
        return nullptr;
    }
    IplColorTwist* twist = new (std::nothrow) IplColorTwist;
    if (!twist) {
        IPL_ERROR(IPL_StsNoMem, "iplCreateColorTwist", "out of memory");
        return nullptr;
    }
    std::copy(data, data + 16, twist->data);
    twist->scalingValue = scalingValue;
    return twist;
}

void iplDeleteColorTwist(IplColorTwist* twist)
{
    delete twist;
}

void iplApplyColorTwist(const IplImage* src, IplImage* dst, const IplColorTwist* twist)
{
    Region s, d;
    if (!GetRegion(src, s, "iplApplyColorTwist") || !GetRegion(dst, d, "iplApplyColorTwist")) return;
    if (!twist || s.channels < 3 || d.channels < 3) {
        IPL_ERROR(IPL_StsBadArg, "iplApplyColorTwist", "needs a twist and three or four channels");
        return;
    }
    const int shift = twist->scalingValue;
    const std::int64_t half = shift > 0 ? std::int64_t(1) << (shift - 1) : 0;
    const bool sourceAlpha = s.channels >= 4;
    // A source without alpha counts as opaque: its fourth column becomes a constant, rounding included.
    std::int64_t offset[4];
    for (int r = 0; r < 4; ++r)
        offset[r] = half + (sourceAlpha ? 0 : std::int64_t(twist->data[4 * r + 3]) * 255);
    const int* m = twist->data;
    const int outChannels = std::min(d.channels, 4);
    const int width = std::min(s.width, d.width);
    const int height = std::min(s.height, d.height);
    // Each product of an entry and a channel value, looked up: the sums are the same, without the multiplies.
    const int inChannels = sourceAlpha ? 4 : 3;
    std::array<std::int64_t, 4 * 4 * 256> products;
    for (int k = 0; k < outChannels; ++k)
        for (int c = 0; c < inChannels; ++c)
            for (int v = 0; v < 256; ++v)
                products[(std::size_t(k) * inChannels + c) * 256 + v] = std::int64_t(m[4 * k + c]) * v;
    ParallelRows(height, std::int64_t(width) * 16, [&](int begin, int end) {
        for (int y = begin; y < end; ++y) {
            const unsigned char* in = s.Row(y);
            unsigned char* out = d.Row(y);
            for (int x = 0; x < width; ++x, in += s.channels, out += d.channels) {
                const std::int64_t* p = products.data();
                for (int k = 0; k < outChannels; ++k, p += inChannels * 256) {
                    std::int64_t sum = p[in[0]] + p[256 + in[1]] + p[512 + in[2]] + offset[k];
                    if (sourceAlpha) sum += p[768 + in[3]];
                    out[k] = static_cast<unsigned char>(std::clamp<std::int64_t>(sum >> shift, 0, 255));
                }
            }
        }
    });
}
