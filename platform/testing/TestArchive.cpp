/*
 * Creates one empty database for each object by running the engine's command-line client through
 * the shell. The constructor leaves either a reason for being unavailable or two ways in: an ODBC
 * connection string and a client command, which Sql reuses for its statements. An SQLite file goes
 * with the temporary folder, while a PostgreSQL database has to be dropped by the destructor.
 */
#include "platform/testing/TestArchive.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <unistd.h>

namespace {

std::string Run(const std::string& command, int* status = nullptr)
{
    std::string out;
    FILE* p = popen(command.c_str(), "r");
    if (!p) return out;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0)
        out.append(buf, n);
    const int rc = pclose(p);
    // This is the raw wait status, not the exit code; the callers compare it with 0 and nothing
    // else.
    if (status) *status = rc;
    return out;
}

std::map<std::string, std::string> ReadEnvFile(const std::string& path)
{
    std::map<std::string, std::string> values;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line))
        if (const size_t eq = line.find('='); eq != std::string::npos)
            values[line.substr(0, eq)] = line.substr(eq + 1);
    return values;
}

std::string Slurp(const std::string& path)
{
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

} // namespace

const char* TestEngineName(TestEngine engine)
{
    return engine == TestEngine::SQLite ? "SQLite" : "PostgreSQL";
}

bool TestArchiveInCi()
{
    const char* ci = std::getenv("CI");
    return ci && std::string(ci) == "true";
}

TestArchive::TestArchive(TestEngine engine) : m_engine(engine)
{
    const std::string schema = std::string(FP_SOURCE_DIR) + "/resources/schema/";
    if (engine == TestEngine::SQLite) {
        const std::string file = m_folder.Path() + "archivio.sqlite";
        // With -bail the client stops at the first failing statement and exits with an error,
        // which is how a broken schema is noticed below.
        m_client = "sqlite3 -bail '" + file + "'";
        int status = 0;
        Run(m_client + " < '" + schema + "sqlite.sql' 2>&1", &status);
        if (status != 0) m_unavailable = "sqlite3 could not create the archive";
        m_connect = "ODBC;DRIVER=SQLite3;Database=" + file + ";Timeout=10000;JournalMode=WAL;NoCreat=1";
        return;
    }
    const std::string state = FP_POSTGRES_STATE;
    auto env = ReadEnvFile(state + "/postgres.env");
    if (env.empty()) {
        const std::string why = Slurp(state + "/unavailable");
        m_unavailable = "no test PostgreSQL server (tools/test-postgres start " + state + ")" +
                        (why.empty() ? "" : ": " + why);
        return;
    }
    static std::atomic<int> counter{0};
    // The process id keeps test programs running side by side apart, the counter the archives
    // within one program: fp_test_4711_0, then fp_test_4711_1.
    m_name = "fp_test_" + std::to_string(getpid()) + "_" + std::to_string(counter++);
    m_server = "host=" + env["FP_PG_HOST"] + " port=" + env["FP_PG_PORT"] + " user=" + env["FP_PG_USER"];
    const std::string psql = "PGPASSWORD=" + env["FP_PG_PASSWORD"] + " psql -X -q -v ON_ERROR_STOP=1 -At ";
    int status = 0;
    // The new database does not exist yet, so the client connects to "postgres" to create it.
    const std::string out = Run(psql + "'" + m_server + " dbname=postgres' -c 'CREATE DATABASE " + m_name +
                                    " TEMPLATE " + env["FP_PG_TEMPLATE"] + "' 2>&1",
                                &status);
    if (status != 0) {
        m_unavailable = "the test database could not be created: " + out;
        // An empty name tells the destructor that there is nothing to drop.
        m_name.clear();
        return;
    }
    m_client = psql + "'" + m_server + " dbname=" + m_name + "'";
    m_connect = "ODBC;DRIVER={PostgreSQL Unicode};Servername=" + env["FP_PG_HOST"] +
                ";Port=" + env["FP_PG_PORT"] + ";Database=" + m_name + ";Username=" + env["FP_PG_USER"] +
                ";Password=" + env["FP_PG_PASSWORD"];
    // From here on this is a whole psql command instead of connection parameters, so it must come
    // after m_client has been built from the old value.
    m_server = psql + "'" + m_server + " dbname=postgres'";
}

TestArchive::~TestArchive()
{
    // FORCE ends connections still open, which would otherwise make the drop fail.
    if (m_engine == TestEngine::PostgreSQL && !m_name.empty())
        Run(m_server + " -c 'DROP DATABASE " + m_name + " WITH (FORCE)' >/dev/null 2>&1");
}

std::string TestArchive::Sql(const std::string& sql) const
{
    const std::string file = m_folder.Path() + "statement.sql";
    // Going through a file spares the SQL any shell quoting. The temporary stream is closed at the
    // end of this statement, so the text is on disk before the client reads it.
    std::ofstream(file) << sql << "\n";
    std::string out = Run(m_client + " < '" + file + "' 2>&1");
    while (!out.empty() && out.back() == '\n')
        out.pop_back();
    return out;
}
