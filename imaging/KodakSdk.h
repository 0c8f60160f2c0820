#pragma once
// CKodakSdk: picture files that no built-in reader takes (cameras' raw files), sized and read through the
// camera SDK's layer. Only the file services are here; the SDK's camera operations are not the station's.
#include "platform/win/WinTypes.h"

#include <string>

class CImage;

class CKodakSdk
{
public:
    // TRUE and the picture's size when the SDK opens the file at that full path.
    BOOL GetImageSize(const std::string& path, int& width, int& height);
    // The folder (ending with '/') that LoadImageFile's names are in.
    void SetFolder(const std::string& folder) { m_strFolder = folder; }
    // Reads folder + name into target, width / step by height / step, three channels for alphaMode 0 and 1,
    // four (alpha 255) for 2; TRUE when every SDK call succeeded.
    BOOL LoadImageFile(const std::string& name, CImage& target, int alphaMode, int step);
    // The last SDK call's status, 0 for success.
    int GetStatus() const { return m_nStatus; }

private:
    int m_nStatus = 0;
    std::string m_strFolder;
};
