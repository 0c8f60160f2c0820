/*
 * Runs both ends of a mutual proof that takes two round trips. The caller writes 37 bytes (mark,
 * version, challenge), the server answers with 64, the caller returns 32 and the server ends with
 * 1, so the two functions must read and write in mirrored order. Both give MakeProof the caller's
 * challenge before the server's.
 */
#include "platform/pipe/PipeHandshake.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>

#include <array>
#include <cstring>

namespace fp::pipe {

namespace {

// The caller opens with the protocol's mark and version and its challenge; the server answers with its own
// challenge and its proof; the caller sends its proof; the server admits it with one byte.
constexpr char kHello[4] = {'T', 'R', 'V', 'A'};
constexpr unsigned char kVersion = 1;
constexpr unsigned char kAdmitted = 1;
constexpr size_t kChallengeSize = 32;
constexpr size_t kProofSize = 32;

using Challenge = std::array<unsigned char, kChallengeSize>;
using Proof = std::array<unsigned char, kProofSize>;

// The side's letter keeps one side's proof from serving as the other's.
Proof MakeProof(const PipeKey& key, char side, const std::string& pipeName, const Challenge& caller,
                const Challenge& server)
{
    std::string data(1, side);
    // The length byte marks where the name ends and the challenges begin. It can hold at most 255,
    // which both sides check before they get here. A name of 4 characters gives 1 + 1 + 4 + 32 +
    // 32 = 70 bytes of data.
    data += static_cast<char>(pipeName.size());
    data += pipeName;
    data.append(reinterpret_cast<const char*>(caller.data()), caller.size());
    data.append(reinterpret_cast<const char*>(server.data()), server.size());
    Proof proof{};
    unsigned length = 0;
    HMAC(EVP_sha256(), key.Bytes().data(), static_cast<int>(key.Bytes().size()),
         reinterpret_cast<const unsigned char*>(data.data()), data.size(), proof.data(), &length);
    return proof;
}

bool SameProof(const Proof& a, const Proof& b)
{
    // Takes the same time wherever the first difference lies, so the timing tells nothing about
    // the expected proof.
    return CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

bool NewChallenge(Challenge& challenge)
{
    // A failure here must end the handshake: with a challenge that repeats, an earlier proof would
    // fit again.
    return RAND_bytes(challenge.data(), static_cast<int>(challenge.size())) == 1;
}

} // namespace

bool ProveKeyAsCaller(int fd, const PipeKey& key, const std::string& pipeName, const Deadline& deadline)
{
    Challenge mine{};
    if (pipeName.size() > 255 || !NewChallenge(mine)) return false;
    std::array<unsigned char, sizeof kHello + 1 + kChallengeSize> hello{};
    std::memcpy(hello.data(), kHello, sizeof kHello);
    hello[sizeof kHello] = kVersion;
    std::memcpy(hello.data() + sizeof kHello + 1, mine.data(), mine.size());
    if (!WriteFull(fd, hello.data(), hello.size(), deadline)) return false;

    Challenge theirs{};
    Proof serverProof{};
    // The server proves itself first. If its key or pipe name differs, the caller stops here and
    // never sends its own proof.
    if (!ReadFull(fd, theirs.data(), theirs.size(), deadline) ||
        !ReadFull(fd, serverProof.data(), serverProof.size(), deadline) ||
        !SameProof(serverProof, MakeProof(key, 'S', pipeName, mine, theirs)))
        return false;

    const Proof proof = MakeProof(key, 'C', pipeName, mine, theirs);
    unsigned char admitted = 0;
    // A server that refuses the proof sends no byte, so the caller notices it here as a failed
    // read and not in the middle of its request.
    return WriteFull(fd, proof.data(), proof.size(), deadline) && ReadFull(fd, &admitted, 1, deadline) &&
           admitted == kAdmitted;
}

bool ProveKeyAsServer(int fd, const PipeKey& key, const std::string& pipeName, const Deadline& deadline)
{
    std::array<unsigned char, sizeof kHello + 1 + kChallengeSize> hello{};
    // A wrong mark or version ends the handshake before the key is used, and nothing is sent back.
    if (pipeName.size() > 255 || !ReadFull(fd, hello.data(), hello.size(), deadline) ||
        std::memcmp(hello.data(), kHello, sizeof kHello) != 0 || hello[sizeof kHello] != kVersion)
        return false;
    Challenge theirs{};
    std::memcpy(theirs.data(), hello.data() + sizeof kHello + 1, theirs.size());

    Challenge mine{};
    if (!NewChallenge(mine)) return false;
    // Seen from this side the caller's challenge is `theirs`, so it goes first, as in
    // ProveKeyAsCaller.
    const Proof proof = MakeProof(key, 'S', pipeName, theirs, mine);
    std::array<unsigned char, kChallengeSize + kProofSize> answer{};
    std::memcpy(answer.data(), mine.data(), mine.size());
    std::memcpy(answer.data() + mine.size(), proof.data(), proof.size());
    if (!WriteFull(fd, answer.data(), answer.size(), deadline)) return false;

    Proof callerProof{};
    if (!ReadFull(fd, callerProof.data(), callerProof.size(), deadline) ||
        !SameProof(callerProof, MakeProof(key, 'C', pipeName, theirs, mine)))
        return false;
    return WriteFull(fd, &kAdmitted, 1, deadline);
}

} // namespace fp::pipe
