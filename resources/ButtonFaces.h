#pragma once
// The faces of the picture buttons, drawn by the program: a rounded plate with its text, raised when up and
// pressed in when down.
#include <QImage>
#include <QSize>

#include <string>

namespace fp::res {

QImage DrawButtonFace(const std::string& text, QSize size, bool down);
// A button that frames other controls: only its outline, open in the middle.
QImage DrawFrameFace(QSize size);

} // namespace fp::res
