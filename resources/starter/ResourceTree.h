#pragma once
// A small resource tree of our own making: frames and icons with alpha, backgrounds, caption texts and two
// sheet templates, in the station's resource folders. The pictures are drawn here and written as JPEG files
// (four components for those with alpha), so the tree needs nothing but this code; it serves the tests and is
// the station's starter set.
#include "platform/win/WinTypes.h"

#include <string>

namespace resource_tree {

// B, G, R of the flat colours the pictures are painted with.
struct Colour
{
    BYTE b, g, r;
};

// "Frame/Classiche/Cornice blu.jpg": 411 x 300, an opaque border kFrameBorder wide, inside it a band
// kFrameBand wide of white at half alpha, clear in the middle.
constexpr const char* kFrameBlue = "Frame/Classiche/Cornice blu.jpg";
constexpr int kFrameWidth = 411;
constexpr int kFrameHeight = 300;
constexpr int kFrameBorder = 30;
constexpr int kFrameBand = 15;
constexpr BYTE kFrameBandAlpha = 128;
constexpr Colour kFrameColour = {200, 60, 20};
// "Frame/Classiche/Cornice oro.jpg": the same for portrait prints, 300 x 411, in gold.
constexpr const char* kFrameGold = "Frame/Classiche/Cornice oro.jpg";
constexpr Colour kGold = {40, 170, 220};

// "Icon/Simboli/Sole.jpg": 128 x 128, an opaque disc of radius kIconRadius about the centre, clear around it.
constexpr const char* kIconSun = "Icon/Simboli/Sole.jpg";
constexpr int kIconSide = 128;
constexpr int kIconRadius = 56;
constexpr Colour kSunColour = {0, 200, 250};
// "Icon/Simboli/Cuore.jpg": 128 x 128, a red diamond, clear around it.
constexpr const char* kIconHeart = "Icon/Simboli/Cuore.jpg";

// "Backgrnd/Tinte/Azzurro.jpg": 274 x 200 in one colour; "Backgrnd/Tinte/Sfumato.jpg": a vertical gradient.
constexpr const char* kBackgroundBlue = "Backgrnd/Tinte/Azzurro.jpg";
constexpr Colour kBackgroundColour = {230, 200, 150};
constexpr const char* kBackgroundShaded = "Backgrnd/Tinte/Sfumato.jpg";

// Caption texts: "Text/Auguri/Auguri.txt" (centred), "Text/Date/Data.txt" (a date, right-aligned).
constexpr const char* kTextGreeting = "Text/Auguri/Auguri.txt";
constexpr const char* kTextDate = "Text/Date/Data.txt";

// Sheet templates: "Layout/Fogli/Due.txt" two landscape cells on the lower half of the sheet,
// "Layout/Fogli/Quattro.txt" four landscape cells.
constexpr const char* kLayoutTwo = "Layout/Fogli/Due.txt";
constexpr const char* kLayoutFour = "Layout/Fogli/Quattro.txt";

// Writes the whole tree below folder (ending with '/'); false when a file could not be written.
bool Write(const std::string& folder);

} // namespace resource_tree
