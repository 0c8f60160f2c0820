/*
 * Gives the progress hook a do-nothing default, so it starts out callable.
 */
#include "imaging/ImageProgress.h"

namespace {

void NoProgress(int, int, const char*) {}

} // namespace

ImageProgressFunc ImageProgressHook = NoProgress;
