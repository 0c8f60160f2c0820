#pragma once
// A window that takes WM_COMMAND ids: the sender waits for the handler, so the target has acted on a command
// before the next one is sent.
#include "platform/win/WinTypes.h"

class ICommandTarget
{
public:
    virtual ~ICommandTarget() = default;
    // Returns whether the command was handled.
    virtual BOOL OnCommand(UINT nID) = 0;
};
