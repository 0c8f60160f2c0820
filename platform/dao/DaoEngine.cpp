#include "platform/dao/DaoEngine.h"

#include <mutex>

namespace {

std::mutex g_lock;
fp::dao::DatabaseFactory g_factory;

// This layer's own code: there is no engine to ask.
constexpr LONG kNoEngine = -1;

} // namespace

namespace fp::dao {

void SetDefaultDatabaseFactory(DatabaseFactory factory)
{
    std::lock_guard lock(g_lock);
    g_factory = std::move(factory);
}

std::unique_ptr<CDaoDatabase> OpenDefaultDatabase()
{
    DatabaseFactory factory;
    {
        std::lock_guard lock(g_lock);
        factory = g_factory;
    }
    if (!factory)
        throw CDaoException(kNoEngine, {kNoEngine, "DAO", "No DAO database engine on this computer"});
    return factory();
}

} // namespace fp::dao
