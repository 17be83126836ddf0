/*
 * Turns bytes of either encoding into valid UTF-8 in one pass. At each position a valid sequence
 * is copied whole, and a byte that starts none is encoded by itself as a Latin-1 character, so
 * both kinds can stand in the same text.
 */
#include "platform/ShownText.h"

#include <cstdint>

namespace {

// The length of the valid UTF-8 sequence of more than one byte that starts
// at `at`; 0 when there is none (overlong forms, surrogates and code points
// beyond U+10FFFF are not valid).
size_t Utf8SequenceAt(std::string_view bytes, size_t at) {
    const auto byte = [&](size_t i) { return static_cast<uint8_t>(bytes[i]); };
    const uint8_t lead = byte(at);
    size_t length = 0;
    uint32_t low = 0;
    uint32_t code = 0;
    // C0 and C1 are left out because they could start only overlong forms.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        low = 0x80;
        code = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        low = 0x800;
        code = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        low = 0x10000;
        code = lead & 0x07;
    } else {
        return 0;
    }
    if (at + length > bytes.size()) return 0;
    for (size_t i = 1; i < length; ++i) {
        const uint8_t next = byte(at + i);
        if ((next & 0xC0) != 0x80) return 0;
        // Each following byte adds six bits: C3 A9 starts as 3 and becomes 0xC0 | 0x29 = 0xE9.
        code = (code << 6) | (next & 0x3F);
    }
    // `low` is the smallest code that needs this length: E0 80 80 decodes to 0, below 0x800, and
    // is refused.
    if (code < low || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
    return length;
}

}  // namespace

std::string ShownUtf8(std::string_view bytes) {
    std::string shown;
    shown.reserve(bytes.size());
    for (size_t at = 0; at < bytes.size();) {
        const auto c = static_cast<uint8_t>(bytes[at]);
        if (c < 0x80) {
            shown += static_cast<char>(c);
            ++at;
        } else if (const size_t length = Utf8SequenceAt(bytes, at); length > 0) {
            shown.append(bytes.substr(at, length));
            at += length;
        } else {
            // The value is 0x80 to 0xFF here, so two bytes suffice: a lone E9 becomes C3 A9.
            shown += static_cast<char>(0xC0 | (c >> 6));
            shown += static_cast<char>(0x80 | (c & 0x3F));
            ++at;
        }
    }
    return shown;
}
