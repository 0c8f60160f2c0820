#pragma once
// The key that the stations share, read from a file that only its owner may read or write. The file holds the
// key in hexadecimal digits (`openssl rand -hex 32`); the key itself is never logged or shown.
#include <optional>
#include <string>
#include <vector>

class PipeKey
{
public:
    // None when there is no usable key; `problem` then says why, and stays empty when the file is missing (a
    // station that stands alone has none).
    static std::optional<PipeKey> Load(const std::string& path, std::string* problem);

    PipeKey(PipeKey&&) = default;
    PipeKey& operator=(PipeKey&& other) noexcept;
    ~PipeKey() { Wipe(); }

    const std::vector<unsigned char>& Bytes() const { return m_bytes; }

private:
    explicit PipeKey(std::vector<unsigned char> bytes) : m_bytes(std::move(bytes)) {}
    void Wipe();

    std::vector<unsigned char> m_bytes;
};
