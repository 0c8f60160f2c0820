/*
 * Runs the resource scan on a starter tree the way a program start does, twice over the same
 * folder, and checks what the lists hold and what happened to the files. Start scans, waits for
 * the loaders to finish and stops the gate; Files takes a snapshot of sizes and times before and
 * after. Comparing the snapshots shows that the first start lengthens the pictures and the second
 * writes nothing. A last test covers how folder names are matched.
 */
#include "imaging/ResourceFolders.h"
#include "platform/testing/Deadline.h"
#include "platform/testing/TempFolder.h"
#include "resources/starter/ResourceTree.h"
#include "testing/TestApp.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <sys/stat.h>
#include <thread>

namespace {

// One start's results. The loaders fill these lists through what Refs hands out, so the object
// must outlive them; Start sees to that by waiting.
struct Lists
{
    CResourceList<CPhotoFile> frames, backgrounds, icons;
    CResourceList<CCaptionText> texts;
    CResourceList<CSheetTemplate> layouts;

    ResourceLists Refs() { return {frames, backgrounds, icons, texts, layouts}; }
};

// Size and modification time of every file of the tree.
std::map<std::string, std::pair<off_t, timespec>> Files(const std::string& folder)
{
    std::map<std::string, std::pair<off_t, timespec>> files;
    for (const char* name :
         {resource_tree::kFrameBlue, resource_tree::kFrameGold, resource_tree::kIconSun,
          resource_tree::kIconHeart, resource_tree::kBackgroundBlue, resource_tree::kBackgroundShaded,
          resource_tree::kTextGreeting, resource_tree::kTextDate, resource_tree::kLayoutTwo,
          resource_tree::kLayoutFour}) {
        struct stat st;
        EXPECT_EQ(stat((folder + name).c_str(), &st), 0) << name;
        // The time is kept with its nanoseconds: both starts can fall within one second, where
        // whole seconds would hide a rewrite.
        files[name] = {st.st_size, st.st_mtim};
    }
    return files;
}

// One start of the station as far as the resources go: scan, let every loader run to its end, stop the gate.
void Start(const std::string& folder, Lists& lists)
{
    CThreadGate gate;
    ScanResourceFolders(folder, lists.Refs(), gate);
    // Has to come before Stop, which makes loaders quit at their next item and would leave
    // thumbnails unloaded.
    Await("the loaders to leave the gate", [&] { return gate.GetActiveCount() == 0; });
    gate.Stop();
}

// A failed ASSERT here leaves only this helper; the calling test goes on with its next check.
void ExpectThumbnails(CResourceList<CPhotoFile>& list, size_t count)
{
    ASSERT_EQ(list.m_categories.GetSize(), 1);
    ASSERT_EQ(list.m_categories[0].m_items.size(), count);
    for (CPhotoFile& item : list.m_categories[0].m_items) {
        EXPECT_TRUE(item.m_bLoaded) << item.m_strPath;
        // 128 limits the longer side, so upright and wide pictures are both covered.
        EXPECT_LE(std::max(item.m_image.GetWidth(), item.m_image.GetHeight()), 128) << item.m_strPath;
        EXPECT_GT(item.m_image.GetWidth(), 0) << item.m_strPath;
    }
}

TEST(ResourceFoldersTest, FirstStartAppendsPreviewTrailersAndASecondStartRewritesNoFile)
{
    TestApp test;
    test.App().WriteProfileInt("Program Setting", "Default Aspect Ratio", 1370);
    TempFolder folder;
    ASSERT_TRUE(resource_tree::Write(folder.Path()));
    // Taken before the first start, as the sizes without any preview.
    const auto written = Files(folder.Path());

    Lists first;
    Start(folder.Path(), first);
    const auto afterFirst = Files(folder.Path());
    for (const auto& [name, file] : afterFirst) {
        // Only pictures may grow; caption and layout text files must keep their length.
        const bool picture = std::string(name).find(".jpg") != std::string::npos;
        if (picture)
            EXPECT_GT(file.first, written.at(name).first) << name << " has no preview trailer";
        else
            EXPECT_EQ(file.first, written.at(name).first) << name;
    }
    ExpectThumbnails(first.frames, 2);
    ExpectThumbnails(first.icons, 2);
    ExpectThumbnails(first.backgrounds, 2);
    EXPECT_EQ(first.frames.m_categories[0].m_strName, "Classiche");
    EXPECT_EQ(first.frames.m_categories[0].m_items[0].m_strPath, folder.Path() + resource_tree::kFrameBlue);
    EXPECT_EQ(first.icons.m_categories[0].m_items[0].m_image.GetChannels(), 3);

    ASSERT_EQ(first.texts.m_categories.GetSize(), 2);
    EXPECT_EQ(first.texts.m_categories[0].m_items[0].m_strText, "Tanti auguri!");
    EXPECT_EQ(first.texts.m_categories[0].m_items[0].m_nAlign, 1);
    EXPECT_EQ(first.texts.m_categories[1].m_items[0].m_nAlign, 2);
    ASSERT_EQ(first.layouts.m_categories.GetSize(), 1);
    // The two layout files plus the built-in template, which stands first, so the files' cell
    // counts are found at indices 1 and 2.
    ASSERT_EQ(first.layouts.m_categories[0].m_items.size(), 3u);
    EXPECT_EQ(first.layouts.m_categories[0].m_items[0].m_strPath, CSheetTemplate::kDefaultName);
    EXPECT_EQ(first.layouts.m_categories[0].m_items[1].GetCellCount(), 2);
    EXPECT_EQ(first.layouts.m_categories[0].m_items[2].GetCellCount(), 4);

    // New, empty lists, so that nothing loaded by the first start can satisfy the checks on the
    // second.
    Lists second;
    Start(folder.Path(), second);
    const auto afterSecond = Files(folder.Path());
    for (const auto& [name, file] : afterSecond) {
        EXPECT_EQ(file.first, afterFirst.at(name).first) << name;
        EXPECT_TRUE(file.second.tv_sec == afterFirst.at(name).second.tv_sec &&
                    file.second.tv_nsec == afterFirst.at(name).second.tv_nsec)
            << name << " was written again";
    }
    // The thumbnails must be there again although no file was written this time.
    ExpectThumbnails(second.frames, 2);
    ExpectThumbnails(second.icons, 2);
    ExpectThumbnails(second.backgrounds, 2);
}

TEST(ResourceFoldersTest, FoldersAreFoundWithoutRegardToCase)
{
    TestApp test;
    TempFolder folder;
    ASSERT_EQ(mkdir((folder.Path() + "FRAME").c_str(), 0755), 0);
    EXPECT_EQ(ResourceFolder(folder.Path(), "Frame"), folder.Path() + "FRAME/");
    // No such folder exists in any spelling, so the name comes back as it was asked for, with its
    // slash.
    EXPECT_EQ(ResourceFolder(folder.Path(), "Icon"), folder.Path() + "Icon/");
}

} // namespace
