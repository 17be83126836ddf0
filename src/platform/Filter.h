#pragma once
// Recordset conditions and orders, built from terms. A value is never part
// of the SQL text: each term holds a "?" and the value is bound when the
// recordset opens, so a name holding an apostrophe or SQL text is matched
// literally. Column names are checked and bracket-quoted ("Device Name" or
// "[Device Name]" both name the column Device Name).
//
// Text compares without regard to ASCII case, as the parts database always
// has; Like patterns take "*" for any run of characters and "?" for one.

#include <string>
#include <string_view>
#include <vector>

#include "platform/FieldValue.h"

class Filter {
public:
    // The empty filter: every row.
    Filter() = default;

    static Filter Equals(std::string_view column, FieldValue value);
    static Filter NotEquals(std::string_view column, FieldValue value);
    static Filter Less(std::string_view column, FieldValue value);
    static Filter LessOrEqual(std::string_view column, FieldValue value);
    static Filter Greater(std::string_view column, FieldValue value);
    static Filter GreaterOrEqual(std::string_view column, FieldValue value);
    static Filter Like(std::string_view column, std::string_view pattern);
    static Filter In(std::string_view column, std::vector<FieldValue> values);
    static Filter IsNull(std::string_view column);
    static Filter IsNotNull(std::string_view column);

    // An empty side leaves the other unchanged.
    friend Filter operator&&(const Filter& a, const Filter& b);
    friend Filter operator||(const Filter& a, const Filter& b);
    friend Filter operator!(const Filter& a);

    bool IsEmpty() const { return m_sql.empty(); }
    // The condition with one "?" per value of Params(), in order.
    const std::string& Sql() const { return m_sql; }
    const std::vector<FieldValue>& Params() const { return m_params; }

    // A Like pattern in SQL LIKE form, with "\" escaping literal %, _ and \.
    static std::string LikePattern(std::string_view pattern);

private:
    static Filter Compare(std::string_view column, const char* op, FieldValue value);
    static Filter Join(const Filter& a, const Filter& b, const char* op);

    std::string m_sql;
    std::vector<FieldValue> m_params;
};

// An order of rows: columns in turn, each ascending or descending.
class Sort {
public:
    Sort() = default;
    Sort& By(std::string_view column, bool descending = false);
    bool IsEmpty() const { return m_sql.empty(); }
    // The ORDER BY list without the keywords, e.g. "[name] COLLATE NOCASE".
    const std::string& Sql() const { return m_sql; }

private:
    std::string m_sql;
};
