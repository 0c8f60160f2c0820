#include "station/dialogs/ImageFileDlg.h"

namespace {

const char kFilter[] =
    "Tutti i formati|*.jpg;*.tga;*.tif;*.bmp;*.pcx;*.pcd|Jpeg|*.jpg|Targa|*.tga|Tiff|*.tif|"
    "Windows Bitmap|*.bmp|Pcx|*.pcx|Kodak PhotoCD|*.pcd|Tutti i file|*.*||";

} // namespace

// The chosen names come back as a list, so no name buffer has a length to outgrow.
CImageFileDlg::CImageFileDlg(QWidget* parent)
    : CFileDialog(TRUE, "", "", OFN_HIDEREADONLY | OFN_ALLOWMULTISELECT, kFilter, parent)
{
}
