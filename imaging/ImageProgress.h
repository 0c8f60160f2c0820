#pragma once
// The progress callback of the image readers and writers: (row, total rows, caption or null). The station
// sets none, so it does nothing; it is set only before any reader runs.
using ImageProgressFunc = void (*)(int row, int totalRows, const char* caption);

extern ImageProgressFunc ImageProgressHook;
