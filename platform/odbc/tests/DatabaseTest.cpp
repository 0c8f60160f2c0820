#include "platform/odbc/Database.h"
#include "platform/odbc/DBException.h"
#include "platform/odbc/OdbcStatement.h"
#include "platform/odbc/tests/TableSet.h"
#include "platform/testing/Deadline.h"
#include "platform/testing/TempFolder.h"
#include "platform/testing/TestArchive.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <future>
#include <map>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <set>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

// Passes the traffic between callers and a server until told to hold it: from then on what a caller sends is
// taken and never reaches the server, and every connection stays open, as in front of a server that has
// frozen while the network still answers for it. It runs in a child process, so that the connection's
// socket is the only one the driver opens in this process.
class HoldingProxy
{
public:
    HoldingProxy(const std::string& host, const std::string& port) : m_host(host), m_port(port)
    {
        const int listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address);
        listen(listener, 8);
        socklen_t size = sizeof address;
        getsockname(listener, reinterpret_cast<sockaddr*>(&address), &size);
        m_listenPort = ntohs(address.sin_port);
        int control[2];
        if (pipe2(control, O_CLOEXEC) != 0) return;
        m_child = fork();
        if (m_child == 0) {
            close(control[1]);
            Run(listener, control[0]);
            _exit(0);
        }
        close(control[0]);
        close(listener);
        m_control = control[1];
    }
    ~HoldingProxy()
    {
        // The child ends when the control pipe closes, and every connection through it with it.
        if (m_control >= 0) close(m_control);
        if (m_child > 0) waitpid(m_child, nullptr, 0);
    }

    int Port() const { return m_listenPort; }
    void Hold() { write(m_control, "h", 1); }

private:
    int ConnectUpstream() const
    {
        addrinfo hints{};
        hints.ai_socktype = SOCK_STREAM;
        addrinfo* found = nullptr;
        if (getaddrinfo(m_host.c_str(), m_port.c_str(), &hints, &found) != 0) return -1;
        int fd = socket(found->ai_family, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (connect(fd, found->ai_addr, found->ai_addrlen) != 0) {
            close(fd);
            fd = -1;
        }
        freeaddrinfo(found);
        return fd;
    }

    void Run(int listener, int control) const
    {
        std::map<int, int> peers;
        std::set<int> callers;
        bool hold = false;
        for (;;) {
            std::vector<pollfd> polled = {{control, POLLIN, 0}, {listener, POLLIN, 0}};
            for (const auto& [fd, other] : peers)
                polled.push_back({fd, POLLIN, 0});
            if (poll(polled.data(), polled.size(), -1) <= 0) continue;
            if (polled[0].revents) {
                char command = 0;
                if (read(control, &command, 1) != 1) return;
                hold = true;
            }
            if (polled[1].revents) {
                const int caller = accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
                const int server = ConnectUpstream();
                if (caller >= 0 && server >= 0) {
                    peers[caller] = server;
                    peers[server] = caller;
                    callers.insert(caller);
                }
            }
            for (size_t i = 2; i < polled.size(); ++i) {
                if (!polled[i].revents) continue;
                char data[4096];
                const ssize_t n = recv(polled[i].fd, data, sizeof data, 0);
                if (n <= 0 || (hold && callers.count(polled[i].fd))) continue;
                send(peers[polled[i].fd], data, static_cast<size_t>(n), MSG_NOSIGNAL);
            }
        }
    }

    const std::string m_host, m_port;
    int m_listenPort = 0;
    int m_control = -1;
    pid_t m_child = -1;
};

// The value of `key` in a connection string.
std::string ConnectValue(const std::string& connect, const std::string& key)
{
    const size_t at = connect.find(";" + key + "=");
    if (at == std::string::npos) return {};
    const size_t begin = at + key.size() + 2;
    return connect.substr(begin, connect.find(';', begin) - begin);
}

std::string WithConnectValue(const std::string& connect, const std::string& key, const std::string& value)
{
    const size_t begin = connect.find(";" + key + "=") + key.size() + 2;
    return connect.substr(0, begin) + value +
           connect.substr(std::min(connect.find(';', begin), connect.size()));
}

TEST(DatabaseTest, TheOdbcPrefixIsDroppedAndTheEngineKnown)
{
    TestArchive archive(TestEngine::SQLite);
    FP_REQUIRE_ARCHIVE(archive);
    CDatabase db;
    EXPECT_TRUE(db.OpenEx(archive.Connect()));
    EXPECT_EQ(db.Dialect().Engine(), SqlEngine::SQLite);
    db.Close();
    EXPECT_FALSE(db.IsOpen());
}

