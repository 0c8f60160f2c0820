#pragma once
// The files of a card: its pictures, found and sized, and the card's volume released.
#include "platform/win/WinTypes.h"

#include <string>
#include <vector>

class IVolumes;
namespace fp {
class IFileOps;
}

// Appends the full paths of the accepted pictures below `folder` (ending with '/') to `list`: the folder's
// files first, then, with bRecursive, its subfolders' in turn. Regular files only; links are not followed,
// and folders deeper than a bound are left alone. A picture smaller than "Min X Image" x "Min Y Image" is
// deleted from the card at once when its format holds one picture (JPEG; BMP, PCX, TGA when the file reads
// whole as one), else left on the card and not listed.
void ListCardFiles(const std::string& folder, BOOL bRecursive, std::vector<std::string>& list,
                   fp::IFileOps& files);

// TRUE when a file of that path exists.
BOOL FileExists(const std::string& path);

// Releases the drive's volume; failures are ignored.
void DismountVolume(IVolumes* volumes, const std::string& drive);
