#pragma once
// A data source as the source manager sees it: it takes the application's triplets meant for it and keeps
// its own state (open, enabled, transfer ready, transferring), refusing what that state does not allow.
#include "platform/twain/Twain.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class TwainSource
{
public:
    virtual ~TwainSource() = default;
    // A triplet addressed to this source; its return code. The manager's DG_CONTROL / DAT_IDENTITY /
    // MSG_CLOSEDS reaches it too, with no data: a source that is still enabled refuses it.
    virtual TW_UINT16 Entry(TW_UINT32 dg, TW_UINT16 dat, TW_UINT16 msg, void* data) = 0;
};

// A source the manager can offer: its name, and how to open it (null when the device cannot be opened).
struct TwainSourceEntry
{
    std::string productName;
    std::string manufacturer;
    std::function<std::unique_ptr<TwainSource>()> open;
};
