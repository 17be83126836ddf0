#pragma once
// Point and rectangle tests against the regions the symbol graphics are hit
// on: polygons under the winding rule and ellipses inscribed in rectangles.
#include <vector>

#include "platform/Geometry.h"

// Inside (or on the outline of) the polygon, winding fill rule.
bool PointInPolygon(const std::vector<CPoint>& polygon, CPoint p);
// The polygon region and the rectangle (right and bottom exclusive) overlap.
bool PolygonMeetsRect(const std::vector<CPoint>& polygon, const CRect& rect);
// Inside (or on) the ellipse inscribed in the rectangle.
bool PointInEllipse(const CRect& box, CPoint p);
bool EllipseMeetsRect(const CRect& box, const CRect& rect);
