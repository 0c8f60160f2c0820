#pragma once
// The framework's DAO recordset over the engine's cursor: open by a query, move, find, edit. Its objects
// belong to the thread that uses them; nothing here marshals.
#include "platform/dao/DaoEngine.h"

class CDaoRecordset
{
public:
    // Open types and find types, as the engine numbers them.
    static constexpr int dbOpenDynaset = 2;
    static constexpr long AFX_DAO_NEXT = 1;
    static constexpr long AFX_DAO_PREV = 2;
    static constexpr long AFX_DAO_FIRST = 3;
    static constexpr long AFX_DAO_LAST = 4;

    // Without a database the recordset opens the engine's default one for itself when it opens.
    explicit CDaoRecordset(CDaoDatabase* database = nullptr) : m_pDatabase(database) {}
    virtual ~CDaoRecordset();
    CDaoRecordset(const CDaoRecordset&) = delete;
    CDaoRecordset& operator=(const CDaoRecordset&) = delete;

    virtual void Open(int openType = dbOpenDynaset, const char* sql = nullptr, int options = 0);
    virtual void Close();
    virtual void Move(long rows);
    virtual BOOL Find(long findType, const char* filter);
    virtual void AddNew();
    virtual void Edit();
    virtual void Update();
    virtual void Delete();
    virtual void CancelUpdate();
    virtual void Requery();

    BOOL IsOpen() const { return m_cursor != nullptr; }
    BOOL IsBOF();
    BOOL IsEOF();
    BOOL IsDeleted();
    BOOL IsFieldDirty(void* field);
    BOOL IsFieldNull(void* field);
    BOOL IsFieldNullable(void* field);
    std::string GetName();
    short GetType();
    std::string GetSQL();
    short GetEditMode();
    DaoBookmark GetLastModifiedBookmark();
    long GetRecordCount();
    // These go to the cursor directly, not through the virtual Move and Find.
    void MoveNext();
    void MovePrev();
    void MoveFirst();
    void MoveLast();
    BOOL FindNext(const char* filter);
    BOOL FindPrev(const char* filter);
    BOOL FindFirst(const char* filter);
    BOOL FindLast(const char* filter);
    DaoBookmark GetBookmark();
    void SetBookmark(const DaoBookmark& bookmark);

    CDaoDatabase* m_pDatabase;

protected:
    // The database this recordset opened for itself, which it closes and deletes; null otherwise.
    std::unique_ptr<CDaoDatabase> m_ownDatabase;

private:
    DaoCursor& Cursor();

    std::unique_ptr<DaoCursor> m_cursor;
};
