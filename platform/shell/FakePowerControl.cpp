/*
 * Logs each request before deciding it, so refused ones are recorded too; a later refusal leaves
 * PoweredOff() true.
 */
#include "platform/shell/FakePowerControl.h"

bool FakePowerControl::EnablePrivilege(const std::string& name)
{
    m_calls.push_back("EnablePrivilege " + name);
    return !m_refuse && name == "SeShutdownPrivilege";
}

bool FakePowerControl::PowerOff()
{
    m_calls.push_back("PowerOff");
    if (m_refuse) return false;
    m_poweredOff = true;
    return true;
}
