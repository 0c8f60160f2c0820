#pragma once
// Message boxes. Any thread may call MessageBox: off the user-interface thread the box is shown there and the
// caller waits for the answer. Tests install a handler that answers in place of the operator.
#include "platform/win/WinTypes.h"

#include <functional>
#include <string>

constexpr UINT MB_OK = 0x00;
constexpr UINT MB_OKCANCEL = 0x01;
constexpr UINT MB_YESNOCANCEL = 0x03;
constexpr UINT MB_YESNO = 0x04;
constexpr UINT MB_ICONERROR = 0x10;
constexpr UINT MB_ICONQUESTION = 0x20;
constexpr UINT MB_ICONWARNING = 0x30;
constexpr UINT MB_ICONINFORMATION = 0x40;
constexpr UINT MB_DEFBUTTON2 = 0x100; // the second button is the default

constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;
constexpr int IDYES = 6;
constexpr int IDNO = 7;

namespace fp::ui {

int MessageBox(const std::string& text, const std::string& caption, UINT flags);

using MessageBoxHandler = std::function<int(const std::string& text, const std::string& caption, UINT flags)>;
// Answers every box in place of the operator until reset with an empty handler.
void SetMessageBoxHandler(MessageBoxHandler handler);

} // namespace fp::ui
