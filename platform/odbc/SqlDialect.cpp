/*
 * Turns filter and sort text into SQL for SQLite or PostgreSQL, putting a ? in place of each
 * literal and collecting the values as parameters. Tokenize first splits the whole text;
 * FilterParser then walks the tokens, from Or down through And, Not and Atom to a single
 * comparison, and writes SQL as it reads. Column names come from the caller's list and are quoted
 * by SqlDialect::Name. Text that does not fit ends in Refuse, which throws, so a half-translated
 * condition is never returned.
 */
#include "platform/odbc/SqlDialect.h"

#include "platform/odbc/DBException.h"
#include "platform/win/Strings.h"

#include <cctype>
#include <charconv>
#include <cstdio>
#include <optional>

namespace {

enum class Tok
{
    Name,   // bracketed or bare; a bare one may be a keyword
    Number, // a decimal whole number, with its sign
    String, // between apostrophes, doubled apostrophes undone
    Symbol,
    End
};

struct Token
{
    Tok type;
    std::string text;
    // Keeps [Desc] a column name where a bare Desc is a keyword.
    bool bracketed = false;
};

bool IsNameChar(char c)
{
    // The cast matters: isalnum is undefined for a negative char, which an accented letter may be.
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}
bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Being noreturn, it can stand as the last statement of a function that must return a value, as in
// ColumnOf.
[[noreturn]] void Refuse(const std::string& what, const std::string& text)
{
    ThrowDBError("Filtro o ordinamento non ammesso (" + what + "): " + text);
}

// "[Num] >= -5" gives Name Num, Symbol >=, Number -5 and End. The End token is there even for an
// empty text, so the parser can look at the next token without a bounds check.
std::vector<Token> Tokenize(const std::string& text)
{
    std::vector<Token> out;
    size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
            ++i;
        } else if (c == '[') {
            const size_t close = text.find(']', i);
            if (close == std::string::npos || close == i + 1) Refuse("nome", text);
            const std::string name = text.substr(i + 1, close - i - 1);
            // SqlDialect::Name adds quotes without escaping, so a quote or bracket must not get
            // through here. A digit may come first, which a bare name does not allow.
            for (char n : name)
                if (!IsNameChar(n)) Refuse("nome", text);
            out.push_back({Tok::Name, name, true});
            i = close + 1;
        } else if (IsNameChar(c) && !IsDigit(c)) {
            size_t j = i;
            while (j < text.size() && IsNameChar(text[j]))
                ++j;
            out.push_back({Tok::Name, text.substr(i, j - i)});
            i = j;
        } else if (IsDigit(c) || (c == '-' && i + 1 < text.size() && IsDigit(text[i + 1]))) {
            // Starts past the first character, which is a digit or the minus sign. There is no
            // subtraction: "a -5" is a name followed by a number, and the parser refuses that.
            size_t j = i + 1;
            while (j < text.size() && IsDigit(text[j]))
                ++j;
            // Without this, "12abc" would split into 12 and abc, and "1.5" would lose its
            // fraction.
            if (j < text.size() && (IsNameChar(text[j]) || text[j] == '.')) Refuse("numero", text);
            out.push_back({Tok::Number, text.substr(i, j - i)});
            i = j;
        } else if (c == '\'') {
            std::string value;
            size_t j = i + 1;
            for (;;) {
                if (j >= text.size()) Refuse("testo non chiuso", text);
                if (text[j] == '\'') {
                    // A doubled apostrophe stands for one and does not end the text: 'l''ora'
                    // gives l'ora.
                    if (j + 1 < text.size() && text[j + 1] == '\'') {
                        value += '\'';
                        j += 2;
                        continue;
                    }
                    break;
                }
                value += text[j++];
            }
            out.push_back({Tok::String, value});
            i = j + 1;
        } else {
            // Two-character symbols come before their one-character beginnings; otherwise "<="
            // would be read as "<" and then "=".
            static const char* const kSymbols[] = {"<>", "<=", ">=", "=", "<", ">", "&", "(", ")", ","};
            const char* found = nullptr;
            for (const char* s : kSymbols)
                if (text.compare(i, std::char_traits<char>::length(s), s) == 0) {
                    found = s;
                    break;
                }
            if (!found) Refuse("carattere", text);
            out.push_back({Tok::Symbol, found});
            i += std::char_traits<char>::length(found);
        }
    }
    out.push_back({Tok::End, {}});
    return out;
}

