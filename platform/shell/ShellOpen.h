#pragma once
// The shell's "open" of a file or a folder: the desktop's own program for it (xdg-open), started apart from
// the station. The path reaches that program as one argument, never through a command line. Tests install a
// handler that takes the request in place of the desktop.
#include <functional>
#include <string>

namespace fp::shell {

// False when the opener could not be started; what it then does with the path is the desktop's affair.
bool ShellOpen(const std::string& path);

using ShellOpenHandler = std::function<bool(const std::string& path)>;
// Takes every request in place of the desktop until reset with an empty handler.
void SetShellOpenHandler(ShellOpenHandler handler);

} // namespace fp::shell
