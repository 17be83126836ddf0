#pragma once
// Point and segment geometry on the integer schematic grid, and a few small
// shared helpers of the schematic model.
#include <array>
#include <cstdint>
#include <string>

#include "platform/Geometry.h"

class CVertex;
class CSegment;

// Set by the older-format reader: positions in files before version 101 are
// in grid cells of this many schematic units.
inline int32_t OldFileGridFactor = 1;
// A position of such a file in schematic units. One the grid cannot scale
// within 32 bits is damage, not a place on the drawing: an ArchiveError.
int32_t ScaleOldFilePosition(int32_t value, int32_t factor);

bool PointsEqual(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
CPoint& SetPoint(CPoint& point, int32_t x, int32_t y);
void SetNormalizedRect(int32_t x1, int32_t y1, int32_t x2, int32_t y2, CRect& rect);
// End 1 when the vertex is end 0, else end 0.
CVertex* SegmentOtherEnd(const CVertex* vertex, const CSegment* segment);

// On the infinite line through a and b (exact in integers).
bool IsOnLine(CPoint p, CPoint a, CPoint b);
// On the line and inside the bounding rectangle of a and b, borders included.
bool IsOnSegment(CPoint p, CPoint a, CPoint b);
// On the segment and at neither end.
bool IsInsideSegment(CPoint p, CPoint a, CPoint b);
bool SegmentsOnOneLine(CPoint a, CPoint b, CPoint c, CPoint d);
bool SegmentsParallel(const CSegment& s1, const CSegment& s2);

// 2 to the power n by doubling; 1 for n <= 0.
int64_t PowerOfTwo(int n);

// The corner of the rectangle nearest to the point; the first wins ties.
CPoint NearestRectCorner(CPoint point, const CRect& rect);

// The path ending in exactly one backslash; an empty path stays empty.
std::string AddTrailingBackslash(const std::string& path);

// The summed differences of the red, green and blue bytes.
int ColorDistance(COLORREF a, COLORREF b);

// Colour n mod 16 of the plot colours when it stands out from the
// background (component distance above 336), else a random colour that does.
COLORREF PickContrastingColor(COLORREF background, int n);
// The built-in sixteen plot colours.
extern std::array<COLORREF, 16> PlotColorTable;
// The palette every new plot takes its colour from: the application's own
// plot colours once it installs them, the built-in ones until then.
extern const std::array<COLORREF, 16>* PlotPalette;

// Asks for a text file to open (openFlag set) or to save; the chosen path,
// or empty when the user cancels.
std::string PromptTextFileName(bool openFlag);

// Set once the program ran out of memory; stays set.
inline bool SchematicAbortFlag = false;
// Shows the low-memory warning the first time only and sets the abort flag.
void ReportLowMemory();
