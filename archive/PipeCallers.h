#pragma once
// How a station's pipe server serves its callers: each admitted caller on a thread of its own, with a
// limit on how many are served at once.
#include "archive/ConnectionCounter.h"

#include <functional>

class PipeConnection;
class PipeListener;

// Takes callers from `listener` until it shuts down, at most `maxConnections` at a time, and hands each
// one to `converse` on a thread of its own (`what` names the pipe in the log when a conversation throws);
// returns once every connection has ended. `converse` and what it refers to must live until then.
void ServePipeCallers(PipeListener& listener, CConnectionCounter& connections, LONG maxConnections,
                      const char* what, const std::function<void(PipeConnection&)>& converse);
