/*
 * Draws a paper button as a captioned face without alpha; a paper outside 0 to 7 gives a null
 * image.
 */
#include "resources/BitmapArt.h"

#include "resources/ButtonFaces.h"

namespace fp::res {

QImage DrawPaperBitmap(int paper, bool down)
{
    static const char* const names[8] = {"A3", "A4", "A5", "A6", "9 x 13", "10 x 15", "13 x 18", "15 x 22"};
    if (paper < 0 || paper > 7) return {};
    return DrawButtonFace(names[paper], QSize(101, 50), down).convertToFormat(QImage::Format_RGB32);
}

} // namespace fp::res
