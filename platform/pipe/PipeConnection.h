#pragma once
// One caller's connection to a pipe that this station serves. Nothing is read from the caller before Admit
// has checked it; the listener's Shutdown ends every read and write.
#include "platform/pipe/PipeKey.h"
#include "platform/pipe/SocketIo.h"

#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>

class PipeConnection
{
public:
    // What the connections of one listener share with it.
    struct Shared
    {
        std::string pipeName;
        std::optional<PipeKey> key;
        std::mutex mutex;
        bool shutDown = false;
        std::set<int> open; // the descriptors of the connections that exist
    };

    PipeConnection(std::shared_ptr<Shared> shared, fp::pipe::CSocket socket, bool remote);
    ~PipeConnection();
    PipeConnection(const PipeConnection&) = delete;
    PipeConnection& operator=(const PipeConnection&) = delete;

    // This user's programs on the local socket; on TCP a station that proves the key within the time-out.
    bool Admit();
    // Exactly `size` bytes; false at the end of the stream, on an error or after the listener's shutdown.
    bool Read(void* data, size_t size);
    bool Write(const void* data, size_t size);

private:
    std::shared_ptr<Shared> m_shared;
    fp::pipe::CSocket m_socket;
    const bool m_remote;
};
