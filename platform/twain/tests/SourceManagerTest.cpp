/*
 * Checks the source manager's rules on call order, its default source and the chooser dialog,
 * using made-up sources. The fixture's lister offers entries whose factories note the opened name
 * in `opened`, and the sources they make count the triplets they receive in the shared `calls`. A
 * test can therefore tell a source that was merely listed from one that was opened, and a refused
 * call from one that was passed on.
 */
#include "platform/twain/SourceManager.h"
#include "platform/twain/SourceChooser.h"

#include <QApplication>
#include <QDialog>
#include <QListWidget>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstring>

namespace {

// A source that takes every triplet and counts them.
struct CountingSource : TwainSource
{
    // Refers to the fixture's counter, so the count can still be read after the manager has closed
    // the source; the fixture must outlive the source.
    explicit CountingSource(int& calls) : calls(calls) {}
    TW_UINT16 Entry(TW_UINT32, TW_UINT16, TW_UINT16, void*) override
    {
        ++calls;
        return TWRC_SUCCESS;
    }
    int& calls;
};

class SourceManagerTest : public ::testing::Test
{
protected:
    TwainSourceManager::Lister Sources(std::vector<std::string> names)
    {
        // The names are copied because the lister is called after this function has returned;
        // `this` gives the factories access to the fixture's records.
        return [this, names] {
            std::vector<TwainSourceEntry> list;
            for (const std::string& name : names)
                list.push_back({name, "test", [this, name]() -> std::unique_ptr<TwainSource> {
                                    // Runs when the source is opened, not when it is listed, so
                                    // names that are only offered never appear in `opened`.
                                    opened.push_back(name);
                                    return std::make_unique<CountingSource>(calls);
                                }});
            return list;
        };
    }
    TW_UINT16 Dsm(TwainSourceManager& dsm, TW_UINT16 dat, TW_UINT16 msg, void* data)
    {
        // A null destination addresses the manager itself rather than a source.
        return dsm.Entry(&app, nullptr, DG_CONTROL, dat, msg, data);
    }
    TW_UINT16 OpenSource(TwainSourceManager& dsm, const char* name)
    {
        // Clears the id and name of an earlier open; an empty name then asks for the default
        // source.
        std::memset(&source, 0, sizeof source);
        std::strcpy(source.ProductName, name);
        return Dsm(dsm, DAT_IDENTITY, MSG_OPENDS, &source);
    }