// Gives nothing unless the whole text is a 32-bit number: "", "+5", "5 " and "2147483648" all
// fail.
std::optional<std::int32_t> ParseInt(const std::string& s)
{
    std::int32_t v = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
    return v;
}

// The form in which a whole number is written back as text: no sign but '-', no leading zeros, no blanks.
bool IsCanonicalInt(const std::string& s)
{
    // "007" parses to 7, which is written back as "7", so it is not canonical; neither is "-0".
    return ParseInt(s) && std::to_string(*ParseInt(s)) == s;
}

// ' d/m/yyyy ' or ' d/m/yyyy h:m:s ', one or two digits to a field, blanks around it.
std::optional<COleDateTime> ParseDayFirst(const std::string& s)
{
    // The position in s that the three lambdas below share and advance.
    size_t i = 0;
    auto blanks = [&] {
        size_t n = 0;
        for (; i < s.size() && s[i] == ' '; ++i)
            ++n;
        return n;
    };
    // Stops after maxDigits even if more digits follow, and leaves those to the next check. At
    // most four digits are read, so stoi cannot overflow.
    auto field = [&](size_t minDigits, size_t maxDigits) -> std::optional<int> {
        const size_t start = i;
        while (i < s.size() && IsDigit(s[i]) && i - start < maxDigits)
            ++i;
        if (i - start < minDigits) return std::nullopt;
        return std::stoi(s.substr(start, i - start));
    };
    auto expect = [&](char c) {
        if (i < s.size() && s[i] == c) {
            ++i;
            return true;
        }
        return false;
    };
    blanks();
    const auto day = field(1, 2);
    if (!day || !expect('/')) return std::nullopt;
    const auto month = field(1, 2);
    if (!month || !expect('/')) return std::nullopt;
    // Exactly four digits: in "1/2/20245" the last 5 stays unread, and the final length check
    // refuses it.
    const auto year = field(4, 4);
    if (!year) return std::nullopt;
    int hour = 0, minute = 0, second = 0;
    // A time needs a blank before it. With nothing but blanks after the date, the time stays
    // midnight.
    if (blanks() > 0 && i < s.size()) {
        const auto h = field(1, 2);
        if (!h || !expect(':')) return std::nullopt;
        const auto m = field(1, 2);
        if (!m || !expect(':')) return std::nullopt;
        const auto sec = field(1, 2);
        if (!sec) return std::nullopt;
        hour = *h, minute = *m, second = *sec;
        blanks();
    }
    if (i != s.size()) return std::nullopt;
    COleDateTime d;
    // The digits alone do not make a date: 31/2/2024 gets this far and is turned down by
    // SetDateTime.
    if (d.SetDateTime(*year, *month, *day, hour, minute, second) != 0) return std::nullopt;
    return d;
}

// A Like pattern taken as the literal text it is: the station never means a wildcard, and a name from a card
// or a peer may hold '%' or '_'.
std::string LiteralPattern(const std::string& s)
{
    std::string out;
    for (char c : s) {
        // The escape character is escaped too: "5%_!" becomes "5!%!_!!".
        if (c == '!' || c == '%' || c == '_') out += '!';
        out += c;
    }
    return out;
}

// Must name the same character that LiteralPattern inserts. SQLite has no escape character unless
// the clause gives one.
const char kEscape[] = " ESCAPE '!'";

// A recursive descent parser for one text. Each method takes the tokens that belong to it and
// leaves m_pos on the first one that does not. It keeps references to the dialect, columns and
// text, so all three must outlive it.
class FilterParser
{
public:
    FilterParser(const SqlDialect& dialect, const std::vector<SqlColumn>& columns, const std::string& text)
        : m_dialect(dialect), m_columns(columns), m_text(text), m_tokens(Tokenize(text))
    {
    }

    SqlCondition Condition()
    {
        SqlCondition c = Or();
        // Otherwise "a = 1 b = 2" would be accepted with its second half dropped.
        if (Peek().type != Tok::End) Refuse("testo dopo la condizione", m_text);
        return c;
    }

