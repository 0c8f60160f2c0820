#pragma once
// A recordset over one table: a client-side dynaset. Open runs the query (the recordset's filter and sort in
// the station's dialect) and keeps its rows; moves walk them; Edit/Update write the changed columns of the
// current row by its [ID], AddNew/Update insert the assigned columns and read the new key back, Delete
// removes the row by its [ID]. Every value goes to the database as a bound parameter. Failures raise
// CDBException.
#include "platform/odbc/Database.h"
#include "platform/odbc/FieldExchange.h"
#include "platform/win/WinTypes.h"

#include <memory>
#include <string>
#include <vector>

constexpr UINT AFX_DB_USE_DEFAULT_TYPE = 0xFFFFFFFF;

class CRecordset
{
public:
    enum OpenType
    {
        dynaset = 0,
        snapshot = 1
    };

    // Without a database of its own the recordset connects at each Open and disconnects at Close.
    explicit CRecordset(CDatabase* pDatabase = nullptr);
    virtual ~CRecordset();
    CRecordset(const CRecordset&) = delete;
    CRecordset& operator=(const CRecordset&) = delete;

    // lpszSQL, when given, names the table in place of GetDefaultSQL. Returns TRUE.
    virtual BOOL Open(UINT nOpenType = AFX_DB_USE_DEFAULT_TYPE, const char* lpszSQL = nullptr);
    virtual void Close();
    BOOL IsOpen() const { return m_bOpen; }

    BOOL IsBOF() const { return m_bBOF; }
    BOOL IsEOF() const { return m_bEOF; }
    BOOL IsDeleted() const;
    // A move past either end raises; moves skip deleted rows and drop a pending AddNew or Edit.
    void MoveNext();
    void MovePrev();
    void MoveFirst();
    void MoveLast();
    // Runs the query again with the current filter and sort, and moves to the first row.
    virtual BOOL Requery();

    virtual void AddNew();
    virtual void Edit();
    // FALSE when an Edit changed nothing (then nothing is written). A row that another connection changed in
    // a column being written, or deleted, since it was read, and a new row whose unique key another
    // connection inserted first, raise DBConflictException.
    virtual BOOL Update();
    virtual void Delete();

    BOOL IsFieldNull(const void* pv) const;
    void SetFieldNull(void* pv, BOOL bNull = TRUE);
    // The key that the last AddNew/Update gave its row.
    LONG GetLastInsertId() const { return m_nLastInsertId; }

    virtual std::string GetDefaultConnect() { return "ODBC;"; }
    virtual std::string GetDefaultSQL() = 0;
    virtual void DoFieldExchange(CFieldExchange* pFX) = 0;

    std::string m_strFilter;
    std::string m_strSort;
    // The most rows a query reads, the first ones in the sort; 0 reads every row.
    UINT m_nMaxRows = 0;
    UINT m_nFields = 0;
    UINT m_nDefaultType = dynaset;

protected:
    CDatabase* m_pDatabase;

private:
    enum class Mode
    {
        none,
        edit,
        addNew
    };
    struct Row
    {
        std::vector<FieldValue> values;
        bool deleted = false;
    };
    // The state of the members: what each held when the layer last filled it, and its null flag.
    struct MemberState
    {
        std::vector<FieldValue> values;
        std::vector<bool> nulls;
    };

    void Bind();
    void Query();
    void Load(size_t row);
    bool Changed(size_t field) const;
    bool IsNull(size_t field) const;
    bool Dirty(size_t field) const;
    FieldValue Written(size_t field) const;
    std::vector<size_t> DirtyFields() const;
    Row& CurrentRow();
    void CancelPending();
    void Take(MemberState& state) const;
    void Restore(const MemberState& state);
    void InsertRow();
    BOOL UpdateRow();
    size_t FieldIndex(const void* pv) const;
    const SqlDialect& Dialect() const { return m_pDatabase->Dialect(); }

    std::unique_ptr<CDatabase> m_pOwnDatabase;
    std::vector<CFieldExchange::Field> m_fields;
    std::vector<SqlColumn> m_columns;
    size_t m_nKey = 0;
    std::string m_strTable;
    std::vector<Row> m_rows;
    size_t m_nCurrent = 0;
    bool m_bOpen = false;
    bool m_bBOF = true;
    bool m_bEOF = true;
    Mode m_mode = Mode::none;
    MemberState m_base;         // the members as last filled
    std::vector<bool> m_nulls;  // the null flag of each member
    MemberState m_beforeAddNew; // the current row's members, given back after AddNew
    LONG m_nLastInsertId = 0;
};
