#pragma once
// The ROI of an image as the operations walk it, clipped to the image, and the row-parallel loop.
#include "platform/ipl/IplImage.h"

#include <cstdint>
#include <functional>

namespace ipl_detail {

struct Region
{
    unsigned char* data = nullptr; // first byte of the ROI's first row
    std::int64_t step = 0;
    int width = 0;
    int height = 0;
    int channels = 0;
    int coi = 0;
    int x = 0; // the ROI's position in the image
    int y = 0;

    unsigned char* Row(int r) const { return data + r * step; }
};

// False (and IPL_StsNullPtr or IPL_StsBadArg raised for func) when there is no image, no pixels, an empty ROI
// or, with requireDepth8, not 8 bits per channel.
bool GetRegion(const IplImage* image, Region& out, const char* func, bool requireDepth8 = true);

// Runs body(begin, end) over row ranges covering [0, rows); in parallel when rows x workPerRow is large
// enough.
void ParallelRows(int rows, std::int64_t workPerRow, const std::function<void(int, int)>& body);

} // namespace ipl_detail
