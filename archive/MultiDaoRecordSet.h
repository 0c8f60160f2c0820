#pragma once
// A DAO recordset whose operations any thread may call. DAO objects belong to the thread that made them, the
// station's main thread (the owner thread): there each operation runs directly; any other thread has the
// main sheet run it through the registered message "WM_MULTIDAOMESSAGE" and waits. An operation the engine
// refuses is tried again after a pause of a second, five times in all. Nothing in the station makes one yet:
// it stands ready as the base of DAO recordsets.
#include "platform/dao/DaoRecordset.h"
#include "platform/ui/WindowMessages.h"

#include <functional>
#include <string>

// The operations by the code that travels in the message's first parameter.
enum MultiDaoOp : UINT
{
    MultiDaoOpen,
    MultiDaoClose,
    MultiDaoIsOpen,
    MultiDaoIsBOF,
    MultiDaoIsEOF,
    MultiDaoIsDeleted,
    MultiDaoIsFieldDirty,
    MultiDaoIsFieldNull,
    MultiDaoIsFieldNullable,
    MultiDaoGetName,
    MultiDaoGetType,
    MultiDaoGetSQL,
    MultiDaoGetEditMode,
    MultiDaoGetLastModifiedBookmark,
    MultiDaoGetRecordCount,
    MultiDaoMoveNext,
    MultiDaoMovePrev,
    MultiDaoMoveFirst,
    MultiDaoMoveLast,
    MultiDaoMove,
    MultiDaoFindNext,
    MultiDaoFindPrev,
    MultiDaoFindFirst,
    MultiDaoFindLast,
    MultiDaoFind,
    MultiDaoGetBookmark,
    MultiDaoSetBookmark,
    MultiDaoAddNew,
    MultiDaoEdit,
    MultiDaoUpdate,
    MultiDaoDelete,
    MultiDaoCancelUpdate,
    MultiDaoRequery,
    MultiDaoCloseDatabase,
};

// "MultiDaoOpen" ... "MultiDaoCloseDatabase"; null for a code outside the table.
const char* MultiDaoOpName(UINT code);

// Makes the calling thread the owner thread and registers the message; the application object calls it on
// the main thread.
void RegisterMultiDaoMessage();
// The registered message's number, 0 before RegisterMultiDaoMessage.
UINT MultiDaoMessage();
// Tests shorten the pause between tries; empty restores the second.
void SetMultiDaoPause(std::function<void(unsigned milliseconds)> pause);

class CMultiDaoRecordSet;

// Clears the set's last error, has the main sheet serve the message with the code and the target (the set,
// or the database for MultiDaoCloseDatabase) and waits; the message's result.
LRESULT SendMultiDaoOp(CMultiDaoRecordSet* set, UINT code, void* target);
// On the main thread: runs the operation of the code on the target and returns its result as the message's
// result; after five failed rounds the set's last error tells the calling thread.
LRESULT DispatchMultiDaoOp(UINT code, void* target);

class CMultiDaoRecordSet : public CDaoRecordset
{
public:
    static constexpr const char* kRuntimeClass = "CMultiDaoRecordSet";

    explicit CMultiDaoRecordSet(CDaoDatabase* database = nullptr) : CDaoRecordset(database) {}
    ~CMultiDaoRecordSet() override;

    void Open(int openType = dbOpenDynaset, const char* sql = nullptr, int options = 0) override;
    void Close() override;
    void Move(long rows) override;
    BOOL Find(long findType, const char* filter) override;
    void AddNew() override;
    void Edit() override;
    void Update() override;
    void Delete() override;
    void CancelUpdate() override;
    void Requery() override;

    BOOL IsOpen();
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

    // Opens the set when it is not open, moves to its end and closes it; false when the engine failed.
    bool ScanToEnd();

    // The engine's error of the last operation the owner thread gave up on for another thread; null
    // otherwise.
    CDaoException* m_pLastError = nullptr;

private:
    friend LRESULT DispatchMultiDaoOp(UINT code, void* target);

    // The arguments of the operation being carried out for another thread: a pointer to the caller's first
    // argument, or the argument itself where it is a field pointer or a filter text; the SQL text of Open or
    // the filter text of Find; a pointer to the options of Open.
    struct ArgumentBlock
    {
        const void* first = nullptr;
        const void* second = nullptr;
        const void* third = nullptr;
    };

    // The operation of the code with the argument block's arguments, as the owner thread runs it.
    LRESULT RunOperation(UINT code);
    // Another thread's call: nothing and `none` without a main sheet, else the code carried out there.
    LRESULT Marshal(UINT code, ArgumentBlock args, LRESULT none);

    ArgumentBlock m_args;
    CDaoException m_exception;
    // A text or a bookmark on its way back from the owner thread.
    std::string m_textResult;
    DaoBookmark m_bookmarkResult;
};
