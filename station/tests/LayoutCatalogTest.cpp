/*
 * Runs stored layouts and the catalogue that groups them against a test archive, on SQLite and
 * again on PostgreSQL. The tests write through the layout or the catalogue and then read the table
 * back in SQL, so memory and rows are checked apart. The identifier ties the two together: -1
 * marks a layout without a row, another value is the key of its row. Message boxes gathered by the
 * archive show whether a database error reached the operator.
 */
#include "station/LayoutCatalog.h"
#include "testing/EventArchive.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class LayoutCatalogTest : public ::testing::TestWithParam<TestEngine>
{
protected:
    std::string Sql(const std::string& sql) const { return m_archive.Archive().Sql(sql); }
    std::string Rows() const { return Sql("SELECT id, text FROM layout ORDER BY id"); }
    // The default ratio of 1.5 puts the layout in the landscape group. The identifier is left
    // alone, so the first Save inserts.
    static CStoredLayout Layout(const std::string& text, float ratio = 1.5f)
    {
        CStoredLayout layout;
        layout.m_strText = text;
        layout.m_fAspectRatio = ratio;
        return layout;
    }

    EventArchive m_archive{GetParam()};
};

TEST_P(LayoutCatalogTest, StoringANewLayoutAddsARowAndStoringItAgainEditsThatRow)
{
    FP_REQUIRE_ARCHIVE(m_archive.Archive());
    CStoredLayout layout = Layout("uno");
    layout.Save();
    ASSERT_NE(layout.m_nId, -1);
    const std::string id = std::to_string(layout.m_nId);
    EXPECT_EQ(Rows(), id + "|uno");

    layout.m_strText = "due";
    layout.m_nZoom = 12;
    // The identifier set by the first Save turns this one into an update. The query below has no
    // WHERE, so a second row would show up in its result.
    layout.Save();
    EXPECT_EQ(std::to_string(layout.m_nId), id);
    EXPECT_EQ(Sql("SELECT id, text, zoom FROM layout"), id + "|due|12");
    EXPECT_TRUE(m_archive.m_boxes.empty());
}

TEST_P(LayoutCatalogTest, ANewRowTakesTheKeyItsInsertGaveEvenWhenTheTableReturnsItElsewhere)
{
    FP_REQUIRE_ARCHIVE(m_archive.Archive());
    CStoredLayout a = Layout("a"), b = Layout("b"), c = Layout("c");
    a.Save();
    b.Save();
    c.Save();
    // Another station deletes b and changes a: PostgreSQL then no longer returns its rows in insertion order.
    Sql("DELETE FROM layout WHERE id = " + std::to_string(b.m_nId));
    Sql("UPDATE layout SET zoom = 5 WHERE id = " + std::to_string(a.m_nId));
    // PostgreSQL writes an updated row as a new version, and VACUUM frees the room of dead ones,
    // so the next inserts may land ahead of older rows. A key read from the last row returned
    // would then belong to another layout.
    if (GetParam() == TestEngine::PostgreSQL) Sql("VACUUM layout");

    // b's row is gone: storing b adds a row and b takes its key.
    const LONG oldB = b.m_nId;
    b.Save();
    EXPECT_NE(b.m_nId, oldB);
    CStoredLayout d = Layout("d");
    d.Save();
    EXPECT_EQ(Sql("SELECT text FROM layout WHERE id = " + std::to_string(b.m_nId)), "b");
    EXPECT_EQ(Sql("SELECT text FROM layout WHERE id = " + std::to_string(d.m_nId)), "d");
    // The four rows are a, c, b under its new key, and d.
    EXPECT_EQ(Sql("SELECT count(*) FROM layout"), "4");

    // Deleting a row that is already gone changes nothing and shows nothing.
    CStoredLayout gone = Layout("x");
    gone.m_nId = oldB;
    gone.Delete();
    EXPECT_EQ(Sql("SELECT count(*) FROM layout"), "4");
    EXPECT_TRUE(m_archive.m_boxes.empty());
}