    // The direction is written out even when the text leaves it to the default. On PostgreSQL
    // "Nome DESC, Num" becomes "nome" DESC NULLS LAST, "num" ASC NULLS FIRST. After a trailing
    // comma ColumnOf meets the End token and refuses.
    std::string Sort()
    {
        std::string out;
        for (;;) {
            const SqlColumn& column = ColumnOf(Next());
            std::string item = m_dialect.Name(column.name);
            bool descending = false;
            if (IsKeyword(Peek(), "DESC")) {
                Next();
                descending = true;
            } else if (IsKeyword(Peek(), "ASC")) {
                Next();
            }
            item += descending ? " DESC" : " ASC";
            // SQLite puts NULLs first when ascending; PostgreSQL is told to do the same.
            if (m_dialect.Engine() == SqlEngine::PostgreSQL)
                item += descending ? " NULLS LAST" : " NULLS FIRST";
            out += out.empty() ? item : ", " + item;
            if (Peek().type == Tok::End) return out;
            if (!IsSymbol(Peek(), ",")) Refuse("ordinamento", m_text);
            Next();
        }
    }

private:
    struct Operand
    {
        enum Type
        {
            Column,
            Number,
            String,
            Bits
        } type;
        // Set for a Column only; it points into the caller's list.
        const SqlColumn* column = nullptr;
        std::string text; // the literal, or the SQL of a column or a bit group
        // The values for the ? marks in a bit group's text; empty for the other types.
        std::vector<SqlParam> params;
    };

    const Token& Peek() const { return m_tokens[m_pos]; }
    // Returns the current token and steps past it, but stays on End, so m_pos never leaves the
    // vector.
    const Token& Next() { return m_tokens[m_pos < m_tokens.size() - 1 ? m_pos++ : m_pos]; }

    // The word must be given in capitals, since only the token is converted.
    static bool IsKeyword(const Token& t, const char* word)
    {
        return t.type == Tok::Name && !t.bracketed && fp::AsciiUpper(t.text) == word;
    }
    static bool IsSymbol(const Token& t, const char* s) { return t.type == Tok::Symbol && t.text == s; }
    static bool IsComparison(const Token& t)
    {
        return t.type == Tok::Symbol && (t.text == "=" || t.text == "<>" || t.text == "<" || t.text == "<=" ||
                                         t.text == ">" || t.text == ">=");
    }
    static bool IsReserved(const Token& t)
    {
        for (const char* w : {"AND", "OR", "NOT", "LIKE", "ASC", "DESC"})
            if (IsKeyword(t, w)) return true;
        return false;
    }

    // The match ignores case, and the first one in the list wins. The SQL is then written with the
    // list's spelling, not the one in the filter.
    const SqlColumn& ColumnOf(const Token& t) const
    {
        if (t.type != Tok::Name || IsReserved(t)) Refuse("nome atteso", m_text);
        for (const SqlColumn& c : m_columns)
            if (fp::AsciiUpper(c.name) == fp::AsciiUpper(t.text)) return c;
        Refuse("colonna sconosciuta " + t.text, m_text);
    }

    // No parentheses are added: SQL also binds And tighter than Or, so "a = 1 Or b = 2 And c = 3"
    // keeps its meaning when written in the same order.
    SqlCondition Or()
    {
        SqlCondition c = And();
        while (IsKeyword(Peek(), "OR")) {
            Next();
            Append(c, " OR ", And());
        }
        return c;
    }

    SqlCondition And()
    {
        SqlCondition c = Not();
        while (IsKeyword(Peek(), "AND")) {
            Next();
            Append(c, " AND ", Not());
        }
        return c;
    }

    // Each parenthesis and each Not is one level of the parser's recursion: a filter nested deeper than any
    // the station writes is refused before it could use up the stack.
    static constexpr int kMaxNesting = 32;
    // Counts a level for as long as the enclosing Not or Atom call runs, including when an
    // exception leaves it.
    struct Nesting
    {
        explicit Nesting(FilterParser& parser) : m_parser(parser)
        {
            // The 33rd open level is refused. The destructor does not run when the constructor
            // throws, but the exception ends the whole parse, so the count no longer matters.
            if (++m_parser.m_nesting > kMaxNesting) Refuse("troppi livelli", m_parser.m_text);
        }
        ~Nesting() { --m_parser.m_nesting; }
        FilterParser& m_parser;
    };

