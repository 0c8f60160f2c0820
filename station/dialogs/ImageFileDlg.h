#pragma once
// CImageFileDlg: the dialog that chooses one or more picture files to open.
#include "platform/ui/FileDialog.h"

class CImageFileDlg : public CFileDialog
{
public:
    explicit CImageFileDlg(QWidget* parent = nullptr);
};
