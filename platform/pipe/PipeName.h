#pragma once
// Pipe names as the station writes them: "\\host\pipe\name", where the host "." is this station.
#include <optional>
#include <string>

struct PipeAddress
{
    std::string host;
    std::string name; // lower case: a pipe's name does not depend on case
    bool IsLocal() const { return host == "."; }
};

// None when the text is no pipe name, or its name could stand for more than one file name.
std::optional<PipeAddress> ParsePipeName(const std::string& pipeName);