    TW_IDENTITY app = {};
    TW_IDENTITY source = {};
    TW_HWND parent = nullptr;
    std::vector<std::string> opened;
    int calls = 0;
};

TEST_F(SourceManagerTest, RefusesStepsOutOfOrder)
{
    TwainSourceManager dsm(Sources({"A", "B"}));
    // Nothing before the manager is open.
    EXPECT_EQ(OpenSource(dsm, ""), TWRC_FAILURE);
    ASSERT_EQ(Dsm(dsm, DAT_PARENT, MSG_OPENDSM, &parent), TWRC_SUCCESS);
    EXPECT_EQ(Dsm(dsm, DAT_PARENT, MSG_OPENDSM, &parent), TWRC_FAILURE);
    // A source that is not open gets nothing.
    TW_IDENTITY stranger = {};
    // No source is open yet, so this id cannot belong to one.
    stranger.Id = 99;
    EXPECT_EQ(dsm.Entry(&app, &stranger, DG_CONTROL, DAT_USERINTERFACE, MSG_ENABLEDS, nullptr), TWRC_FAILURE);
    // An unknown name must leave the manager ready for the valid open that follows.
    EXPECT_EQ(OpenSource(dsm, "missing"), TWRC_FAILURE);
    ASSERT_EQ(OpenSource(dsm, "B"), TWRC_SUCCESS);
    // The unary plus hands the macro a value instead of a reference to the struct's field.
    EXPECT_NE(+source.Id, 0u);
    // One source at a time, and it is closed before the manager.
    TW_IDENTITY second = {};
    EXPECT_EQ(Dsm(dsm, DAT_IDENTITY, MSG_OPENDS, &second), TWRC_FAILURE);
    EXPECT_EQ(Dsm(dsm, DAT_PARENT, MSG_CLOSEDSM, &parent), TWRC_FAILURE);
    EXPECT_EQ(dsm.Entry(&app, &source, DG_CONTROL, DAT_USERINTERFACE, MSG_ENABLEDS, nullptr), TWRC_SUCCESS);
    EXPECT_EQ(Dsm(dsm, DAT_IDENTITY, MSG_CLOSEDS, &source), TWRC_SUCCESS);
    EXPECT_EQ(Dsm(dsm, DAT_PARENT, MSG_CLOSEDSM, &parent), TWRC_SUCCESS);
    // A was listed but never made, and the failed opens left no trace.
    EXPECT_EQ(opened, (std::vector<std::string>{"B"}));
    EXPECT_EQ(calls, 2); // the enable and the close
}

TEST_F(SourceManagerTest, TheOperatorsChoiceBecomesTheDefaultThatAnOpenWithoutNameTakes)
{
    // Keeps the row that was preselected at each question, to show that the default moves with the
    // choice.
    std::vector<int> offered;
    int answer = 1;
    TwainSourceManager dsm(Sources({"A", "B", "C"}),
                           [&](const std::vector<std::string>& names, int current, TW_HWND) {
                               offered.push_back(current);
                               EXPECT_EQ(names.size(), 3u);
                               return answer;
                           });
    ASSERT_EQ(Dsm(dsm, DAT_PARENT, MSG_OPENDSM, &parent), TWRC_SUCCESS);
    TW_IDENTITY chosen = {};
    ASSERT_EQ(Dsm(dsm, DAT_IDENTITY, MSG_USERSELECT, &chosen), TWRC_SUCCESS);
    EXPECT_STREQ(chosen.ProductName, "B");
    // From here the chooser reports a cancel, which must leave B as the default.
    answer = -1;
    EXPECT_EQ(Dsm(dsm, DAT_IDENTITY, MSG_USERSELECT, &chosen), TWRC_CANCEL);
    // The first question starts at row 0, A; answer 1 picks B, so the second starts at row 1.
    EXPECT_EQ(offered, (std::vector<int>{0, 1}));
    ASSERT_EQ(OpenSource(dsm, ""), TWRC_SUCCESS);
    EXPECT_STREQ(source.ProductName, "B");
    EXPECT_EQ(dsm.DefaultSource(), "B");
}

TEST_F(SourceManagerTest, WithoutSourcesThereIsNothingToChooseOrOpen)
{
    // An empty list does not stop the manager from opening; only the requests that need a source
    // fail.
    TwainSourceManager dsm(Sources({}));
    ASSERT_EQ(Dsm(dsm, DAT_PARENT, MSG_OPENDSM, &parent), TWRC_SUCCESS);
    TW_IDENTITY identity = {};
    EXPECT_EQ(Dsm(dsm, DAT_IDENTITY, MSG_GETDEFAULT, &identity), TWRC_FAILURE);
    EXPECT_EQ(Dsm(dsm, DAT_IDENTITY, MSG_USERSELECT, &identity), TWRC_FAILURE);
    EXPECT_EQ(OpenSource(dsm, ""), TWRC_FAILURE);
}

TEST(SourceChooserTest, ListsTheSourcesAndGivesTheOneChosenOrNoneOnCancel)
{
    for (const bool accept : {true, false}) {
        // Must be queued before the call below, which blocks in its modal loop; the timer fires
        // inside that loop, where the dialog is the active modal widget.
        QTimer::singleShot(0, [accept] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            EXPECT_EQ(dialog->objectName(), kTwainChooserName);
            auto* list = dialog->findChild<QListWidget*>();
            ASSERT_NE(list, nullptr);
            EXPECT_EQ(list->count(), 2);
            EXPECT_EQ(list->currentRow(), 1);
            // Moving off the preselected row 1 shows that accepting returns the current row, 0,
            // while cancelling gives -1 despite the move.
            list->setCurrentRow(0);
            if (accept)
                dialog->accept();
            else
                dialog->reject();
        });
        EXPECT_EQ(ChooseTwainSource({"sane:one", "sane:two"}, 1, nullptr), accept ? 0 : -1);
    }
}

} // namespace
