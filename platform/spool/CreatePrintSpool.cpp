/*
 * Each call makes a new spooler, owned by the caller.
 */
#include "platform/spool/CreatePrintSpool.h"

#include "platform/spool/CupsPrintSpool.h"

std::unique_ptr<IPrintSpool> CreatePrintSpool()
{
    return std::make_unique<CupsPrintSpool>();
}
