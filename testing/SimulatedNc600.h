#pragma once
// The controls of the simulated NC600 library, libNC600API.so built from testing/nc600/. The driver loads it
// by the library's own name, as it loads Fuji's; only tests call these, and the driver never binds them.
//
// What the simulation checks, where the real library's manual is not known: calls in the library's order
// (the settings received before they are read; paper, copies, colour and image set before the settings are
// sent; the settings sent before the picture), the paper part byte for byte (the bytes the driver does not
// write must be the ones received), copies 1 to 255, a zero colour part, an image part inside the
// 1500 x 2142 page, and a bitmap header of a 24-bit picture the size of the image part. A call that breaks
// them fails with status 0x20 and is listed among the violations.
#include "platform/win/WinTypes.h"

extern "C" {

// How a pass reports its end.
enum SimNc600Completion
{
    SIM_COMPLETE_THREAD,      // from a thread of the library's, after the print call returned
    SIM_COMPLETE_SYNC,        // inside the print call
    SIM_COMPLETE_AFTER_CLOSE, // inside the close of the device, once it is closed
    SIM_COMPLETE_NEVER,
};
constexpr BYTE kSimNc600Violation = 0x20;

// Forgets every device, script, log and count; waits for the library's threads first.
void SIM_Reset();
// A device the library lists; records of other vendors or models are listed too but never match.
void SIM_AddDevice(const char* vendor, const char* model, BYTE adapter, BYTE target, BYTE third);
void SIM_SetCompletion(int mode);
// The most copies a pass prints before it reports done; 0 for all it was asked, -1 for none.
void SIM_SetPassLimit(int copies);
// The next pass reports an error with this status in place of copy `atCopy` (from 1) and ends there.
void SIM_SetCallbackError(int atCopy, int status);
// The next `calls` calls of that entry point fail with `status`.
void SIM_FailStep(const char* name, int calls, BYTE status);
// Waits until every callback thread has ended.
void SIM_WaitIdle();

// Every call in order, as "NAME arguments".
int SIM_LogSize();
const char* SIM_LogEntry(int index);
int SIM_ViolationCount();
const char* SIM_Violation(int index);
// Copies the printer brought out, over all passes.
int SIM_CopiesPrinted();
// The size of the last picture handed over.
void SIM_LastPicture(int* width, int* height);
}
