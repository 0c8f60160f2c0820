#include "resources/Bitmaps.h"

#include "resources/BitmapArt.h"

#include <mutex>

namespace fp::res {
namespace {

std::mutex g_hookLock;
std::function<QImage(int)> g_hook;

}  // namespace

QImage LoadBitmapResource(int id)
{
    {
        std::lock_guard lock(g_hookLock);
        if (g_hook)
            return g_hook(id);
    }
    // Drawn once each; QImage shares the pixels of the copies handed out.
    static std::mutex drawLock;
    static QImage background, splash;
    std::lock_guard lock(drawLock);
    switch (id) {
    case 129:
        if (background.isNull())
            background = DrawBackgroundBitmap();
        return background;
    case 162:
        return DrawMessageBoxBitmap();
    case 186:
        if (splash.isNull())
            splash = DrawSplashBitmap();
        return splash;
    default:
        return {};
    }
}

void SetBitmapResourceHook(std::function<QImage(int id)> hook)
{
    std::lock_guard lock(g_hookLock);
    g_hook = std::move(hook);
}

}  // namespace fp::res
