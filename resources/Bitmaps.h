#pragma once
// The program's bitmaps by resource number. They are our own pictures, drawn by the program at their sizes.
#include <QImage>

#include <functional>
#include <string>

namespace fp::res {

constexpr int kBackgroundBitmap = 129; // the pages' and the sheet's background
constexpr int kTreeImagesBitmap = 130; // the statistics tree's images
constexpr int kMessageBoxBitmap = 162; // the kiosk boxes' panel
constexpr int kDisplayBitmap = 180;    // the customer display behind the thumbnails
constexpr int kSplashBitmap = 186;

// The bitmap of that number or name, or a null image when there is none.
QImage LoadBitmapResource(int id);
QImage LoadBitmapResource(const std::string& name);

// Tests answer in place of the program's bitmaps (to leave one missing); an empty function restores them.
void SetBitmapResourceHook(std::function<QImage(int id)> hook);

} // namespace fp::res
