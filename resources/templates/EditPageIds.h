#pragma once
// The controls of the edit page's template 131 and the commands its steppers send.
#include "platform/win/WinTypes.h"

namespace edit_page {

enum ControlId : int
{
    kDecorationPicture = 1009,
    kDecorationSteppers = 1245,
    kPicture = 1010,
    kPanel = 1042,
    kCategoryLabel = 1062,

    kButtonLayouts = 1043,
    kButtonFrames = 1044,
    kButtonBackgrounds = 1084,
    kButtonCrop = 1085,
    kButtonIcons = 1087,
    kButtonTexts = 1226,

    kPosXUp = 1035,
    kPosXDown = 1036,
    kPosYUp = 1037,
    kPosYDown = 1030,
    kDiagonalUpUp = 1068,     // X up, Y up
    kDiagonalUpDown = 1071,   // X up, Y down
    kDiagonalDownUp = 1063,   // X down, Y up
    kDiagonalDownDown = 1069, // X down, Y down
    kZoomUp = 1034,
    kZoomDown = 1031,
    kRotationUp = 1032,
    kRotationDown = 1083,
    kSwapOrientation = 1033,
    kApplyDefault = 1023,
    kClearLayer = 1070,

    kCategoryPrev = 1026,
    kCategoryNext = 1029,
    kStripBack = 1028,
    kStripForward = 1027,
    kStripFirst = 1064, // to 1067

    kRedUp = 1053,
    kRedDown = 1052,
    kGreenUp = 1051,
    kGreenDown = 1039,
    kBlueUp = 1050,
    kBlueDown = 1049,
    kContrastUp = 1048,
    kContrastDown = 1056,
    kBrightnessUp = 1055,
    kBrightnessDown = 1054,
    kSaturationUp = 1061,
    kSaturationDown = 1060,
    kAntique = 1059,
    kGray = 1057,
    kColorsToZero = 1058,

    kFontUp = 1045,
    kFontDown = 1041,
    kFontStyleUp = 1040,
    kFontStyleDown = 1012,
    kAlignLeft = 1089,
    kAlignCentre = 1119,
    kAlignRight = 1090,
    kCaption = 1167,

    kPicker = 1156,
    kPicker1Up = 1158,
    kPicker1Down = 1157,
    kPicker2Up = 1047,
    kPicker2Down = 1046,

    kBack = 1001,
    kNext = 1038,
    kSaveAll = 1240,

    kZoomView = 140,
};

constexpr int kStripSlots = 4;

enum Command : UINT
{
    kCmdPhotoMove = 107,
    kCmdPhotoZoom = 108,
    kCmdColor = 109,
    kCmdIconMove = 112,
    kCmdIconZoom = 113,
    kCmdTextMove = 114,
    kCmdPhotoRotation = 116,
    kCmdIconRotation = 118,
    kCmdFont = 119,
    kCmdPicker2 = 124,
    kCmdPicker1 = 125,
    kCmdCrop = 127,
    kCmdRelease = 139,
};

// The page's modes, in the order the mode buttons' table gives them.
enum EditMode : int
{
    kModeLayouts = 0,
    kModeFrames = 1,
    kModeBackgrounds = 2,
    kModeCrop = 3,
    kModeIcons = 4,
    kModeTexts = 5,
};

} // namespace edit_page
