/*
 * Writes small caption files into a temporary folder, loads them through CCaptionText and compares
 * the text and alignment left in the object.
 */
#include "imaging/CaptionText.h"
#include "platform/testing/TempFolder.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

TEST(CaptionTextTest, AlignmentLinesAndTextLines)
{
    struct Case
    {
        const char* content;
        const char* text;
        // 0 is left, 1 centre and 2 right; text without a valid ALIGN line expects 0.
        int align;
    } const cases[] = {
        {"Auguri\r\nalign=center\r\nSposi\r\n", "Auguri\r\nSposi", 1},
        {"ALIGN=BOGUS", "ALIGN=BOGUS", 0},
        {"ALIGN=RIGHT\n", "", 2},
        {"", "", 0},
        {"a\nALIGN=LEFT\nAlign=Right\nb", "a\r\nb", 2}, // the last one wins
        {"Titolo ALIGN=CENTER\nx", "x", 1},             // the key may stand anywhere in the line
        {"ALIGN=center \nx", "ALIGN=center \r\nx", 0},  // the value must be exact
        {"Caff\xE8 %d/%m", "Caff\xC3\xA8 %d/%m", 0},    // Windows-1252 from an older station
        {"\n\nx\n", "\r\n\r\nx", 0},
    };
    TempFolder folder;
    for (const Case& c : cases) {
        const std::string path = folder.Path() + "c.txt";
        // Binary mode keeps "\r\n" and a lone "\n" as given, and the temporary stream closes at
        // the end of the statement, so the file is complete before Load.
        std::ofstream(path, std::ios::binary) << c.content;
        CCaptionText caption(path);
        caption.Load(128);
        EXPECT_EQ(caption.m_strText, c.text) << c.content;
        EXPECT_EQ(caption.m_nAlign, c.align) << c.content;
    }
}

TEST(CaptionTextTest, UnreadableFileChangesNothing)
{
    TempFolder folder;
    CCaptionText caption(folder.Path() + "missing.txt");
    caption.Load();
    EXPECT_EQ(caption.m_strText, "");
    EXPECT_EQ(caption.m_nAlign, 0);
}

} // namespace
