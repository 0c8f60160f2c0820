#pragma once
// The one place where the station's display backend is chosen.
#include "platform/display/DisplayModes.h"

#include <memory>
#include <string>

// RandR on the X display of that name. With no X display (an empty name, as on Qt's offscreen platform) or
// one without RandR there is nothing to switch: the display offers no mode, refuses every switch and reports
// `screen`, the state the toolkit knows, as its current one.
std::unique_ptr<IDisplayModes> CreateDisplayModes(const std::string& x11Display, const DisplayState& screen);
