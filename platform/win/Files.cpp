/*
 * Helpers over stdio and POSIX calls that read and replace whole files, find names without regard
 * to case and create folders. WriteFileAtomic sends its bytes through WriteAll, ResolveNoCase
 * searches what ListFolderSorted returns, and MakePrivateFolder lets MakeFolders do the creating
 * before it checks owner and mode. No state is kept between calls.
 */
#include "platform/win/Files.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fp {

std::optional<std::string> ReadWholeFile(const std::string& path)
{
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return std::nullopt;
    std::string data;
    char buf[65536];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0)
        data.append(buf, n);
    // fread returns 0 both at the end and on an error; ferror tells them apart, so a partly read
    // file is not passed off as whole. An empty file gives an empty string, not nullopt.
    const bool failed = std::ferror(f);
    std::fclose(f);
    if (failed) return std::nullopt;
    return data;
}

bool WriteAll(int fd, const void* data, size_t size)
{
    const char* p = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t n = ::write(fd, p, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        p += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

bool WriteFileAtomic(const std::string& path, const std::string& data, unsigned mode)
{
    std::string tmp = path + ".XXXXXX";
    int fd = mkstemp(tmp.data());
    if (fd < 0) return false;
    // mkstemp creates the file with mode 0600; fchmod then sets exactly `mode`, which the umask
    // does not reduce.
    bool ok = fchmod(fd, mode) == 0 && WriteAll(fd, data.data(), data.size());
    ok = ok && fsync(fd) == 0;
    ok = (::close(fd) == 0) && ok;
    // The rename waits until the data is flushed and closed, so a reader of `path` finds either
    // the old content or all of the new.
    ok = ok && std::rename(tmp.c_str(), path.c_str()) == 0;
    if (!ok) ::unlink(tmp.c_str());
    return ok;
}

bool EqualsNoCase(const std::string& a, const std::string& b)
{
    return a.size() == b.size() && strncasecmp(a.c_str(), b.c_str(), a.size()) == 0;
}

std::vector<std::string> ListFolderSorted(const std::string& folder)
{
    std::vector<std::string> names;
    DIR* d = opendir(folder.c_str());
    if (!d) return names;
    while (dirent* e = readdir(d)) {
        std::string n = e->d_name;
        if (n != "." && n != "..") names.push_back(std::move(n));
    }
    closedir(d);
    std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
        int c = strcasecmp(a.c_str(), b.c_str());
        // Names that differ only in case fall back to byte order, "A.jpg" before "a.jpg", so the
        // result does not depend on the order readdir gives.
        return c != 0 ? c < 0 : a < b;
    });
    return names;
}

std::string ResolveNoCase(const std::string& folder, const std::string& name)
{
    struct stat st;
    // An exact match wins without listing the folder. Otherwise the first match in sorted order is
    // taken. `folder` must end with '/'.
    if (::stat((folder + name).c_str(), &st) == 0) return name;
    for (const std::string& n : ListFolderSorted(folder))
        if (EqualsNoCase(n, name)) return n;
    return name;
}

bool IsSafePathComponent(const std::string& name)
{
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
           name.find('\0') == std::string::npos;
}

std::string ExecutableFolder()
{
    char buf[PATH_MAX];
    ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0) return {};
    // readlink writes no terminating NUL, so the string is built from the returned length.
    std::string path(buf, static_cast<size_t>(n));
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

bool MakeFolders(const std::string& path, unsigned mode)
{
    // A network path that mapped to no local folder must not turn into folders at the root.
    if (path.empty() || path.rfind("//", 0) == 0) return false;
    std::string partial;
    size_t pos = 0;
    while (pos != std::string::npos) {
        // Searching from one past the last slash skips a leading one: "/a/b" makes "/a" first,
        // then "/a/b".
        pos = path.find('/', pos + 1);
        partial = path.substr(0, pos);
        if (partial.empty()) continue;
        if (::mkdir(partial.c_str(), mode) != 0 && errno != EEXIST) return false;
    }
    struct stat st;
    // EEXIST in the loop may have stood for a plain file, so the end result is checked here.
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool MakePrivateFolder(const std::string& path)
{
    if (!MakeFolders(path, 0700)) return false;
    std::string dir = path;
    // With a slash at the end, lstat would follow a link and report its target instead.
    while (dir.size() > 1 && dir.back() == '/')
        dir.pop_back();
    struct stat st;
    if (::lstat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid()) return false;
    return (st.st_mode & 077) == 0 || ::chmod(dir.c_str(), st.st_mode & 0700) == 0;
}

} // namespace fp
