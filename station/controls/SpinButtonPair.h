#pragma once
// The value behind an up/down pair of repeat buttons: up to eight channels, each with its own range,
// wrap-around, step table, Ctrl snap step and commands, of which the buttons drive the current one.
#include "platform/win/WinTypes.h"

#include <QPointer>

#include <map>

class CRepeatButton;
class ICommandTarget;
class QWidget;

class CSpinButtonPair
{
public:
    static constexpr int Channels = 8;
    static constexpr int MaxSteps = 5;

    CSpinButtonPair();
    virtual ~CSpinButtonPair();
    CSpinButtonPair(const CSpinButtonPair&) = delete;
    CSpinButtonPair& operator=(const CSpinButtonPair&) = delete;

    // controls are the parent's controls by id, as the dialog builder returns them. For channel 0 the
    // controls upId and downId, which must be repeat buttons, become this pair's up and down buttons. For
    // the channel, keeps where its commands go and whether the up button decreases the value.
    BOOL Attach(const std::map<int, QWidget*>& controls, ICommandTarget* pNotify, int upId, int downId,
                UINT stepCommand, UINT releaseCommand, int channel = 0, BOOL invert = FALSE);

    // Both return the step command's result when notify is set (FALSE when nothing was sent).
    BOOL SetValue(int value, BOOL notify, int channel = 0);
    int GetValue(int channel = 0) const;
    BOOL SetRange(int minimum, int maximum, BOOL notify, int channel = 0);
    void GetRange(int& minimum, int& maximum, int channel = 0) const;
    // At most MaxSteps entries are kept; a count below 1 leaves the table as it is.
    void SetSteps(const short* steps, int count, int channel = 0);
    void SetWrap(BOOL wrap, int channel = 0);
    // The step that Ctrl snaps to; one that is not positive makes Ctrl step as without it.
    void SetSnapStep(float snapStep, int channel = 0);
    void SetChannel(int channel);
    int GetChannel() const { return m_nChannel; }

    // Out of line: the buttons' class is only declared here.
    CRepeatButton* GetUpButton() const;
    CRepeatButton* GetDownButton() const;

    // Driven by the buttons, on the current channel.
    BOOL StepUp(bool ctrl) { return Step(true, ctrl); }
    BOOL StepDown(bool ctrl) { return Step(false, ctrl); }
    BOOL Step(bool upward, bool ctrl);
    void ResetAcceleration() { m_nAccelerationIndex = 0; }
    void SpeedUp();
    void Release();

private:
    static bool Valid(int channel) { return channel >= 0 && channel < Channels; }
    BOOL Normalise(int channel, BOOL notify);

    QPointer<CRepeatButton> m_upButton;
    QPointer<CRepeatButton> m_downButton;
    UINT m_nStepCommand[Channels] = {};
    UINT m_nReleaseCommand[Channels] = {};
    int m_nChannel = 0;
    BOOL m_bWrap[Channels] = {};
    BOOL m_bInvert[Channels] = {};
    float m_fSnapStep[Channels];
    ICommandTarget* m_pNotify[Channels] = {};
    int m_nValue[Channels] = {};
    int m_nMinimum[Channels] = {};
    int m_nMaximum[Channels];
    short m_nAccelerationIndex = 0;
    short m_nStepCount[Channels];
    short m_nSteps[MaxSteps][Channels] = {};
};
