#pragma once
// The daily activity totals [Story]: one row per operator, day and StoryCode, whose counts are only ever
// added to.
#include "archive/StoryCode.h"
#include "platform/odbc/Recordset.h"
#include "platform/win/OleDateTime.h"

#include <string>

class CStorySet : public CRecordset
{
public:
    explicit CStorySet(CDatabase* pDatabase = nullptr) : CRecordset(pDatabase) {}

    std::string GetDefaultConnect() override;
    std::string GetDefaultSQL() override { return "[Story]"; }
    void DoFieldExchange(CFieldExchange* pFX) override;
    // A database file for the table below the folder setting; nothing in the station opens it.
    std::string GetDefaultDBName();

    // Adds to today's row of the operator and code, making the row when there is none; an addition that
    // meets another station's is made again. On a database error the addition is lost.
    void AddTotals(const std::string& strOperator, LONG nImported, LONG nPrinted, StoryCode code);
    // The sum of [IMPORTATE] over the rows that match both filters; an empty filter matches every row. 0 on a
    // database error.
    LONG SumImported(const std::string& strFilter1, const std::string& strFilter2);

    LONG m_ID = 0;
    std::string m_OPERATORE;
    COleDateTime m_DATA;
    LONG m_IMPORTATE = 0;
    LONG m_STAMPATE = 0;
    LONG m_FORMATO_CARTA = 0;

private:
    // One attempt: finds the row of the key, or makes it, and adds to it.
    void AddToTodaysRow(const std::string& strOperator, LONG nImported, LONG nPrinted, StoryCode code,
                        const COleDateTime& today);
};
