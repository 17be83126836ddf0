/*
 * Copies font descriptions and derives rectangles by plain arithmetic; no state is kept, and only
 * the font copy writes to an argument.
 */
#include "model/RectHelpers.h"

#include <cstring>

LogFont& CopyLogFont(LogFont& destination, const LogFont& source) {
    // Copying onto itself must stop here, since memcpy does not allow overlapping buffers.
    if (&destination == &source) return destination;
    destination.height = source.height;
    destination.width = source.width;
    destination.escapement = source.escapement;
    destination.orientation = source.orientation;
    destination.weight = source.weight;
    destination.italic = source.italic;
    destination.underline = source.underline;
    destination.strikeOut = source.strikeOut;
    destination.charSet = source.charSet;
    destination.outPrecision = source.outPrecision;
    destination.clipPrecision = source.clipPrecision;
    destination.quality = source.quality;
    destination.pitchAndFamily = source.pitchAndFamily;
    std::memcpy(destination.faceName, source.faceName, sizeof destination.faceName);
    return destination;
}

CRect GrowRect4(const CRect& rect) {
    // Edges 10 and 20 become 6 and 24, so width and height each grow by 8.
    return {rect.left - 4, rect.top - 4, rect.right + 4, rect.bottom + 4};
}

CRect OffsetRectCopy(const CRect& rect, int32_t dx, int32_t dy) {
    // Opposite edges move equally, which keeps the size.
    return {rect.left + dx, rect.top + dy, rect.right + dx, rect.bottom + dy};
}
