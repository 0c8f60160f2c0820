#pragma once
// Pictures for the image tests: an asymmetric one to follow orientation, and pixel access by picture
// coordinates (x from the left, y from the bottom row).
#include "imaging/Image.h"

inline BYTE* PixelAt(const CImage& image, int x, int y)
{
    return image.GetRow(y) + x * image.GetChannels();
}

// Bright (250) in the picture's top-left quadrant, dark (20) elsewhere; every channel alike, alpha 255.
inline void PaintBrightTopLeft(CImage& image)
{
    const int w = image.GetWidth(), h = image.GetHeight();
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            BYTE* p = PixelAt(image, x, y);
            const BYTE v = x < w / 2 && y >= h / 2 ? 250 : 20;
            p[0] = p[1] = p[2] = v;
            if (image.GetChannels() == 4) p[3] = 255;
        }
}

// Which quadrant of the picture is bright: 0 top-left, 1 top-right, 2 bottom-left, 3 bottom-right, -1
// unclear.
inline int BrightQuadrant(const CImage& image)
{
    const int w = image.GetWidth(), h = image.GetHeight();
    const int probes[4][2] = {{w / 4, 3 * h / 4}, {3 * w / 4, 3 * h / 4}, {w / 4, h / 4}, {3 * w / 4, h / 4}};
    int bright = -1;
    for (int q = 0; q < 4; ++q)
        if (PixelAt(image, probes[q][0], probes[q][1])[1] > 128) bright = bright == -1 ? q : -2;
    return bright < 0 ? -1 : bright;
}
