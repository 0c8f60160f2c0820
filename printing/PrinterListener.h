#pragma once
// What hears a printer's notices and questions: the printer pool. Each call names the printer by its address.
#include "platform/win/WinTypes.h"

#include <string>

class IPrinterListener
{
public:
    virtual ~IPrinterListener() = default;
    virtual void Notify(const std::string& text, int code, int adapter, int target) = 0;
    // True to go on.
    virtual BOOL Ask(const std::string& text, int code, int adapter, int target) = 0;
};
