/*
 * Redirects library errors to a handler that ignores its arguments, treating every error alike.
 */
#include "imaging/IplErrorHandler.h"

#include "platform/ipl/IplError.h"

int IplErrorHandler(int, const char*, const char*, const char*, int)
{
    iplSetErrStatus(IPL_StsOk);
    return 0;
}

void InstallIplErrorHandler()
{
    iplRedirectError(IplErrorHandler);
}
