#pragma once
// The rules that keep a graph's colours legible against its background.
#include "platform/Geometry.h"

// Each of red, green and blue replaced by 255 minus itself.
constexpr COLORREF InvertColor(COLORREF c) {
    return RGB(static_cast<uint8_t>(255 - GetRValue(c)), static_cast<uint8_t>(255 - GetGValue(c)),
               static_cast<uint8_t>(255 - GetBValue(c)));
}
// The summed absolute channel differences.
int ColorDistance(COLORREF a, COLORREF b);
// True when the colours differ by more than 49 summed over the channels.
bool ColorsAreDistinct(COLORREF a, COLORREF b);
// A colour too close to the background becomes its inverse.
void EnsureColorContrast(COLORREF background, COLORREF& color);
