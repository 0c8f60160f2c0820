#pragma once
// The contrast stretch's tables as 256 bytes a channel, for the operations that end with it.
#include "platform/ipl/Ipl.h"

namespace ipl_detail {

// table[c][x] is what the stretch makes of x in channel c; false when one of the channels has no usable
// table.
bool StretchTables(IplLUT** lut, int channels, unsigned char (*table)[256]);

} // namespace ipl_detail
