#pragma once
// A bottom-up DIB in plain memory for the tests, addressed the way a viewer sees it: (x, y) with y from the
// top.
#include "platform/gdi/GdiTypes.h"

#include <array>
#include <cstring>
#include <vector>

class TestDib
{
public:
    TestDib(int width, int height, int bitCount) : m_width(width), m_height(height), m_bytes(bitCount / 8)
    {
        m_stride = (width * bitCount + 31) / 32 * 4;
        m_bits.assign(static_cast<size_t>(m_stride) * height, 0);
        m_info.assign(sizeof(BITMAPINFOHEADER) + (bitCount == 8 ? 256 * sizeof(RGBQUAD) : 0), 0);
        BITMAPINFOHEADER h{};
        h.biSize = sizeof(BITMAPINFOHEADER);
        h.biWidth = width;
        h.biHeight = height;
        h.biPlanes = 1;
        h.biBitCount = static_cast<WORD>(bitCount);
        h.biCompression = BI_RGB;
        std::memcpy(m_info.data(), &h, sizeof h);
    }

    BITMAPINFO* Info() { return reinterpret_cast<BITMAPINFO*>(m_info.data()); }
    BYTE* Bits() { return m_bits.data(); }
    int Width() const { return m_width; }
    int Height() const { return m_height; }

    void SetPaletteEntry(int index, BYTE b, BYTE g, BYTE r)
    {
        RGBQUAD q{b, g, r, 0};
        std::memcpy(m_info.data() + sizeof(BITMAPINFOHEADER) + index * sizeof(RGBQUAD), &q, sizeof q);
    }

    // Bytes of the pixel at column x, y rows down from the picture's top (the DIB's row height - 1 - y).
    BYTE* At(int x, int yFromTop)
    {
        return &m_bits[static_cast<size_t>(m_height - 1 - yFromTop) * m_stride + x * m_bytes];
    }

    void Set(int x, int yFromTop, std::array<BYTE, 4> bgra)
    {
        std::memcpy(At(x, yFromTop), bgra.data(), static_cast<size_t>(m_bytes));
    }

    // Quadrants of distinct colours: white top-left, red top-right, green bottom-left, blue bottom-right.
    void PaintQuadrants()
    {
        for (int y = 0; y < m_height; ++y) {
            for (int x = 0; x < m_width; ++x)
                Set(x, y, QuadrantColor(x < m_width / 2, y < m_height / 2));
        }
    }

    static std::array<BYTE, 4> QuadrantColor(bool left, bool top)
    {
        if (top) return left ? std::array<BYTE, 4>{255, 255, 255, 255} : std::array<BYTE, 4>{0, 0, 255, 255};
        return left ? std::array<BYTE, 4>{0, 255, 0, 255} : std::array<BYTE, 4>{255, 0, 0, 255};
    }

private:
    int m_width;
    int m_height;
    int m_bytes;
    int m_stride = 0;
    std::vector<BYTE> m_info;
    std::vector<BYTE> m_bits;
};
