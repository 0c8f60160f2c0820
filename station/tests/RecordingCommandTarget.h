#pragma once
// A command target that handles every command and keeps them in order.
#include "platform/ui/CommandTarget.h"

#include <algorithm>
#include <vector>

struct RecordingCommandTarget : ICommandTarget
{
    BOOL OnCommand(UINT nID) override
    {
        commands.push_back(nID);
        return TRUE;
    }
    size_t Count(UINT nID) const { return size_t(std::count(commands.begin(), commands.end(), nID)); }

    std::vector<UINT> commands;
};
