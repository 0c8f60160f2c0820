#pragma once
// The drawing of each bitmap, one file each; LoadBitmapResource calls them by number.
#include <QImage>

namespace fp::res {

QImage DrawBackgroundBitmap(); // 129: 1024 x 768, behind every page
QImage DrawMessageBoxBitmap(); // 162: 428 x 200, 8 bits per pixel
QImage DrawSplashBitmap();     // 186: 520 x 316, the start-up window
QImage DrawDisplayBitmap();    // 180: 1024 x 768, behind the thumbnails on the customer display
QImage DrawTreeImagesBitmap(); // 130: 32 x 16, the statistics tree's images on magenta
// The print buttons' paper pictures, 101 x 50: A3, A4, A5, A6, 9 x 13, 10 x 15, 13 x 18, 15 x 22.
QImage DrawPaperBitmap(int paper, bool down);

} // namespace fp::res
