/*
 * Checks how a resource list is filled from a folder and how its background loader walks it. The
 * scan tests build small folder trees and compare the result as a flat listing. The loader tests
 * replace real pictures with ProbeItem, which logs each load and can block or throw on request, so
 * that the test can change the gate, the run flag or the list at a known moment. The loader runs
 * on its own thread and counts as active in the gate until it ends; the log is read only after
 * that count is back to 0.
 */
#include "imaging/ResourceList.h"
#include "imaging/CaptionText.h"
#include "imaging/PhotoFile.h"
#include "imaging/SheetTemplate.h"
#include "platform/testing/Deadline.h"
#include "platform/testing/TempFolder.h"
#include "testing/TestApp.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <stdexcept>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

void Touch(const std::string& path, const std::string& content = "x")
{
    // The stream is a temporary, closed at the end of the statement, so the content is in the file
    // before a scan looks for it.
    std::ofstream(path, std::ios::binary) << content;
}

void Folder(const std::string& path)
{
    ASSERT_EQ(mkdir(path.c_str(), 0755), 0) << path;
}

// Category names, each followed by its items' paths relative to base.
template <class T> std::vector<std::string> Listing(const CResourceList<T>& list, const std::string& base)
{
    std::vector<std::string> out;
    for (int c = 0; c < list.m_categories.GetSize(); ++c) {
        out.push_back("[" + list.m_categories[c].m_strName + "]");
        // rfind from position 0 is a starts-with test. Paths outside the base, such as the
        // built-in "_default", stay whole.
        for (const T& item : list.m_categories[c].m_items)
            out.push_back(item.m_strPath.rfind(base, 0) == 0 ? item.m_strPath.substr(base.size())
                                                             : item.m_strPath);
    }
    return out;
}

class ResourceScanTest : public ::testing::Test
{
protected:
    TestApp m_test;
    TempFolder m_folder;
};

TEST_F(ResourceScanTest, CategoriesAreSubfoldersWithoutADotAndItemsTheirMatchingFilesSorted)
{
    const std::string base = m_folder.Path();
    Folder(base + "Natale");
    Folder(base + ".nascosta");
    Folder(base + "auguri");
    Folder(base + "Natale/sotto");
    Touch(base + "sciolto.txt");
    Touch(base + ".nascosta/x.txt");
    Touch(base + "Natale/b.TXT");
    Touch(base + "Natale/A.txt");
    Touch(base + "Natale/c.jpg");
    Touch(base + "Natale/sotto/d.txt");
    Touch(base + "auguri/z.txt");

    CResourceList<CCaptionText> list;
    list.Scan(base, "*.txt");
    // Case is ignored in sorting and matching: "auguri" comes before "Natale", which byte order
    // would reverse, and b.TXT matches *.txt. The loose file, the dotted folder, the nested folder
    // and the .jpg are left out.
    EXPECT_EQ(Listing(list, base), (std::vector<std::string>{"[auguri]", "auguri/z.txt", "[Natale]",
                                                             "Natale/A.txt", "Natale/b.TXT"}));
    EXPECT_EQ(list.m_strPattern, "*.txt");
    EXPECT_EQ(list.m_nCurrent, 0);
    EXPECT_EQ(list.m_nThumbSize, 128);
}

TEST_F(ResourceScanTest, SheetTemplatesStartWithTheBuiltInOneOrADefaultCategory)
{
    const std::string empty = m_folder.Path() + "Vuota/";
    Folder(empty);
    CResourceList<CSheetTemplate> none;
    none.Scan(empty, "*.txt");
    // Even a folder without categories offers a template, in a category made for it.
    EXPECT_EQ(Listing(none, empty), (std::vector<std::string>{"[Default]", "_default"}));

    const std::string base = m_folder.Path() + "Layout/";
    Folder(base);
    Folder(base + "Fogli");
    Folder(base + "Passaporto");
    Touch(base + "Fogli/due.txt");
    Touch(base + "Passaporto/sei.txt");
    CResourceList<CSheetTemplate> list;
    list.Scan(base, "*.txt");
    // With real categories the built-in template goes to the front of the first one only.
    EXPECT_EQ(Listing(list, base), (std::vector<std::string>{"[Fogli]", "_default", "Fogli/due.txt",
                                                             "[Passaporto]", "Passaporto/sei.txt"}));
}

TEST_F(ResourceScanTest, MissingFolderLeavesTheListEmpty)
{
    CResourceList<CCaptionText> list;
    list.Scan(m_folder.Path() + "missing/", "*.txt");
    EXPECT_EQ(list.m_categories.GetSize(), 0);
    // Emptying a list that is already empty must be possible too.
    list.m_categories.SetSize(0);
    EXPECT_EQ(list.m_categories.GetSize(), 0);
}

