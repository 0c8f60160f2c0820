#pragma once
// Field exchange: a recordset's DoFieldExchange names each column, in binding order, with the member that
// holds it.
#include "platform/odbc/FieldValue.h"
#include "platform/win/OleDateTime.h"
#include "platform/win/WinTypes.h"

#include <string>
#include <vector>

class CFieldExchange
{
public:
    struct Field
    {
        std::string name; // without brackets
        FieldKind kind;
        void* member;
        int maxLength; // text: the most characters it may hold

        // The member's value; a date whose status is null is NULL.
        FieldValue Get() const;
        // NULL sets 0, "", a null date, 0.0 or FALSE.
        void Set(const FieldValue& value) const;
        // Whether the member still holds what it held when value was read from it.
        bool Holds(const FieldValue& value) const;
        // AddNew fills each member with a mark that no assignment of the station gives, so that Update can
        // tell which members were assigned.
        void SetPseudoNull() const;
        bool IsPseudoNull() const;
    };

    void Add(const char* szName, FieldKind kind, void* member, int maxLength = 0);
    const std::vector<Field>& Fields() const { return m_fields; }

private:
    std::vector<Field> m_fields;
};

void RFX_Long(CFieldExchange* pFX, const char* szName, LONG& value);
void RFX_Text(CFieldExchange* pFX, const char* szName, std::string& value, int nMaxLength = 255);
void RFX_Date(CFieldExchange* pFX, const char* szName, COleDateTime& value);
void RFX_Single(CFieldExchange* pFX, const char* szName, float& value);
void RFX_Bool(CFieldExchange* pFX, const char* szName, BOOL& value);
