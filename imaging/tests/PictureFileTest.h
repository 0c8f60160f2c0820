#pragma once
// The fixture of the reader tests: a folder for a hand-made picture file, and a load that keeps the
// reader's warnings from standard output.
#include "imaging/Image.h"
#include "platform/testing/TempFolder.h"
#include "platform/win/Files.h"

#include <gtest/gtest.h>

#include <string>

class PictureFileTest : public ::testing::Test
{
protected:
    using Reader = BOOL (*)(CImage& image, const std::string& path, int alphaMode, int step);

    PictureFileTest(const char* fileName, Reader reader) : m_fileName(fileName), m_reader(reader) {}

    // The bytes as the test's file; its path.
    std::string Write(const std::string& bytes)
    {
        const std::string path = m_folder.Path() + m_fileName;
        EXPECT_TRUE(fp::WriteFileAtomic(path, bytes));
        return path;
    }

    // Reads the file with the warnings kept in m_out.
    BOOL LoadFile(CImage& image, const std::string& path, int alphaMode = 0, int step = 1)
    {
        testing::internal::CaptureStdout();
        const BOOL read = m_reader(image, path, alphaMode, step);
        m_out = testing::internal::GetCapturedStdout();
        return read;
    }

    TempFolder m_folder;
    std::string m_out;

private:
    std::string m_fileName;
    Reader m_reader;
};
