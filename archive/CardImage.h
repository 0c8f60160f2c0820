#pragma once
// A card picture on its way into a roll folder: made whole under a temporary name of that folder (which no
// roll recovery takes for a photo), put on disk, and only then given its archive name.
#include <string>

namespace fp {
class IFileOps;
}

// The settings a card's copies follow, read once per card.
struct CardCopySettings
{
    int nStretch = 1;
    int nMinX = 600;
    int nMinY = 400;
    int nQuality = 90;

    static CardCopySettings Read();
};

// The picture copied (a JPEG with "Stretch" 0) or re-encoded as JPEG, with its preview trailer, into a new
// temporary file of `folder` that is on disk; its path, or empty when the picture was not stored (too small,
// not readable, a JPEG whose decoder had to fill in a damaged or missing part, a failed write).
std::string StageCardImage(fp::IFileOps& files, const std::string& source, const std::string& folder,
                           const CardCopySettings& settings);

// Gives the staged file the name `target` unless a file of that name exists; false with EEXIST then.
bool PlaceCardImage(fp::IFileOps& files, const std::string& staged, const std::string& target);

// The file name without its folder and its last extension.
std::string NameWithoutExtension(const std::string& path);

// Gives the staged file its archive name in `folder` (ending with '/'): `stem` with ".jpg", or with 0, 1, 2
// ... before it while that name is taken. The name, or empty when none could be given.
std::string PlaceUnderFreeName(fp::IFileOps& files, const std::string& staged, const std::string& folder,
                               const std::string& stem);
