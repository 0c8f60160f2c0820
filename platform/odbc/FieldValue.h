#pragma once
// The value of one column: empty for NULL, else of the column's kind.
#include "platform/win/OleDateTime.h"

#include <cstdint>
#include <string>
#include <variant>

enum class FieldKind
{
    Long,   // 32-bit signed integer
    Text,   // variable-length text, UTF-8
    Date,   // date and time, whole seconds
    Single, // 32-bit floating point
    Bool
};

using FieldValue = std::variant<std::monostate, std::int32_t, std::string, COleDateTime, float, bool>;

// A value bound to a statement; the kind gives the SQL type also when the value is NULL.
struct SqlParam
{
    FieldKind kind;
    FieldValue value;
};
