#include "platform/odbc/Database.h"
#include "platform/odbc/DBException.h"
#include "platform/testing/TempFolder.h"
#include "platform/testing/TestArchive.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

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

} // namespace
