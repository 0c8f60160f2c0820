#pragma once
// A photo with its layout: everything the operator set about how it is printed. Its layout fields are the
// layout columns of the photo table, the layout table and the print queue. Positions are thousandths of the
// print height from the print's centre, y up; zooms are exponents of 1.02; rotations hundredths of a radian;
// the crop is in thousandths of the photo's own height in its normalised frame.
#include "imaging/PhotoFile.h"
#include "imaging/PhotoRow.h"

#include <string>

class CLayoutPhoto : public CPhotoFile
{
public:
    CLayoutPhoto();
    ~CLayoutPhoto() override = default;
    CLayoutPhoto(const CLayoutPhoto&) = default;
    CLayoutPhoto& operator=(const CLayoutPhoto&) = default;

    void ResetLayout();
    // The archive path of the row's photo and every layout field but the sheet template index. A row whose
    // operator or file name would leave its folder gets an empty path.
    CLayoutPhoto SetFromFotoSet(const IPhotoRow& row);
    // The 31 layout columns alone, for the tables that carry a layout without an archive photo.
    void SetLayoutFromRow(const IPhotoRow& row);

    // Renders the print, nWidth pixels on its longer side, into target; nMaxLoadSide bounds the size at which
    // the picture files are read (0: full size). The target is empty when no print could be made.
    void Render(int nWidth, CImage& target, int nMaxLoadSide);
    // Without the lock. bRender: renders the print into the held image (nSize 0: at the photo file's own long
    // side, sources at full size); else loads the plain photo unless an image is held.
    void Prepare(BOOL bRender, int nSize);
    BOOL IsPrepared();
    // The held image, rendered first when none is held; null when the render produced nothing.
    CImage* GetRenderedImage(int nSize);

    std::string m_strFgImageName;   // [FG_IMAGE_NAME] frame, laid over the whole print; empty for none
    std::string m_strBgImageName;   // [BG_IMAGE_NAME] background, stretched over the print; empty for white
    std::string m_strIconImageName; // [ICON_IMAGE_NAME] empty for none
    float m_fAspectRatio = 0;       // [ASPECT_RATIO] width / height of the print
    int m_nImageX = 0;              // [IMAGEX]
    int m_nImageY = 0;              // [IMAGEY]
    int m_nZoom = 0;                // [ZOOM] the crop's height is printed at 1.02^ZOOM print heights
    int m_nRotation = 0;            // [ROTATION]
    int m_nCropLeft = 0;            // [CROPLEFT]
    int m_nCropTop = 0;             // [CROPTOP] the larger y after normalising
    int m_nCropRight = 0;           // [CROPRIGHT]
    int m_nCropBottom = 0;          // [CROPBOTTOM]
    int m_nRed = 0;                 // [RED] -100..100, factor RED/100 + 1
    int m_nGreen = 0;               // [GREEN]
    int m_nBlue = 0;                // [BLUE]
    int m_nContrast = 0;            // [CONTRAST] gain (CONTRAST/100 + 1) / 2
    int m_nBrightness = 0;          // [BRIGHTNESS]
    int m_nSaturation = 0;          // [SATURATION]
    int m_nIconX = 0;               // [ICONX]
    int m_nIconY = 0;               // [ICONY]
    int m_nIconZoom = 0;            // [ICONZOOM] the icon's height is 1.02^ICONZOOM print heights
    int m_nIconRotation = 0;        // [ICONROTATION]
    int m_nTextX = 0;               // [TEXTX]
    int m_nTextY = 0;               // [TEXTY]
    int m_nTextZoom = 0;            // [TEXTZOOM] font size 1.02^TEXTZOOM
    int m_nTextRotation = 0;        // [TEXTROTATION]
    int m_nFontStyle = 0;           // [FONTSTYLE] 0 regular, 1 bold, 2 italic, 3 bold italic
    std::string m_strFontName;      // [FONTNAME]
    std::string m_strText;          // [TEXT] lines separated by "\r\n", date codes formatted at print time
    int m_nTextAlign = 0;           // [TEXTALIGN] 0 left, 1 centre, 2 right
    COLORREF m_crTextColor = 0;     // [TEXTCOLOR]
    int m_nPrintLayout = 0;         // [PRINT_LAYOUT] sheet template index; a column of the print queue only
};

// "<Database Path>images/<operator>/<roll>/<file name>", or "" when the operator or the file name could leave
// its folder (they come from memory cards and from other stations' rows).
std::string MakeArchivePhotoPath(const std::string& databasePath, const std::string& strOperator, long nRoll,
                                 const std::string& strFileName);
