#pragma once
// The 4000x3000 photo the render and decode benchmarks read: smooth light with fine stripes, so that its JPEG
// is of a camera's size and detail.
#include "imaging/Image.h"
#include "imaging/JpegFile.h"

#include <cmath>
#include <string>

inline bool WriteBenchPhoto(const std::string& path)
{
    CImage photo;
    photo.Create(4000, 3000);
    for (int y = 0; y < 3000; ++y) {
        BYTE* row = photo.GetRow(y);
        for (int x = 0; x < 4000; ++x) {
            const double light = 0.5 + 0.5 * std::sin(x * 0.003) * std::cos(y * 0.004);
            row[3 * x] = static_cast<BYTE>(60 + 120 * light);
            row[3 * x + 1] = static_cast<BYTE>(90 + 100 * light + 20 * std::sin(x * 0.05));
            row[3 * x + 2] = static_cast<BYTE>(140 + 90 * light);
        }
    }
    return SaveJpeg(photo, path, 90);
}
