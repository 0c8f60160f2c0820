// The search page's load of one roll of one day from an archive of 100,000 photos: CPhotoList::Load through
// the ODBC layer against the same query run straight on the SQLite file, reading every column of every row.
#include "archive/PhotoList.h"
#include "archive/SqlLiterals.h"
#include "platform/testing/TestArchive.h"
#include "testing/TestApp.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>

namespace {

constexpr int kRows = 100000;
// 100 days x 10 rolls x 100 counters: the filter matches 100 photos.
const COleDateTime kDay(2004, 5, 2, 0, 0, 0);
constexpr int kRoll = 7;

struct Archive
{
    Archive()
    {
        std::ofstream(app.Folder() + "odbc.ini").flush();
        setenv("ODBCINI", (app.Folder() + "odbc.ini").c_str(), 1);
        if (!db.Unavailable().empty()) std::abort();
        app.App().WriteProfileString("Program Setting", "ODBC Default Connection", db.Connect());
        app.App().m_strDatabasePath = "/srv/foto/";
        db.Sql(
            "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < " +
            std::to_string(kRows - 1) +
            ") INSERT INTO fotografie (operatore, data, rullino, contatore, nome_file, posizione, "
            "aspect_ratio, "
            "zoom, fontname, evento) SELECT 'ANNA', date('2004-04-01', '+' || (i / 1000) || ' days') || "
            "' 00:00:00', (i / 100) % 10, i % 100 + 1, 'P' || i || '.JPG', 0, 1.5, 100, 'Arial', '' FROM n");
        const std::string connect = db.Connect();
        const size_t at = connect.find("Database=") + 9;
        file = connect.substr(at, connect.find(';', at) - at);
    }

    TestApp app;
    TestArchive db{TestEngine::SQLite};
    std::string file;
};

Archive& TheArchive()
{
    static Archive archive;
    return archive;
}

const std::string kFilter = "[RULLINO] = " + std::to_string(kRoll) + " AND [DATA] = " + SqlDateLiteral(kDay);

void BM_PhotoListLoad(benchmark::State& state)
{
    TheArchive();
    CPhotoList list;
    for (auto _ : state) {
        list.Load(kFilter);
        benchmark::DoNotOptimize(list.GetSize());
    }
    if (list.GetSize() != 101) state.SkipWithError("the filter did not match one roll of one day");
}

// The reference: the query the layer sends, stepped by the SQLite library itself, every column read. The
// number of rows.
int RunDirect(const std::string& file)
{
    static const std::string sql = "SELECT * FROM fotografie WHERE rullino = " + std::to_string(kRoll) +
                                   " AND data = '2004-05-02 00:00:00' ORDER BY data, rullino, contatore";
    sqlite3* db = nullptr;
    sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr);
    int rows = 0;
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        for (int c = 0; c < sqlite3_column_count(stmt); ++c)
            benchmark::DoNotOptimize(sqlite3_column_text(stmt, c));
        ++rows;
    }
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return rows;
}

void BM_SqliteDirect(benchmark::State& state)
{
    const std::string& file = TheArchive().file;
    int rows = 0;
    for (auto _ : state)
        rows = RunDirect(file);
    if (rows != 100) state.SkipWithError("the query did not match one roll of one day");
}

// Both in one run, with the ratio of the load to the reference.
void BM_PhotoListLoadRatio(benchmark::State& state)
{
    const std::string& file = TheArchive().file;
    CPhotoList list;
    using Clock = std::chrono::steady_clock;
    Clock::duration load{}, direct{};
    for (auto _ : state) {
        const auto t0 = Clock::now();
        list.Load(kFilter);
        const auto t1 = Clock::now();
        RunDirect(file);
        load += t1 - t0;
        direct += Clock::now() - t1;
    }
    state.counters["ratio"] = direct.count() > 0 ? static_cast<double>(load.count()) / direct.count() : 0;
}

} // namespace

BENCHMARK(BM_PhotoListLoad)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SqliteDirect)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PhotoListLoadRatio)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
