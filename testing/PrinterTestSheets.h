#pragma once
// Sheets for the printer driver tests.
#include "imaging/Image.h"
#include "imaging/JpegFile.h"
#include "printing/ToneTable.h"

#include <algorithm>
#include <string>
#include <vector>

// A value of its own for every byte of the picture.
inline void FillPattern(CImage& sheet)
{
    const int channels = sheet.GetChannels();
    for (int y = 0; y < sheet.GetHeight(); ++y)
        for (int x = 0; x < sheet.GetWidth(); ++x)
            for (int c = 0; c < channels; ++c)
                sheet.GetRow(y)[x * channels + c] = BYTE((x * 37 + y * 11 + c * 73 + 5) % 256);
}

// A 60 x 44 photo of one colour, saved as a JPEG; the jobs of the spooler's tests tell their prints by it.
inline bool SaveOneColourPhoto(const std::string& path, COLORREF colour)
{
    CImage photo;
    if (!photo.Create(60, 44)) return false;
    for (int y = 0; y < photo.GetHeight(); ++y)
        for (int x = 0; x < photo.GetWidth(); ++x) {
            BYTE* p = photo.GetRow(y) + 3 * x;
            p[0] = GetBValue(colour);
            p[1] = GetGValue(colour);
            p[2] = GetRValue(colour);
        }
    return SaveJpeg(photo, path, 95) != FALSE;
}

// What a Kodak 8650 should put on paper: the window of the sheet (left and right across, top and bottom
// counted from the sheet's bottom row), top row first, R, G, B, each through its plane's curve.
inline std::vector<BYTE> KodakPrintedPixels(const CImage& sheet, RECT window, const CToneTable* tones)
{
    const int channels = sheet.GetChannels();
    const int width = window.right - window.left, height = window.bottom - window.top;
    const auto curve = [&](int plane, int value) {
        return tones ? std::min(tones->GetValue(plane, value), 255) : value;
    };
    std::vector<BYTE> pixels;
    for (int y = height - 1; y >= 0; --y)
        for (int x = 0; x < width; ++x) {
            const BYTE* pixel = sheet.GetRow(window.top + y) + (window.left + x) * channels;
            const int blue = pixel[0], green = channels == 1 ? pixel[0] : pixel[1],
                      red = channels == 1 ? pixel[0] : pixel[2];
            pixels.push_back(BYTE(curve(2, red)));
            pixels.push_back(BYTE(curve(1, green)));
            pixels.push_back(BYTE(curve(0, blue)));
        }
    return pixels;
}
