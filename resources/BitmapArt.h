#pragma once
// The drawing of each bitmap, one file each; LoadBitmapResource calls them by number.
#include <QImage>

namespace fp::res {

QImage DrawMessageBoxBitmap();  // 162: 428 x 200, 8 bits per pixel

}  // namespace fp::res
