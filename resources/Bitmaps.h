#pragma once
// The station's bitmaps by number. They are drawn by the program itself the first time they are asked for.
#include "platform/win/WinTypes.h"

#include <QImage>
#include <optional>

constexpr UINT IDB_BACKGROUND = 129;  // 1024 x 768, behind every page
constexpr UINT IDB_SPLASH = 186;      // 520 x 316, the start-up window

// The bitmap, or nothing when the station has no bitmap of that number.
std::optional<QImage> LoadBitmapResource(UINT id);
