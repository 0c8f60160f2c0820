/*
 * Tries X11 pointer barriers first and falls back to an object that refuses each clip, so callers
 * need no null check.
 */
#include "platform/shell/CreateCursorClip.h"

#include "platform/shell/X11CursorClip.h"

namespace {

class NoCursorClip : public ICursorClip
{
public:
    bool Clip(const RECT&) override { return false; }
    void Release() override {}
};

} // namespace

std::unique_ptr<ICursorClip> CreateCursorClip(const std::string& x11Display)
{
    if (std::unique_ptr<ICursorClip> barriers = X11CursorClip::Open(x11Display)) return barriers;
    return std::make_unique<NoCursorClip>();
}
