/*
 * Runs the operations of a DAO recordset on one owner thread, whichever thread calls them. There a
 * method goes straight to CDaoRecordset, in most cases through Tried; on another thread it packs
 * its arguments in Marshal and sends a message, which DispatchMultiDaoOp and RunOperation turn
 * back into a call of the same method on the owner thread. Numbers return as the message's result,
 * texts and bookmarks in members of the set, a final refusal in m_pLastError.
 * RegisterMultiDaoMessage has to run first. Those members have no lock, so a set serves one
 * calling thread at a time.
 */
#include "archive/MultiDaoRecordSet.h"

#include "platform/ui/WindowMessages.h"

#include <array>
#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

namespace {

// Five tries have four pauses between them: an operation refused throughout waits 4 s in Tried
// before its exception gets out.
constexpr int kTries = 5;
constexpr unsigned kPauseMs = 1000;

// Indexed by the operation code, so the names must keep the enum's order. The size is the last
// code, 33, plus one; a name left out would shift the later ones and leave a null at the end
// without a compile error.
constexpr std::array<const char*, MultiDaoCloseDatabase + 1> kOpNames = {
    "MultiDaoOpen",
    "MultiDaoClose",
    "MultiDaoIsOpen",
    "MultiDaoIsBOF",
    "MultiDaoIsEOF",
    "MultiDaoIsDeleted",
    "MultiDaoIsFieldDirty",
    "MultiDaoIsFieldNull",
    "MultiDaoIsFieldNullable",
    "MultiDaoGetName",
    "MultiDaoGetType",
    "MultiDaoGetSQL",
    "MultiDaoGetEditMode",
    "MultiDaoGetLastModifiedBookmark",
    "MultiDaoGetRecordCount",
    "MultiDaoMoveNext",
    "MultiDaoMovePrev",
    "MultiDaoMoveFirst",
    "MultiDaoMoveLast",
    "MultiDaoMove",
    "MultiDaoFindNext",
    "MultiDaoFindPrev",
    "MultiDaoFindFirst",
    "MultiDaoFindLast",
    "MultiDaoFind",
    "MultiDaoGetBookmark",
    "MultiDaoSetBookmark",
    "MultiDaoAddNew",
    "MultiDaoEdit",
    "MultiDaoUpdate",
    "MultiDaoDelete",
    "MultiDaoCancelUpdate",
    "MultiDaoRequery",
    "MultiDaoCloseDatabase",
};

// Matches no running thread until RegisterMultiDaoMessage sets it, so before that OnOwnerThread is
// false everywhere.
std::atomic<std::thread::id> g_owner;
std::atomic<UINT> g_message{0};

std::mutex g_pauseLock;
std::function<void(unsigned)> g_pause;

void Pause()
{
    std::function<void(unsigned)> pause;
    {
        // Copied under the lock but called after it: holding the lock through a whole pause would
        // block SetMultiDaoPause and the pauses of other threads.
        std::lock_guard lock(g_pauseLock);
        pause = g_pause;
    }
    if (pause)
        pause(kPauseMs);
    else
        std::this_thread::sleep_for(std::chrono::milliseconds(kPauseMs));
}

bool OnOwnerThread()
{
    return std::this_thread::get_id() == g_owner.load();
}

// The owner thread's way: a refused operation is run again after a pause, five times in all; the fifth
// refusal goes to the caller.
template <typename Operation> auto Tried(Operation operation)
{
    for (int attempt = 1;; ++attempt) {
        try {
            // Works for operations with and without a value: auto takes the type the lambda
            // returns, void included.
            return operation();
        } catch (const CDaoException&) {
            // The bare throw passes on the engine's own exception object. Exceptions of other
            // types are not caught here and leave at the first try.
            if (attempt == kTries) throw;
            Pause();
        }
    }
}

} // namespace

// Code 33 gives the last name, 34 and above null; a UINT cannot be negative, so one comparison
// covers the range.
const char* MultiDaoOpName(UINT code)
{
    return code < kOpNames.size() ? kOpNames[code] : nullptr;
}

void RegisterMultiDaoMessage()
{
    g_owner = std::this_thread::get_id();
    g_message = fp::ui::RegisterWindowMessage("WM_MULTIDAOMESSAGE");
}

UINT MultiDaoMessage()
{
    return g_message;
}

void SetMultiDaoPause(std::function<void(unsigned)> pause)
{
    std::lock_guard lock(g_pauseLock);
    g_pause = std::move(pause);
}

