#pragma once
// Diagnostics of the image readers and writers: "\n\nimg_warning : " and the message, on standard output.

void img_warning(const char* format, ...) __attribute__((format(printf, 1, 2)));
