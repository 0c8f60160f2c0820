#pragma once
// The one place where the station's pointer clip is chosen.
#include "platform/shell/CursorClip.h"

#include <memory>
#include <string>

// Pointer barriers on the X display of that name. With no X display (an empty name, as on Qt's offscreen
// platform) or one without barriers there is no pointer to hold: every clip is refused.
std::unique_ptr<ICursorClip> CreateCursorClip(const std::string& x11Display);
