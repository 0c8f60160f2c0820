/*
 * Maps a button number and a kind of setting to one stored integer, with a default per button.
 * Readers and writers share the same key names and the same range check, so a number outside 1 to
 * 4 never reaches the settings.
 */
#include "station/dialogs/PrintButtonSettings.h"

#include "station/App.h"

#include <cstdio>

namespace {

struct ButtonDefaults
{
    PaperFormatMask mediaSize;
    int paperIcon;
    int enabled;
};

// 13x18, 15x22, A4 and A3; their pictures; buttons 1 and 2 shown.
constexpr ButtonDefaults kDefaults[kPrintButtons] = {
    {PaperBit(13), 6, 1},
    {PaperBit(15), 7, 1},
    {PaperBit(2), 1, 0},
    {PaperBit(10), 0, 0},
};

bool Valid(int button)
{
    return button >= 1 && button <= kPrintButtons;
}

std::string Key(const char* name, int button)
{
    // The number goes straight after the name, whose trailing space belongs to the key: button 3
    // gives "Media Size 3".
    return name + std::to_string(button);
}

} // namespace

PaperFormatMask ReadMediaSize(int button)
{
    if (!Valid(button)) return 0;
    const int def = static_cast<int>(kDefaults[button - 1].mediaSize);
    return static_cast<PaperFormatMask>(
        GetApp()->GetSettingInt(kProgramSetting, Key("Media Size ", button), def));
}

int ReadPaperIcon(int button)
{
    // -1 is no picture number, so PaperBitmapName turns it into an empty name.
    if (!Valid(button)) return -1;
    return GetApp()->GetSettingInt(kProgramSetting, Key("Paper Icon ", button),
                                   kDefaults[button - 1].paperIcon);
}

BOOL ReadPrintButtonEnabled(int button)
{
    // Answered before the range check and the settings, so a stored value cannot hide button 1.
    if (button == 1) return TRUE;
    if (!Valid(button)) return FALSE;
    return GetApp()->GetSettingInt(kProgramSetting, Key("Enable Print Button ", button),
                                   kDefaults[button - 1].enabled) != 0;
}

void WriteMediaSize(int button, PaperFormatMask mask)
{
    if (Valid(button))
        GetApp()->WriteProfileInt(kProgramSetting, Key("Media Size ", button), static_cast<int>(mask));
}

void WritePaperIcon(int button, int icon)
{
    if (Valid(button)) GetApp()->WriteProfileInt(kProgramSetting, Key("Paper Icon ", button), icon);
}

void WritePrintButtonEnabled(int button, BOOL enabled)
{
    if (button > 1 && Valid(button))
        GetApp()->WriteProfileInt(kProgramSetting, Key("Enable Print Button ", button), enabled ? 1 : 0);
}

std::string PaperBitmapName(int icon, bool down)
{
    if (icon < 0 || icon >= kPaperIcons) return {};
    char name[32];
    // Two digits with a leading zero: icon 6, not pressed, gives IDB_PAPER_SIZE_06_U.
    std::snprintf(name, sizeof name, "IDB_PAPER_SIZE_%02d_%c", icon, down ? 'D' : 'U');
    return name;
}
