/*
 * Builds a byte vector field by field; each method appends and returns the object, so calls chain
 * in record order.
 */
#pragma once
// Little-endian fields appended by hand, for records a test writes out
// byte for byte.
#include <cstdint>
#include <string>
#include <vector>

struct Bytes {
    std::vector<uint8_t> b;
    Bytes& u8(uint8_t v) {
        b.push_back(v);
        return *this;
    }
    // Low byte first: 0x1234 is stored as 34 12, and u32 builds on this.
    Bytes& u16(uint16_t v) { return u8(v & 0xFF).u8(v >> 8); }
    Bytes& u32(uint32_t v) { return u16(v & 0xFFFF).u16(v >> 16); }
    Bytes& str(const std::string& s) {
        // The length takes one byte, so strings must stay within 255 bytes.
        u8(static_cast<uint8_t>(s.size()));
        b.insert(b.end(), s.begin(), s.end());
        return *this;
    }
    Bytes& className(uint16_t schema, const std::string& name) {
        u16(0xFFFF).u16(schema).u16(static_cast<uint16_t>(name.size()));
        b.insert(b.end(), name.begin(), name.end());
        return *this;
    }
    Bytes& raw(const std::vector<uint8_t>& more) {
        b.insert(b.end(), more.begin(), more.end());
        return *this;
    }
};
