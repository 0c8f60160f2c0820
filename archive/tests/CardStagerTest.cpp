// The card's pictures staged on several threads ahead of the filing: handed over in list order, never more
// than the window ahead of the filing, and what was staged but never taken is removed.
#include "archive/CardStager.h"
#include "platform/testing/Deadline.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <mutex>
#include <thread>

namespace {

TEST(CardStagerTest, StagesNoFurtherThanItsWindowAndDiscardsWhatWasNotTaken)
{
    const std::vector<std::string> pictures{"a", "b", "c", "d", "e"};
    std::mutex mutex;
    std::vector<std::string> staged;
    std::vector<std::string> discarded;
    {
        CardStager stager(
            pictures,
            [&](const std::string& picture) {
                std::lock_guard lock(mutex);
                staged.push_back(picture);
                return picture == "c" ? std::string() : "." + picture; // c could not be stored
            },
            [&](const std::string& file) {
                std::lock_guard lock(mutex);
                discarded.push_back(file);
            },
            3, 2);
        EXPECT_EQ(stager.Take(0), ".a");
        EXPECT_EQ(stager.Take(1), ".b");
        // With b asked for, the window reaches d, never e.
        AwaitWith(
            "d staged", [&] { return stager.Ready(3); },
            [] { std::this_thread::sleep_for(std::chrono::milliseconds(1)); });
        // The filing ends here, as when it raises.
    }
    std::sort(staged.begin(), staged.end());
    EXPECT_EQ(staged, (std::vector<std::string>{"a", "b", "c", "d"}));
    EXPECT_EQ(discarded, std::vector<std::string>{".d"});
}

} // namespace
