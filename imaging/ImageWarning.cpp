/*
 * Formats a printf-style message behind a fixed prefix, measuring it first so that long messages
 * are not cut.
 */
#include "imaging/ImageWarning.h"

#include <cstdarg>
#include <cstdio>
#include <string>

void img_warning(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    va_list sizing;
    // The measuring pass uses up its argument list, so it gets a copy.
    va_copy(sizing, args);
    const int length = std::vsnprintf(nullptr, 0, format, sizing);
    va_end(sizing);
    // One write, so that warnings from several reader threads do not interleave.
    std::string text = "\n\nimg_warning : ";
    // A formatting error gives a negative length, and the prefix is then written alone.
    if (length > 0) {
        const std::size_t prefix = text.size();
        text.resize(prefix + std::size_t(length) + 1);
        std::vsnprintf(text.data() + prefix, std::size_t(length) + 1, format, args);
        text.resize(prefix + std::size_t(length));
    }
    va_end(args);
    std::fputs(text.c_str(), stdout);
}