LRESULT SendMultiDaoOp(CMultiDaoRecordSet* set, UINT code, void* target)
{
    // Cleared before the message goes out, so that an error found afterwards belongs to this
    // operation and not to an earlier one.
    set->m_pLastError = nullptr;
    return fp::ui::SendMainWindowMessage(MultiDaoMessage(), code, reinterpret_cast<LPARAM>(target));
}

LRESULT DispatchMultiDaoOp(UINT code, void* target)
{
    if (code == MultiDaoCloseDatabase) {
        // The set gave its own database up to be closed and deleted here.
        std::unique_ptr<CDaoDatabase> database(static_cast<CDaoDatabase*>(target));
        // The database is deleted on either return, closed or refused five times. Both return 0,
        // so the sender does not learn of a refusal.
        for (int round = 1;; ++round) {
            try {
                database->Close();
                return 0;
            } catch (const CDaoException&) {
                if (round == kTries) return 0;
                Pause();
            }
        }
    }
    auto* set = static_cast<CMultiDaoRecordSet*>(target);
    // These rounds come on top of the tries inside the methods: on the owner thread MoveNext
    // already makes five, so one refused throughout runs 5 x 5 = 25 times, with 20 pauses inside
    // the rounds and 4 between them.
    for (int round = 1;; ++round) {
        try {
            return set->RunOperation(code);
        } catch (const CDaoException& e) {
            if (round < kTries) {
                Pause();
                continue;
            }
            // The caught exception ends with this handler while the caller reads the error later,
            // so its contents are copied into the set and the pointer leads to that copy. The next
            // failure overwrites it.
            set->m_exception.m_scode = e.m_scode;
            set->m_exception.m_errorInfo = e.m_errorInfo;
            set->m_pLastError = &set->m_exception;
            // The same value as FALSE or a count of zero: the caller has to look at m_pLastError
            // to tell a failure from such an answer.
            return 0;
        }
    }
}

// What a pointer in the block means depends on the code: Find reads `first` as the address of a
// long, FindNext as the filter text itself. Each case must match what the method of that name
// gives to Marshal.
LRESULT CMultiDaoRecordSet::RunOperation(UINT code)
{
    const ArgumentBlock& a = m_args;
    const auto text = [](const void* p) { return static_cast<const char*>(p); };
    switch (code) {
    // The overridden operations through the set's own slots, the others through this class's, which take
    // the owner thread's way here.
    case MultiDaoOpen:
        // `first` and `third` are addresses of the caller's parameters and never null here;
        // `second` may be null, the default for the SQL text, and is passed on as it is.
        Open(*static_cast<const int*>(a.first), text(a.second), *static_cast<const int*>(a.third));
        return 0;
    case MultiDaoClose:
        Close();
        return 0;
    case MultiDaoIsOpen:
        return IsOpen();
    case MultiDaoIsBOF:
        return IsBOF();
    case MultiDaoIsEOF:
        return IsEOF();
    case MultiDaoIsDeleted:
        return IsDeleted();
    case MultiDaoIsFieldDirty:
        // The block stores its pointers as const; the field came in as a plain void pointer, so
        // the cast gives back the type it had.
        return IsFieldDirty(const_cast<void*>(a.first));
    case MultiDaoIsFieldNull:
        return IsFieldNull(const_cast<void*>(a.first));
    case MultiDaoIsFieldNullable:
        return IsFieldNullable(const_cast<void*>(a.first));
    case MultiDaoGetName:
        // A text does not fit in an LRESULT: it stays in the set, where the waiting caller picks
        // it up.
        m_textResult = GetName();
        return 0;
    case MultiDaoGetType:
        return GetType();
    case MultiDaoGetSQL:
        m_textResult = GetSQL();
        return 0;
    case MultiDaoGetEditMode:
        return GetEditMode();
    case MultiDaoGetLastModifiedBookmark:
        m_bookmarkResult = GetLastModifiedBookmark();
        return 0;
    case MultiDaoGetRecordCount:
        return GetRecordCount();
    case MultiDaoMoveNext:
        MoveNext();
        return 0;
    case MultiDaoMovePrev:
        MovePrev();
        return 0;
    case MultiDaoMoveFirst:
        MoveFirst();
        return 0;
    case MultiDaoMoveLast:
        MoveLast();
        return 0;
    case MultiDaoMove:
        Move(*static_cast<const long*>(a.first));
        return 0;
    case MultiDaoFindNext:
        return FindNext(text(a.first));
    case MultiDaoFindPrev:
        return FindPrev(text(a.first));
    case MultiDaoFindFirst:
        return FindFirst(text(a.first));
    case MultiDaoFindLast:
        return FindLast(text(a.first));
    case MultiDaoFind:
        return Find(*static_cast<const long*>(a.first), text(a.second));
    case MultiDaoGetBookmark:
        m_bookmarkResult = GetBookmark();
        return 0;
    case MultiDaoSetBookmark:
        SetBookmark(*static_cast<const DaoBookmark*>(a.first));
        return 0;
    case MultiDaoAddNew:
        AddNew();
        return 0;
    case MultiDaoEdit:
        Edit();
        return 0;
    case MultiDaoUpdate:
        Update();
        return 0;
    case MultiDaoDelete:
        Delete();
        return 0;
    case MultiDaoCancelUpdate:
        CancelUpdate();
        return 0;
    case MultiDaoRequery:
        Requery();
        return 0;
    // MultiDaoCloseDatabase is served by DispatchMultiDaoOp before it gets here. An unknown code
    // does nothing and answers 0 without setting an error.
    default:
        return 0;
    }
}

