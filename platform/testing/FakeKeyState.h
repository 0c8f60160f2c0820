#pragma once
// A key state that a test sets by hand, in place of the tracker while it lives.
#include "platform/ui/KeyState.h"

class FakeKeyState : public fp::ui::IKeyState
{
public:
    FakeKeyState() { fp::ui::SetKeyState(this); }
    ~FakeKeyState() override { fp::ui::SetKeyState(nullptr); }
    FakeKeyState(const FakeKeyState&) = delete;
    FakeKeyState& operator=(const FakeKeyState&) = delete;

    bool IsSpaceDown() const override { return m_bSpaceDown; }
    bool m_bSpaceDown = false;
};