    // Not covers just the next atom: "Not a = 1 And b = 2" negates the first comparison alone. It
    // calls itself, so "Not Not a = 1" is accepted.
    SqlCondition Not()
    {
        if (!IsKeyword(Peek(), "NOT")) return Atom();
        Next();
        const Nesting level(*this);
        SqlCondition c{"NOT ", {}};
        Append(c, "", Not());
        return c;
    }

    SqlCondition Atom()
    {
        if (IsSymbol(Peek(), "(")) {
            // "(" opens either a bit group, which a comparison follows, or a condition in parentheses.
            const size_t start = m_pos;
            // "(Flags & 4) <> 0" goes this way. For "(a = 1 Or b = 2)" TryBits finds no "&", and
            // the text is read again from the "(" as a condition.
            if (std::optional<Operand> bits = TryBits(); bits && IsComparison(Peek()))
                return Predicate(*bits);
            m_pos = start;
            Next();
            const Nesting level(*this);
            SqlCondition inner = Or();
            if (!IsSymbol(Next(), ")")) Refuse("parentesi", m_text);
            SqlCondition c{"(", {}};
            Append(c, "", inner);
            c.sql += ")";
            return c;
        }
        return Predicate(Value());
    }

    // Joins text and values in one step, so that the ? marks and the parameters stay in the same
    // order.
    static void Append(SqlCondition& to, const char* joint, const SqlCondition& more)
    {
        to.sql += joint + more.sql;
        to.params.insert(to.params.end(), more.params.begin(), more.params.end());
    }

    // A column, a number or a text.
    Operand Value()
    {
        const Token& t = Next();
        if (t.type == Tok::Number) {
            // Checks the range once, here. The later uses of *ParseInt on a Number operand depend
            // on it.
            if (!ParseInt(t.text)) Refuse("numero", m_text);
            return {Operand::Number, nullptr, t.text, {}};
        }
        if (t.type == Tok::String) return {Operand::String, nullptr, t.text, {}};
        const SqlColumn& column = ColumnOf(t);
        return {Operand::Column, &column, m_dialect.Name(column.name), {}};
    }

    // "(" whole number "&" whole number ")", each a long column or a number; nothing consumed when it is not
    // one.
    std::optional<Operand> TryBits()
    {
        const size_t start = m_pos;
        Next();
        // A text or a second "(" cannot begin a bit group, so the caller gets its position back.
        if (Peek().type != Tok::Number && (Peek().type != Tok::Name || IsReserved(Peek()))) {
            m_pos = start;
            return std::nullopt;
        }
        Operand left = Value();
        // Up to this point the tokens may still be the start of a condition such as "(Num = 3)".
        // Once "&" is seen there is no way back, and an error throws.
        if (!IsSymbol(Peek(), "&")) {
            m_pos = start;
            return std::nullopt;
        }
        Next();
        Operand right = Value();
        if (!IsSymbol(Next(), ")")) Refuse("parentesi", m_text);
        Operand bits{Operand::Bits, nullptr, {}, {}};
        // On SQLite "(Flags & 4)" becomes ([Flags] & ?), with 4 in bits.params.
        bits.text = "(" + IntegerSql(left, bits.params) + " & " + IntegerSql(right, bits.params) + ")";
        return bits;
    }

    // Writes an operand where a whole number is required: a Long column, a bit group or a number.
    // Texts and columns of other kinds are refused.
    std::string IntegerSql(const Operand& o, std::vector<SqlParam>& params) const
    {
        if (o.type == Operand::Column && o.column->kind == FieldKind::Long) return o.text;
        if (o.type == Operand::Bits) {
            // The group's text already holds its ? marks, so its values must go along with it.
            params.insert(params.end(), o.params.begin(), o.params.end());
            return o.text;
        }
        if (o.type == Operand::Number) {
            params.push_back({FieldKind::Long, *ParseInt(o.text)});
            return "?";
        }
        Refuse("numero atteso", m_text);
    }

