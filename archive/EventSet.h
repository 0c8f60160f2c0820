#pragma once
// The event names [Eventi]. Each operation opens the set for itself, compares [EVENTO] with the name exactly,
// closes the set again, and shows a database error in the warning box.
#include "platform/odbc/Recordset.h"

#include <string>

class CEventSet : public CRecordset
{
public:
    explicit CEventSet(CDatabase* pDatabase = nullptr) : CRecordset(pDatabase) {}

    std::string GetDefaultConnect() override;
    std::string GetDefaultSQL() override { return "[Eventi]"; }
    void DoFieldExchange(CFieldExchange* pFX) override;
    // A database file for the table below the folder setting; nothing in the station opens it.
    std::string GetDefaultDBName();

    // Adds a row with the name unless one has it already.
    void AddEvent(const std::string& strEvent);
    // Deletes the first row with the name.
    void DeleteEvent(const std::string& strEvent);
    // Gives the first row with the old name the new one, whether or not another row has it already.
    void RenameEvent(const std::string& strOldEvent, const std::string& strNewEvent);
    // TRUE when no row has the name; FALSE after a database error.
    BOOL IsEventMissing(const std::string& strEvent);

    LONG m_ID = 0;
    std::string m_EVENTO;
};
