#pragma once
// Text measures without a font engine, for the back ends that have none
// (SVG pictures, recordings in tests). The shapes are those of a common
// sans-serif face: one advance width per character of 7-bit ASCII in
// thousandths of the em, the face's ascent and descent, its average and
// widest character. Characters above 126 take the width of a digit, and
// characters below 32 take no room. Kerning and hinting are ignored, so a
// measure can be off by a pixel or so against real glyphs; the SVG back end
// stretches its text to the measured width so the picture agrees with it.
#include <string_view>

class SansFontMetrics {
public:
    // Fractions of the em square.
    static constexpr double kAscent = 0.905;
    static constexpr double kDescent = 0.212;
    static constexpr double kExternalLeading = 0.033;
    static constexpr double kAveCharWidth = 0.441;
    static constexpr double kMaxCharWidth = 1.015;

    // Advance width of one character, in thousandths of the em.
    static int CharWidth(unsigned char c);
    // Sum of the advance widths of the text, in ems.
    static double TextWidth(std::string_view text);
};
