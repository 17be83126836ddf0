/*
 * Builds SQL condition text and its bound values side by side, keeping one "?" in m_sql for each
 * entry of m_params, in the same order. The named comparisons go through Compare, while Like, In
 * and the null tests write their own text. Join and the negation wrap finished conditions in
 * parentheses and carry their values along. Sort grows an ORDER BY list in the same style but
 * binds nothing.
 */
#include "platform/Filter.h"

#include "platform/Database.h"

namespace {

// Text compares as the parts database always has, without regard to case.
// The collation only applies when a text is compared, so numbers are safe.
constexpr const char* kCollate = " COLLATE NOCASE";

// A number is compared without it: a collation the column's index lacks
// keeps the index from being used, and then every row is read.
const char* CollateFor(const FieldValue& value) {
    return value.TextIfText() != nullptr ? kCollate : "";
}

}  // namespace

Filter Filter::Compare(std::string_view column, const char* op, FieldValue value) {
    Filter f;
    // op goes into the SQL as it stands, so it must be a fixed operator and never outside text.
    // CollateFor has to look at the value before the next line moves it away.
    f.m_sql = Database::QuoteName(column) + ' ' + op + " ?" + CollateFor(value);
    f.m_params.push_back(std::move(value));
    return f;
}

Filter Filter::Equals(std::string_view column, FieldValue value) {
    // In SQL "= NULL" is never true, so a null value needs IS NULL to match anything. The ordering
    // comparisons have no such branch and match no row when given null.
    if (value.IsNull()) return IsNull(column);
    return Compare(column, "=", std::move(value));
}

Filter Filter::NotEquals(std::string_view column, FieldValue value) {
    if (value.IsNull()) return IsNotNull(column);
    return Compare(column, "<>", std::move(value));
}

Filter Filter::Less(std::string_view column, FieldValue value) {
    return Compare(column, "<", std::move(value));
}

Filter Filter::LessOrEqual(std::string_view column, FieldValue value) {
    return Compare(column, "<=", std::move(value));
}

Filter Filter::Greater(std::string_view column, FieldValue value) {
    return Compare(column, ">", std::move(value));
}

Filter Filter::GreaterOrEqual(std::string_view column, FieldValue value) {
    return Compare(column, ">=", std::move(value));
}

std::string Filter::LikePattern(std::string_view pattern) {
    std::string out;
    out.reserve(pattern.size());
    for (char c : pattern) {
        switch (c) {
            case '*':
                out += '%';
                break;
            case '?':
                out += '_';
                break;
            case '%':
            case '_':
            case '\\':
                // Characters special to LIKE are escaped so they match themselves: "50%*" becomes
                // "50\%%", a literal percent sign followed by any run.
                out += '\\';
                out += c;
                break;
            default:
                out += c;
        }
    }
    return out;
}

Filter Filter::Like(std::string_view column, std::string_view pattern) {
    Filter f;
    f.m_sql = Database::QuoteName(column) + " LIKE ? ESCAPE '\\'";
    f.m_params.emplace_back(LikePattern(pattern));
    return f;
}

Filter Filter::In(std::string_view column, std::vector<FieldValue> values) {
    Filter f;
    if (values.empty()) {
        // Nothing is in an empty list; the column is still checked.
        Database::QuoteName(column);
        // A constant false rather than empty text, because an empty filter means every row.
        f.m_sql = "0";
        return f;
    }
    f.m_sql = Database::QuoteName(column) + kCollate + " IN (";
    for (size_t i = 0; i < values.size(); ++i) f.m_sql += i == 0 ? "?" : ", ?";
    f.m_sql += ')';
    f.m_params = std::move(values);
    return f;
}

Filter Filter::IsNull(std::string_view column) {
    Filter f;
    f.m_sql = Database::QuoteName(column) + " IS NULL";
    return f;
}

Filter Filter::IsNotNull(std::string_view column) {
    Filter f;
    f.m_sql = Database::QuoteName(column) + " IS NOT NULL";
    return f;
}

Filter Filter::Join(const Filter& a, const Filter& b, const char* op) {
    if (a.IsEmpty()) return b;
    if (b.IsEmpty()) return a;
    Filter f;
    // The parentheses keep a nested OR from being regrouped by AND's higher precedence. The values
    // of a must come before those of b, since each "?" is filled by position.
    f.m_sql = '(' + a.m_sql + ") " + op + " (" + b.m_sql + ')';
    f.m_params = a.m_params;
    f.m_params.insert(f.m_params.end(), b.m_params.begin(), b.m_params.end());
    return f;
}

Filter operator&&(const Filter& a, const Filter& b) { return Filter::Join(a, b, "AND"); }

Filter operator||(const Filter& a, const Filter& b) { return Filter::Join(a, b, "OR"); }

Filter operator!(const Filter& a) {
    // The negation of an empty filter stays empty, as "NOT ()" is not valid SQL. A condition that
    // is NULL for a row stays NULL when negated, so a row with a null column matches neither
    // Equals with a value nor its negation.
    if (a.IsEmpty()) return a;
    Filter f;
    f.m_sql = "NOT (" + a.m_sql + ')';
    f.m_params = a.m_params;
    return f;
}

Sort& Sort::By(std::string_view column, bool descending) {
    // Calls chain, and the first column is the main key: By("a").By("b", true) gives "[a] COLLATE
    // NOCASE, [b] COLLATE NOCASE DESC".
    if (!m_sql.empty()) m_sql += ", ";
    m_sql += Database::QuoteName(column) + kCollate + (descending ? " DESC" : "");
    return *this;
}
