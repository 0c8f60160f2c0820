#pragma once
// One caller's connection to a pipe that this station serves. Nothing is read from the caller before Admit
// has checked it; the listener's Shutdown ends every read and write.
#include "platform/pipe/PipeKey.h"
#include "platform/pipe/SocketIo.h"

#include <deque>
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
        // A TCP caller in its handshake; one that had sent nothing yet when it came is silent.
        struct Unproven
        {
            int fd;
            bool silent;
        };
        std::set<int> open;            // the descriptors of the connections that exist
        std::deque<Unproven> unproven; // the longest waiting first
    };

    // TCP callers that may be in their handshake at once: one more drops the silent one that has waited
    // longest (else the longest waiting), so callers without the key never hold the server, and a station,
    // which speaks as soon as it connects, is not dropped for them.
    static constexpr size_t kMaxUnproven = 16;
    // How long a TCP caller has to prove the key: a station does it in a few round trips.
    static constexpr unsigned kHandshakeMs = 3000;
    // A caller silent this long has gone: a call takes at most this long, from connecting to the reply.
    static constexpr unsigned kSilenceMs = 10000;

    PipeConnection(std::shared_ptr<Shared> shared, fp::pipe::CSocket socket, bool remote);
    ~PipeConnection();
    PipeConnection(const PipeConnection&) = delete;
    PipeConnection& operator=(const PipeConnection&) = delete;

    // This user's programs on the local socket; on TCP a station that proves the key within the time-out.
    bool Admit();
    // Exactly `size` bytes; false at the end of the stream, on an error, after the listener's shutdown or
    // when the caller stays silent for kSilenceMs.
    bool Read(void* data, size_t size);
    bool Write(const void* data, size_t size);

private:
    std::shared_ptr<Shared> m_shared;
    fp::pipe::CSocket m_socket;
    const bool m_remote;
};