    // A literal as a value of the column's kind.
    SqlParam Literal(const Operand& o, const SqlColumn& column) const
    {
        switch (column.kind) {
        case FieldKind::Long:
            // A quoted number is accepted in canonical form only: '12' is bound as 12, '012' is
            // refused.
            if (o.type == Operand::Number || IsCanonicalInt(o.text))
                return {FieldKind::Long, *ParseInt(o.text)};
            break;
        case FieldKind::Single:
            // Whole numbers only, as Tokenize refuses a decimal point. Above 16777216 a float may
            // round the value.
            if (o.type == Operand::Number) return {FieldKind::Single, static_cast<float>(*ParseInt(o.text))};
            break;
        case FieldKind::Bool:
            // Compares the text itself, so -1 and 00 are refused.
            if (o.type == Operand::Number && (o.text == "0" || o.text == "1"))
                return {FieldKind::Bool, o.text == "1"};
            break;
        case FieldKind::Text:
            if (o.type == Operand::String) return {FieldKind::Text, o.text};
            break;
        case FieldKind::Date:
            // An unreadable date falls through to the refusal below. Param gives the date the form
            // the engine expects.
            if (o.type == Operand::String)
                if (const auto d = ParseDayFirst(o.text)) return m_dialect.Param(FieldKind::Date, *d);
            break;
        }
        Refuse("valore non adatto alla colonna " + column.name, m_text);
    }

    // One side of a comparison. A literal takes the kind of a column on the other side; beside a number or a
    // bit group it must be a number itself.
    std::string Side(const Operand& o, const Operand& other, std::vector<SqlParam>& params) const
    {
        switch (o.type) {
        case Operand::Column:
            // A literal on the other side is not checked here; its own call to Side does that.
            if ((other.type == Operand::Column && other.column->kind != o.column->kind) ||
                (other.type == Operand::Bits && o.column->kind != FieldKind::Long))
                Refuse("colonne di tipo diverso", m_text);
            return o.text;
        case Operand::Bits:
            if (other.type == Operand::Column && other.column->kind != FieldKind::Long)
                Refuse("colonne di tipo diverso", m_text);
            return IntegerSql(o, params);
        case Operand::Number:
        case Operand::String:
            if (other.type == Operand::Column) {
                params.push_back(Literal(o, *other.column));
                return "?";
            }
            // No column to take a kind from: "1 = 1" becomes ? = ? with two Long values, and 'a' =
            // 'a' is refused.
            return IntegerSql(o, params);
        }
        Refuse("confronto", m_text);
    }

    // Reads the rest of a comparison whose left side is already taken: "5 < Num" becomes ? < [Num]
    // on SQLite.
    SqlCondition Predicate(const Operand& left)
    {
        if (IsKeyword(Peek(), "LIKE")) {
            Next();
            return Like(left, Value());
        }
        if (!IsComparison(Peek())) Refuse("confronto atteso", m_text);
        const std::string op = Next().text;
        const Operand right = Value();
        SqlCondition c;
        // Left and right are written in separate statements because each may add parameters, and
        // these must follow the order of the ? marks.
        c.sql = Side(left, right, c.params);
        c.sql += " " + op + " ";
        c.sql += Side(right, left, c.params);
        return c;
    }

    SqlCondition Like(const Operand& left, const Operand& pattern) const
    {
        const bool literal = pattern.type == Operand::Number || pattern.type == Operand::String;
        if (left.type != Operand::Column || !literal) Refuse("Like", m_text);
        const SqlColumn& column = *left.column;
        // "Num Like '12'" becomes an equality with 12. "Num Like '1%'" compares the number's text
        // with a literal "1%", so it finds no rows but raises no error.
        if (column.kind == FieldKind::Long) {
            // A number matches as the number it is; any other text can only match the text of the number.
            if (pattern.type == Operand::Number || IsCanonicalInt(pattern.text))
                return {left.text + " = ?", {{FieldKind::Long, *ParseInt(pattern.text)}}};
            return {"CAST(" + left.text + " AS TEXT) LIKE ?" + kEscape,
                    {{FieldKind::Text, LiteralPattern(pattern.text)}}};
        }
        if (column.kind != FieldKind::Text || pattern.type != Operand::String) Refuse("Like", m_text);
        // Like ignores the case of letters, as SQLite's does; PostgreSQL's ILIKE is the same match.
        const char* like = m_dialect.Engine() == SqlEngine::PostgreSQL ? " ILIKE ?" : " LIKE ?";
        // With its wildcards escaped the pattern must match the whole value: 'ann' finds Ann but
        // not Anna.
        return {left.text + like + kEscape, {{FieldKind::Text, LiteralPattern(pattern.text)}}};
    }

