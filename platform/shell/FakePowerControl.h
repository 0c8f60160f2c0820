#pragma once
// A computer for tests that never goes off: it records what was asked, in order, and can refuse as logind
// refuses a user without the right.
#include "platform/shell/PowerControl.h"

#include <vector>

class FakePowerControl : public IPowerControl
{
public:
    void Refuse(bool refuse) { m_refuse = refuse; }
    // "EnablePrivilege <name>" and "PowerOff", in the order asked.
    const std::vector<std::string>& Calls() const { return m_calls; }
    // A power-off was asked for and granted.
    bool PoweredOff() const { return m_poweredOff; }

    bool EnablePrivilege(const std::string& name) override;
    bool PowerOff() override;

private:
    bool m_refuse = false;
    bool m_poweredOff = false;
    std::vector<std::string> m_calls;
};
