#pragma once
// The engine form of a non-linear part's table: its points read from the
// data text, a cubic spline sampled between them, flat ends for the
// bounds, and the pwl() call of the B source; and the expression form's
// control substitution.
#include <string>
#include <vector>

// The interpolation order of a natural cubic spline.
constexpr int kSplineOrder = 3;

struct TablePoint {
    double x = 0.0;
    double y = 0.0;
};

// The points of a data text, one "x y" a line (blanks, tabs or a comma
// between); empty lines and lines starting with "*", "'" or ";" are
// skipped. False with the offending line when a line is not a point or the
// x values do not rise.
bool ParseTablePoints(const std::string& text, std::vector<TablePoint>& points,
                      std::string& badLine);

// The points the engine's pwl() gets: a natural cubic spline sampled
// between the points for order 3, and flat ends for the bounds in use
// (pwl() carries the last slope on otherwise).
std::vector<TablePoint> EnginePoints(std::vector<TablePoint> points, int order, bool useBelow,
                                     double below, bool useAbove, double above);

// "pwl(<control>, x1,y1, x2,y2, ...)" with continuation lines every few
// points, between the prefix and the suffix (a long table's text is made
// once, not copied again to be framed).
std::string PwlCall(const std::string& control, const std::vector<TablePoint>& points,
                    const std::string& prefix = {}, const std::string& suffix = {});

// Every identifier i or v of the expression (letter case ignored, not a
// function call) becomes the control text.
std::string SubstituteControl(const std::string& expression, const std::string& control);
