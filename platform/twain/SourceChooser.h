#pragma once
// The manager's own source choice: a small modal list of the sources with OK and Cancel.
#include "platform/twain/Twain.h"

#include <string>
#include <vector>

class QDialog;

// The index chosen, or -1 for Cancel. `parent` is a QWidget, or null.
int ChooseTwainSource(const std::vector<std::string>& names, int current, TW_HWND parent);

// The chooser's object name, by which tests find the dialog among the modal windows.
inline constexpr const char* kTwainChooserName = "TwainSourceChooser";
