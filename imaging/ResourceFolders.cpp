/*
 * Joins a resource name, resolved on disk, to the application path and hands the folder to its
 * list's Scan.
 */
#include "imaging/ResourceFolders.h"

std::string ResourceFolder(const std::string& applicationPath, const std::string& name)
{
    return applicationPath + fp::ResolveNoCase(MakeLocalPath(applicationPath), name) + "/";
}

void ScanResourceFolders(const std::string& applicationPath, ResourceLists lists, CThreadGate& gate)
{
    auto scan = [&](auto& list, const char* folder, const char* pattern) {
        list.Scan(ResourceFolder(applicationPath, folder), pattern);
        // Scan fills the list without taking its lock, so the loader starts only after it has
        // returned.
        list.StartThumbnailLoader(gate);
    };
    scan(lists.frames, "Frame", "*.*");
    scan(lists.backgrounds, "Backgrnd", "*.*");
    scan(lists.icons, "Icon", "*.*");
    scan(lists.texts, "Text", "*.txt");
    scan(lists.layouts, "Layout", "*.txt");
}
