#pragma once
// A picture button that steps one or two stepper pairs on a press and again and faster while it is held, or,
// bound to no stepper, repeats a plain command while held.
#include "platform/ui/Timer.h"
#include "platform/win/WinTypes.h"
#include "station/controls/Anibutton.h"

class CSpinButtonPair;
class ICommandTarget;

class CRepeatButton : public CAnibutton
{
    Q_OBJECT

public:
    static constexpr unsigned RepeatPeriodMs = 100;

    explicit CRepeatButton(QWidget* parent = nullptr);
    ~CRepeatButton() override;

    // Slot 0 or 1; up TRUE steps the pair up. A null stepper empties the slot.
    void SetStepper(int slot, CSpinButtonPair* pStepper, BOOL up);
    CSpinButtonPair* GetStepper(int slot) const;
    // Where an empty slot sends its command on each repeat.
    void SetCommand(ICommandTarget* pTarget, UINT nCommand);

    bool IsRepeating() const { return m_timer.IsActive(); }
    // One tick of the repeat timer.
    void OnTimer();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void StopRepeating();

    int m_nCountdown = 0;
    ICommandTarget* m_pCommandTarget = nullptr;
    UINT m_nCommand = 0;
    UiTimer m_timer;
    short m_nAccelerationCountdown = 0;
    CSpinButtonPair* m_pSteppers[2] = {};
    BOOL m_bUp[2] = {};
};
