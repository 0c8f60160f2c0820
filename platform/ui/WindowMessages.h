#pragma once
// Window messages known by name, and the main window that serves them: any thread sends one and waits for
// the main window to handle it on its own thread.
#include "platform/win/WinTypes.h"

#include <cstdint>
#include <functional>
#include <string>

using WPARAM = std::uintptr_t;
using LPARAM = std::intptr_t;
using LRESULT = std::intptr_t;

namespace fp::ui {

// Every caller that registers one name gets the same number, from 0xC000 up, for the life of the process.
// Names compare without regard to case.
UINT RegisterWindowMessage(const std::string& name);

// Handles a message on the main window's thread, the sender waiting; 0 for a message it does not handle.
using WindowMessageHandler = std::function<LRESULT(UINT message, WPARAM wParam, LPARAM lParam)>;
// The main window installs its handler when it is made and removes it (empty) once its senders fail at
// once, before it goes.
void SetMainWindowHandler(WindowMessageHandler handler);
// Whether there is a main window.
bool HasMainWindow();
// The main window's result; 0 when there is none.
LRESULT SendMainWindowMessage(UINT message, WPARAM wParam, LPARAM lParam);

} // namespace fp::ui
