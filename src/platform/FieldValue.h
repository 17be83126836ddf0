#pragma once
// One value of a database field: null, integer, floating point, text or
// bytes, with the conversions the recordset's typed accessors use.

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

class FieldValue {
public:
    using Blob = std::vector<uint8_t>;
    enum class Kind { Null, Integer, Real, Text, Blob };

    FieldValue() = default;
    FieldValue(std::nullptr_t) {}
    FieldValue(bool v) : m_value(int64_t{v ? 1 : 0}) {}
    FieldValue(int32_t v) : m_value(int64_t{v}) {}
    FieldValue(int64_t v) : m_value(v) {}
    FieldValue(double v) : m_value(v) {}
    FieldValue(const char* v) : m_value(std::string(v)) {}
    FieldValue(std::string_view v) : m_value(std::string(v)) {}
    FieldValue(std::string v) : m_value(std::move(v)) {}
    FieldValue(Blob v) : m_value(std::move(v)) {}

    Kind GetKind() const { return static_cast<Kind>(m_value.index()); }
    bool IsNull() const { return GetKind() == Kind::Null; }

    // Conversions: null reads as 0, "" or no bytes; text that is a number
    // reads as that number, other text as 0; a real is truncated toward 0.
    int64_t AsInt64() const;
    double AsDouble() const;
    std::string AsText() const;
    // The text itself when the value is text, else null: lets a reader copy
    // it into a string it already has.
    const std::string* TextIfText() const { return std::get_if<std::string>(&m_value); }
    Blob AsBlob() const;

    bool operator==(const FieldValue&) const = default;

private:
    std::variant<std::monostate, int64_t, double, std::string, Blob> m_value;
};