    const SqlDialect& m_dialect;
    const std::vector<SqlColumn>& m_columns;
    const std::string& m_text;
    std::vector<Token> m_tokens;
    // Index of the next unread token. Atom and TryBits save it and set it back when they have to
    // read a "(" again.
    size_t m_pos = 0;
    int m_nesting = 0;
};

bool IsBlank(const std::string& s)
{
    return s.find_first_not_of(" \t\r\n") == std::string::npos;
}

} // namespace

// Only the beginning of the name is compared, ignoring case, so anything after it is accepted.
SqlDialect SqlDialect::ForDbms(const std::string& dbmsName)
{
    if (fp::AsciiUpper(dbmsName).rfind("SQLITE", 0) == 0) return SqlDialect(SqlEngine::SQLite);
    if (fp::AsciiUpper(dbmsName).rfind("POSTGRESQL", 0) == 0) return SqlDialect(SqlEngine::PostgreSQL);
    ThrowDBError("Motore di database non supportato: " + dbmsName);
}

// The name goes in unescaped, so it must not contain the closing quote or bracket. PostgreSQL
// compares quoted names by case, so they are lowered to match names created without quotes.
std::string SqlDialect::Name(const std::string& name) const
{
    if (m_engine == SqlEngine::SQLite) return "[" + name + "]";
    return "\"" + fp::AsciiLower(name) + "\"";
}

std::string SqlDialect::Table(const std::string& sql) const
{
    const std::vector<Token> tokens = Tokenize(sql);
    // Two tokens are the name and End, so a full SELECT is refused.
    if (tokens.size() != 2 || tokens[0].type != Tok::Name) Refuse("tabella", sql);
    return Name(tokens[0].text);
}

SqlCondition SqlDialect::Filter(const std::string& filter, const std::vector<SqlColumn>& columns) const
{
    // The result has neither SQL nor parameters, so the caller has no condition to put after
    // WHERE.
    if (IsBlank(filter)) return {};
    return FilterParser(*this, columns, filter).Condition();
}

std::string SqlDialect::Sort(const std::string& sort, const std::vector<SqlColumn>& columns) const
{
    if (IsBlank(sort)) return {};
    return FilterParser(*this, columns, sort).Sort();
}

SqlParam SqlDialect::Param(FieldKind kind, const FieldValue& value) const
{
    // A null date also leaves here, and keeps the kind Date on both engines.
    if (kind != FieldKind::Date || std::holds_alternative<std::monostate>(value)) return {kind, value};
    const COleDateTime& d = std::get<COleDateTime>(value);
    // A negative year would break the fixed-width text below, whose alphabetical order is also its
    // order in time.
    if (d.GetStatus() != COleDateTime::valid || d.GetYear() < 0) ThrowDBError("Data non valida");
    if (m_engine == SqlEngine::PostgreSQL) return {kind, value};
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", d.GetYear(), d.GetMonth(), d.GetDay(),
                  d.GetHour(), d.GetMinute(), d.GetSecond());
    // The kind changes to Text along with the value: 3 December 2024 is bound as '2024-12-03
    // 00:00:00'.
    return {FieldKind::Text, std::string(text)};
}

// Begins with a blank so that it can be appended straight to the INSERT.
std::string SqlDialect::ReturningKey(const std::string& keyName) const
{
    return m_engine == SqlEngine::PostgreSQL ? " RETURNING " + Name(keyName) : "";
}

// SQLite keeps this row id per connection, so the query must run on the one that did the INSERT,
// before it inserts again.
std::string SqlDialect::LastKeyQuery() const
{
    return m_engine == SqlEngine::SQLite ? "SELECT last_insert_rowid()" : "";
}
