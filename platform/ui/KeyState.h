#pragma once
// Whether keys are held down at this moment, for the buttons that read them at a click. Ctrl and Shift come
// with the click itself; Qt cannot say whether Space is down, so the station follows Space's presses and
// releases in an application-wide filter that watches every key before the windows' own filters, which may
// swallow it.
namespace fp::ui {

class IKeyState
{
public:
    virtual ~IKeyState() = default;
    virtual bool IsSpaceDown() const = 0;
};

// The station's key state: the tracker, unless a test has put its own in place.
IKeyState& KeyState();
// A test's key state; null puts the tracker back.
void SetKeyState(IKeyState* state);

// Puts the tracker's filter in front of every application-wide filter installed so far; it only watches.
void InstallKeyTracker();

} // namespace fp::ui
