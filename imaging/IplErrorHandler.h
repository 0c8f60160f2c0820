#pragma once
// The station's handler of image-library errors: it clears the status, so no library error shows a message or
// ends the process; operations that must know report failure by their result.

int IplErrorHandler(int status, const char* funcName, const char* context, const char* file, int line);

// Run once at start-up, before the application object starts.
void InstallIplErrorHandler();
