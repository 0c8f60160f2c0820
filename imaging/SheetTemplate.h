#pragma once
// Where the copies of one photo go on a print sheet. The sheet is measured in thousandths of its height (the
// part the template covers) and D x 1000 wide, D being the default aspect ratio; cells are left, top, right,
// bottom with x from the left edge and y from the bottom edge up (top is the larger y). A template file holds
// one
// "(x1,y1)-(x2,y2)" per line in hundredths of the height.
#include "imaging/Image.h"
#include "platform/win/WinTypes.h"

#include <string>
#include <vector>

class CLayoutPhoto;

class CSheetTemplate
{
public:
    CSheetTemplate() = default;
    explicit CSheetTemplate(std::string path) : m_strPath(std::move(path)) {}
    virtual ~CSheetTemplate() = default;
    // Copies carry the path and the cells, not the preview.
    CSheetTemplate(const CSheetTemplate& other) : m_cells(other.m_cells), m_strPath(other.m_strPath) {}
    CSheetTemplate& operator=(const CSheetTemplate& other);

    // The item interface of the resource lists: no preview trailer here; Load reads the cells.
    void SetMakePreview(BOOL) {}
    void Load(int nIgnoredSize = 0);

    int GetCellCount() const { return static_cast<int>(m_cells.size()); }
    const RECT& GetCell(int i) const { return m_cells[static_cast<size_t>(i)]; }
    // A small grey picture of the cells for the print page's buttons, built on the first call.
    CImage& GetPreview();

    // Renders the photo once, at the largest cell side, and places it in every cell. Returns the template
    // area's share of the sheet height; the sheet is empty when the photo could not be rendered.
    float RenderSheet(CLayoutPhoto& photo, CImage& sheet, int nWidth, int nExtraHeight);
    // Creates the sheet, nWidth wide with nExtraHeight pixels above the template area, and places the picture
    // in every cell.
    float PlaceInCells(CImage& picture, CImage& sheet, int nWidth, int nExtraHeight);

    static constexpr const char* kDefaultName = "_default";

    CImage m_preview;
    std::vector<RECT> m_cells;
    std::string m_strPath;
};
