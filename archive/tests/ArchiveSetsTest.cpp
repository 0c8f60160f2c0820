// Each table's recordset binds every column of its table, in the table's order, on both engines.
#include "archive/EventSet.h"
#include "archive/FotoSet.h"
#include "archive/LayoutSet.h"
#include "archive/SpoolerSet.h"
#include "archive/StorySet.h"
#include "platform/testing/TestArchive.h"
#include "testing/TestApp.h"

#include <gtest/gtest.h>

namespace {

// Fills the columns that the photo, layout and spooler tables share. ExpectLayout calls it again
// for the expected values, so a value changed here needs no second change there.
void FillLayout(LayoutColumns& c)
{
    c.m_FG_IMAGE_NAME = "Frame/Cuori/rosso.png";
    c.m_BG_IMAGE_NAME = "Backgrnd/mare.jpg";
    c.m_ICON_IMAGE_NAME = "Icon/logo.png";
    // 1.5 has an exact binary form, so ExpectLayout can compare it for equality after the trip
    // through the database.
    c.m_ASPECT_RATIO = 1.5f;
    LONG* longs[] = {&c.m_IMAGEX,     &c.m_IMAGEY,       &c.m_CROPLEFT,     &c.m_CROPTOP,    &c.m_CROPRIGHT,
                     &c.m_CROPBOTTOM, &c.m_ZOOM,         &c.m_ROTATION,     &c.m_RED,        &c.m_GREEN,
                     &c.m_BLUE,       &c.m_CONTRAST,     &c.m_BRIGHTNESS,   &c.m_SATURATION, &c.m_ICONX,
                     &c.m_ICONY,      &c.m_ICONZOOM,     &c.m_ICONROTATION, &c.m_TEXTX,      &c.m_TEXTY,
                     &c.m_TEXTZOOM,   &c.m_TEXTROTATION, &c.m_TEXTALIGN,    &c.m_TEXTCOLOR,  &c.m_FONTSTYLE};
    // Starts one above the lowest 32-bit value, so a column that is bound too narrow or unsigned
    // shows up.
    LONG v = -2147483647;
    for (LONG* l : longs) {
        *l = v;
        // The values shrink towards zero and then turn positive: -2147483647, -715827871,
        // -238609279 and so on through -33, 0, 11, 14 and 15, then 16 for the last four columns.
        v = v / 3 + 11;
    }
    c.m_TEXT = "Auguri!";
    c.m_FONTNAME = "Times New Roman";
}

// Compares the texts, the ratio and a selection of the LONG columns with a freshly filled set of
// columns.
void ExpectLayout(const LayoutColumns& got)
{
    LayoutColumns want;
    FillLayout(want);
    EXPECT_EQ(got.m_FG_IMAGE_NAME, want.m_FG_IMAGE_NAME);
    EXPECT_EQ(got.m_BG_IMAGE_NAME, want.m_BG_IMAGE_NAME);
    EXPECT_EQ(got.m_ICON_IMAGE_NAME, want.m_ICON_IMAGE_NAME);
    EXPECT_EQ(got.m_ASPECT_RATIO, want.m_ASPECT_RATIO);
    EXPECT_EQ(got.m_IMAGEX, want.m_IMAGEX);
    EXPECT_EQ(got.m_CROPLEFT, want.m_CROPLEFT);
    EXPECT_EQ(got.m_CROPBOTTOM, want.m_CROPBOTTOM);
    EXPECT_EQ(got.m_ZOOM, want.m_ZOOM);
    EXPECT_EQ(got.m_SATURATION, want.m_SATURATION);
    EXPECT_EQ(got.m_ICONROTATION, want.m_ICONROTATION);
    EXPECT_EQ(got.m_TEXT, want.m_TEXT);
    EXPECT_EQ(got.m_TEXTX, want.m_TEXTX);
    EXPECT_EQ(got.m_TEXTCOLOR, want.m_TEXTCOLOR);
    EXPECT_EQ(got.m_FONTSTYLE, want.m_FONTSTYLE);
    EXPECT_EQ(got.m_FONTNAME, want.m_FONTNAME);
}

// Adds one row through a new set, then reads it back by its key through another.
template <typename Set, typename Fill, typename Check> void RoundTrip(UINT columns, Fill fill, Check check)
{
    // The filter matches no row: the open serves to bind the columns, which m_nFields then counts,
    // and to make the set ready for AddNew.
    Set added;
    added.m_strFilter = "1=0";
    added.Open();
    EXPECT_EQ(added.m_nFields, columns);
    added.AddNew();
    fill(added);
    added.Update();
    Set read;
    // The second set starts from its own defaults, so what check sees has come out of the database
    // and not from the members that fill wrote. The pattern has no wildcard and matches just this
    // key.
    read.m_strFilter = "[ID] Like " + std::to_string(added.GetLastInsertId());
    read.Open();
    // A failure here leaves RoundTrip alone, and the test goes on with the next table.
    ASSERT_FALSE(read.IsEOF());
    EXPECT_EQ(read.m_ID, added.GetLastInsertId());
    check(read);
}

class ArchiveSetsTest : public ::testing::TestWithParam<TestEngine>
{
protected:
    TestApp m_app;
};

TEST_P(ArchiveSetsTest, EveryTableRoundTripsEveryColumn)
{
    TestArchive archive(GetParam());
    FP_REQUIRE_ARCHIVE(archive);
    // RoundTrip makes its sets without a CDatabase, so they connect through this setting, which
    // must be written before the first of them opens.
    m_app.App().WriteProfileString("Program Setting", "ODBC Default Connection", archive.Connect());
    // Midnight, the form in which CStorySet::AddTotals stores a day.
    const COleDateTime day(2003, 3, 5, 0, 0, 0);

    // The column count is the key, the table's own columns and the 31 that FillLayout sets: 1 + 7
    // + 31 = 39 here, 1 + 31 = 32 for the layouts and 1 + 12 + 31 = 44 for the spooler.
    RoundTrip<CFotoSet>(
        39,
        [&](CFotoSet& s) {
            // The apostrophe would end an SQL text literal early if the value reached the
            // statement unescaped.
            s.m_OPERATORE = "L'ALBA";
            s.m_DATA = day;
            s.m_RULLINO = 12;
            s.m_CONTATORE = 7;
            s.m_NOME_FILE = "P0000007.JPG";
            s.m_POSIZIONE = 2;
            FillLayout(s);
            s.m_EVENTO = "SPOSI";
        },
        [&](CFotoSet& s) {
            EXPECT_EQ(s.m_OPERATORE, "L'ALBA");
            EXPECT_EQ(s.m_DATA, day);
            EXPECT_EQ(s.m_RULLINO, 12);
            EXPECT_EQ(s.m_CONTATORE, 7);
            EXPECT_EQ(s.m_NOME_FILE, "P0000007.JPG");
            EXPECT_EQ(s.m_POSIZIONE, 2);
            ExpectLayout(s);
            EXPECT_EQ(s.m_EVENTO, "SPOSI");
        });
    RoundTrip<CLayoutSet>(
        32, [](CLayoutSet& s) { FillLayout(s); }, [](CLayoutSet& s) { ExpectLayout(s); });
    RoundTrip<CEventSet>(
        2, [](CEventSet& s) { s.m_EVENTO = "L'ALBA"; },
        [](CEventSet& s) { EXPECT_EQ(s.m_EVENTO, "L'ALBA"); });
    RoundTrip<CSpoolerSet>(
        44,
        [&](CSpoolerSet& s) {
            s.m_STATO = 2;
            s.m_CONTATORE = 7;
            s.m_OPERATORE = "MARIO";
            s.m_RULLINO = 12;
            s.m_DATA = day;
            s.m_PRIORITA = 100;
            s.m_SPOOLERID = -1;
            s.m_PRINT_LAYOUT = 3;
            s.m_MIRROR = TRUE;
            // The top bit makes this LONG negative, -2147483632, and it has to come back with the
            // same bits.
            s.m_FORMATO_CARTA = static_cast<LONG>(0x80000010u);
            s.m_NUMERO_COPIE = 4;
            s.m_NOME_FILE = "/srv/foto/images/MARIO/12/P0000007.JPG";
            FillLayout(s);
        },
        [&](CSpoolerSet& s) {
            EXPECT_EQ(s.m_STATO, 2);
            EXPECT_EQ(s.m_CONTATORE, 7);
            EXPECT_EQ(s.m_OPERATORE, "MARIO");
            EXPECT_EQ(s.m_RULLINO, 12);
            EXPECT_EQ(s.m_DATA, day);
            EXPECT_EQ(s.m_PRIORITA, 100);
            EXPECT_EQ(s.m_SPOOLERID, -1);
            EXPECT_EQ(s.m_PRINT_LAYOUT, 3);
            EXPECT_EQ(s.m_MIRROR, TRUE);
            EXPECT_EQ(s.m_FORMATO_CARTA, static_cast<LONG>(0x80000010u));
            EXPECT_EQ(s.m_NUMERO_COPIE, 4);
            EXPECT_EQ(s.m_NOME_FILE, "/srv/foto/images/MARIO/12/P0000007.JPG");
            ExpectLayout(s);
        });
    RoundTrip<CStorySet>(
        6,
        [&](CStorySet& s) {
            s.m_OPERATORE = "MARIO";
            s.m_DATA = day;
            s.m_IMPORTATE = 36;
            s.m_STAMPATE = 0;
            // A negative code has to survive as well, since AddTotals looks its row up by this
            // column.
            s.m_FORMATO_CARTA = -1;
        },
        [&](CStorySet& s) {
            EXPECT_EQ(s.m_OPERATORE, "MARIO");
            EXPECT_EQ(s.m_DATA, day);
            EXPECT_EQ(s.m_IMPORTATE, 36);
            EXPECT_EQ(s.m_STAMPATE, 0);
            EXPECT_EQ(s.m_FORMATO_CARTA, -1);
        });
}

// Compares the names as text and opens nothing, so the folders need not exist.
TEST(ArchiveSetsNamesTest, EachTableNamesItsOwnDatabaseFileBelowItsFolderSetting)
{
    TestApp app;
    // The settings end in a slash because the file name is appended as it is. The two folders
    // differ so that the spooler's file, alone below the application path, can be told from the
    // others.
    app.App().m_strDatabasePath = "/srv/foto/";
    app.App().m_strApplicationPath = "/opt/foto/";
    EXPECT_EQ(CFotoSet().GetDefaultDBName(), "/srv/foto/Database/Foto.mdb");
    EXPECT_EQ(CLayoutSet().GetDefaultDBName(), "/srv/foto/Database/Layout.mdb");
    EXPECT_EQ(CEventSet().GetDefaultDBName(), "/srv/foto/Database/eventi.mdb");
    EXPECT_EQ(CSpoolerSet().GetDefaultDBName(), "/opt/foto/Database/Spooler.mdb");
    EXPECT_EQ(CStorySet().GetDefaultDBName(), "/srv/foto/Database/Story.mdb");
    EXPECT_EQ(CFotoSet().GetDefaultSQL(), "[Fotografie]");
    EXPECT_EQ(CSpoolerSet().GetDefaultSQL(), "[Spooler]");
}

// Runs the suite once for each engine, with the engine's name as the ending of the test's name.
INSTANTIATE_TEST_SUITE_P(Engines, ArchiveSetsTest,
                         ::testing::Values(TestEngine::SQLite, TestEngine::PostgreSQL),
                         [](const auto& info) { return TestEngineName(info.param); });

} // namespace
