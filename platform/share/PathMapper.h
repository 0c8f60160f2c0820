#pragma once
// Maps a UNC path ("//host/share/rest") to the folder where that share lies on this computer: this computer's
// own shares to their folders, other computers' shares to where they are mounted. Every archive picture path
// and every resource path passes through it just before the file is used.
#include <memory>
#include <string>

class IShareTable;

// The mapped path, or the path unchanged: not a UNC path, a share that is not found here, a path that would
// leave its share through "..", or one too long to map without cutting it short.
std::string MakeLocalPath(const std::string& path);

// This computer's name as UNC paths name it (the host name without its domain); empty while the system does
// not tell it, and asked again on the next call.
std::string GetLocalComputerName();

// The share table MakeLocalPath asks; without one set (or after setting none) the system's table.
void SetShareTable(std::shared_ptr<IShareTable> table);
