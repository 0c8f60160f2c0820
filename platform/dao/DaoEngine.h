#pragma once
// What a DAO engine gives the recordsets: databases, and in them cursors over the rows of a query. This
// computer has no such engine: none is installed unless a program installs one (tests do), and a recordset
// then fails to open with a DAO error.
#include "platform/dao/DaoException.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

// A bookmark names a row of an open cursor; empty is the empty variant.
using DaoBookmark = std::vector<BYTE>;

// An open cursor of the engine. Every operation may throw CDaoException.
class DaoCursor
{
public:
    virtual ~DaoCursor() = default;
    virtual void Close() = 0;
    virtual bool IsBOF() = 0;
    virtual bool IsEOF() = 0;
    virtual bool IsDeleted() = 0;
    virtual bool IsFieldDirty(void* field) = 0;
    virtual bool IsFieldNull(void* field) = 0;
    virtual bool IsFieldNullable(void* field) = 0;
    virtual std::string GetName() = 0;
    virtual short GetType() = 0;
    virtual std::string GetSQL() = 0;
    virtual short GetEditMode() = 0;
    virtual DaoBookmark GetLastModifiedBookmark() = 0;
    virtual long GetRecordCount() = 0;
    virtual void Move(long rows) = 0;
    virtual void MoveFirst() = 0;
    virtual void MoveLast() = 0;
    // `findType` is one of the AFX_DAO_ constants of CDaoRecordset.
    virtual bool Find(long findType, const std::string& filter) = 0;
    virtual DaoBookmark GetBookmark() = 0;
    virtual void SetBookmark(const DaoBookmark& bookmark) = 0;
    virtual void AddNew() = 0;
    virtual void Edit() = 0;
    virtual void Update() = 0;
    virtual void Delete() = 0;
    virtual void CancelUpdate() = 0;
    virtual void Requery() = 0;
};

// A database of the engine.
class CDaoDatabase
{
public:
    virtual ~CDaoDatabase() = default;
    virtual bool IsOpen() const = 0;
    virtual void Close() = 0;
    virtual std::unique_ptr<DaoCursor> OpenCursor(int openType, const std::string& sql, int options) = 0;
};

namespace fp::dao {

using DatabaseFactory = std::function<std::unique_ptr<CDaoDatabase>()>;
// The engine's default database, which a recordset made without one opens for itself; empty: no engine.
void SetDefaultDatabaseFactory(DatabaseFactory factory);
// Throws CDaoException when no engine is installed.
std::unique_ptr<CDaoDatabase> OpenDefaultDatabase();

} // namespace fp::dao
