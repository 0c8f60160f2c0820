#include "sharing/AttachmentFolder.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

AttachmentFolder::AttachmentFolder()
{
    // A name of its own, made and taken in one step: no other user can have put anything there first.
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/attachXXXXXX";
    if (::mkdtemp(pattern.data())) m_strPath = pattern + "/";
}

AttachmentFolder::~AttachmentFolder()
{
    if (m_strPath.empty()) return;
    std::error_code error;
    std::filesystem::remove_all(m_strPath, error);
}
