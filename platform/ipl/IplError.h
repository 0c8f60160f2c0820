#pragma once
// Error status of the image library. Each thread has its own status; an operation that fails sets it and
// calls the installed handler, which may clear it. Without a handler the status stays set until
// iplSetErrStatus.

constexpr int IPL_StsOk = 0;
constexpr int IPL_StsNoMem = -4;
constexpr int IPL_StsBadArg = -5;
constexpr int IPL_StsNullPtr = -6;

using IplErrorCallback = int (*)(int status, const char* funcName, const char* context, const char* file,
                                 int line);

int iplGetErrStatus();
void iplSetErrStatus(int status);

// Installs handler (null: none) and returns the previous one.
IplErrorCallback iplRedirectError(IplErrorCallback handler);

void iplError(int status, const char* funcName, const char* context, const char* file, int line);

#define IPL_ERROR(status, func, context) iplError((status), (func), (context), __FILE__, __LINE__)
