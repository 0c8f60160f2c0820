/*
 * Turns drive-letter paths into local ones: the letter is looked up on each call and the rest of
 * the path is joined to its folder. The settings pointer is shared and not owned, so it must be
 * cleared before the store is destroyed.
 */
#include "platform/share/DrivePaths.h"

#include "platform/win/ProfileStore.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstdlib>
#include <pwd.h>
#include <unistd.h>

namespace {

std::atomic<ProfileStore*> g_driveSettings{nullptr};

std::string HomeFolder()
{
    std::string home;
    // An empty HOME counts as unset and falls through to the user database.
    if (const char* variable = std::getenv("HOME"); variable && *variable)
        home = variable;
    else if (const passwd* user = getpwuid(getuid()); user && user->pw_dir)
        home = user->pw_dir;
    return home;
}

std::string DriveFolder(char letter)
{
    const std::string key(1, char(std::toupper(static_cast<unsigned char>(letter))));
    const std::string def = key == "C" ? HomeFolder() : std::string();
    ProfileStore* settings = g_driveSettings.load();
    std::string folder = settings ? settings->Read("Drives", key).value_or(def) : def;
    if (!folder.empty() && folder.back() != '/') folder += '/';
    return folder;
}

} // namespace

namespace fp {

void SetDriveSettings(ProfileStore* profile)
{
    g_driveSettings = profile;
}

std::string MapDrivePath(const std::string& path)
{
    std::string rest = path;
    std::replace(rest.begin(), rest.end(), '\\', '/');
    if (rest.size() < 2 || rest[1] != ':' || !std::isalpha(static_cast<unsigned char>(rest[0]))) return rest;
    const std::string folder = DriveFolder(rest[0]);
    if (folder.empty()) return {};
    rest.erase(0, 2);
    // With C as "/home/u/", both "c:\a.dat" and "c:a.dat" give "/home/u/a.dat".
    while (!rest.empty() && rest.front() == '/')
        rest.erase(0, 1);
    return folder + rest;
}

} // namespace fp
