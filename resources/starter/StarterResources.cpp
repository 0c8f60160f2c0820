// Writes the station's starter resources (the resource tree of the tests) below the folder given, for the
// installation to copy into the data folder.
#include "resources/starter/ResourceTree.h"

#include <cstdio>
#include <string>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 2;
    }
    std::string folder = argv[1];
    if (folder.empty() || folder.back() != '/') folder += '/';
    if (!resource_tree::Write(folder)) {
        std::fprintf(stderr, "%s: cannot write the resources below %s\n", argv[0], folder.c_str());
        return 1;
    }
    return 0;
}
