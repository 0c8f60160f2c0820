/*
 * Keeps a query's rows in memory and ties the current one to the members that DoFieldExchange
 * names. Open binds those members, connects if needed and runs Query, which reads the rows into
 * m_rows; the moves then copy one row into the members through Load. AddNew and Edit set m_mode
 * and a base state, and Update compares the members with that base to write just the columns that
 * changed. Code that refills the members must refresh m_base as well, or untouched columns would
 * count as changed.
 */
#include "platform/odbc/Recordset.h"

#include "platform/odbc/DBException.h"
#include "platform/odbc/OdbcStatement.h"

#include <strings.h>

namespace {

// Counts the bytes that are not UTF-8 continuation bytes (10xxxxxx), so "città" is 5 characters in
// 6 bytes.
size_t Characters(const std::string& utf8)
{
    size_t n = 0;
    for (unsigned char c : utf8)
        n += (c & 0xC0) != 0x80;
    return n;
}

// A unique key refused the row: another connection inserted the same key first. PostgreSQL says so by its
// SQLSTATE; the SQLite driver gives the engine's constraint code with its own general state.
bool IsDuplicateKey(SqlEngine engine, const CDBException& e)
{
    if (engine == SqlEngine::PostgreSQL)
        return e.m_strStateNativeOrigin.find("State:23505") != std::string::npos;
    // 19 is SQLite's code for a constraint of whatever sort, NOT NULL included, so the message has
    // to tell the unique ones apart.
    return e.m_strStateNativeOrigin.find("Native:19") != std::string::npos &&
           e.m_strError.find("UNIQUE constraint failed") != std::string::npos;
}

std::string Joined(const std::vector<std::string>& items, const char* joint)
{
    std::string out;
    for (const std::string& s : items)
        out += out.empty() ? s : joint + s;
    return out;
}

} // namespace

CRecordset::CRecordset(CDatabase* pDatabase) : m_pDatabase(pDatabase) {}

CRecordset::~CRecordset()
{
    Close();
}

BOOL CRecordset::Open(UINT nOpenType, const char* lpszSQL)
{
    // Checked before the try block: its handler calls Close, which would end a recordset that is
    // already open.
    if (m_bOpen) ThrowDBError("Recordset già aperto");
    if (nOpenType != AFX_DB_USE_DEFAULT_TYPE && nOpenType != dynaset && nOpenType != snapshot)
        ThrowDBError("Tipo di recordset non disponibile");
    try {
        if (m_fields.empty()) Bind();
        if (!m_pDatabase) {
            m_pOwnDatabase = std::make_unique<CDatabase>();
            m_pDatabase = m_pOwnDatabase.get();
        }
        if (!m_pDatabase->IsOpen()) m_pDatabase->OpenEx(GetDefaultConnect());
        m_strTable = Dialect().Table(lpszSQL ? lpszSQL : GetDefaultSQL());
        // Set before Query, whose closing MoveFirst raises on a recordset that is not open.
        m_bOpen = true;
        Query();
    } catch (...) {
        Close();
        throw;
    }
    return TRUE;
}

void CRecordset::Close()
{
    m_rows.clear();
    m_mode = Mode::none;
    m_bOpen = false;
    m_bBOF = m_bEOF = true;
    // Only a database made by Open is let go, and the pointer is nulled so that the next Open
    // makes another. One given by the caller is not closed here.
    if (m_pOwnDatabase) {
        m_pDatabase = nullptr;
        m_pOwnDatabase.reset();
    }
}

void CRecordset::Bind()
{
    CFieldExchange fx;
    DoFieldExchange(&fx);
    m_fields = fx.Fields();
    m_nFields = static_cast<UINT>(m_fields.size());
    m_columns.clear();
    m_nKey = m_fields.size();
    for (size_t i = 0; i < m_fields.size(); ++i) {
        m_columns.push_back({m_fields[i].name, m_fields[i].kind});
        if (strcasecmp(m_fields[i].name.c_str(), "ID") == 0 && m_fields[i].kind == FieldKind::Long)
            m_nKey = i;
    }
    if (m_nKey == m_fields.size()) {
        // Left filled, the fields would make the next Open skip Bind and go on without a key.
        m_fields.clear();
        ThrowDBError("Il recordset non lega la colonna [ID]");
    }
    m_nulls.assign(m_fields.size(), true);
    Take(m_base);
}

