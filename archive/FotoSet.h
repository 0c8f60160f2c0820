#pragma once
// The photo table [Fotografie]: one row per archived photo. Each operation opens the set with a filter of its
// own, acts and closes it; a database error is shown in the warning box and the operation gives its failure
// value.
#include "archive/FotoInfo.h"
#include "archive/LayoutColumns.h"
#include "platform/odbc/Recordset.h"
#include "platform/win/OleDateTime.h"

#include <string>

class CFotoSet : public CRecordset, public LayoutColumns
{
public:
    explicit CFotoSet(CDatabase* pDatabase = nullptr) : CRecordset(pDatabase) {}

    std::string GetDefaultConnect() override;
    std::string GetDefaultSQL() override { return "[Fotografie]"; }
    void DoFieldExchange(CFieldExchange* pFX) override;
    // A database file for the table below the folder setting; nothing in the station opens it.
    std::string GetDefaultDBName();

    // Inserts the row of an imported photo: no prints yet, the new-row layout and the default zoom factor.
    // FALSE when the row was not written.
    BOOL AddFoto(const std::string& strOperator, const std::string& strEvent, LONG nRoll, LONG nCounter,
                 const COleDateTime& date, const std::string& strFileName);
    // The layout of a new row, in the bound members. Its crop differs from the in-memory layout reset.
    void SetDefaultLayout();
    // Writes the record's layout columns to its row; a record without a row changes nothing.
    void SaveLayout(const CFotoInfo& info);
    // Adds prints queued to the record's [POSIZIONE]; an empty value counts as 0.
    void AddToPosition(const CFotoInfo& info, LONG nCount);
    // Fills the record from the current row: the archive fields, the photo's path and the layout. The sheet
    // template index and the selected flag keep their values.
    void GetFotoInfo(CFotoInfo& info) const;
    // The highest counter of the operator's roll of that day, or 0 when the roll has no row (or on a database
    // error).
    LONG GetLastCounter(const std::string& strOperator, LONG nRoll, const COleDateTime& date);
    // Requeries the open set on the given filter and puts the set's own filter back. A database error reaches
    // the caller.
    void RequeryFiltered(const std::string& strFilter);

    std::string GetText(const char* column) const override;
    long GetLong(const char* column) const override;

    LONG m_ID = 0;
    std::string m_OPERATORE;
    COleDateTime m_DATA;
    LONG m_RULLINO = 0;
    LONG m_CONTATORE = 0;
    std::string m_NOME_FILE;
    LONG m_POSIZIONE = 0;
    std::string m_EVENTO;
};
