#pragma once
// Builds the bytes of archived records by hand, field by field, so record
// tests can state exactly what a file holds.
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <vector>

class RecordBytes {
public:
    RecordBytes& Word(uint16_t v) { return Le(v, 2); }
    RecordBytes& Long(int32_t v) { return Le(static_cast<uint32_t>(v), 4); }
    RecordBytes& Double(double v) {
        uint64_t bits;
        std::memcpy(&bits, &v, sizeof bits);
        return Le(bits, 8);
    }
    // A new-class object tag with the class's schema and name.
    RecordBytes& NewClass(const std::string& name, uint16_t schema = 3) {
        Word(0xFFFF).Word(schema).Word(static_cast<uint16_t>(name.size()));
        m_bytes.insert(m_bytes.end(), name.begin(), name.end());
        return *this;
    }
    // The head every value record starts with: the class, then the vector
    // flag, the complex flag and the stored count.
    RecordBytes& Value(const std::string& name, int32_t isVector, int32_t isComplex,
                       int32_t count = 0) {
        return NewClass(name).Long(isVector).Long(isComplex).Long(count);
    }
    // A vector record's head up to its array flags.
    RecordBytes& Vector(const std::string& name, int32_t isComplex, bool real, bool imag,
                        int32_t count = 0) {
        return Value(name, 1, isComplex, count).Word(real ? 1 : 0).Word(imag ? 1 : 0);
    }
    // A new double array record's head and its short count.
    RecordBytes& Array(uint16_t count) { return NewClass("CDoubleArray", 0).Word(count); }
    // A string with a one-byte length (below 255 characters).
    RecordBytes& Text(const std::string& s) {
        m_bytes.push_back(static_cast<uint8_t>(s.size()));
        m_bytes.insert(m_bytes.end(), s.begin(), s.end());
        return *this;
    }
    RecordBytes& Append(std::span<const uint8_t> bytes) {
        m_bytes.insert(m_bytes.end(), bytes.begin(), bytes.end());
        return *this;
    }
    const std::vector<uint8_t>& Bytes() const { return m_bytes; }
    operator const std::vector<uint8_t>&() const { return m_bytes; }

private:
    RecordBytes& Le(uint64_t v, int width) {
        for (int i = 0; i < width; ++i) m_bytes.push_back(static_cast<uint8_t>(v >> (8 * i)));
        return *this;
    }
    std::vector<uint8_t> m_bytes;
};
