/*
 * The status is thread-local, while the handler is one atomic pointer shared by the whole process,
 * so a handler can run on several threads at once.
 */
#include "platform/ipl/IplError.h"

#include <atomic>

namespace {
thread_local int t_status = IPL_StsOk;
std::atomic<IplErrorCallback> g_handler{nullptr};
} // namespace

int iplGetErrStatus()
{
    return t_status;
}

void iplSetErrStatus(int status)
{
    t_status = status;
}

IplErrorCallback iplRedirectError(IplErrorCallback handler)
{
    return g_handler.exchange(handler);
}

void iplError(int status, const char* funcName, const char* context, const char* file, int line)
{
    // Stored before the handler runs, so a handler that calls iplSetErrStatus has the last word.
    t_status = status;
    if (IplErrorCallback handler = g_handler.load()) handler(status, funcName, context, file, line);
}
