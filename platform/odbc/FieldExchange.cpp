/*
 * Ties recordset members to columns through untyped pointers, the field kind telling the type
 * behind each one. The RFX_ functions register members through Add; a Field then copies its member
 * to and from a FieldValue, compares it with an earlier value, and marks or recognises a member
 * not yet assigned. The members are not owned and must outlive the fields that point to them.
 */
#include "platform/odbc/FieldExchange.h"

#include "platform/odbc/DBException.h"

#include <bit>
#include <cctype>

namespace {

// No count, coordinate, paper mask or code of the station has this pattern of bits.
constexpr LONG kPseudoNullLong = 0x7EE47EE4;
// Set and tested as bits, because a NaN compares unequal even to itself.
constexpr std::uint32_t kPseudoNullSingleBits = 0x7FC07EE4; // a quiet NaN of our own
// Differs from both TRUE and FALSE, which a BOOL member has room for.
constexpr BOOL kPseudoNullBool = 2;
const std::string kPseudoNullText(1, '\0');

// The cast is unchecked: T must be the type registered for the kind, as the RFX_ signatures
// ensure.
template <typename T> T& As(void* member)
{
    return *static_cast<T*>(member);
}

} // namespace

void CFieldExchange::Add(const char* szName, FieldKind kind, void* member, int maxLength)
{
    std::string name = szName;
    // "[Data]" is kept as "Data"; "[]" is too short to be stripped, so the loop below refuses its
    // brackets.
    if (name.size() > 2 && name.front() == '[' && name.back() == ']') name = name.substr(1, name.size() - 2);
    for (char c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_')
            ThrowDBError("Nome di colonna non ammesso: " + std::string(szName));
    m_fields.push_back({name, kind, member, maxLength});
}

// Only a date can come back as NULL: a Long that Set filled from NULL reads as 0 afterwards.
FieldValue CFieldExchange::Field::Get() const
{
    switch (kind) {
    case FieldKind::Long:
        return As<LONG>(member);
    case FieldKind::Text:
        return As<std::string>(member);
    case FieldKind::Date: {
        const COleDateTime& d = As<COleDateTime>(member);
        return d.GetStatus() == COleDateTime::null ? FieldValue{} : FieldValue{d};
    }
    case FieldKind::Single:
        return As<float>(member);
    case FieldKind::Bool:
        // Every nonzero value reads as true, the AddNew mark 2 included, so IsPseudoNull has to be
        // asked before the value is used.
        return As<BOOL>(member) != FALSE;
    }
    return {};
}

// The value must be NULL or of the field's own kind; for another kind std::get throws
// std::bad_variant_access.
void CFieldExchange::Field::Set(const FieldValue& value) const
{
    const bool isNull = std::holds_alternative<std::monostate>(value);
    switch (kind) {
    case FieldKind::Long:
        As<LONG>(member) = isNull ? 0 : std::get<std::int32_t>(value);
        break;
    case FieldKind::Text:
        As<std::string>(member) = isNull ? std::string() : std::get<std::string>(value);
        break;
    case FieldKind::Date:
        if (isNull) {
            As<COleDateTime>(member) = COleDateTime();
            As<COleDateTime>(member).SetStatus(COleDateTime::null);
        } else {
            As<COleDateTime>(member) = std::get<COleDateTime>(value);
        }
        break;
    case FieldKind::Single:
        As<float>(member) = isNull ? 0.0f : std::get<float>(value);
        break;
    case FieldKind::Bool:
        As<BOOL>(member) = !isNull && std::get<bool>(value) ? TRUE : FALSE;
        break;
    }
}

bool CFieldExchange::Field::Holds(const FieldValue& value) const
{
    // Comparing bits lets an unchanged NaN count as held, while 0.0 and -0.0 count as different.
    if (kind == FieldKind::Single)
        return std::holds_alternative<float>(value) &&
               std::bit_cast<std::uint32_t>(As<float>(member)) ==
                   std::bit_cast<std::uint32_t>(std::get<float>(value));
    // Get would turn a 2 into true and so match a stored true; here such a member counts as
    // changed.
    if (kind == FieldKind::Bool && As<BOOL>(member) != FALSE && As<BOOL>(member) != TRUE) return false;
    return Get() == value;
}

void CFieldExchange::Field::SetPseudoNull() const
{
    switch (kind) {
    case FieldKind::Long:
        As<LONG>(member) = kPseudoNullLong;
        break;
    case FieldKind::Text:
        As<std::string>(member) = kPseudoNullText;
        break;
    case FieldKind::Date:
        // A date has no mark of its own: null status serves, so a date set to null after AddNew
        // looks the same as one left alone.
        Set(FieldValue{});
        break;
    case FieldKind::Single:
        As<float>(member) = std::bit_cast<float>(kPseudoNullSingleBits);
        break;
    case FieldKind::Bool:
        As<BOOL>(member) = kPseudoNullBool;
        break;
    }
}

bool CFieldExchange::Field::IsPseudoNull() const
{
    switch (kind) {
    case FieldKind::Long:
        return As<LONG>(member) == kPseudoNullLong;
    case FieldKind::Text:
        return As<std::string>(member) == kPseudoNullText;
    case FieldKind::Date:
        return As<COleDateTime>(member).GetStatus() == COleDateTime::null;
    case FieldKind::Single:
        return std::bit_cast<std::uint32_t>(As<float>(member)) == kPseudoNullSingleBits;
    case FieldKind::Bool:
        return As<BOOL>(member) == kPseudoNullBool;
    }
    return false;
}

void RFX_Long(CFieldExchange* pFX, const char* szName, LONG& value)
{
    pFX->Add(szName, FieldKind::Long, &value);
}

void RFX_Text(CFieldExchange* pFX, const char* szName, std::string& value, int nMaxLength)
{
    pFX->Add(szName, FieldKind::Text, &value, nMaxLength);
}

void RFX_Date(CFieldExchange* pFX, const char* szName, COleDateTime& value)
{
    pFX->Add(szName, FieldKind::Date, &value);
}

void RFX_Single(CFieldExchange* pFX, const char* szName, float& value)
{
    pFX->Add(szName, FieldKind::Single, &value);
}

void RFX_Bool(CFieldExchange* pFX, const char* szName, BOOL& value)
{
    pFX->Add(szName, FieldKind::Bool, &value);
}
