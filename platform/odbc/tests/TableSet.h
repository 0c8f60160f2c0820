#pragma once
// A recordset over any table of the archive, binding the columns that a test names, in that order.
#include "platform/odbc/Recordset.h"

#include <string>
#include <vector>

struct TestColumn
{
    std::string name; // as bound, e.g. "[OPERATORE]"
    FieldKind kind;
};

class TableSet : public CRecordset
{
public:
    TableSet(std::string connect, std::string table, std::vector<TestColumn> columns,
             CDatabase* pDatabase = nullptr);

    std::string GetDefaultConnect() override { return m_connect; }
    std::string GetDefaultSQL() override { return m_table; }
    void DoFieldExchange(CFieldExchange* pFX) override;

    LONG& Long(const std::string& name) { return m_longs[Slot(name)]; }
    std::string& Text(const std::string& name) { return m_texts[Slot(name)]; }
    COleDateTime& Date(const std::string& name) { return m_dates[Slot(name)]; }
    float& Single(const std::string& name) { return m_singles[Slot(name)]; }
    BOOL& Bool(const std::string& name) { return m_bools[Slot(name)]; }

    // The keys of the rows from the current one to the end.
    std::vector<LONG> Keys();

private:
    size_t Slot(const std::string& name) const;

    std::string m_connect;
    std::string m_table;
    std::vector<TestColumn> m_columns;
    std::vector<LONG> m_longs;
    std::vector<std::string> m_texts;
    std::vector<COleDateTime> m_dates;
    std::vector<float> m_singles;
    std::vector<BOOL> m_bools;
};
