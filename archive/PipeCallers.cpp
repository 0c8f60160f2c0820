/*
 * Accepts pipe callers in a loop and gives each a detached thread, with the shared connection
 * counter as the only link back. It limits how many run at once and lets the loop's function wait
 * for the last one before it returns.
 */
#include "archive/PipeCallers.h"

#include "platform/pipe/PipeListener.h"

#include <cstdio>
#include <memory>
#include <system_error>
#include <thread>

namespace {

void ServeConnection(CConnectionCounter& connections, const char* what,
                     const std::function<void(PipeConnection&)>& converse,
                     std::unique_ptr<PipeConnection> connection)
{
    try {
        // A caller that is not admitted gets no conversation, just the closing below.
        if (connection->Admit()) converse(*connection);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "fotopiazza: a %s connection failed: %s\n", what, e.what());
    }
    connection.reset();
    // The last thing the thread does: the server may be gone once the count is down.
    connections.Decrement();
}

} // namespace

void ServePipeCallers(PipeListener& listener, CConnectionCounter& connections, LONG maxConnections,
                      const char* what, const std::function<void(PipeConnection&)>& converse)
{
    for (;;) {
        connections.WaitForRoom(maxConnections);
        std::unique_ptr<PipeConnection> connection = listener.Accept();
        if (!connection) break;
        // Counted before the thread starts, so that the final wait cannot miss it.
        connections.Increment();
        try {
            std::thread(ServeConnection, std::ref(connections), what, std::cref(converse),
                        std::move(connection))
                .detach();
        } catch (const std::system_error&) {
            // No thread started, so none will count down: without this the final wait would never
            // end.
            connections.Decrement();
        }
    }
    // The detached threads still use `converse` and `connections` by reference.
    connections.WaitForZero(CConnectionCounter::kInfinite);
}
