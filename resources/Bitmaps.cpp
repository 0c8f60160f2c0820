/*
 * Hands out pictures by resource number or by name. A number goes first to the hook, if one is
 * set, and otherwise to the drawing functions; a name is parsed for a paper and a state and does
 * not pass through the hook. The background and the splash are kept after their first drawing,
 * while the other numbered pictures are drawn anew on request.
 */
#include "resources/Bitmaps.h"

#include "resources/BitmapArt.h"

#include <mutex>
#include <string>

namespace fp::res {
namespace {

std::mutex g_hookLock;
std::function<QImage(int)> g_hook;

} // namespace

QImage LoadBitmapResource(int id)
{
    std::function<QImage(int)> hook;
    {
        // Copying the hook out lets it run with the lock released, so a hook may itself call
        // SetBitmapResourceHook without a deadlock.
        std::lock_guard lock(g_hookLock);
        hook = g_hook;
    }
    if (hook) return hook(id);
    // Drawn once each; QImage shares the pixels of the copies handed out.
    static std::mutex drawLock;
    static QImage background, splash;
    std::lock_guard lock(drawLock);
    switch (id) {
    case kBackgroundBitmap:
        if (background.isNull()) background = DrawBackgroundBitmap();
        return background;
    case kTreeImagesBitmap:
        return DrawTreeImagesBitmap();
    case kMessageBoxBitmap:
        return DrawMessageBoxBitmap();
    case kDisplayBitmap:
        return DrawDisplayBitmap();
    case kSplashBitmap:
        if (splash.isNull()) splash = DrawSplashBitmap();
        return splash;
    default:
        return {};
    }
}

QImage LoadBitmapResource(const std::string& name)
{
    // "IDB_PAPER_SIZE_%02d_U" and "_D": the up and down pictures of paper 0 to 7.
    static const std::string prefix = "IDB_PAPER_SIZE_";
    // The length check makes the four index reads below valid. "IDB_PAPER_SIZE_03_D" gives paper
    // 3, pressed.
    if (name.size() != prefix.size() + 4 || name.compare(0, prefix.size(), prefix) != 0) return {};
    char tens = name[prefix.size()], units = name[prefix.size() + 1], state = name[prefix.size() + 3];
    if (tens != '0' || units < '0' || units > '7' || name[prefix.size() + 2] != '_' ||
        (state != 'U' && state != 'D'))
        return {};
    return DrawPaperBitmap(units - '0', state == 'D');
}

void SetBitmapResourceHook(std::function<QImage(int id)> hook)
{
    std::lock_guard lock(g_hookLock);
    g_hook = std::move(hook);
}

} // namespace fp::res
