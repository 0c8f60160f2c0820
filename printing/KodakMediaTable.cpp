#include "printing/KodakMediaTable.h"

#include <array>
#include <charconv>
#include <fcntl.h>
#include <mutex>
#include <optional>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Ten short lines fit many times over; the rest of a larger file is not the table.
constexpr std::size_t kMaxFileBytes = 4096;
constexpr int kMaxValue = 65535;

struct MediaTable
{
    std::mutex lock;
    std::array<MEDIAINFO, kKodakMediaRows> rows{{
        {0, 0, 0, 0},
        {203, 227, 2400, 2680},
        {203, 245, 2400, 2890},
        {203, 254, 2000, 3000},
        {203, 254, 2000, 3000},
        {216, 254, 2550, 3000},
        {203, 305, 2400, 3600},
        {203, 305, 2400, 3600},
        {216, 305, 2550, 3600},
        {203, 127, 2400, 1500},
    }};
};

MediaTable& Table()
{
    static MediaTable table;
    return table;
}

std::optional<std::string> ReadStart(const std::string& path)
{
    // Not blocking on the open keeps a pipe put in the file's place from stopping the print.
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    std::optional<std::string> text;
    struct stat info
    {
    };
    if (fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) {
        std::string bytes(kMaxFileBytes, '\0');
        std::size_t size = 0;
        while (size < bytes.size()) {
            const ssize_t got = read(fd, bytes.data() + size, bytes.size() - size);
            if (got <= 0) break;
            size += static_cast<std::size_t>(got);
        }
        bytes.resize(size);
        text = std::move(bytes);
    }
    close(fd);
    return text;
}

// Four numbers separated by blanks, as "%d %d %d %d" reads them; what follows them is not looked at.
std::optional<MEDIAINFO> ParseRow(std::string_view line)
{
    int values[4];
    const char* at = line.data();
    const char* end = line.data() + line.size();
    for (int& value : values) {
        while (at < end && (*at == ' ' || *at == '\t' || *at == '\r'))
            ++at;
        if (at < end && *at == '+') ++at;
        const auto [next, error] = std::from_chars(at, end, value);
        if (error != std::errc() || value < 0 || value > kMaxValue) return std::nullopt;
        at = next;
    }
    return MEDIAINFO{values[0], values[1], values[2], values[3]};
}

} // namespace

MEDIAINFO KodakMediaRow(int index)
{
    if (index < 0 || index >= kKodakMediaRows) return {};
    MediaTable& table = Table();
    std::lock_guard lock(table.lock);
    return table.rows[index];
}

void ReadKodakMediaFile(const std::string& path)
{
    const std::optional<std::string> text = ReadStart(path);
    if (!text) return;
    MediaTable& table = Table();
    std::lock_guard lock(table.lock);
    std::string_view rest = *text;
    for (int row = 0; row < kKodakMediaRows && !rest.empty(); ++row) {
        const std::size_t end = rest.find('\n');
        // A line cut off by the read limit is not a whole row.
        if (end == std::string_view::npos && text->size() == kMaxFileBytes) break;
        const std::string_view line = rest.substr(0, end);
        if (const std::optional<MEDIAINFO> parsed = ParseRow(line)) table.rows[row] = *parsed;
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    }
}
