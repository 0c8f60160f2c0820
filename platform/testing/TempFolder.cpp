/*
 * Makes a uniquely named folder or throws; the destructor removes it recursively and ignores
 * errors rather than throw.
 */
#include "platform/testing/TempFolder.h"

#include <filesystem>
#include <stdexcept>
#include <stdlib.h>

TempFolder::TempFolder()
{
    char tmpl[] = "/tmp/fp-test-XXXXXX";
    if (!mkdtemp(tmpl)) throw std::runtime_error("mkdtemp failed");
    m_path = std::string(tmpl) + "/";
}

TempFolder::~TempFolder()
{
    std::error_code ec;
    std::filesystem::remove_all(m_path, ec);
}
