#pragma once
// The one place where the station's SCSI layer is chosen: SG_IO on this computer's sg devices.
#include "platform/scsi/ScsiTransport.h"

#include <memory>

std::unique_ptr<IScsiTransport> CreateScsiTransport();
