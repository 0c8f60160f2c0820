#include "resources/CustomResources.h"

#include "platform/win/Files.h"

#include <array>
#include <cmath>

namespace fp::res {
namespace {

// The tone curve: a monotone piecewise cubic (Fritsch-Carlson) through these points, rounded to the nearest
// integer. The curve holds the shadows back over the first dozen steps, rises steeply through the lower
// quarter and flattens towards white; a monotone cubic never overshoots between the points, so the curve
// never falls.
struct CurvePoint
{
    double x, y;
};
constexpr std::array<CurvePoint, 24> kCurvePoints = {{
    {0, 0},    {1, 0},     {2, 0},     {3, 1},     {4, 1},     {5, 2},     {6, 3},     {7, 4},
    {8, 5},    {9, 7},     {10, 8},    {11, 10},   {16, 21},   {32, 69},   {48, 104},  {64, 130},
    {96, 167}, {128, 193}, {160, 213}, {192, 229}, {224, 243}, {240, 249}, {248, 252}, {255, 255},
}};

std::array<WORD, 256> ToneCurve()
{
    constexpr std::size_t n = kCurvePoints.size();
    std::array<double, n - 1> width{}, slope{};
    for (std::size_t i = 0; i + 1 < n; ++i) {
        width[i] = kCurvePoints[i + 1].x - kCurvePoints[i].x;
        slope[i] = (kCurvePoints[i + 1].y - kCurvePoints[i].y) / width[i];
    }
    // Tangents: the weighted harmonic mean of the neighbouring slopes inside, 0 at a flat step or a turn.
    std::array<double, n> tangent{};
    for (std::size_t i = 1; i + 1 < n; ++i) {
        if (slope[i - 1] * slope[i] <= 0) continue;
        const double w1 = 2 * width[i] + width[i - 1], w2 = width[i] + 2 * width[i - 1];
        tangent[i] = (w1 + w2) / (w1 / slope[i - 1] + w2 / slope[i]);
    }
    const auto endTangent = [](double h0, double h1, double d0, double d1) {
        const double t = ((2 * h0 + h1) * d0 - h0 * d1) / (h0 + h1);
        if (t * d0 <= 0) return 0.0;
        if (d0 * d1 <= 0 && std::abs(t) > std::abs(3 * d0)) return 3 * d0;
        return t;
    };
    tangent[0] = endTangent(width[0], width[1], slope[0], slope[1]);
    tangent[n - 1] = endTangent(width[n - 2], width[n - 3], slope[n - 2], slope[n - 3]);

    std::array<WORD, 256> curve{};
    std::size_t k = 0;
    for (int x = 0; x < 256; ++x) {
        while (k + 2 < n && x >= kCurvePoints[k + 1].x)
            ++k;
        const double t = (x - kCurvePoints[k].x) / width[k];
        const double t2 = t * t, t3 = t2 * t;
        const double y = (2 * t3 - 3 * t2 + 1) * kCurvePoints[k].y +
                         (t3 - 2 * t2 + t) * width[k] * tangent[k] +
                         (-2 * t3 + 3 * t2) * kCurvePoints[k + 1].y + (t3 - t2) * width[k] * tangent[k + 1];
        curve[x] = static_cast<WORD>(std::lround(y));
    }
    return curve;
}

// "TBL" 9200: the header, then four identical rows of the tone curve; big-endian.
std::vector<BYTE> ToneTable9200()
{
    static constexpr WORD header[] = {
        0x6D6D, 512, 0,  0,  4, 256, 4, // "mm", rows at byte 8, columns at byte 10
        0,      0,   0,  0,  0, 0,   0, 0, 0, 0,   0, 0, 0, 30,  30, 30, 30,
        30,     30,  30, 30, 0, 256, 0, 0, 0, 256, 0, 0, 0, 256, 50, 0,  0,
    };
    static_assert(std::size(header) == 41);
    std::vector<BYTE> bytes;
    const auto put = [&bytes](WORD word) {
        bytes.push_back(static_cast<BYTE>(word >> 8));
        bytes.push_back(static_cast<BYTE>(word & 0xFF));
    };
    for (WORD word : header)
        put(word);
    const std::array<WORD, 256> curve = ToneCurve();
    for (int row = 0; row < 4; ++row)
        for (WORD value : curve)
            put(value);
    return bytes;
}

} // namespace

std::vector<BYTE> LoadCustomResource(const std::string& type, int id)
{
    if (fp::EqualsNoCase(type, "TBL") && id == 9200) {
        static const std::vector<BYTE> toneTable = ToneTable9200();
        return toneTable;
    }
    return {};
}

} // namespace fp::res
