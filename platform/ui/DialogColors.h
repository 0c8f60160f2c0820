#pragma once
// The process-wide dialog colours: dialogs paint their background and texts with them.
#include "platform/win/WinTypes.h"

namespace fp::ui {

void SetDialogColors(COLORREF background, COLORREF text);
COLORREF DialogBackground();
COLORREF DialogText();

} // namespace fp::ui
