/*
 * Checks which key files PipeKey::Load accepts, by writing each content and mode to a temporary
 * file and comparing the key's size and the problem text. A file that is missing is told apart
 * from one that is unusable: only the latter reports a problem.
 */
#include "platform/pipe/PipeKey.h"
#include "platform/testing/TempFolder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sys/stat.h>

TEST(PipeKeyTest, AKeyIsReadOnlyFromAPrivateFileOfEnoughHexDigits)
{
    TempFolder folder;
    const std::string key32 = "00112233445566778899aabbccddeeff";
    struct Case
    {
        const char* name;
        std::string content;
        unsigned mode;
        size_t bytes; // 0: no key
        bool problem;
    };
    const Case cases[] = {
        {"a key with a line end", key32 + "\n", 0600, 16, false},
        {"upper case and blanks", "  " + key32 + "AABBCCDD\r\n", 0400, 20, false},
        {"readable by others", key32, 0644, 0, true},
        {"readable by the group", key32, 0640, 0, true},
        {"too short", "00112233445566778899aabbccddee", 0600, 0, true},
        {"not hexadecimal", "00112233445566778899aabbccddeeffzz", 0600, 0, true},
        {"an odd count of digits", key32 + "0", 0600, 0, true},
        {"empty", "", 0600, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = folder.Path() + "station.key";
        // The file of the case before may have mode 0400, and a user other than root could not
        // open it for writing again.
        std::remove(path.c_str());
        std::ofstream(path) << c.content;
        ASSERT_EQ(chmod(path.c_str(), c.mode), 0);
        std::string problem;
        const auto key = PipeKey::Load(path, &problem);
        // Two digits make a byte: the second case has 32 + 8 = 40 digits, so 20 bytes.
        EXPECT_EQ(key ? key->Bytes().size() : 0, c.bytes);
        if (key) {
            EXPECT_EQ(key->Bytes()[1], 0x11);
        }
        EXPECT_EQ(!problem.empty(), c.problem) << problem;
        // The key itself is never part of a message.
        EXPECT_EQ(problem.find("0011"), std::string::npos);
    }
}

TEST(PipeKeyTest, AMissingFileIsAStationWithoutAKeyAndNoProblem)
{
    TempFolder folder;
    // Starts with text in it, so the test also shows that Load clears an old message.
    std::string problem = "old";
    EXPECT_FALSE(PipeKey::Load(folder.Path() + "none.key", &problem).has_value());
    EXPECT_TRUE(problem.empty());
}
