/*
 * Forwards recordset operations to the engine's cursor. Open obtains that cursor from the given
 * database or from a default one opened on demand, and Close gives it up. The operations in
 * between reach it through Cursor(), which throws CDaoException while none is open, so callers
 * need no null checks but must call Open first.
 */
#include "platform/dao/DaoRecordset.h"

namespace {

// This layer's own code for an operation on a recordset that is not open.
constexpr LONG kNotOpen = -2;

// Constructing a std::string from a null pointer is undefined, so null becomes empty text here.
std::string Text(const char* text)
{
    return text ? text : "";
}

} // namespace

CDaoRecordset::~CDaoRecordset()
{
    // A destructor throws nothing: what the engine says while closing is of no use any more.
    try {
        Close();
    } catch (const CDaoException&) {
    }
}

// The reference is valid only until the next Close or successful Open, which destroys the cursor.
DaoCursor& CDaoRecordset::Cursor()
{
    if (!m_cursor) throw CDaoException(kNotOpen, {kNotOpen, "DAO", "Object invalid or no longer set"});
    return *m_cursor;
}

void CDaoRecordset::Open(int openType, const char* sql, int options)
{
    // Runs once at most for a recordset made without a database: m_pDatabase stays set after
    // Close, so a later Open reuses the same one.
    if (m_pDatabase == nullptr) {
        m_ownDatabase = fp::dao::OpenDefaultDatabase();
        m_pDatabase = m_ownDatabase.get();
    }
    // If OpenCursor throws, the assignment does not happen and m_cursor keeps its former value.
    m_cursor = m_pDatabase->OpenCursor(openType, Text(sql), options);
}

void CDaoRecordset::Close()
{
    if (!m_cursor) return;
    // Taken out of the member first, so the recordset counts as closed even if the engine throws
    // below, and a second Close does nothing.
    std::unique_ptr<DaoCursor> cursor = std::move(m_cursor);
    cursor->Close();
}

void CDaoRecordset::Move(long rows)
{
    Cursor().Move(rows);
}

BOOL CDaoRecordset::Find(long findType, const char* filter)
{
    return Cursor().Find(findType, Text(filter));
}

void CDaoRecordset::AddNew()
{
    Cursor().AddNew();
}

void CDaoRecordset::Edit()
{
    Cursor().Edit();
}

void CDaoRecordset::Update()
{
    Cursor().Update();
}

void CDaoRecordset::Delete()
{
    Cursor().Delete();
}

void CDaoRecordset::CancelUpdate()
{
    Cursor().CancelUpdate();
}

void CDaoRecordset::Requery()
{
    Cursor().Requery();
}

BOOL CDaoRecordset::IsBOF()
{
    return Cursor().IsBOF();
}

// On a closed recordset this throws rather than answering true, so a loop testing for the end
// needs a successful Open before it.
BOOL CDaoRecordset::IsEOF()
{
    return Cursor().IsEOF();
}

BOOL CDaoRecordset::IsDeleted()
{
    return Cursor().IsDeleted();
}

// The field's address goes to the engine as it is; nothing is read through it here.
BOOL CDaoRecordset::IsFieldDirty(void* field)
{
    return Cursor().IsFieldDirty(field);
}

BOOL CDaoRecordset::IsFieldNull(void* field)
{
    return Cursor().IsFieldNull(field);
}

BOOL CDaoRecordset::IsFieldNullable(void* field)
{
    return Cursor().IsFieldNullable(field);
}

std::string CDaoRecordset::GetName()
{
    return Cursor().GetName();
}

short CDaoRecordset::GetType()
{
    return Cursor().GetType();
}

std::string CDaoRecordset::GetSQL()
{
    return Cursor().GetSQL();
}

short CDaoRecordset::GetEditMode()
{
    return Cursor().GetEditMode();
}

DaoBookmark CDaoRecordset::GetLastModifiedBookmark()
{
    return Cursor().GetLastModifiedBookmark();
}

long CDaoRecordset::GetRecordCount()
{
    return Cursor().GetRecordCount();
}

void CDaoRecordset::MoveNext()
{
    Cursor().Move(1);
}

void CDaoRecordset::MovePrev()
{
    Cursor().Move(-1);
}

void CDaoRecordset::MoveFirst()
{
    Cursor().MoveFirst();
}

void CDaoRecordset::MoveLast()
{
    Cursor().MoveLast();
}

// The four directional searches differ only in the constant passed on; a null filter reaches the
// cursor as empty text.
BOOL CDaoRecordset::FindNext(const char* filter)
{
    return Cursor().Find(AFX_DAO_NEXT, Text(filter));
}

BOOL CDaoRecordset::FindPrev(const char* filter)
{
    return Cursor().Find(AFX_DAO_PREV, Text(filter));
}

BOOL CDaoRecordset::FindFirst(const char* filter)
{
    return Cursor().Find(AFX_DAO_FIRST, Text(filter));
}

BOOL CDaoRecordset::FindLast(const char* filter)
{
    return Cursor().Find(AFX_DAO_LAST, Text(filter));
}

DaoBookmark CDaoRecordset::GetBookmark()
{
    return Cursor().GetBookmark();
}

// An empty bookmark is passed on too; what becomes of it is the cursor's decision.
void CDaoRecordset::SetBookmark(const DaoBookmark& bookmark)
{
    Cursor().SetBookmark(bookmark);
}
