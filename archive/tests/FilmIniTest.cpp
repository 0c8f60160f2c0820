// film.ini as cards carry it: read in any order and case, written in one form.
#include "archive/FilmIni.h"
#include "archive/tests/CardImportFixture.h"

#include <filesystem>

namespace {

TEST(FilmIni, ReadsKeysAsThePhotographersCamerasWriteThem)
{
    const struct
    {
        std::vector<std::string> lines;
        const char* op;
        int roll;
        const char* event;
    } cases[] = {
        {{"operator=rossi", "film=12", "event=sposi"}, "ROSSI", 12, "SPOSI"},
        {{"EVENT=SPOSI", "FILM=7", "OPERATOR=BIANCHI"}, "BIANCHI", 7, "SPOSI"}, // any order
        {{"XOPERATOR=ROSSI"}, "=ROSSI", 0, "E"},      // a key in mid-line: the line past the key's length
        {{"OPERATOR=A FILM=3"}, "A FILM=3", 0, "E"},  // two keys: the first counts
        {{"OPERATOR=A", "OPERATOR=B"}, "B", 0, "E"},  // the last wins
        {{"FILM=abc"}, "O", 0, "E"},                  // no digits
        {{"FILM=  42 rullini"}, "O", 42, "E"},        // leading digits
        {{"FILM=99999999999"}, "O", 2147483647, "E"}, // held within an int
        {{"operator=niccolò"}, "NICCOLÒ", 0, "E"},    // upper case beyond ASCII
        {{"nothing here", ""}, "O", 0, "E"},          // a key without a line keeps its value
    };
    for (const auto& c : cases) {
        FilmIni ini{"O", "E", 0};
        ParseFilmIni(c.lines, ini);
        EXPECT_EQ(ini.strOperator, c.op) << c.lines[0];
        EXPECT_EQ(ini.nRoll, c.roll) << c.lines[0];
        EXPECT_EQ(ini.strEvent, c.event) << c.lines[0];
    }
}

TEST(FilmIni, WritesThreeLinesEndingInCrLf)
{
    EXPECT_EQ(FormatFilmIni("ROSSI", 13, ""), "OPERATOR=ROSSI\r\nFILM=13\r\nEVENT=\r\n");
}

class FilmIniFile : public CardImportTest
{
};

TEST_F(FilmIniFile, ReadsWindows1252AndCrLfFromTheCardAndWritesTheNextRoll)
{
    WriteFilmIni("OPERATOR=Niccol\xF2\r\nFILM=4\nEVENT=sposi\r\n");
    std::string op, event;
    int roll = 0;
    ASSERT_TRUE(Scanner().ReadWriteFilmIni("E", op, event, roll, TRUE));
    EXPECT_EQ(op, "NICCOLÒ");
    EXPECT_EQ(event, "SPOSI");
    EXPECT_EQ(roll, 4);

    m_archive.App().WriteProfileInt("Film Setting", "Next Film Number", 20);
    ASSERT_TRUE(Scanner().ReadWriteFilmIni(m_card, op, event, roll, FALSE)); // a folder in place of a drive
    EXPECT_EQ(roll, 20);
    EXPECT_EQ(FilmIniText(), "OPERATOR=NICCOLÒ\r\nFILM=20\r\nEVENT=SPOSI\r\n");
    EXPECT_EQ(m_archive.App().GetProfileInt("Film Setting", "Next Film Number", 0), 21u);
}

TEST_F(FilmIniFile, AMissingFileReadsAsNothingAndAFailedWriteLeavesTheOldOne)
{
    std::string op = "X", event = "Y";
    int roll = 5;
    EXPECT_FALSE(Scanner().ReadWriteFilmIni("E", op, event, roll, TRUE));
    EXPECT_EQ(op + event + std::to_string(roll), "0");
    EXPECT_FALSE(Scanner().ReadWriteFilmIni("Q", op, event, roll, TRUE)); // a letter of no drive

    WriteFilmIni("OPERATOR=ROSSI\r\nFILM=4\r\nEVENT=\r\n");
    m_files.decide = [](const FaultyFileOps::Call& call) {
        return call.what == "fsync" ? FaultyFileOps::Verdict::Fail : FaultyFileOps::Verdict::Run;
    };
    roll = 4;
    EXPECT_FALSE(Scanner().ReadWriteFilmIni("E", op, event, roll, FALSE));
    EXPECT_EQ(roll, 4);
    EXPECT_EQ(FilmIniText(), "OPERATOR=ROSSI\r\nFILM=4\r\nEVENT=\r\n");
    EXPECT_FALSE(std::filesystem::exists(m_card + "film.ini.new"));
    // A card where no file can be made takes no roll number.
    m_files.decide = [](const FaultyFileOps::Call& call) {
        return call.what == "create" ? FaultyFileOps::Verdict::Fail : FaultyFileOps::Verdict::Run;
    };
    const UINT next = m_archive.App().GetProfileInt("Film Setting", "Next Film Number", 1);
    EXPECT_FALSE(Scanner().ReadWriteFilmIni("E", op, event, roll, FALSE));
    EXPECT_EQ(m_archive.App().GetProfileInt("Film Setting", "Next Film Number", 1), next);
}

} // namespace
