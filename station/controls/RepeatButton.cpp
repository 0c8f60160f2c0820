#include "station/controls/RepeatButton.h"

#include "platform/ui/CommandTarget.h"
#include "station/controls/SpinButtonPair.h"

#include <QGuiApplication>
#include <QMouseEvent>

namespace {

// Ticks before repeating starts (the first repeat comes on the fourth, 400 ms after the press), and repeats
// between two speed-ups.
constexpr int kDelayTicks = 2;
constexpr short kRepeatsPerSpeedUp = 2;

} // namespace

CRepeatButton::CRepeatButton(QWidget* parent) : CAnibutton(parent) {}

CRepeatButton::~CRepeatButton()
{
    m_timer.Stop();
}

void CRepeatButton::SetStepper(int slot, CSpinButtonPair* pStepper, BOOL up)
{
    if (slot != 0 && slot != 1) return;
    m_pSteppers[slot] = pStepper;
    m_bUp[slot] = up;
}

CSpinButtonPair* CRepeatButton::GetStepper(int slot) const
{
    return slot == 0 || slot == 1 ? m_pSteppers[slot] : nullptr;
}

void CRepeatButton::SetCommand(ICommandTarget* pTarget, UINT nCommand)
{
    m_pCommandTarget = pTarget;
    m_nCommand = nCommand;
}

void CRepeatButton::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        m_timer.Start(RepeatPeriodMs, [this] { OnTimer(); });
        m_nCountdown = kDelayTicks;
        m_nAccelerationCountdown = kRepeatsPerSpeedUp;
        const bool ctrl = event->modifiers() & Qt::ControlModifier;
        for (int slot = 0; slot < 2; ++slot) {
            if (CSpinButtonPair* stepper = m_pSteppers[slot]) {
                stepper->ResetAcceleration();
                stepper->Step(m_bUp[slot], ctrl);
            }
        }
    }
    CAnibutton::mousePressEvent(event);
}

void CRepeatButton::OnTimer()
{
    if (m_nCountdown >= 0) {
        --m_nCountdown;
        return;
    }
    const bool speedUp = --m_nAccelerationCountdown == 0;
    if (speedUp) m_nAccelerationCountdown = kRepeatsPerSpeedUp;
    // Ctrl is read at each tick: the operator may press or let go of it while holding the button.
    const bool ctrl = QGuiApplication::queryKeyboardModifiers() & Qt::ControlModifier;
    bool commandDue = false;
    for (int slot = 0; slot < 2; ++slot) {
        if (CSpinButtonPair* stepper = m_pSteppers[slot]) {
            if (speedUp) stepper->SpeedUp();
            stepper->Step(m_bUp[slot], ctrl);
        } else {
            commandDue = true;
        }
    }
    // Once a tick, however many slots are empty.
    if (commandDue && m_pCommandTarget) m_pCommandTarget->OnCommand(m_nCommand);
}

void CRepeatButton::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) StopRepeating();
    CAnibutton::mouseReleaseEvent(event);
}

// A hold cut short (a click elsewhere, a box popping up) ends as a release does, so that the owner finishes
// the change it began.
void CRepeatButton::focusOutEvent(QFocusEvent* event)
{
    CAnibutton::focusOutEvent(event);
    StopRepeating();
}

void CRepeatButton::hideEvent(QHideEvent* event)
{
    CAnibutton::hideEvent(event);
    StopRepeating();
}

// Each press gets one release: only a button still repeating sends it.
void CRepeatButton::StopRepeating()
{
    if (!m_timer.IsActive()) return;
    m_timer.Stop();
    for (CSpinButtonPair* stepper : m_pSteppers) {
        if (stepper) stepper->Release();
    }
}
