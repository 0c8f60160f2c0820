/*
 * Checks a request's lengths and buffer; direction None with 512 data bytes, for example, fails.
 */
#include "platform/scsi/ScsiRequest.h"

bool ScsiRequest::IsWellFormed() const
{
    if (cdbLength < 6 || cdbLength > cdb.size()) return false;
    if (senseLength > kMaxSenseLength) return false;
    if ((direction == ScsiDirection::None) != (dataLength == 0)) return false;
    return dataLength == 0 || data != nullptr;
}
