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
    switch (id) {
    case 162:
        return DrawMessageBoxBitmap();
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
