/*
 * Reads, takes and sets the film counter kept in one profile setting, through the station's own
 * counter and through the counter server running in the same process. The tests seed the setting,
 * call the app, then read the stored text back, so the returned number and what reached the
 * profile are both checked. Both ways share that setting, so takes can switch between them and go
 * on counting. UseServer makes the switch, and FullDisk makes writes fail for the length of a
 * scope.
 */
#include "archive/RemoteCounterClient.h"
#include "archive/tests/CounterStation.h"

#include <csignal>
#include <set>
#include <sys/resource.h>

namespace {

const char kFilm[] = "Film Setting";
const char kNext[] = "Next Film Number";

class NextFilmNumberTest : public CounterStation
{
protected:
    // Raw text, so a missing entry can be told from a stored "0".
    std::optional<std::string> Stored() { return App().Profile().Read(kFilm, kNext); }

    void UseServer(const std::string& name)
    {
        App().m_bUseRemoteServer = TRUE;
        App().m_strServerName = name;
    }
};

// While it lives no file of this process can grow, as on a full disk: a write fails with EFBIG instead of
// raising SIGXFSZ.
class FullDisk
{
public:
    FullDisk() : m_signal(std::signal(SIGXFSZ, SIG_IGN))
    {
        getrlimit(RLIMIT_FSIZE, &m_limit);
        rlimit none = m_limit;
        // The hard limit stays as it was, so the destructor can raise the soft limit again without
        // privileges.
        none.rlim_cur = 0;
        setrlimit(RLIMIT_FSIZE, &none);
    }
    ~FullDisk()
    {
        // The limit goes back before the signal handler; the other way round, a write in between
        // could end the process with SIGXFSZ.
        setrlimit(RLIMIT_FSIZE, &m_limit);
        std::signal(SIGXFSZ, m_signal);
    }
    FullDisk(const FullDisk&) = delete;
    FullDisk& operator=(const FullDisk&) = delete;

private:
    rlimit m_limit{};
    void (*m_signal)(int);
};

} // namespace

// Negative numbers and numbers above 10000 read as 1, while 0 counts as valid. Taking at "10001"
// thus returns 1 and stores "2", but a plain read leaves "10001" in place.
TEST(NextFilmNumberLocalTest, TheStationsOwnCounterWrapsAboveTenThousand)
{
    struct Case
    {
        const char* stored; // nullptr: missing
        bool take;
        UINT number;
        const char* after;
    };
    const Case cases[] = {
        {nullptr, false, 1, "1"},                                      // the default is written back
        {nullptr, true, 1, "2"},         {"10001", false, 1, "10001"}, // stays unless taken
        {"-5", false, 1, "-5"},          {"0", false, 0, "0"},         {"0", true, 0, "1"},
        {"10000", true, 10000, "10001"}, {"10001", true, 1, "2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.stored ? c.stored : "missing") + (c.take ? " take" : " get"));
        TestApp test;
        if (c.stored) test.App().WriteProfileString(kFilm, kNext, c.stored);
        BOOL ok = FALSE;
        EXPECT_EQ(test.App().GetNextFilmNumber(c.take, &ok), c.number);
        EXPECT_TRUE(ok);
        EXPECT_EQ(test.App().Profile().Read(kFilm, kNext).value_or("missing"), c.after);
    }
}

TEST_F(NextFilmNumberTest, TakingTenThousandStoresANumberThatReadsAsOne)
{
    App().WriteProfileInt(kFilm, kNext, 10000);
    EXPECT_EQ(App().GetNextFilmNumber(true), 10000u);
    EXPECT_EQ(App().GetNextFilmNumber(false), 1u);
}

TEST_F(NextFilmNumberTest, WithUseRemoteServerTheServingStationsCounterIsUsed)
{
    // This station serves itself: the server's counter starts at 0 and never wraps.
    UseServer(".");
    BOOL ok = FALSE;
    EXPECT_EQ(App().GetNextFilmNumber(false, &ok), 0u);
    EXPECT_TRUE(ok);
    // The local counter would have written its default "1" here; the server's read stores nothing.
    EXPECT_FALSE(Stored().has_value());
    EXPECT_EQ(App().GetNextFilmNumber(true), 0u);
    EXPECT_EQ(App().GetNextFilmNumber(true), 1u);
    EXPECT_EQ(Stored(), "2");

    EXPECT_TRUE(App().SetNextFilmNumber(10005));
    EXPECT_EQ(App().GetNextFilmNumber(true), 10005u);
    EXPECT_EQ(Stored(), "10006");
}

TEST_F(NextFilmNumberTest, AnUnreachableServerGivesZeroAndSaysSo)
{
    // A fallback to the own counter would show, as 33 returned or 34 stored.
    App().WriteProfileInt(kFilm, kNext, 33);
    App().m_counterServer.Stop();
    UseServer(".");
    BOOL ok = TRUE;
    EXPECT_EQ(App().GetNextFilmNumber(true, &ok), 0u);
    // 0 is also a valid number from a server, so callers need ok to notice the failure.
    EXPECT_FALSE(ok);
    EXPECT_FALSE(App().SetNextFilmNumber(1));
    EXPECT_EQ(Stored(), "33");
    UseServer("");
    EXPECT_EQ(App().GetNextFilmNumber(false, &ok), 0u);
    EXPECT_FALSE(ok);
}

TEST_F(NextFilmNumberTest, SettingTheLocalCounterWritesWithoutReading)
{
    App().WriteProfileString(kFilm, kNext, "not a number");
    EXPECT_TRUE(App().SetNextFilmNumber(-3));
    EXPECT_EQ(Stored(), "-3");
}

TEST_F(NextFilmNumberTest, ATakeThatCannotStoreTheCounterFailsAndNoNumberIsHandedOutTwice)
{
    App().WriteProfileInt(kFilm, kNext, 40);
    // A multiset keeps duplicates, so a number handed out twice would show.
    std::multiset<UINT> handedOut;
    // The own counter comes first because UseServer is not undone. It gives 40 and 41, the server
    // 42 and 43; the failed takes use up nothing, which leaves 44 stored.
    for (const char* server : {"", "."}) {
        SCOPED_TRACE(*server ? "through the server" : "own counter");
        if (*server) UseServer(server);
        BOOL ok = FALSE;
        handedOut.insert(App().GetNextFilmNumber(true, &ok));
        EXPECT_TRUE(ok);
        {
            FullDisk full;
            ok = TRUE;
            App().GetNextFilmNumber(true, &ok);
            EXPECT_FALSE(ok);
            EXPECT_FALSE(App().SetNextFilmNumber(90));
        }
        handedOut.insert(App().GetNextFilmNumber(true, &ok));
        EXPECT_TRUE(ok);
    }
    EXPECT_EQ(handedOut, (std::multiset<UINT>{40, 41, 42, 43}));
    EXPECT_EQ(Stored(), "44");
}
