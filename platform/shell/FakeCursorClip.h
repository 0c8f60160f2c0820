#pragma once
// A pointer clip for tests: it holds the rectangle asked for and refuses an empty one, as the real clip does.
#include "platform/shell/CursorClip.h"

#include <optional>

class FakeCursorClip : public ICursorClip
{
public:
    // The rectangle the pointer is held in now; none when it is free.
    const std::optional<RECT>& Clipped() const { return m_clip; }
    int Clips() const { return m_clips; }
    int Releases() const { return m_releases; }

    bool Clip(const RECT& r) override;
    void Release() override;

private:
    std::optional<RECT> m_clip;
    int m_clips = 0;
    int m_releases = 0;
};