LRESULT CMultiDaoRecordSet::Marshal(UINT code, ArgumentBlock args, LRESULT none)
{
    if (!fp::ui::HasMainWindow()) return none;
    // The block points at parameters on the caller's stack. They outlive the operation because the
    // send returns only when the message has been served.
    m_args = args;
    return SendMultiDaoOp(this, code, this);
}

CMultiDaoRecordSet::~CMultiDaoRecordSet()
{
    // The base class is asked directly, which spares a message when the set is not open. The
    // recordset closes before its database, and inside a destructor Close means this class's
    // version, as any derived part is already gone.
    if (CDaoRecordset::IsOpen()) Close();
    if (!m_ownDatabase) return;
    // The base class's destructor still has to run; it must not find a pointer to a database that
    // is deleted by then.
    m_pDatabase = nullptr;
    if (OnOwnerThread()) {
        // An exception leaving a destructor would end the program, so a refused close is dropped
        // and the database is deleted all the same.
        try {
            m_ownDatabase->Close();
        } catch (const CDaoException&) {
        }
        m_ownDatabase.reset();
    } else if (fp::ui::HasMainWindow()) {
        // release() hands ownership over with the message: DispatchMultiDaoOp puts the pointer
        // into its own unique_ptr and deletes the database on the owner thread.
        SendMultiDaoOp(this, MultiDaoCloseDatabase, m_ownDatabase.release());
    } else {
        // The program is ending and there is no main sheet to hand it to.
        try {
            m_ownDatabase->Close();
        } catch (const CDaoException&) {
        }
        m_ownDatabase.reset();
    }
}

// On the owner thread the fifth refusal is thrown to the caller; on another thread nothing is
// thrown for it and m_pLastError has to be checked. The same holds for the other methods that use
// Tried.
void CMultiDaoRecordSet::Open(int openType, const char* sql, int options)
{
    if (OnOwnerThread()) return Tried([&] { CDaoRecordset::Open(openType, sql, options); });
    Marshal(MultiDaoOpen, {&openType, sql, &options}, 0);
}

// As the owner thread's branch swallows the engine's refusal, a Close sent from another thread
// through this version leaves m_pLastError null even when the engine refused.
void CMultiDaoRecordSet::Close()
{
    if (OnOwnerThread()) {
        // Once only: a refusal is dropped after the pause.
        try {
            CDaoRecordset::Close();
        } catch (const CDaoException&) {
            Pause();
        }
        return;
    }
    Marshal(MultiDaoClose, {}, 0);
}

void CMultiDaoRecordSet::Move(long rows)
{
    if (OnOwnerThread()) return Tried([&] { CDaoRecordset::Move(rows); });
    Marshal(MultiDaoMove, {&rows}, 0);
}

BOOL CMultiDaoRecordSet::Find(long findType, const char* filter)
{
    if (OnOwnerThread()) return Tried([&] { return CDaoRecordset::Find(findType, filter); });
    // The type travels as an address and the filter as the text pointer itself, as RunOperation
    // expects. FALSE means not found, no main sheet or a failure.
    return Marshal(MultiDaoFind, {&findType, filter}, FALSE) != 0;
}

void CMultiDaoRecordSet::AddNew()
{
    if (OnOwnerThread()) return Tried([&] { CDaoRecordset::AddNew(); });
    Marshal(MultiDaoAddNew, {}, 0);
}

void CMultiDaoRecordSet::Edit()
{
    if (OnOwnerThread()) return Tried([&] { CDaoRecordset::Edit(); });
    Marshal(MultiDaoEdit, {}, 0);
}

void CMultiDaoRecordSet::Update()
{
    if (OnOwnerThread()) return Tried([&] { CDaoRecordset::Update(); });
    Marshal(MultiDaoUpdate, {}, 0);
}

