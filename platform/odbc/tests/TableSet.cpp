/*
 * Binds a column list chosen at run time to the recordset's field exchange. Slot i in each value
 * vector belongs to column i, but only the vector of that column's kind is filled for it. The
 * accessors find the slot by the bound name, which must match exactly, brackets included.
 */
#include "platform/odbc/tests/TableSet.h"

#include <stdexcept>

TableSet::TableSet(std::string connect, std::string table, std::vector<TestColumn> columns,
                   CDatabase* pDatabase)
    : CRecordset(pDatabase), m_connect(std::move(connect)), m_table(std::move(table)),
      m_columns(std::move(columns)), m_longs(m_columns.size()), m_texts(m_columns.size()),
      m_dates(m_columns.size()), m_singles(m_columns.size()), m_bools(m_columns.size())
{
}

void TableSet::DoFieldExchange(CFieldExchange* pFX)
{
    for (size_t i = 0; i < m_columns.size(); ++i) {
        const char* name = m_columns[i].name.c_str();
        switch (m_columns[i].kind) {
        case FieldKind::Long:
            RFX_Long(pFX, name, m_longs[i]);
            break;
        case FieldKind::Text:
            RFX_Text(pFX, name, m_texts[i]);
            break;
        case FieldKind::Date:
            RFX_Date(pFX, name, m_dates[i]);
            break;
        case FieldKind::Single:
            RFX_Single(pFX, name, m_singles[i]);
            break;
        case FieldKind::Bool:
            RFX_Bool(pFX, name, m_bools[i]);
            break;
        }
    }
}

size_t TableSet::Slot(const std::string& name) const
{
    for (size_t i = 0; i < m_columns.size(); ++i)
        if (m_columns[i].name == name) return i;
    throw std::logic_error("column not bound: " + name);
}

// Moves the recordset to its end, so the current row is lost; at the end already, the list is
// empty. "[ID]" must be bound as a Long, or the first row makes Slot throw.
std::vector<LONG> TableSet::Keys()
{
    std::vector<LONG> keys;
    for (; !IsEOF(); MoveNext())
        keys.push_back(Long("[ID]"));
    return keys;
}
