#include "platform/odbc/AdvisoryLock.h"

#include "platform/odbc/OdbcConnection.h"
#include "platform/odbc/OdbcStatement.h"

#include <cstdint>

namespace {

// The answer as a number: the driver may hand a boolean over as text.
bool RunLockFunction(const OdbcConnection& connection, const char* sql, int space, int key)
{
    OdbcStatement statement(connection);
    statement.Execute(sql, {{FieldKind::Long, std::int32_t{space}}, {FieldKind::Long, std::int32_t{key}}});
    if (!statement.Fetch()) return false;
    const FieldValue value = statement.Read(1, FieldKind::Long);
    const auto* answer = std::get_if<std::int32_t>(&value);
    return answer && *answer == 1;
}

} // namespace

bool TryAdvisoryLock(const OdbcConnection& connection, int space, int key)
{
    // A lock lives as long as the session: the connection must end with it, never go back to the pool.
    connection.MarkSessionBound();
    return RunLockFunction(
        connection,
        "SELECT CASE WHEN pg_try_advisory_lock(CAST(? AS INTEGER), CAST(? AS INTEGER)) THEN 1 ELSE 0 END",
        space, key);
}

void ReleaseAdvisoryLock(const OdbcConnection& connection, int space, int key)
{
    RunLockFunction(
        connection,
        "SELECT CASE WHEN pg_advisory_unlock(CAST(? AS INTEGER), CAST(? AS INTEGER)) THEN 1 ELSE 0 END",
        space, key);
}
