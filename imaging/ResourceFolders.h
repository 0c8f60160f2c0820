#pragma once
// The station's five resource folders below "Application Path": "Frame/", "Backgrnd/", "Icon/", "Text/" and
// "Layout/" (found without regard to case), scanned in that order, each list's thumbnail loader started
// through the worker gate right after its scan.
#include "imaging/CaptionText.h"
#include "imaging/PhotoFile.h"
#include "imaging/ResourceList.h"
#include "imaging/SheetTemplate.h"

#include <string>

struct ResourceLists
{
    CResourceList<CPhotoFile>& frames;
    CResourceList<CPhotoFile>& backgrounds;
    CResourceList<CPhotoFile>& icons;
    CResourceList<CCaptionText>& texts;
    CResourceList<CSheetTemplate>& layouts;
};

void ScanResourceFolders(const std::string& applicationPath, ResourceLists lists, CThreadGate& gate);

// The folder of one resource kind below the application path, in the spelling found on disk, ending with '/'.
std::string ResourceFolder(const std::string& applicationPath, const std::string& name);