TEST_P(LayoutCatalogTest, LoadGroupsRowsByAspectRatioBehindTheBuiltInLayouts)
{
    FP_REQUIRE_ARCHIVE(m_archive.Archive());
    // A ratio of 1.0 counts as landscape: piano and largo join group 0 in the order they were
    // saved, alto at 0.7 goes to group 1. With the built-in layout first in each group, the counts
    // are 3 and 2.
    for (auto [text, ratio] : {std::pair{"piano", 1.0f}, {"alto", 0.7f}, {"largo", 1.5f}}) {
        CStoredLayout layout = Layout(text, ratio);
        layout.m_strPath = "/non/stored.jpg";
        layout.Save();
    }
    CLayoutCatalog catalog;
    catalog.Load();
    EXPECT_EQ(catalog.m_nCurrentGroup, 0);
    ASSERT_EQ(catalog.GetGroupCount(), 2);
    EXPECT_EQ(catalog.m_groups[0].m_strName, "Orizzontale");
    EXPECT_EQ(catalog.m_groups[1].m_strName, "Verticale");
    ASSERT_EQ(catalog.GetItemCount(0), 3);
    ASSERT_EQ(catalog.GetItemCount(1), 2);
    EXPECT_EQ(catalog.GetItem(0, 1).m_strText, "piano");
    EXPECT_EQ(catalog.GetItem(0, 2).m_strText, "largo");
    EXPECT_EQ(catalog.GetItem(1, 1).m_strText, "alto");
    // The path set before Save does not come back from the archive.
    EXPECT_TRUE(catalog.GetItem(0, 1).m_strPath.empty());

    const CStoredLayout& landscape = catalog.GetItem(0, 0);
    const CStoredLayout& portrait = catalog.GetItem(1, 0);
    const float ratio = GetApp()->GetDefaultAspectRatio();
    EXPECT_EQ(landscape.m_nId, -1);
    EXPECT_FLOAT_EQ(landscape.m_fAspectRatio, ratio);
    EXPECT_EQ(landscape.m_strFontName, "Times New Roman");
    EXPECT_EQ(landscape.m_nZoom, 0);
    EXPECT_FLOAT_EQ(portrait.m_fAspectRatio, 1.0f / ratio);
    EXPECT_EQ(portrait.m_nZoom, -20);
    EXPECT_EQ(portrait.m_nRotation, 157);
}

TEST_P(LayoutCatalogTest, StoreOverItemZeroAppendsAndDeletingLeavesItemZero)
{
    FP_REQUIRE_ARCHIVE(m_archive.Archive());
    CLayoutCatalog catalog;
    catalog.Load();

    // The copy of item 0 carries its identifier of -1, so storing it appends an item instead of
    // replacing the built-in one.
    CStoredLayout copy = catalog.GetItem(0, 0);
    copy.m_strText = "nuovo";
    catalog.StoreLayout(copy);
    ASSERT_EQ(catalog.GetItemCount(0), 2);
    EXPECT_TRUE(catalog.GetItem(0, 0).m_strText.empty());
    EXPECT_EQ(catalog.GetItem(0, 0).m_nId, -1);
    const LONG id = catalog.GetItem(0, 1).m_nId;
    EXPECT_NE(id, -1);

    // A copy of a stored item carries its identifier: storing it replaces that item and its row.
    copy = catalog.GetItem(0, 1);
    copy.m_strText = "cambiato";
    catalog.StoreLayout(copy);
    ASSERT_EQ(catalog.GetItemCount(0), 2);
    EXPECT_EQ(catalog.GetItem(0, 1).m_strText, "cambiato");
    EXPECT_EQ(catalog.GetItem(0, 1).m_nId, id);
    EXPECT_EQ(Rows(), std::to_string(id) + "|cambiato");

    // An identifier that no item holds stores nothing.
    copy.m_nId = id + 100;
    catalog.StoreLayout(copy);
    EXPECT_EQ(catalog.GetItemCount(0), 2);

    // Two items are left, so 2 is the first index past the end.
    for (int index : {-1, 2, 7})
        catalog.DeleteLayout(index);
    EXPECT_EQ(catalog.GetItemCount(0), 2);
    catalog.DeleteLayout(1);
    EXPECT_EQ(catalog.GetItemCount(0), 1);
    EXPECT_EQ(Rows(), "");
    EXPECT_TRUE(m_archive.m_boxes.empty());
}

TEST_P(LayoutCatalogTest, ATableThatCannotBeOpenedLeavesTheBuiltInLayoutsAndAFailedInsertKeepsMinusOne)
{
    FP_REQUIRE_ARCHIVE(m_archive.Archive());
    // Unplugged before Load, so the failed opening shows one box and the failed insert below a
    // second.
    m_archive.Unplug();
    CLayoutCatalog catalog;
    catalog.Load();
    ASSERT_EQ(m_archive.m_boxes.size(), 1u);
    EXPECT_EQ(m_archive.m_boxes[0].rfind("ODBC Error:", 0), 0u) << m_archive.m_boxes[0];
    EXPECT_EQ(catalog.GetItemCount(0), 1);
    EXPECT_EQ(catalog.GetItemCount(1), 1);
    EXPECT_EQ(catalog.m_nCurrentGroup, 0);

    catalog.StoreLayout(Layout("perso"));
    EXPECT_EQ(m_archive.m_boxes.size(), 2u);
    ASSERT_EQ(catalog.GetItemCount(0), 2);
    // The layout stays in the catalogue although its insert failed, and -1 tells that it has no
    // row.
    EXPECT_EQ(catalog.GetItem(0, 1).m_nId, -1);
}

INSTANTIATE_TEST_SUITE_P(Engines, LayoutCatalogTest,
                         ::testing::Values(TestEngine::SQLite, TestEngine::PostgreSQL),
                         [](const auto& info) { return TestEngineName(info.param); });

} // namespace
