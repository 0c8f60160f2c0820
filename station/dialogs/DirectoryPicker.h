#pragma once
// CDirectoryPicker: a folder chooser made of the save dialog. The caller runs it and takes GetFolder when it
// ends with OK.
#include "platform/ui/FileDialog.h"

class CDirectoryPicker : public CFileDialog
{
public:
    explicit CDirectoryPicker(QWidget* parent = nullptr);

    // The chosen folder, ending with the separator.
    std::string GetFolder() const;

protected:
    BOOL OnInitDialog() override;
};
