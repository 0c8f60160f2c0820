#pragma once
// The drawing of each bitmap, one file each; LoadBitmapResource calls them by number.
#include <QImage>

namespace fp::res {

QImage DrawBackgroundBitmap();  // 129: 1024 x 768, behind every page
QImage DrawMessageBoxBitmap();  // 162: 428 x 200, 8 bits per pixel
QImage DrawSplashBitmap();      // 186: 520 x 316, the start-up window

}  // namespace fp::res