void CRecordset::Query()
{
    const SqlCondition where = Dialect().Filter(m_strFilter, m_columns);
    const std::string order = Dialect().Sort(m_strSort, m_columns);
    std::vector<std::string> names;
    for (const SqlColumn& c : m_columns)
        names.push_back(Dialect().Name(c.name));
    std::string sql = "SELECT " + Joined(names, ", ") + " FROM " + m_strTable;
    if (!where.sql.empty()) sql += " WHERE " + where.sql;
    if (!order.empty()) sql += " ORDER BY " + order;
    if (m_nMaxRows > 0) sql += " LIMIT " + std::to_string(m_nMaxRows);

    m_rows.clear();
    // A pending edit is dropped before the rows change; otherwise MoveFirst would have
    // CancelPending load the old position from the new rows.
    m_mode = Mode::none;
    // The rows are read at once and the statement ends here: no cursor holds the database between operations.
    OdbcStatement statement(m_pDatabase->Connection());
    statement.Execute(sql, where.params);
    while (statement.Fetch()) {
        Row row;
        row.values.reserve(m_fields.size());
        for (size_t i = 0; i < m_fields.size(); ++i)
            row.values.push_back(statement.Read(static_cast<int>(i + 1), m_fields[i].kind));
        m_rows.push_back(std::move(row));
    }
    MoveFirst();
}

BOOL CRecordset::Requery()
{
    if (!m_bOpen) ThrowDBError("Recordset non aperto");
    Query();
    return TRUE;
}

void CRecordset::Load(size_t row)
{
    for (size_t i = 0; i < m_fields.size(); ++i) {
        m_fields[i].Set(m_rows[row].values[i]);
        m_nulls[i] = std::holds_alternative<std::monostate>(m_rows[row].values[i]);
    }
    // The base is read back from the members, not copied from the row, so Changed compares with
    // what Set left in them, also for a null.
    Take(m_base);
}

void CRecordset::Take(MemberState& state) const
{
    state.values.clear();
    for (const CFieldExchange::Field& f : m_fields)
        state.values.push_back(f.Get());
    state.nulls = m_nulls;
}

void CRecordset::Restore(const MemberState& state)
{
    for (size_t i = 0; i < m_fields.size(); ++i)
        m_fields[i].Set(state.values[i]);
    m_nulls = state.nulls;
    Take(m_base);
}

BOOL CRecordset::IsDeleted() const
{
    return m_bOpen && !m_bBOF && !m_bEOF && m_rows[m_nCurrent].deleted;
}

// Puts the members back as they were before the pending operation. AddNew does not move
// m_nCurrent, so the position needs no repair.
void CRecordset::CancelPending()
{
    if (m_mode == Mode::addNew)
        Restore(m_beforeAddNew);
    else if (m_mode == Mode::edit)
        Load(m_nCurrent);
    m_mode = Mode::none;
}

void CRecordset::MoveNext()
{
    if (!m_bOpen || m_bEOF) ThrowDBError("Nessun record dopo la fine del recordset");
    CancelPending();
    for (size_t i = m_bBOF ? 0 : m_nCurrent + 1; i < m_rows.size(); ++i)
        if (!m_rows[i].deleted) {
            m_nCurrent = i;
            m_bBOF = m_bEOF = false;
            Load(i);
            return;
        }
    m_nCurrent = m_rows.size();
    m_bEOF = true;
}

void CRecordset::MovePrev()
{
    if (!m_bOpen || m_bBOF) ThrowDBError("Nessun record prima dell'inizio del recordset");
    CancelPending();
    // The comparison comes before the decrement, so row 0 is still tried and the unsigned index is
    // not used after it wraps: from row 2 the search takes 1, then 0.
    for (size_t i = m_bEOF ? m_rows.size() : m_nCurrent; i-- > 0;)
        if (!m_rows[i].deleted) {
            m_nCurrent = i;
            m_bBOF = m_bEOF = false;
            Load(i);
            return;
        }
    m_nCurrent = 0;
    m_bBOF = true;
}

void CRecordset::MoveFirst()
{
    if (!m_bOpen) ThrowDBError("Recordset non aperto");
    CancelPending();
    // Placed before the start, MoveNext searches from row 0 and does not raise even when there are
    // no rows; both flags are then true.
    m_bBOF = true;
    m_bEOF = false;
    MoveNext();
    if (m_bEOF) m_bBOF = true;
}

void CRecordset::MoveLast()
{
    if (!m_bOpen) ThrowDBError("Recordset non aperto");
    CancelPending();
    m_bEOF = true;
    m_bBOF = false;
    MovePrev();
    if (m_bBOF) m_bEOF = true;
}

