// The installation's archive: tools/setup-archive makes the data source Data and its tables, and a second run
// leaves them alone.
#include "archive/EventSet.h"
#include "testing/TestApp.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace {

// A file that cannot be opened gives an empty text, so the searches below fail instead of the
// read.
std::string Slurp(const std::string& path)
{
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(SetupArchiveTest, TheDefaultConnectionReachesTheArchiveThatTheSetupMadeAndARerunKeepsIt)
{
    TestApp app;
    const std::string ini = app.Folder() + "odbc.ini";
    const std::string data = app.Folder() + "data";
    // Set before the script starts, because the child process inherits it and this process's ODBC
    // lookup of Data needs the same file.
    setenv("ODBCINI", ini.c_str(), 1);
    const std::string setup =
        "XDG_DATA_HOME='" + data + "' '" FP_SOURCE_DIR "/tools/setup-archive' >/dev/null";
    ASSERT_EQ(std::system(setup.c_str()), 0);
    const std::string file = data + "/fotopiazza/Database/archivio.sqlite";
    EXPECT_NE(Slurp(ini).find("[Data]\n"), std::string::npos);
    EXPECT_NE(Slurp(ini).find("Database=" + file + "\n"), std::string::npos);

    {
        CEventSet set; // through the setting's default, ODBC;DSN=Data
        // A condition that no row meets: the set opens empty and serves only to add the row.
        set.m_strFilter = "1=0";
        set.Open();
        set.AddNew();
        set.m_EVENTO = "SPOSI";
        set.Update();
    }
    ASSERT_EQ(std::system(setup.c_str()), 0);
    // First and last match at one offset mean that the rerun added no second section.
    EXPECT_EQ(Slurp(ini).find("[Data]"), Slurp(ini).rfind("[Data]"));
    CEventSet set;
    set.Open();
    ASSERT_FALSE(set.IsEOF());
    EXPECT_EQ(set.m_EVENTO, "SPOSI");
}

} // namespace
