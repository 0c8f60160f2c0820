#include "platform/odbc/AdvisoryLock.h"
#include "platform/odbc/Database.h"
#include "platform/testing/TestArchive.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace {

TEST(AdvisoryLockTest, AKeyHeldByOneConnectionIsRefusedToAnotherUntilReleasedOrClosed)
{
    TestArchive archive(TestEngine::PostgreSQL);
    FP_REQUIRE_ARCHIVE(archive);
    CDatabase first, second;
    first.OpenEx(archive.Connect());
    second.OpenEx(archive.Connect());
    EXPECT_TRUE(TryAdvisoryLock(first.Connection(), 7, 41));
    EXPECT_FALSE(TryAdvisoryLock(second.Connection(), 7, 41));
    // The two numbers together are the key.
    EXPECT_TRUE(TryAdvisoryLock(second.Connection(), 7, 42));
    EXPECT_TRUE(TryAdvisoryLock(second.Connection(), 8, 41));
    ReleaseAdvisoryLock(first.Connection(), 7, 41);
    EXPECT_TRUE(TryAdvisoryLock(second.Connection(), 7, 41));
    EXPECT_FALSE(TryAdvisoryLock(first.Connection(), 7, 42));
    // The server lets a closed connection's locks go once its session has ended, a moment after the close.
    second.Close();
    bool taken = false;
    for (int attempt = 0; attempt < 100 && !taken; ++attempt) {
        taken = TryAdvisoryLock(first.Connection(), 7, 42);
        if (!taken) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    EXPECT_TRUE(taken);
}

} // namespace