TEST_F(ResourceScanTest, NamedPipesAndDevicesAreNoItemsAndTheLoaderEnds)
{
    // Opening either would block the loader under the list's lock, and with it the interface and the
    // shutdown that waits for the loader.
    const std::string base = m_folder.Path();
    Folder(base + "Cornici");
    Touch(base + "Cornici/a.jpg", "not a picture");
    // The names all fit the pattern, so only the kind of file decides. A link counts as what it
    // leads to: the one to a.jpg stays, the one to the device goes.
    ASSERT_EQ(mkfifo((base + "Cornici/pipe.jpg").c_str(), 0644), 0);
    ASSERT_EQ(symlink("/dev/null", (base + "Cornici/null.jpg").c_str()), 0);
    ASSERT_EQ(symlink("a.jpg", (base + "Cornici/link.jpg").c_str()), 0);

    // Held on the heap: a loader caught in a pipe's open() never lets go of either.
    auto* list = new CResourceList<CPhotoFile>;
    list->Scan(base, "*.*");
    EXPECT_EQ(Listing(*list, base),
              (std::vector<std::string>{"[Cornici]", "Cornici/a.jpg", "Cornici/link.jpg"}));

    auto* gate = new CThreadGate;
    // Keeps anything the loader prints about the unreadable a.jpg out of the test's output.
    testing::internal::CaptureStdout();
    ASSERT_TRUE(list->StartThumbnailLoader(*gate));
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (gate->GetActiveCount() != 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    testing::internal::GetCapturedStdout();
    // On failure this returns before the deletes, so a loader that is still running keeps a valid
    // list and gate.
    ASSERT_EQ(gate->GetActiveCount(), 0) << "the loader did not end";
    gate->Stop();
    EXPECT_FALSE(list->m_bRun);
    delete gate;
    delete list;
}

// An item that records its loads; "block" waits for the test, "throw" fails the way a broken reader might.
struct ProbeItem
{
    struct Log
    {
        // Guards loads, which the loader's thread appends to.
        std::mutex mutex;
        std::vector<std::string> loads;
        // Both events start unset and stay set once signalled, so it does not matter whether the
        // waiting or the signalling side gets there first.
        CEvent blocked{false, true};
        CEvent release{false, true};
    };
    // Shared by all items, because the list holds its own items and the test has no other way to
    // hand them a log.
    static inline Log* log = nullptr;

    void SetMakePreview(BOOL flag) { makePreview = flag; }
    void Load(int size)
    {
        if (m_strPath == "block") {
            // Signalled before the wait: once the test sees it, the loader is known to be inside
            // this item.
            log->blocked.SetEvent();
            if (!log->release.Wait(kTestDeadlineMs)) FailWaiting("the test to release the loader");
        }
        // Thrown before the entry is written, so a failing item leaves no trace in the log.
        if (m_strPath == "throw") throw std::runtime_error("damaged");
        std::lock_guard lock(log->mutex);
        // "a+128" reads as: path a, preview asked for, size 128; a minus would mean that no
        // preview was asked for.
        log->loads.push_back(m_strPath + (makePreview ? "+" : "-") + std::to_string(size));
    }

    // First member, so that ProbeItem{p} sets the path and leaves the preview flag FALSE.
    std::string m_strPath;
    BOOL makePreview = FALSE;
};

class ThumbnailLoaderTest : public ::testing::Test
{
protected:
    void SetUp() override { ProbeItem::log = &m_log; }
    void TearDown() override
    {
        // Waits for the loader to leave, so it must come before the log pointer is cleared and the
        // members are destroyed.
        m_gate.Stop();
        ProbeItem::log = nullptr;
    }

    void Add(std::initializer_list<const char*> paths)
    {
        // Named by the number of categories so far: c0, c1 and so on. The items that follow go
        // into the category just added.
        m_list.AddCategory("c" + std::to_string(m_list.m_categories.GetSize()));
        for (const char* p : paths)
            m_list.AddItem(ProbeItem{p});
    }

    // The loader has left the gate (the count goes back to 0 only then).
    void WaitForLoader()
    {
        Await("the loader to leave the gate", [this] { return m_gate.GetActiveCount() == 0; });
    }

    ProbeItem::Log m_log;
    CThreadGate m_gate;
    CResourceList<ProbeItem> m_list;
};

TEST_F(ThumbnailLoaderTest, EveryItemIsLoadedOnceAtTheThumbnailSizeWithPreviewsMade)
{
    Add({"a", "b"});
    // An empty category in the middle must be passed over and not end the walk.
    Add({});
    Add({"c"});
    ASSERT_TRUE(m_list.StartThumbnailLoader(m_gate));
    WaitForLoader();
    EXPECT_EQ(m_log.loads, (std::vector<std::string>{"a+128", "b+128", "c+128"}));
    EXPECT_FALSE(m_list.m_bRun);
}

TEST_F(ThumbnailLoaderTest, StopsAtTheNextItemWhenTheGateStopsAndLeavesItOnce)
{
    Add({"a", "block", "b"});
    Add({"c"});
    ASSERT_TRUE(m_list.StartThumbnailLoader(m_gate));
    if (!m_log.blocked.Wait(kTestDeadlineMs)) FailWaiting("the loader to reach the blocking item");
    // Stop waits for the loader, which is itself waiting for this test, so calling it here
    // directly would hang.
    std::thread stopper([this] { m_gate.Stop(); });
    // Only release the item once the gate is seen to be stopping; otherwise the loader could go on
    // to "b" first.
    Await("the gate to stop", [this] { return !m_gate.IsRunning(); });
    m_log.release.SetEvent();
    stopper.join(); // Stop returns only once the loader has left
    // The item under way is finished; the stop takes effect before the next one and also skips the
    // remaining category.
    EXPECT_EQ(m_log.loads, (std::vector<std::string>{"a+128", "block+128"}));
    EXPECT_EQ(m_gate.GetActiveCount(), 0);
    EXPECT_FALSE(m_list.m_bRun);
}

TEST_F(ThumbnailLoaderTest, ClearedRunFlagStopsTheLoader)
{
    Add({"block", "a"});
    ASSERT_TRUE(m_list.StartThumbnailLoader(m_gate));
    if (!m_log.blocked.Wait(kTestDeadlineMs)) FailWaiting("the loader to reach the blocking item");
    // Cleared while the loader is held inside "block", so it is sure to be seen before "a".
    m_list.m_bRun = FALSE;
    m_log.release.SetEvent();
    WaitForLoader();
    EXPECT_EQ(m_log.loads, (std::vector<std::string>{"block+128"}));
}

TEST_F(ThumbnailLoaderTest, FailingItemEndsTheLoaderWhichStillLeavesTheGateOnceAndFreesTheLock)
{
    Add({"a", "throw", "b"});
    ASSERT_TRUE(m_list.StartThumbnailLoader(m_gate));
    WaitForLoader();
    // The exception ends the whole walk and not just its item: "b" is never loaded.
    EXPECT_EQ(m_log.loads, (std::vector<std::string>{"a+128"}));
    EXPECT_FALSE(m_list.m_bRun);
    EXPECT_EQ(m_gate.GetActiveCount(), 0);
    // A new thread holds no lock of its own, so its success means that the throw released the
    // loader's.
    std::thread([this] {
        EXPECT_TRUE(m_list.m_cs.TryLock());
        m_list.m_cs.Unlock();
    }).join();
}

// The list is emptied under its lock at shutdown and refilled at a rescan, while the loader may be waiting
// for that lock: it goes on with what the list holds then, never with the items it held before.
TEST_F(ThumbnailLoaderTest, AListRefilledWhileTheLoaderWaitsForItsLockIsLoadedAsItIsThen)
{
    Add({"a", "b"});
    {
        // Held until the list has been refilled, so the loader cannot load "a" before the change.
        CSingleLock lock(m_list.m_cs);
        ASSERT_TRUE(m_list.StartThumbnailLoader(m_gate));
        // The run flag is set before the loader takes the lock, so it can be seen here while the
        // lock is held.
        Await("the loader to start", [this] { return m_list.m_bRun.load(); });
        std::this_thread::sleep_for(std::chrono::milliseconds(20)); // let it reach the lock
        m_list.m_categories.SetSize(0);
        Add({"x"});
    }
    WaitForLoader();
    // Neither "a" nor "b": positions or items remembered from before the wait would show up here.
    EXPECT_EQ(m_log.loads, (std::vector<std::string>{"x+128"}));
}

TEST_F(ThumbnailLoaderTest, StoppedGateStartsNoLoader)
{
    Add({"a"});
    m_gate.Stop();
    // A refused start reports FALSE and must not leave the gate's count raised, or a later wait
    // for 0 would never end.
    EXPECT_FALSE(m_list.StartThumbnailLoader(m_gate));
    EXPECT_TRUE(m_log.loads.empty());
    EXPECT_EQ(m_gate.GetActiveCount(), 0);
}

} // namespace
