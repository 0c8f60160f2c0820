#pragma once
// How a source reaches the application: it posts an event to the window it was enabled with, the application
// hands every event to the manager (DAT_EVENT / MSG_PROCESSEVENT), and the source knows its own again.
#include "platform/twain/Twain.h"

// Posts the source's message (MSG_XFERREADY, MSG_CLOSEDSREQ) to the window; from any thread.
void PostTwainEvent(TW_HWND window, const void* source, TW_UINT16 message);
// The message when `event` (a QEvent) was posted by `source`; MSG_NULL otherwise.
TW_UINT16 TwainEventMessage(void* event, const void* source);
