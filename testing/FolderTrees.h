#pragma once
// Fixtures for the backup's tests: folder trees read back whole, and an SQLite database in use.
#include "platform/win/Files.h"

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <sys/stat.h>

// Writes a file with that content and a last-write time `age` seconds ago.
inline void PutFile(const std::string& path, const std::string& content, int age = 100)
{
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << content;
    const timespec when{::time(nullptr) - age, 0};
    const timespec times[2] = {when, when};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW), 0) << path;
}

// Every entry below a folder, links not followed: relative path -> content, "<dir>" or "-> target".
inline std::map<std::string, std::string> FolderTree(const std::string& folder)
{
    namespace fs = std::filesystem;
    std::map<std::string, std::string> tree;
    if (!fs::exists(folder)) return tree;
    for (auto it = fs::recursive_directory_iterator(folder); it != fs::recursive_directory_iterator(); ++it) {
        const std::string rel = it->path().lexically_relative(folder).string();
        if (it->is_symlink())
            tree[rel] = "-> " + fs::read_symlink(it->path()).string();
        else if (it->is_directory())
            tree[rel] = "<dir>";
        else
            tree[rel] = fp::ReadWholeFile(it->path().string()).value_or("?");
    }
    return tree;
}

// The archive's database in use: one table of texts, written through an open connection in write-ahead mode.
class LiveDatabase
{
public:
    explicit LiveDatabase(const std::string& path)
    {
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        EXPECT_EQ(sqlite3_open(path.c_str(), &m_db), SQLITE_OK);
        Exec("PRAGMA journal_mode=WAL; CREATE TABLE IF NOT EXISTS t(v TEXT);");
    }
    ~LiveDatabase() { sqlite3_close(m_db); }
    LiveDatabase(const LiveDatabase&) = delete;
    LiveDatabase& operator=(const LiveDatabase&) = delete;

    void Exec(const std::string& sql)
    {
        EXPECT_EQ(sqlite3_exec(m_db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sql;
    }
    // The texts in order, each followed by ';'.
    std::string Rows()
    {
        std::string rows;
        sqlite3_exec(
            m_db, "SELECT v FROM t ORDER BY rowid",
            [](void* out, int, char** values, char**) {
                *static_cast<std::string*>(out) += std::string(values[0]) + ";";
                return 0;
            },
            &rows, nullptr);
        return rows;
    }

private:
    sqlite3* m_db = nullptr;
};