// The flags are tested before m_rows is indexed, since m_nCurrent equals the row count at the end.
// The reference holds until m_rows is added to or cleared.
CRecordset::Row& CRecordset::CurrentRow()
{
    if (!m_bOpen || m_bBOF || m_bEOF || m_rows[m_nCurrent].deleted) ThrowDBError("Nessun record corrente");
    return m_rows[m_nCurrent];
}

void CRecordset::AddNew()
{
    if (!m_bOpen) ThrowDBError("Recordset non aperto");
    // First the cancel, then the copy: m_beforeAddNew must hold the current row's members, not
    // those of an abandoned AddNew.
    CancelPending();
    Take(m_beforeAddNew);
    for (const CFieldExchange::Field& f : m_fields)
        f.SetPseudoNull();
    m_nulls.assign(m_fields.size(), true);
    Take(m_base);
    m_mode = Mode::addNew;
}

void CRecordset::Edit()
{
    CurrentRow();
    CancelPending();
    // With no edit pending, a member assigned before Edit becomes part of the base and so does not
    // count as changed.
    Take(m_base);
    m_mode = Mode::edit;
}

bool CRecordset::Changed(size_t field) const
{
    return m_mode == Mode::addNew ? !m_fields[field].IsPseudoNull()
                                  : !m_fields[field].Holds(m_base.values[field]);
}

bool CRecordset::IsNull(size_t field) const
{
    // Assigning a member does not clear its flag, so a changed value outweighs the flag.
    return m_nulls[field] && !Changed(field);
}

bool CRecordset::Dirty(size_t field) const
{
    // The flag is compared too, since SetFieldNull moves the base along with the member and leaves
    // no change of value to see.
    return Changed(field) || m_nulls[field] != m_base.nulls[field];
}

FieldValue CRecordset::Written(size_t field) const
{
    return IsNull(field) ? FieldValue{} : m_fields[field].Get();
}

// Checks each changed column before any SQL runs, so a refusal leaves the database untouched and
// the AddNew or Edit pending.
std::vector<size_t> CRecordset::DirtyFields() const
{
    std::vector<size_t> dirty;
    for (size_t i = 0; i < m_fields.size(); ++i) {
        if (!Dirty(i)) continue;
        if (i == m_nKey) ThrowDBError("La colonna [ID] è numerata dal database e non si scrive");
        const FieldValue value = Written(i);
        if (const auto* text = std::get_if<std::string>(&value)) {
            if (text->find('\0') != std::string::npos)
                ThrowDBError("Testo non ammesso nella colonna [" + m_fields[i].name + "]");
            if (Characters(*text) > static_cast<size_t>(m_fields[i].maxLength))
                ThrowDBError("Testo di più di " + std::to_string(m_fields[i].maxLength) +
                             " caratteri per la colonna [" + m_fields[i].name + "]");
        }
        dirty.push_back(i);
    }
    return dirty;
}

BOOL CRecordset::Update()
{
    if (!m_bOpen || m_mode == Mode::none) ThrowDBError("Update senza AddNew o Edit");
    if (m_mode == Mode::addNew)
        InsertRow();
    else if (!UpdateRow())
        return FALSE;
    return TRUE;
}

void CRecordset::InsertRow()
{
    const std::vector<size_t> dirty = DirtyFields();
    std::vector<std::string> names;
    std::vector<std::string> marks;
    std::vector<SqlParam> params;
    for (size_t i : dirty) {
        names.push_back(Dialect().Name(m_fields[i].name));
        marks.push_back("?");
        params.push_back(Dialect().Param(m_fields[i].kind, Written(i)));
    }
    std::string sql = "INSERT INTO " + m_strTable;
    // Neither engine takes an empty column list, hence DEFAULT VALUES when nothing was assigned.
    // Two columns A and B give (A, B) VALUES (?, ?).
    sql += dirty.empty() ? " DEFAULT VALUES"
                         : " (" + Joined(names, ", ") + ") VALUES (" + Joined(marks, ", ") + ")";
    sql += Dialect().ReturningKey(m_fields[m_nKey].name);

    const OdbcConnection& connection = m_pDatabase->Connection();
    OdbcStatement insert(connection);
    try {
        insert.Execute(sql, params);
    } catch (const CDBException& e) {
        if (IsDuplicateKey(Dialect().Engine(), e)) throw DBConflictException(e.m_strError);
        throw;
    }
    // The key is read on the same connection, so rows that other stations insert meanwhile cannot be taken
    // for it.
    FieldValue key;
    if (const std::string query = Dialect().LastKeyQuery(); !query.empty()) {
        OdbcStatement last(connection);
        last.Execute(query, {});
        if (last.Fetch()) key = last.Read(1, FieldKind::Long);
    } else if (insert.Fetch()) {
        key = insert.Read(1, FieldKind::Long);
    }
    if (!std::holds_alternative<std::int32_t>(key))
        ThrowDBError("Il database non ha dato la chiave del nuovo record");

    Row row;
    row.values.resize(m_fields.size());
    for (size_t i : dirty)
        row.values[i] = Written(i);
    row.values[m_nKey] = key;
    m_rows.push_back(std::move(row));
    m_nLastInsertId = std::get<std::int32_t>(key);
    // Written has to be read before this, while the members still hold the new record. The
    // position stays where it was before AddNew.
    Restore(m_beforeAddNew);
    m_mode = Mode::none;
}