// The embedded engine's commits are on disk when they return, whatever level the data source asks for
// (the driver's default is NORMAL, which leaves them to the next checkpoint).
TEST(DatabaseTest, EveryCommitOfTheEmbeddedEngineIsOnDiskWhenItReturns)
{
    TestArchive archive(TestEngine::SQLite);
    FP_REQUIRE_ARCHIVE(archive);
    for (const std::string& connect : {archive.Connect(), archive.Connect() + ";SyncPragma=NORMAL"}) {
        SCOPED_TRACE(connect);
        CDatabase db;
        ASSERT_TRUE(db.OpenEx(connect));
        OdbcStatement level(db.Connection());
        level.Execute("PRAGMA synchronous", {});
        ASSERT_TRUE(level.Fetch());
        EXPECT_EQ(std::get<std::int32_t>(level.Read(1, FieldKind::Long)), 2); // FULL
    }
}

TEST(DatabaseTest, ADataSourceThatCannotBeReachedRaisesWithANegativeCode)
{
    TempFolder folder;
    const std::string unreachable[] = {
        "ODBC;DSN=NoSuchDataSource",
        // NoCreat: a mistyped path must not become an empty archive.
        "ODBC;DRIVER=SQLite3;Database=" + folder.Path() + "missing.sqlite;NoCreat=1",
        "ODBC;DRIVER={PostgreSQL Unicode};Servername=127.0.0.1;Port=1;Database=x;Username=x",
    };
    for (const std::string& connect : unreachable) {
        CDatabase db;
        try {
            db.OpenEx(connect);
            ADD_FAILURE() << "connected: " << connect;
        } catch (const CDBException& e) {
            EXPECT_EQ(e.m_nRetCode, -1) << connect;
            EXPECT_FALSE(e.m_strError.empty()) << connect;
        }
        EXPECT_FALSE(db.IsOpen());
    }
    EXPECT_NE(access((folder.Path() + "missing.sqlite").c_str(), F_OK), 0);
}

// A server that takes the connection and then says nothing must not hold the caller beyond the login
// time-out.
TEST(DatabaseTest, ASilentServerFailsAtTheLoginTimeout)
{
    const int listener = socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(listener, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    ASSERT_EQ(listen(listener, 4), 0);
    socklen_t len = sizeof addr;
    getsockname(listener, reinterpret_cast<sockaddr*>(&addr), &len);

    CDatabase db;
    db.SetLoginTimeout(1);
    EXPECT_THROW(db.OpenEx("ODBC;DRIVER={PostgreSQL Unicode};Servername=127.0.0.1;Port=" +
                           std::to_string(ntohs(addr.sin_port)) + ";Database=x;Username=x"),
                 CDBException);
    close(listener);
}

// The server takes the log-in and then never answers, while the network still carries the connection: the
// statement raises the database error instead of holding its thread.
TEST(DatabaseTest, AStatementThatAFrozenServerNeverAnswersRaises)
{
    TestArchive archive(TestEngine::PostgreSQL);
    FP_REQUIRE_ARCHIVE(archive);
    const std::string direct = archive.Connect();
    HoldingProxy proxy(ConnectValue(direct, "Servername"), ConnectValue(direct, "Port"));
    const std::string connect = WithConnectValue(WithConnectValue(direct, "Servername", "127.0.0.1"), "Port",
                                                 std::to_string(proxy.Port()));

    CDatabase db;
    db.SetQueryTimeout(1);
    ASSERT_TRUE(db.OpenEx(connect));
    TableSet events(connect, "[Eventi]", {{"[ID]", FieldKind::Long}, {"[EVENTO]", FieldKind::Text}}, &db);
    EXPECT_NO_THROW(events.Open());
    events.Close();

    proxy.Hold();
    auto opened = std::async(std::launch::async, [&] {
        try {
            events.Open();
            return std::string("no error");
        } catch (const CDBException&) {
            return std::string("database error");
        }
    });
    if (opened.wait_for(kTestDeadline) != std::future_status::ready) FailWaiting("the held statement");
    EXPECT_EQ(opened.get(), "database error");
    db.Close();
}

// A live server ends a statement that outlasts the time-out itself: the driver passes the time-out on.
TEST(DatabaseTest, TheServerEndsAStatementAtTheQueryTimeout)
{
    TestArchive archive(TestEngine::PostgreSQL);
    FP_REQUIRE_ARCHIVE(archive);
    CDatabase db;
    db.SetQueryTimeout(1);
    ASSERT_TRUE(db.OpenEx(archive.Connect()));
    OdbcStatement statement(db.Connection());
    try {
        statement.Execute("SELECT pg_sleep(60)", {});
        ADD_FAILURE() << "the statement ran to its end";
    } catch (const CDBException& e) {
        EXPECT_NE(e.m_strStateNativeOrigin.find("57014"), std::string::npos) << e.m_strStateNativeOrigin;
    }
    db.Close();
}

} // namespace
