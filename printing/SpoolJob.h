#pragma once
// One sheet to print: the printer locked for it and one or two queued jobs. The spooler thread owns it until
// a print-job thread takes it over.
#include "archive/SpoolItem.h"

class CSCSIPrt;

// What goes on the sheet.
enum SpoolJobKind : LONG
{
    kJobSingle = 0,    // one photo, each copy a sheet
    kJobPair = 1,      // two half-sheet jobs on one sheet
    kJobHalfTwice = 2, // one half-sheet job twice on each sheet
};

struct CSpoolJob
{
    CSCSIPrt* printer = nullptr;
    CSpoolItem item1;
    CSpoolItem item2; // kJobPair
    LONG nJobId1 = -1;
    LONG nJobId2 = -1; // kJobPair
    LONG nKind = kJobSingle;
    // Copies of the last job's row (job id 2 for a pair, else job id 1) left over by this sheet: they go back
    // to the queue on that row once the sheet has printed, so a sheet cut short leaves the whole job queued.
    LONG nRemainder = 0;
};
