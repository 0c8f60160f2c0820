#pragma once
// Powering the computer off at the end of a shift.
#include <string>

class IPowerControl
{
public:
    virtual ~IPowerControl() = default;

    // Makes sure this process may shut the computer down (the privilege of that name); false when it may not.
    virtual bool EnablePrivilege(const std::string& name) = 0;
    // Asks the system to shut down and power off, without forcing programs that refuse. False when refused.
    virtual bool PowerOff() = 0;
};
