#include "station/controls/SpinButtonPair.h"

#include "platform/ui/CommandTarget.h"
#include "station/controls/RepeatButton.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>

namespace {

// Values are stepped in 64 bits, so that a step past the ends of the int range still lands at an end.
int Clamped(int64_t value)
{
    return static_cast<int>(std::clamp<int64_t>(value, INT_MIN, INT_MAX));
}

// The multiple of snap the value moves to, rounded to the nearest whole value. Multiples are counted from
// below (floor), so that a negative value snaps to its neighbouring multiples as a positive one does.
int64_t Snapped(int value, double snap, bool upward)
{
    const double v = value;
    double q = std::floor(v / snap);
    if (upward)
        q += 1;
    else if (std::trunc(snap * q - v) == 0)
        q -= 1; // on a multiple already (to within one): the one below
    return static_cast<int64_t>(std::floor(std::clamp(snap * q + 0.5, double(INT_MIN), double(INT_MAX))));
}

} // namespace

CSpinButtonPair::CSpinButtonPair()
{
    std::fill(std::begin(m_fSnapStep), std::end(m_fSnapStep), 1.0f);
    std::fill(std::begin(m_nMaximum), std::end(m_nMaximum), 100);
    std::fill(std::begin(m_nStepCount), std::end(m_nStepCount), short(1));
    std::fill(std::begin(m_nSteps[0]), std::end(m_nSteps[0]), short(1));
}

CSpinButtonPair::~CSpinButtonPair()
{
    for (CRepeatButton* button : {m_upButton.data(), m_downButton.data()}) {
        if (button && button->GetStepper(0) == this) button->SetStepper(0, nullptr, FALSE);
    }
}

CRepeatButton* CSpinButtonPair::GetUpButton() const
{
    return m_upButton;
}

CRepeatButton* CSpinButtonPair::GetDownButton() const
{
    return m_downButton;
}

BOOL CSpinButtonPair::Attach(const std::map<int, QWidget*>& controls, ICommandTarget* pNotify, int upId,
                             int downId, UINT stepCommand, UINT releaseCommand, int channel, BOOL invert)
{
    if (!Valid(channel)) return FALSE;
    if (channel == 0) {
        auto button = [&controls](int id) -> CRepeatButton* {
            auto it = controls.find(id);
            return it == controls.end() ? nullptr : dynamic_cast<CRepeatButton*>(it->second);
        };
        CRepeatButton* up = button(upId);
        CRepeatButton* down = button(downId);
        if (!up || !down) return FALSE;
        m_upButton = up;
        m_downButton = down;
        up->SetStepper(0, this, TRUE);
        down->SetStepper(0, this, FALSE);
    }
    m_pNotify[channel] = pNotify;
    m_nStepCommand[channel] = stepCommand;
    m_nReleaseCommand[channel] = releaseCommand;
    m_bInvert[channel] = invert;
    return TRUE;
}

BOOL CSpinButtonPair::SetValue(int value, BOOL notify, int channel)
{
    if (!Valid(channel)) return FALSE;
    m_nValue[channel] = value;
    return Normalise(channel, notify);
}

int CSpinButtonPair::GetValue(int channel) const
{
    return Valid(channel) ? m_nValue[channel] : 0;
}

BOOL CSpinButtonPair::SetRange(int minimum, int maximum, BOOL notify, int channel)
{
    if (!Valid(channel)) return FALSE;
    m_nMinimum[channel] = minimum;
    m_nMaximum[channel] = maximum;
    return Normalise(channel, notify);
}

void CSpinButtonPair::GetRange(int& minimum, int& maximum, int channel) const
{
    minimum = Valid(channel) ? m_nMinimum[channel] : 0;
    maximum = Valid(channel) ? m_nMaximum[channel] : 0;
}

void CSpinButtonPair::SetSteps(const short* steps, int count, int channel)
{
    if (!Valid(channel) || !steps || count < 1) return;
    count = std::min(count, MaxSteps);
    for (int i = 0; i < count; ++i)
        m_nSteps[i][channel] = steps[i];
    m_nStepCount[channel] = static_cast<short>(count);
}

void CSpinButtonPair::SetWrap(BOOL wrap, int channel)
{
    if (Valid(channel)) m_bWrap[channel] = wrap;
}

void CSpinButtonPair::SetSnapStep(float snapStep, int channel)
{
    if (Valid(channel)) m_fSnapStep[channel] = snapStep;
}

void CSpinButtonPair::SetChannel(int channel)
{
    if (Valid(channel)) m_nChannel = channel;
}

void CSpinButtonPair::SpeedUp()
{
    m_nAccelerationIndex = std::min<short>(m_nAccelerationIndex + 1, m_nStepCount[m_nChannel] - 1);
}

void CSpinButtonPair::Release()
{
    if (ICommandTarget* target = m_pNotify[m_nChannel]) target->OnCommand(m_nReleaseCommand[m_nChannel]);
}

BOOL CSpinButtonPair::Step(bool upward, bool ctrl)
{
    const int c = m_nChannel;
    const bool increase = upward != bool(m_bInvert[c]);
    int64_t value = m_nValue[c];
    if (ctrl && m_fSnapStep[c] > 0) {
        value = Snapped(m_nValue[c], m_fSnapStep[c], increase);
    } else {
        // The index is shared by the channels; one with a shorter table steps by its last entry.
        const int index = std::min<int>(m_nAccelerationIndex, m_nStepCount[c] - 1);
        value += increase ? m_nSteps[index][c] : -m_nSteps[index][c];
    }
    m_nValue[c] = Clamped(value);
    return Normalise(c, TRUE);
}

// With wrap, a value past one end comes back in from the other by whole ranges, so that one step past an end
// lands as far inside the other end; the two ends stand for the same position.
BOOL CSpinButtonPair::Normalise(int channel, BOOL notify)
{
    const int64_t minimum = m_nMinimum[channel];
    const int64_t maximum = m_nMaximum[channel];
    const int64_t span = maximum - minimum;
    const bool wrap = m_bWrap[channel] && span > 0;
    int64_t value = m_nValue[channel];
    if (value < minimum) value = wrap ? value + (minimum - value + span - 1) / span * span : minimum;
    if (value > maximum) value = wrap ? value - (value - maximum + span - 1) / span * span : maximum;
    m_nValue[channel] = static_cast<int>(value);
    if (!notify || !m_pNotify[channel]) return FALSE;
    return m_pNotify[channel]->OnCommand(m_nStepCommand[channel]);
}
