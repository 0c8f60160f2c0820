#pragma once
// The station's card drives: each drive letter stands for a folder, on the volume of a card reader, a CD, a
// fixed disk or a share. The import asks what kind of drive a letter is, whether a card is in it, and has the
// card's writes put on it and the volume released before the operator pulls it.
#include <string>

enum class DriveKind
{
    Unknown,   // a folder on no volume this computer knows
    NoRoot,    // the letter names no folder, or the folder is not there
    Removable, // a card reader, a USB disk, an image file mounted as one
    Fixed,
    Remote,
    CdRom,
    RamDisk,
};

enum class MediumState
{
    Present,
    Absent,
    CannotOpen, // the device could not be asked
};

class IVolumes
{
public:
    virtual ~IVolumes() = default;

    // The folder of the drive, ending with '/'; empty when the letter names none.
    virtual std::string Root(char letter) = 0;
    virtual DriveKind GetDriveKind(char letter) = 0;
    // Asked of removable and CD drives.
    virtual MediumState CheckMedium(char letter) = 0;
    // Puts everything written to the drive's volume on the medium.
    virtual void Sync(char letter) = 0;
    // Releases the volume of a removable or CD drive; failures are ignored.
    virtual void Dismount(char letter) = 0;
};
