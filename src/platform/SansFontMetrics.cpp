/*
 * Measures text by looking each byte up in a fixed table and adding the widths, so the result
 * depends on the bytes alone: a UTF-8 character of two bytes counts as two widths of 556.
 */
#include "platform/SansFontMetrics.h"

namespace {
// Advance widths of the characters 32 to 126, in thousandths of the em.
constexpr int kWidths[95] = {
    278,  278, 355, 556, 556, 889, 667, 191, 333, 333, 389, 584, 278, 333, 278, 278,  // ' '../
    556,  556, 556, 556, 556, 556, 556, 556, 556, 556, 278, 278, 584, 584, 584, 556,  // 0..?
    1015, 667, 667, 722, 722, 667, 611, 778, 722, 278, 500, 667, 556, 833, 722, 778,  // @..O
    667,  778, 722, 667, 611, 722, 667, 944, 667, 667, 611, 278, 278, 278, 469, 556,  // P.._
    333,  556, 556, 500, 556, 556, 278, 556, 556, 222, 222, 500, 222, 833, 556, 556,  // `..o
    556,  556, 333, 500, 278, 556, 500, 722, 500, 500, 500, 334, 260, 334, 584,       // p..~
};
constexpr int kOtherWidth = 556;
}  // namespace

int SansFontMetrics::CharWidth(unsigned char c) {
    if (c < 32) return 0;
    if (c <= 126) return kWidths[c - 32];
    return kOtherWidth;
}

double SansFontMetrics::TextWidth(std::string_view text) {
    // Added up as whole thousandths and divided once, so no rounding error builds up: "Hi" is 722
    // + 222 = 944, giving 0.944.
    long sum = 0;
    for (char c : text) sum += CharWidth(static_cast<unsigned char>(c));
    return sum / 1000.0;
}
