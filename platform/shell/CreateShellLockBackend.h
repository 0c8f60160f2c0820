#pragma once
// The one place where the station's shell backend is chosen.
#include "platform/shell/ShellLockBackend.h"

#include <memory>
#include <string>

// The X desktop of that name, its keyboard grabbed on the toolkit's own connection when the toolkit runs
// there. With no X display (an empty name, as on Qt's offscreen platform) there is no shell: every window is
// missing and every switch refused.
std::unique_ptr<IShellLockBackend> CreateShellLockBackend(const std::string& x11Display);
