#pragma once
// The one place where the station's print spooler is chosen: CUPS.
#include "platform/spool/PrintSpool.h"

#include <memory>

std::unique_ptr<IPrintSpool> CreatePrintSpool();