void CMultiDaoRecordSet::Delete()
{
    if (OnOwnerThread()) return Tried([&] { CDaoRecordset::Delete(); });
    // Sent without SendMultiDaoOp: the last error stays as it was.
    if (!fp::ui::HasMainWindow()) return;
    // This path does not go through Marshal, so it empties the block itself. Since an older error
    // is kept, a non-null m_pLastError after a Delete from another thread may stem from an earlier
    // operation.
    m_args = {};
    fp::ui::SendMainWindowMessage(MultiDaoMessage(), MultiDaoDelete, reinterpret_cast<LPARAM>(this));
}

void CMultiDaoRecordSet::CancelUpdate()
{
    if (OnOwnerThread()) return Tried([&] { CDaoRecordset::CancelUpdate(); });
    Marshal(MultiDaoCancelUpdate, {}, 0);
}

void CMultiDaoRecordSet::Requery()
{
    if (OnOwnerThread()) return Tried([&] { CDaoRecordset::Requery(); });
    Marshal(MultiDaoRequery, {}, 0);
}

BOOL CMultiDaoRecordSet::IsOpen()
{
    // Asked once, without Tried: an exception here would reach the caller at once.
    if (OnOwnerThread()) return CDaoRecordset::IsOpen();
    return Marshal(MultiDaoIsOpen, {}, FALSE) != 0;
}

BOOL CMultiDaoRecordSet::IsBOF()
{
    if (OnOwnerThread()) return Tried([&] { return CDaoRecordset::IsBOF(); });
    return Marshal(MultiDaoIsBOF, {}, FALSE) != 0;
}

BOOL CMultiDaoRecordSet::IsEOF()
{
    if (OnOwnerThread()) return Tried([&] { return CDaoRecordset::IsEOF(); });
    return Marshal(MultiDaoIsEOF, {}, FALSE) != 0;
}

BOOL CMultiDaoRecordSet::IsDeleted()
{
    if (OnOwnerThread()) return Tried([&] { return CDaoRecordset::IsDeleted(); });
    return Marshal(MultiDaoIsDeleted, {}, FALSE) != 0;
}

BOOL CMultiDaoRecordSet::IsFieldDirty(void* field)
{
    if (OnOwnerThread()) return Tried([&] { return CDaoRecordset::IsFieldDirty(field); });
    return Marshal(MultiDaoIsFieldDirty, {field}, FALSE) != 0;
}

BOOL CMultiDaoRecordSet::IsFieldNull(void* field)
{
    if (OnOwnerThread()) return Tried([&] { return CDaoRecordset::IsFieldNull(field); });
    return Marshal(MultiDaoIsFieldNull, {field}, FALSE) != 0;
}

BOOL CMultiDaoRecordSet::IsFieldNullable(void* field)
{
    if (OnOwnerThread()) return Tried([&] { return CDaoRecordset::IsFieldNullable(field); });
    return Marshal(MultiDaoIsFieldNullable, {field}, FALSE) != 0;
}

std::string CMultiDaoRecordSet::GetName()
{
    if (OnOwnerThread()) return Tried([&] { return CDaoRecordset::GetName(); });
    // Checked here although Marshal checks too: Marshal can only hand back a number, not this
    // text.
    if (!fp::ui::HasMainWindow()) return "ERROR";
    // Emptied first, so that a failed call returns an empty text and not the result of an earlier
    // GetName or GetSQL, which share the member.
    m_textResult.clear();
    Marshal(MultiDaoGetName, {}, 0);
    return m_textResult;
}

short CMultiDaoRecordSet::GetType()
{
    if (OnOwnerThread()) return Tried([&] { return CDaoRecordset::GetType(); });
    // The value left RunOperation as a short and was widened for the message, so narrowing it
    // loses nothing.
    return static_cast<short>(Marshal(MultiDaoGetType, {}, 0));
}

std::string CMultiDaoRecordSet::GetSQL()
{
    if (OnOwnerThread()) return Tried([&] { return CDaoRecordset::GetSQL(); });
    if (!fp::ui::HasMainWindow()) return "ERROR";
    m_textResult.clear();
    Marshal(MultiDaoGetSQL, {}, 0);
    return m_textResult;
}

short CMultiDaoRecordSet::GetEditMode()
{
    if (OnOwnerThread()) return Tried([&] { return CDaoRecordset::GetEditMode(); });
    return static_cast<short>(Marshal(MultiDaoGetEditMode, {}, 0));
}

