#pragma once
// The program's cursors by resource number, drawn by the program.
#include <QCursor>

namespace fp::res {

constexpr int kCursorZoomIn = 104;
constexpr int kCursorZoomOut = 105;
constexpr int kCursorRetouch = 131;

// The cursor of that number; the arrow for a number without one.
QCursor LoadCursorResource(int id);

} // namespace fp::res
