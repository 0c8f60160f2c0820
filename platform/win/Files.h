#pragma once
// File helpers shared by every layer: whole-file reads, writes that never leave a torn file behind, names
// matched without regard to case, and the checks on names that come from outside.
#include <optional>
#include <string>
#include <vector>

namespace fp {

std::optional<std::string> ReadWholeFile(const std::string& path);

// Writes every byte to `fd`, again after an interrupted or a short write; false on any other failure.
bool WriteAll(int fd, const void* data, size_t size);

// Writes to a temporary name in the same folder, flushes it to disk and renames it over `path`.
bool WriteFileAtomic(const std::string& path, const std::string& data, unsigned mode = 0644);

bool EqualsNoCase(const std::string& a, const std::string& b);

// Entries of a folder sorted by name without regard to case; "." and ".." are left out.
std::vector<std::string> ListFolderSorted(const std::string& folder);

// The entry of `folder` whose name equals `name` without regard to case, or `name` itself when none does.
std::string ResolveNoCase(const std::string& folder, const std::string& name);

// A name that may stand as one path component: not empty, no '/', no NUL, not "." or "..".
bool IsSafePathComponent(const std::string& name);

// The folder of the running executable, ending with '/'; empty when it cannot be found.
std::string ExecutableFolder();

// Creates a folder and its parents; true when it exists afterwards. A network path ("//host/...") is refused.
bool MakeFolders(const std::string& path, unsigned mode = 0755);

// A folder that only this user may enter: made with mode 0700, or taken away from group and others when it is
// this user's already. False when it cannot be made, is a link, or belongs to someone else.
bool MakePrivateFolder(const std::string& path);

} // namespace fp
