#pragma once
// The printer addresses and the "SCSI"/"Targets" setting that enables them. Adapters 0 to 6 are SCSI host
// adapters, adapter 7 stands for this computer's system printers (the target is the printer's index); each
// has targets 0 to 7, so address adapter x 8 + target runs 0 to 63.
#include "platform/win/WinTypes.h"

#include <array>
#include <string>

constexpr int kScsiAdapters = 8;
constexpr int kScsiTargets = 8;
constexpr int kSystemPrinterAdapter = 7;
using ScsiTargetFlags = std::array<BOOL, kScsiAdapters * kScsiTargets>;

// Reads "Targets" of section "SCSI" (default "[0][1][2][3][4][7]") into the flags.
void ReadScsiTargets(ScsiTargetFlags& flags);
// The setting's grammar: empty enables every address; "[a]" every target of adapter a; "[a,t t ...]" the
// listed targets of adapter a. A group whose numbers are not numbers from 0 to 7 enables nothing; reading
// stops at text that holds no further complete group.
void ParseScsiTargets(const std::string& text, ScsiTargetFlags& flags);
