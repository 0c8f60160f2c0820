/*
 * Checks CEvent with competing threads and with repeated waits, and CCriticalSection from inside
 * and outside the owning thread.
 */
#include "platform/win/Sync.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

TEST(EventTest, AutoResetReleasesOneWaiterPerSet)
{
    CEvent ev(false, false);
    std::atomic<int> woke = 0;
    std::thread t1([&] {
        if (ev.Wait(2000)) ++woke;
    });
    std::thread t2([&] {
        if (ev.Wait(300)) ++woke;
    });
    ev.SetEvent();
    t1.join();
    t2.join();
    // Whichever thread takes the set, the other runs into its time-out. The set may even come
    // before either waits, since the flag keeps it.
    EXPECT_EQ(woke, 1);
    EXPECT_FALSE(ev.IsSet());
}

TEST(EventTest, ManualResetStaysSetUntilReset)
{
    CEvent ev(true, true);
    EXPECT_TRUE(ev.Wait(0));
    EXPECT_TRUE(ev.Wait(0));
    ev.ResetEvent();
    EXPECT_FALSE(ev.Wait(10));
}

TEST(CriticalSectionTest, OwnerMayEnterAgain)
{
    CCriticalSection cs;
    CSingleLock outer(cs);
    CSingleLock inner(cs);
    std::atomic<bool> other = false;
    // The attempt needs a second thread, because the owner itself would get in.
    std::thread t([&] {
        other = cs.TryLock();
        if (other) cs.Unlock();
    });
    t.join();
    EXPECT_FALSE(other);
}
