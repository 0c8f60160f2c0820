/*
 * Loads the shared key from a text file of hexadecimal digits. Load opens the file, checks it,
 * reads, trims and decodes it, and returns none at the first step that fails. The resulting object
 * owns the bytes and overwrites them when it is destroyed or assigned over.
 */
#include "platform/pipe/PipeKey.h"

#include <openssl/crypto.h>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Shorter keys could be guessed.
constexpr size_t kMinimumKeyBytes = 16;

int HexValue(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

} // namespace

std::optional<PipeKey> PipeKey::Load(const std::string& path, std::string* problem)
{
    problem->clear();
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) {
        if (errno != ENOENT) *problem = "the key file " + path + " cannot be read";
        return std::nullopt;
    }
    struct stat st;
    std::string text;
    // Asks the open descriptor and not the path, so the file checked is the file read even if the
    // path changes meanwhile. The mask covers all rights of group and others: 0600 & 077 is 0, but
    // 0640 & 077 is 040 and is refused.
    const bool privateFile =
        ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid() && (st.st_mode & 077) == 0;
    if (privateFile) {
        char buf[512];
        ssize_t n;
        while ((n = ::read(fd, buf, sizeof buf)) > 0 && text.size() < 4096)
            text.append(buf, static_cast<size_t>(n));
        OPENSSL_cleanse(buf, sizeof buf);
    }
    ::close(fd);
    if (!privateFile) {
        *problem =
            "the key file " + path + " must be a file of this user that nobody else may read (mode 0600)";
        return std::nullopt;
    }

    // A newline after 64 digits would make 65 characters and fail the even-length test, so blanks
    // at both ends go first.
    size_t begin = 0;
    size_t end = text.size();
    while (begin < end && IsBlank(text[begin]))
        ++begin;
    while (end > begin && IsBlank(text[end - 1]))
        --end;
    std::vector<unsigned char> bytes;
    bool hex = (end - begin) % 2 == 0;
    // Two digits make a byte: "a3" is 10 * 16 + 3 = 163. The even length keeps text[i + 1] within
    // the trimmed range.
    for (size_t i = begin; hex && i < end; i += 2) {
        const int high = HexValue(text[i]);
        const int low = HexValue(text[i + 1]);
        hex = high >= 0 && low >= 0;
        bytes.push_back(static_cast<unsigned char>(high * 16 + low));
    }
    OPENSSL_cleanse(text.data(), text.size());
    // An empty file passes as hexadecimal with 0 bytes and is refused here for its length.
    if (!hex || bytes.size() < kMinimumKeyBytes) {
        OPENSSL_cleanse(bytes.data(), bytes.size());
        *problem = "the key file " + path + " holds no key of at least 32 hexadecimal digits";
        return std::nullopt;
    }
    return PipeKey(std::move(bytes));
}

PipeKey& PipeKey::operator=(PipeKey&& other) noexcept
{
    if (this != &other) {
        // Moving into the vector would free the old bytes without overwriting them.
        Wipe();
        m_bytes = std::move(other.m_bytes);
    }
    return *this;
}

void PipeKey::Wipe()
{
    // Must come before clear, which sets the size to 0 but leaves the bytes in memory. After a
    // move the vector is empty and nothing happens.
    OPENSSL_cleanse(m_bytes.data(), m_bytes.size());
    m_bytes.clear();
}
