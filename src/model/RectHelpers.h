#pragma once
// Small rectangle and font helpers shared by every subsystem that draws.
#include <cstdint>

#include "platform/Geometry.h"

// Copies a font description field by field and returns the destination.
LogFont& CopyLogFont(LogFont& destination, const LogFont& source);

// A copy of the rectangle grown by 4 units on every side.
CRect GrowRect4(const CRect& rect);

// A copy of the rectangle moved by (dx, dy).
CRect OffsetRectCopy(const CRect& rect, int32_t dx, int32_t dy);