BOOL CRecordset::UpdateRow()
{
    const std::vector<size_t> dirty = DirtyFields();
    if (dirty.empty()) {
        m_mode = Mode::none;
        return FALSE;
    }
    Row& row = CurrentRow();
    std::vector<std::string> sets;
    std::vector<SqlParam> params;
    for (size_t i : dirty) {
        sets.push_back(Dialect().Name(m_fields[i].name) + " = ?");
        params.push_back(Dialect().Param(m_fields[i].kind, Written(i)));
    }
    // Marks and parameters must keep the same order: new values, key, old values. Changing A from
    // 1 to 2 in row 7 gives SET A = ? WHERE ID = ? AND A = ? with 2, 7, 1.
    std::string sql = "UPDATE " + m_strTable + " SET " + Joined(sets, ", ") + " WHERE " +
                      Dialect().Name(m_fields[m_nKey].name) + " = ?";
    params.push_back({FieldKind::Long, row.values[m_nKey]});
    // Each column written must still hold what was read, so that a change made meanwhile by another station
    // is not overwritten unseen. Single columns are left out: a float read back need not compare equal to
    // what is stored.
    for (size_t i : dirty) {
        if (m_fields[i].kind == FieldKind::Single) continue;
        const std::string name = Dialect().Name(m_fields[i].name);
        // In SQL a comparison with = NULL matches no row, so a null that was read needs IS NULL
        // and takes no parameter.
        if (std::holds_alternative<std::monostate>(row.values[i])) {
            sql += " AND " + name + " IS NULL";
        } else {
            sql += " AND " + name + " = ?";
            params.push_back(Dialect().Param(m_fields[i].kind, row.values[i]));
        }
    }
    OdbcStatement update(m_pDatabase->Connection());
    update.Execute(sql, params);
    // Raised before the kept row, the members and m_mode are touched, so the edit stays pending.
    if (update.RowCount() == 0)
        throw DBConflictException("Il record è stato modificato o eliminato da un'altra postazione");
    // The kept row takes the new values first: Load fills the members from it, and the next Update
    // compares the database with it.
    for (size_t i : dirty)
        row.values[i] = Written(i);
    m_mode = Mode::none;
    Load(m_nCurrent);
    return TRUE;
}

void CRecordset::Delete()
{
    Row& row = CurrentRow();
    if (m_mode != Mode::none) ThrowDBError("Delete durante AddNew o Edit");
    OdbcStatement del(m_pDatabase->Connection());
    // A row that another station deleted first is gone all the same: no error.
    del.Execute("DELETE FROM " + m_strTable + " WHERE " + Dialect().Name(m_fields[m_nKey].name) + " = ?",
                {{FieldKind::Long, row.values[m_nKey]}});
    // Marked, not erased, so the positions of the other rows hold. The members keep their values
    // until a move.
    row.deleted = true;
}

size_t CRecordset::FieldIndex(const void* pv) const
{
    for (size_t i = 0; i < m_fields.size(); ++i)
        if (m_fields[i].member == pv) return i;
    ThrowDBError("Il membro non è legato a una colonna");
}

BOOL CRecordset::IsFieldNull(const void* pv) const
{
    return IsNull(FieldIndex(pv)) ? TRUE : FALSE;
}

void CRecordset::SetFieldNull(void* pv, BOOL bNull)
{
    const size_t i = FieldIndex(pv);
    if (bNull) {
        if (m_mode == Mode::addNew)
            m_fields[i].SetPseudoNull();
        else
            m_fields[i].Set(FieldValue{});
        // The base follows the member, or in an Edit Changed would see a new value and IsNull
        // would ignore the flag set below.
        m_base.values[i] = m_fields[i].Get();
    }
    m_nulls[i] = bNull != FALSE;
}
