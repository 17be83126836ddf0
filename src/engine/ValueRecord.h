#pragma once
// The engine's binary value record: a length byte ('A' + L), the vector
// name, one SPACE or TAB, then a single-precision little-endian value (four
// bytes, or a filler byte and four bytes) or a complex value (eight bytes),
// then a terminating LF. The length byte makes the record self-delimiting,
// so its value bytes may be anything, LF included.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

struct ValueRecord {
    std::string name;
    double re = 0.0;
    double im = 0.0;
    bool isComplex = false;
};

// The longest name a record can carry: byte 0 is at most 0xFF, so L is at
// most 190, less the separator and the value bytes.
constexpr size_t kMaxRealRecordName = 0xFF - 0x41 - 1 - 4;
constexpr size_t kMaxComplexRecordName = 0xFF - 0x41 - 1 - 8;

// Total bytes of a record from its first byte (length byte, L bytes, the
// terminator); 0 when the byte cannot start a record.
size_t ValueRecordSize(unsigned char first);

// Decodes a whole record (at least ValueRecordSize bytes). False when the
// layout is not one of the three value layouts: such a line is no record.
bool DecodeValueRecord(std::string_view bytes, ValueRecord& record);
// Whether DecodeValueRecord would take the bytes, without decoding them.
bool IsValueRecord(std::string_view bytes);

// Appends a record. Values beyond single precision are clamped to its
// largest finite value rather than sent as infinities. False (nothing
// appended) when the name is empty, holds a SPACE, TAB or LF, or is longer
// than a record allows.
bool AppendValueRecord(std::string& out, std::string_view name, double value);
bool AppendValueRecord(std::string& out, std::string_view name, double re, double im);

// The single-precision value a double becomes in a record.
float ClampToRecordFloat(double value);
