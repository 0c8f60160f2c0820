#pragma once
// An empty archive database for one test, made from resources/schema: an SQLite file in a temporary folder,
// or a database of its own on the test PostgreSQL cluster that tools/test-postgres runs (the ctest fixture
// "postgres").
#include "platform/testing/TempFolder.h"

#include <gtest/gtest.h>

#include <string>

enum class TestEngine
{
    SQLite,
    PostgreSQL
};

class TestArchive
{
public:
    explicit TestArchive(TestEngine engine);
    ~TestArchive();
    TestArchive(const TestArchive&) = delete;
    TestArchive& operator=(const TestArchive&) = delete;

    // Empty when the database is ready; else why it is not.
    const std::string& Unavailable() const { return m_unavailable; }
    // The connection string, as the station's setting holds it ("ODBC;...").
    const std::string& Connect() const { return m_connect; }
    // Runs SQL with the engine's own client (sqlite3, psql) and returns what it prints, one row a line,
    // columns separated by '|'. For fixtures and for looking at what the layer stored.
    std::string Sql(const std::string& sql) const;

private:
    TestEngine m_engine;
    TempFolder m_folder;
    std::string m_unavailable;
    std::string m_connect;
    std::string m_client; // the client command, without its SQL
    std::string m_server; // PostgreSQL: the server connection, without a database
    std::string m_name;   // PostgreSQL: this test's database
};

const char* TestEngineName(TestEngine engine);

// A test on an engine that is not available fails in CI (CI=true) and is skipped elsewhere.
#define FP_REQUIRE_ARCHIVE(archive)                                                                          \
    do {                                                                                                     \
        if (!(archive).Unavailable().empty()) {                                                              \
            if (TestArchiveInCi()) FAIL() << (archive).Unavailable();                                        \
            GTEST_SKIP() << (archive).Unavailable();                                                         \
        }                                                                                                    \
    } while (0)

bool TestArchiveInCi();
