#pragma once
// Copies of the embedded archive's database file, made by the SQLite engine itself: its online backup reads
// one consistent state of the database while stations keep using it, and writes the target in one
// transaction.
#include <ctime>
#include <string>

// Whether the file begins with the SQLite header.
bool IsSqliteDatabase(const std::string& path);

// When the database last changed: the later of the file's and its write-ahead log's last-write times.
timespec SqliteLastWrite(const std::string& path);

// An existing database target is overwritten in place, in one transaction, so that a connection open on it
// (the live archive at a restore) sees the old or the new database and never half of each; any other target
// is written under a temporary name and renamed into place. False, with the target as it was, on failure.
bool CopySqliteDatabase(const std::string& source, const std::string& target);
