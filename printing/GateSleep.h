#pragma once
// The drivers' pauses and long waits go through the worker-thread gate, so that shutdown ends them.
#include "platform/win/WinTypes.h"

// Sleeps at most `milliseconds`: FALSE as soon as the gate is stopped (at once when it already is).
BOOL GateSleep(DWORD milliseconds);
// FALSE once the gate is stopped.
BOOL GateRunning();
