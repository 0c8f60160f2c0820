#pragma once
// The station writes its filters and sorts in one small SQL dialect: names in brackets, And/Or/Not,
// comparisons, Like (on numbers too), bitwise &, day-first date literals with blanks inside the apostrophes.
// SqlDialect parses that grammar and writes it for the engine behind the connection, every value a bound
// parameter. Any text outside the grammar, or naming a column the recordset does not bind, raises
// CDBException: no text that reaches a filter can run as SQL of its own.
#include "platform/odbc/FieldValue.h"

#include <string>
#include <vector>

enum class SqlEngine
{
    SQLite,
    PostgreSQL
};

// A bound column: its name without brackets, and its kind.
struct SqlColumn
{
    std::string name;
    FieldKind kind;
};

struct SqlCondition
{
    std::string sql;
    std::vector<SqlParam> params;
};

class SqlDialect
{
public:
    explicit SqlDialect(SqlEngine engine) : m_engine(engine) {}
    // Raises CDBException for an engine that the archive has no schema for.
    static SqlDialect ForDbms(const std::string& dbmsName);

    SqlEngine Engine() const { return m_engine; }

    // A column or table name quoted for the engine.
    std::string Name(const std::string& name) const;
    // The table named by a recordset's SQL, which is that one name, bracketed or bare.
    std::string Table(const std::string& sql) const;
    // An empty filter or sort gives an empty text.
    SqlCondition Filter(const std::string& filter, const std::vector<SqlColumn>& columns) const;
    std::string Sort(const std::string& sort, const std::vector<SqlColumn>& columns) const;

    // A value as the engine stores it: SQLite keeps dates as text 'YYYY-MM-DD HH:MM:SS'. An invalid date
    // raises.
    SqlParam Param(FieldKind kind, const FieldValue& value) const;
    // The clause of an INSERT that returns the new key, or "" where LastKeyQuery reads it afterwards.
    std::string ReturningKey(const std::string& keyName) const;
    std::string LastKeyQuery() const;

private:
    SqlEngine m_engine;
};
