/*
 * Counts each clip request, refused ones too; a refusal keeps the rectangle held before.
 */
#include "platform/shell/FakeCursorClip.h"

bool FakeCursorClip::Clip(const RECT& r)
{
    ++m_clips;
    if (r.right <= r.left || r.bottom <= r.top) return false;
    m_clip = r;
    return true;
}

void FakeCursorClip::Release()
{
    ++m_releases;
    m_clip.reset();
}
