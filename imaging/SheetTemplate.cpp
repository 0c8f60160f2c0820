#include "imaging/SheetTemplate.h"

#include "imaging/LayoutPhoto.h"
#include "platform/share/PathMapper.h"
#include "platform/win/TextFile.h"
#include "station/App.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace {

// A number as "%d" reads it (blanks, a sign, digits), limited so that ten times it still fits an int.
bool ScanNumber(const char*& p, int& out)
{
    char* end = nullptr;
    errno = 0;
    const long long v = std::strtoll(p, &end, 10);
    if (end == p) return false;
    constexpr long long kLimit = INT_MAX / 10;
    out = static_cast<int>(errno == ERANGE ? (v < 0 ? -kLimit : kLimit) : std::clamp(v, -kLimit, kLimit));
    p = end;
    return true;
}

bool ScanLiteral(const char*& p, char c)
{
    if (*p != c) return false;
    ++p;
    return true;
}

// "(x1,y1)-(x2,y2)" at the start of the line, as the scan reads it: the cell is there once the fourth number
// is, and what follows (the closing ')' too) is not looked at.
bool ScanCell(const std::string& line, int v[4])
{
    const char* p = line.c_str();
    return ScanLiteral(p, '(') && ScanNumber(p, v[0]) && ScanLiteral(p, ',') && ScanNumber(p, v[1]) &&
           ScanLiteral(p, ')') && ScanLiteral(p, '-') && ScanLiteral(p, '(') && ScanNumber(p, v[2]) &&
           ScanLiteral(p, ',') && ScanNumber(p, v[3]);
}

// A cell's sides in 64 bits: the corners of a damaged file can lie almost the whole int range apart.
std::int64_t CellWidth(const RECT& c)
{
    return std::int64_t(c.right) - c.left;
}

std::int64_t CellHeight(const RECT& c)
{
    return std::int64_t(c.bottom) - c.top;
}

// The whole sheet with 2 units of bleed on every side.
RECT DefaultCell(float d)
{
    RECT cell;
    cell.left = -2;
    cell.top = -2;
    cell.right = static_cast<LONG>(std::clamp(d * 1000.0 + 2.0, -1e9, 1e9));
    cell.bottom = 1002;
    return cell;
}

// GDI's FillRect in device coordinates (y down, right and bottom edges excluded), clipped to the image.
void FillDeviceRect(CImage& image, int left, int top, int right, int bottom, BYTE value)
{
    const int w = image.GetWidth();
    const int h = image.GetHeight();
    left = std::max(left, 0);
    top = std::max(top, 0);
    right = std::min(right, w);
    bottom = std::min(bottom, h);
    for (int y = top; y < bottom; ++y)
        std::fill_n(image.GetRow(h - 1 - y) + left * 3, std::max(right - left, 0) * 3, value);
}

} // namespace

CSheetTemplate& CSheetTemplate::operator=(const CSheetTemplate& other)
{
    m_cells = other.m_cells;
    m_strPath = other.m_strPath;
    return *this;
}

void CSheetTemplate::Load(int)
{
    m_cells.clear();
    const float d = GetApp()->GetDefaultAspectRatio();
    if (m_strPath != kDefaultName) {
        if (auto lines = fp::ReadTextLines(MakeLocalPath(m_strPath))) {
            for (const std::string& line : *lines) {
                int v[4];
                if (ScanCell(line, v)) m_cells.push_back(RECT{10 * v[0], 10 * v[1], 10 * v[2], 10 * v[3]});
            }
        }
    }
    if (m_cells.empty()) m_cells.push_back(DefaultCell(d));
}

CImage& CSheetTemplate::GetPreview()
{
    if (m_preview.IsValid()) return m_preview;
    Load();
    const float d = GetApp()->GetDefaultAspectRatio();
    if (!m_preview.Create(static_cast<int>(std::clamp(d * 1000.0 / 10.0, 0.0, 1e6)), 100, FALSE, TRUE, 0xC0))
        return m_preview;
    for (const RECT& c : m_cells)
        FillDeviceRect(m_preview, c.left / 10 + 1, c.top / 10 + 1, c.right / 10 - 1, c.bottom / 10 - 1, 128);
    return m_preview;
}

float CSheetTemplate::RenderSheet(CLayoutPhoto& photo, CImage& sheet, int nWidth, int nExtraHeight)
{
    std::int64_t side = 0;
    for (const RECT& c : m_cells)
        side = std::max({side, CellWidth(c), CellHeight(c)});
    const double d = GetApp()->GetDefaultAspectRatio();
    CImage picture;
    if (d > 0)
        photo.Render(static_cast<int>(std::clamp(double(side) * nWidth / (d * 1000.0), 0.0, 1e6)), picture,
                     0);
    return PlaceInCells(picture, sheet, nWidth, nExtraHeight);
}

float CSheetTemplate::PlaceInCells(CImage& picture, CImage& sheet, int nWidth, int nExtraHeight)
{
    // No picture, or no usable sheet ratio, gives no sheet: the caller sees an empty image.
    sheet.Destroy();
    const float d = GetApp()->GetDefaultAspectRatio();
    if (!picture.IsValid() || !(d > 0)) return 0;
    const double sheetHeight = std::clamp(nWidth / double(d) + nExtraHeight + 0.5, 0.0, 1e6);
    if (!sheet.Create(nWidth, static_cast<int>(sheetHeight), FALSE, TRUE, 255)) return 0;
    // The template covers the share r of the sheet's height from its bottom; the extra height lies above.
    const float r = (nWidth / d) / sheet.GetHeight();
    const float pa = picture.GetAspectRatio();
    const float sa = static_cast<float>(sheet.GetWidth()) / sheet.GetHeight();
    for (const RECT& c : m_cells) {
        const float w = static_cast<float>(CellWidth(c));
        const float h = static_cast<float>(CellHeight(c));
        if (!(w > 0 && h > 0)) continue; // a cell without area (or turned inside out) holds nothing
        const float tx = (c.left + w / 2) * sa / (d * 1000) - sa / 2;
        const float ty = (c.top + h / 2) * r / 1000 - 0.5f;
        // A picture whose orientation differs from the cell's is turned a quarter and fills the cell's
        // height; a square cell, or a square picture, is filled as far as the picture fits inside it,
        // unturned.
        bool turn = false;
        float scale;
        if (w > h && pa < 1) {
            turn = true;
            scale = d * h / 1000;
        } else if (w > h && pa > 1) {
            scale = h / 1000;
        } else if (h > w && pa > 1) {
            turn = true;
            scale = h / (d * 1000);
        } else if (h > w && pa < 1) {
            scale = h / 1000;
        } else {
            scale = std::min(h, w / pa) / 1000;
        }
        scale *= r;
        const double cs = turn ? 0 : 1;
        const double sn = turn ? 1 : 0;
        AffineMatrix m = {{scale * cs, scale * sn, tx}, {-scale * sn, scale * cs, ty}};
        picture.ResetROI();
        picture.WarpInto(m, sheet);
    }
    sheet.ResetROI();
    return r;
}
