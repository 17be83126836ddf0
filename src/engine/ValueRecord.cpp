/*
 * Packs named numbers into self-delimiting byte records and unpacks them again. Decoding and the
 * plain test share one layout check, RecordSeparator, so they accept the same bytes. Appending
 * checks the name before it writes, which leaves the output untouched on failure. No state is kept
 * between calls.
 */
#include "engine/ValueRecord.h"

#include <bit>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <limits>

namespace {

constexpr unsigned char kLengthBase = 0x41;

float ReadFloatLE(const char* p) {
    uint32_t bits = 0;
    // Starting with the last byte puts it in the highest place. The cast stops a byte above 0x7F
    // from being sign-extended over the others.
    for (int i = 3; i >= 0; --i) bits = (bits << 8) | static_cast<unsigned char>(p[i]);
    return std::bit_cast<float>(bits);
}

void AppendFloatLE(std::string& out, float value) {
    uint32_t bits = std::bit_cast<uint32_t>(value);
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((bits >> (8 * i)) & 0xFF));
}

bool NameFits(std::string_view name, size_t limit) {
    if (name.empty() || name.size() > limit) return false;
    return name.find_first_of(" \t\n") == std::string_view::npos;
}

}  // namespace

float ClampToRecordFloat(double value) {
    if (std::isnan(value)) return std::numeric_limits<float>::quiet_NaN();
    // Infinities end up here as well. The limits are tested first because converting a double
    // outside the range of float is undefined.
    if (value > FLT_MAX) return FLT_MAX;
    if (value < -FLT_MAX) return -FLT_MAX;
    return static_cast<float>(value);
}

size_t ValueRecordSize(unsigned char first) {
    if (first < kLengthBase) return 0;
    // The first byte 0x47 gives L = 6 and a size of 8: the length byte, six bytes and the
    // terminator.
    return static_cast<size_t>(first - kLengthBase) + 2;
}

namespace {

// Where the name of a record ends (its separator); 0 when the bytes are no
// record.
size_t RecordSeparator(std::string_view bytes) {
    if (bytes.empty()) return 0;
    const size_t size = ValueRecordSize(static_cast<unsigned char>(bytes[0]));
    if (size == 0 || bytes.size() < size) return 0;
    const size_t length = size - 2;  // L
    // The search starts after the length byte, so a separator is never at 0 and that value can
    // mean no record. It stops at the first blank, as value bytes may look like blanks too.
    size_t sep = 1;
    while (sep <= length && bytes[sep] != ' ' && bytes[sep] != '\t') ++sep;
    if (sep > length) return 0;
    // With L = 6 and the separator at 2, four value bytes remain, at 3 to 6.
    const size_t valueBytes = length - sep;
    return valueBytes == 4 || valueBytes == 5 || valueBytes == 8 ? sep : 0;
}

}  // namespace

bool IsValueRecord(std::string_view bytes) { return RecordSeparator(bytes) != 0; }

bool DecodeValueRecord(std::string_view bytes, ValueRecord& record) {
    const size_t sep = RecordSeparator(bytes);
    if (sep == 0) return false;
    const size_t length = ValueRecordSize(static_cast<unsigned char>(bytes[0])) - 2;
    const size_t valueBytes = length - sep;
    const char* value = bytes.data() + sep + 1;
    record.name.assign(bytes.data() + 1, sep - 1);
    record.im = 0.0;
    record.isComplex = false;
    if (valueBytes == 4) {
        record.re = ReadFloatLE(value);
    } else if (valueBytes == 5) {
        record.re = ReadFloatLE(value + 1);
    } else if (valueBytes == 8) {
        record.re = ReadFloatLE(value);
        record.im = ReadFloatLE(value + 4);
        record.isComplex = true;
    } else {
        return false;
    }
    return true;
}

bool AppendValueRecord(std::string& out, std::string_view name, double value) {
    if (!NameFits(name, kMaxRealRecordName)) return false;
    // L counts the name, the separator and the value: a three-letter name gives 0x41 + 3 + 1 + 4 =
    // 0x49. The name limit keeps this sum within one byte.
    out.push_back(static_cast<char>(kLengthBase + name.size() + 1 + 4));
    out.append(name);
    out.push_back(' ');
    AppendFloatLE(out, ClampToRecordFloat(value));
    out.push_back('\n');
    return true;
}

bool AppendValueRecord(std::string& out, std::string_view name, double re, double im) {
    if (!NameFits(name, kMaxComplexRecordName)) return false;
    out.push_back(static_cast<char>(kLengthBase + name.size() + 1 + 8));
    out.append(name);
    out.push_back(' ');
    AppendFloatLE(out, ClampToRecordFloat(re));
    AppendFloatLE(out, ClampToRecordFloat(im));
    out.push_back('\n');
    return true;
}
