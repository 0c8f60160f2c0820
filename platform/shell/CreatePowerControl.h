#pragma once
// The one place where the station's power backend is chosen.
#include "platform/shell/PowerControl.h"

#include <memory>

// logind on the system bus. With no system bus there is nobody to ask: the privilege and the power-off are
// refused. Never called by tests, which use FakePowerControl.
std::unique_ptr<IPowerControl> CreatePowerControl();
