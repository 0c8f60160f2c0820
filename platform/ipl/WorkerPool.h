#pragma once
// The image library's worker threads: started on first use, kept for the life of the process and shared by
// every caller, so no operation pays for making threads. A caller always works on its own job as well: a job
// started from inside another job's work ends even when every worker is busy.
#include <functional>

// Runs body(i) for every i in [0, count), on at most `threads` threads at once, the caller's among them;
// returns when every call has returned. An exception from body is raised again here, after the others.
void RunOnWorkers(int count, int threads, const std::function<void(int)>& body);

// Runs the tasks side by side on the image library's threads (iplSetNumThreads); returns when all have
// returned.
void RunSideBySide(const std::function<void()>* tasks, int count);
