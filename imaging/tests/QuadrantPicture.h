#pragma once
// An asymmetric test picture: four flat quadrants, bright at the top left, so that a flipped or mirrored
// result shows. Pixels are addressed the way a viewer sees them: (x, y) with y from the picture's top.
#include "imaging/Image.h"

#include <array>
#include <cstring>

namespace quadrants {

// B, G, R, A of each quadrant: top-left, top-right, bottom-left, bottom-right.
constexpr std::array<std::array<BYTE, 4>, 4> kColors = {{
    {250, 250, 250, 255}, // white
    {40, 40, 200, 170},   // red
    {40, 200, 40, 85},    // green
    {200, 40, 40, 0},     // blue
}};
constexpr std::array<BYTE, 4> kGrey = {250, 160, 90, 20};

inline int QuadrantOf(const CImage& image, int x, int yFromTop)
{
    return (yFromTop < image.GetHeight() / 2 ? 0 : 2) + (x < image.GetWidth() / 2 ? 0 : 1);
}

inline BYTE* PixelAt(const CImage& image, int x, int yFromTop)
{
    return image.GetRow(image.GetHeight() - 1 - yFromTop) + static_cast<std::size_t>(x) * image.GetChannels();
}

// A 3- or 4-channel picture (Create), or a 1-channel grey one (CreateEx).
inline bool Make(CImage& image, int width, int height, int channels)
{
    const bool made = channels == 1 ? image.CreateEx(width, height, "GRAY", "GRAY", 1, 0, 1, 8)
                                    : image.Create(width, height, channels == 4 ? TRUE : FALSE);
    if (!made) return false;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const int q = QuadrantOf(image, x, y);
            if (channels == 1)
                *PixelAt(image, x, y) = kGrey[q];
            else
                std::memcpy(PixelAt(image, x, y), kColors[q].data(), static_cast<std::size_t>(channels));
        }
    }
    return true;
}

// The pixels whose B, G, R differ from the picture's, read upside down and/or mirrored.
inline int WrongPixels(const CImage& image, bool flipped = false, bool mirrored = false)
{
    int wrong = 0;
    const int w = image.GetWidth();
    const int h = image.GetHeight();
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const auto& c = kColors[QuadrantOf(image, mirrored ? w - 1 - x : x, flipped ? h - 1 - y : y)];
            if (std::memcmp(PixelAt(image, x, y), c.data(), 3) != 0) ++wrong;
        }
    return wrong;
}

} // namespace quadrants
