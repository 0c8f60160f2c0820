#pragma once
// CIndexPrint: the index print of the photos a search found: a grid of small renderings on the printer the
// operator chooses, each with its day, roll and counter underneath and a thin frame around its cell. It runs
// on the user-interface thread, from the dialog to the last page.
#include "archive/PhotoList.h"
#include "platform/win/WinTypes.h"

#include <string>
#include <vector>

class CDC;
class CIndexPrintDlg;

class CIndexPrint
{
public:
    static constexpr const char* kDocName = "Fotopiazza Index Print";

    virtual ~CIndexPrint() = default;

    // FALSE when the list holds no record, the dialog was cancelled, or the printer or a page of it failed;
    // TRUE when the document was printed to its end. The last record, the blank one, is never printed.
    BOOL Print(CPhotoList& photos);

    // What the operator chose to print.
    struct Choice
    {
        int columns = 2;
        int rows = 2;
        BOOL bRange = FALSE; // pages nFrom to nTo, from 1
        int nFrom = 0;
        int nTo = 0;
        BOOL bSelection = FALSE; // only the selected photos
    };
    // A cell of a page and the record drawn in it.
    struct Cell
    {
        int row, column, record;
        bool operator==(const Cell&) const = default;
    };
    // The pages of the printout of the first nPhotos records, each a list of its cells in order.
    static std::vector<std::vector<Cell>> Layout(const CPhotoList& photos, int nPhotos, const Choice& choice);
    // The text under a photo: its day, roll and counter, as "05 dic 2026 3/17".
    static std::string Caption(const CFotoInfo& record);

protected:
    // The operator's answer to the dialog.
    virtual int RunDialog(CIndexPrintDlg& dlg, int nPhotos);
    // Draws the record in the cell (millimetres from the printable area's corner); a record that renders no
    // picture leaves the cell blank.
    void DrawCell(CDC* pDC, const RECT& cell, CFotoInfo& record, double dPixelsPerMmX, double dPixelsPerMmY,
                  int nQuality);
};
