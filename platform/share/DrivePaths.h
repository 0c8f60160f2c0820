#pragma once
// Drive-letter paths ("c:\MediaSize.dat") on this computer: each letter stands for a folder of the settings
// section "Drives" (key = the letter); drive C is the user's home folder unless set.
#include <string>

class ProfileStore;

namespace fp {

// The settings whose "Drives" section names the folders: the application object's, from its construction to
// its destruction. Without one, drive C is the home folder and no other letter names a folder.
void SetDriveSettings(ProfileStore* profile);

// The path with its drive letter replaced by that drive's folder and every '\' written '/'; a path without a
// drive letter only has its separators changed. Empty when the letter names no folder.
std::string MapDrivePath(const std::string& path);

} // namespace fp