DaoBookmark CMultiDaoRecordSet::GetLastModifiedBookmark()
{
    if (OnOwnerThread()) return Tried([&] { return CDaoRecordset::GetLastModifiedBookmark(); });
    // Shared with GetBookmark: without this a failed call, or one without a main sheet, would
    // return the bookmark fetched before.
    m_bookmarkResult.clear();
    Marshal(MultiDaoGetLastModifiedBookmark, {}, 0);
    return m_bookmarkResult;
}

long CMultiDaoRecordSet::GetRecordCount()
{
    if (OnOwnerThread()) return Tried([&] { return CDaoRecordset::GetRecordCount(); });
    // 0 stands for an empty set as well as for a failure or a missing main sheet.
    return static_cast<long>(Marshal(MultiDaoGetRecordCount, {}, 0));
}

void CMultiDaoRecordSet::MoveNext()
{
    if (OnOwnerThread()) return Tried([&] { CDaoRecordset::MoveNext(); });
    Marshal(MultiDaoMoveNext, {}, 0);
}

void CMultiDaoRecordSet::MovePrev()
{
    if (OnOwnerThread()) return Tried([&] { CDaoRecordset::MovePrev(); });
    Marshal(MultiDaoMovePrev, {}, 0);
}

void CMultiDaoRecordSet::MoveFirst()
{
    if (OnOwnerThread()) return Tried([&] { CDaoRecordset::MoveFirst(); });
    Marshal(MultiDaoMoveFirst, {}, 0);
}

void CMultiDaoRecordSet::MoveLast()
{
    if (OnOwnerThread()) return Tried([&] { CDaoRecordset::MoveLast(); });
    Marshal(MultiDaoMoveLast, {}, 0);
}

BOOL CMultiDaoRecordSet::FindNext(const char* filter)
{
    if (OnOwnerThread()) return Tried([&] { return CDaoRecordset::FindNext(filter); });
    // The filter pointer itself goes into the block, not its address; the text must stay unchanged
    // until the call returns.
    return Marshal(MultiDaoFindNext, {filter}, FALSE) != 0;
}

BOOL CMultiDaoRecordSet::FindPrev(const char* filter)
{
    if (OnOwnerThread()) return Tried([&] { return CDaoRecordset::FindPrev(filter); });
    return Marshal(MultiDaoFindPrev, {filter}, FALSE) != 0;
}

BOOL CMultiDaoRecordSet::FindFirst(const char* filter)
{
    if (OnOwnerThread()) return Tried([&] { return CDaoRecordset::FindFirst(filter); });
    return Marshal(MultiDaoFindFirst, {filter}, FALSE) != 0;
}

BOOL CMultiDaoRecordSet::FindLast(const char* filter)
{
    if (OnOwnerThread()) return Tried([&] { return CDaoRecordset::FindLast(filter); });
    return Marshal(MultiDaoFindLast, {filter}, FALSE) != 0;
}

DaoBookmark CMultiDaoRecordSet::GetBookmark()
{
    if (OnOwnerThread()) return Tried([&] { return CDaoRecordset::GetBookmark(); });
    m_bookmarkResult.clear();
    Marshal(MultiDaoGetBookmark, {}, 0);
    return m_bookmarkResult;
}

void CMultiDaoRecordSet::SetBookmark(const DaoBookmark& bookmark)
{
    if (OnOwnerThread()) return Tried([&] { CDaoRecordset::SetBookmark(bookmark); });
    // Only the bookmark's address travels; the owner thread reads the caller's object while the
    // caller waits.
    Marshal(MultiDaoSetBookmark, {&bookmark}, 0);
}

bool CMultiDaoRecordSet::ScanToEnd()
{
    // Another thread learns of a failure from the last error, not from an exception: a failed step ends
    // the scan instead of reading a false end-of-set for ever.
    const auto failed = [this] { return !OnOwnerThread() && m_pLastError != nullptr; };
    try {
        // A set that is already open is scanned from its current record, and is closed at the end
        // like one opened here.
        if (!IsOpen()) Open();
        if (failed()) return false;
        // The order matters: IsEOF answers FALSE when it fails on another thread, and only the
        // failed() after it sees the error that this very call left.
        while (!IsEOF() && !failed()) {
            MoveNext();
            if (failed()) break;
        }
        // Taken before Close, because Close sent from another thread clears m_pLastError and with
        // it the proof of a failed step.
        const bool scanned = !failed();
        Close();
        return scanned;
    } catch (const CDaoException&) {
        // Reached on the owner thread, where Tried throws the fifth refusal: the set is closed so
        // that a failed scan does not leave it open.
        if (IsOpen()) Close();
        return false;
    }
}
