#pragma once
// The station's print spooler, one for the whole process: set up at start-up over the backend chosen there,
// for as long as the object lives. Without one there are no system printers.
#include "platform/spool/PrintSpool.h"

class SystemSpool
{
public:
    explicit SystemSpool(std::unique_ptr<IPrintSpool> spool);
    ~SystemSpool();
    SystemSpool(const SystemSpool&) = delete;
    SystemSpool& operator=(const SystemSpool&) = delete;

    // The spooler of the object that lives now, or null.
    static IPrintSpool* Get();

private:
    const std::unique_ptr<IPrintSpool> m_spool;
};
