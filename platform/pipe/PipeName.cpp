/*
 * Splits a pipe name into host and name, refuses text of another form, and lowers the letters A to
 * Z so that any spelling leads to the same socket file.
 */
#include "platform/pipe/PipeName.h"

#include "platform/win/Files.h"

#include <algorithm>

std::optional<PipeAddress> ParsePipeName(const std::string& pipeName)
{
    if (pipeName.rfind("\\\\", 0) != 0) return std::nullopt;
    // In \\.\pipe\Foto hostEnd is 3: the host is the one character at 2, the kind the five from 4,
    // and the name starts at 9.
    const size_t hostEnd = pipeName.find('\\', 2);
    if (hostEnd == std::string::npos || hostEnd == 2) return std::nullopt;
    const std::string kind = pipeName.substr(hostEnd + 1, 5);
    if (!fp::EqualsNoCase(kind, "pipe\\")) return std::nullopt;

    PipeAddress address{pipeName.substr(2, hostEnd - 2), pipeName.substr(hostEnd + 6)};
    // The name becomes a socket's file name: nothing in it may reach another folder.
    if (!fp::IsSafePathComponent(address.name) || address.name.find('\\') != std::string::npos ||
        address.host.find('/') != std::string::npos || address.host.find('\0') != std::string::npos)
        return std::nullopt;
    std::transform(address.name.begin(), address.name.end(), address.name.begin(),
                   [](unsigned char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; });
    return address;
}
