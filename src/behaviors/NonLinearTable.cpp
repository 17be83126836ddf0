/*
 * Turns the text of a point table into a pwl() call, and swaps the controlling quantity into an
 * expression. The table path runs from ParseTablePoints through EnginePoints to PwlCall, each step
 * working on the points left by the one before. The strictly rising x values that the parser
 * enforces matter later, since the spline divides by the gaps between neighbours.
 * SubstituteControl stands apart and works on plain expression text.
 */
#include "behaviors/NonLinearTable.h"

#include <cctype>
#include <cstdio>
#include <string_view>
#include <system_error>

#include "model/RezerNumber.h"
#include "model/TextUtil.h"

namespace {

constexpr const char* kLineEndNonLinearTable = "\r\n";
// Samples of the spline between two table points.
constexpr int kSplineSamples = 8;
// Points per deck line of a pwl() call.
constexpr int kPointsPerLine = 8;

bool IsSeparatorNonLinearTable(char c) { return c == ' ' || c == '\t' || c == ','; }

// The line's first words, up to `most`; the count of all its words.
size_t LineWords(std::string_view line, std::string_view* words, size_t most) {
    size_t count = 0;
    size_t at = 0;
    while (at < line.size()) {
        while (at < line.size() && IsSeparatorNonLinearTable(line[at])) ++at;
        const size_t start = at;
        while (at < line.size() && !IsSeparatorNonLinearTable(line[at])) ++at;
        if (at > start) {
            // Words past `most` are counted but not stored, so "1 2 3" gives 3 and the caller can
            // refuse the line without an overrun of its two-element array.
            if (count < most) words[count] = line.substr(start, at - start);
            ++count;
        }
    }
    return count;
}

std::string_view TrimView(std::string_view text) {
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!text.empty() && blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && blank(text.back())) text.remove_suffix(1);
    return text;
}

// The second derivatives of the natural cubic spline through the points.
std::vector<double> SplineMoments(const std::vector<TablePoint>& p) {
    const size_t n = p.size();
    std::vector<double> m(n, 0.0);
    // The end moments of a natural spline are zero, so with fewer than three points there is
    // nothing to solve.
    if (n < 3) return m;
    // Tridiagonal system for the inner moments, solved by elimination.
    std::vector<double> diag(n, 0.0), rhs(n, 0.0), upper(n, 0.0);
    for (size_t i = 1; i + 1 < n; ++i) {
        const double h0 = p[i].x - p[i - 1].x;
        const double h1 = p[i + 1].x - p[i].x;
        diag[i] = 2.0 * (h0 + h1);
        upper[i] = h1;
        rhs[i] = 6.0 * ((p[i + 1].y - p[i].y) / h1 - (p[i].y - p[i - 1].y) / h0);
        if (i > 1) {
            // The entry left of the diagonal is h0, the same number as upper[i - 1], so one factor
            // clears it. For (0,0), (1,1), (2,0) there is a single row, 4 * m[1] = -12, giving
            // m[1] = -3.
            const double factor = h0 / diag[i - 1];
            diag[i] -= factor * upper[i - 1];
            rhs[i] -= factor * rhs[i - 1];
        }
    }
    for (size_t i = n - 2; i >= 1; --i) {
        m[i] = (rhs[i] - upper[i] * m[i + 1]) / diag[i];
        if (i == 1) break;
    }
    return m;
}

}  // namespace

bool ParseTablePoints(const std::string& text, std::vector<TablePoint>& points,
                      std::string& badLine) {
    points.clear();
    // One point a line at most: the points are not copied as they grow.
    size_t lines = 1;
    for (const char c : text) lines += c == '\n' ? 1 : 0;
    points.reserve(lines);
    size_t at = 0;
    while (at <= text.size()) {
        size_t end = text.find_first_of("\r\n", at);
        if (end == std::string::npos) end = text.size();
        const std::string_view line = TrimView(std::string_view(text).substr(at, end - at));
        // A "\r\n" pair yields an empty line between its two characters, which the test below
        // skips. After the last line `at` lies past the size, which ends the loop.
        at = end + 1;
        if (line.empty() || line[0] == '*' || line[0] == '\'' || line[0] == ';') continue;
        std::string_view words[2];
        const size_t count = LineWords(line, words, 2);
        bool badX = false, badY = false;
        TablePoint point;
        if (count == 2) {
            point.x = RezerNumberValue(words[0], &badX);
            point.y = RezerNumberValue(words[1], &badY);
        }
        // Equal x values are refused like falling ones, because a zero gap would become a divisor
        // in the spline. On failure the points read so far stay in `points`.
        if (count != 2 || badX || badY || (!points.empty() && point.x <= points.back().x)) {
            badLine = std::string(line);
            return false;
        }
        points.push_back(point);
    }
    return true;
}

std::vector<TablePoint> EnginePoints(std::vector<TablePoint> points, int order, bool useBelow,
                                     double below, bool useAbove, double above) {
    std::vector<TablePoint> out;
    if (points.empty()) return out;
    const bool spline = order == kSplineOrder && points.size() > 2;
    if (!spline && !useBelow && !useAbove) return points;
    // A lone point has no span, so 1.0 stands in. Each bound gets two points of equal height,
    // making the end slope that pwl() carries on zero. For x from 0 to 10 the lower pair sits at
    // -10.01 and -0.01.
    const double span = points.size() > 1 ? points.back().x - points.front().x : 1.0;
    const double gap = span * 1e-3;
    if (useBelow) {
        out.push_back({points.front().x - gap - span, below});
        out.push_back({points.front().x - gap, below});
    }
    if (spline) {
        const std::vector<double> m = SplineMoments(points);
        out.reserve(out.size() + points.size() * kSplineSamples + 4);
        for (size_t i = 0; i + 1 < points.size(); ++i) {
            const TablePoint& a = points[i];
            const TablePoint& b = points[i + 1];
            const double h = b.x - a.x;
            for (int k = 0; k < kSplineSamples; ++k) {
                const double t = h * k / kSplineSamples;
                const double u = h - t;
                // At k = 0 this reduces to a.y, so the table's own points survive the sampling.
                // For (0,0), (1,1), (2,0) with m[1] = -3, k = 4 in the first interval gives
                // -0.0625 + 0.75 = 0.6875.
                const double y = m[i] * u * u * u / (6 * h) + m[i + 1] * t * t * t / (6 * h) +
                                 (a.y / h - m[i] * h / 6) * u + (b.y / h - m[i + 1] * h / 6) * t;
                out.push_back({a.x + t, y});
            }
        }
        // The sampling of an interval stops one step short of its right end, so the last point is
        // still due.
        out.push_back(points.back());
    } else {
        out.insert(out.end(), points.begin(), points.end());
    }
    if (useAbove) {
        out.push_back({points.back().x + gap, above});
        out.push_back({points.back().x + gap + span, above});
    }
    return out;
}

std::string PwlCall(const std::string& control, const std::vector<TablePoint>& points,
                    const std::string& prefix, const std::string& suffix) {
    std::string out;
    out.reserve(points.size() * 36 + prefix.size() + control.size() + suffix.size() + 16);
    out += prefix;
    out += "pwl(";
    out += control;
    for (size_t i = 0; i < points.size(); ++i) {
        out += ", ";
        if (i > 0 && i % kPointsPerLine == 0) {
            out += kLineEndNonLinearTable;
            out += "+ ";
        }
        AppendPrintfNumber(out, points[i].x, true, 9);
        out += ",";
        AppendPrintfNumber(out, points[i].y, true, 9);
    }
    out += ")";
    out += suffix;
    return out;
}

std::string SubstituteControl(const std::string& expression, const std::string& control) {
    std::string out;
    size_t at = 0;
    while (at < expression.size()) {
        const char c = expression[at];
        if (!std::isalpha(static_cast<unsigned char>(c)) && c != '_') {
            out += c;
            ++at;
            continue;
        }
        size_t end = at;
        while (
            end < expression.size() &&
            (std::isalnum(static_cast<unsigned char>(expression[end])) || expression[end] == '_'))
            ++end;
        const std::string word = expression.substr(at, end - at);
        size_t next = end;
        while (next < expression.size() && (expression[next] == ' ' || expression[next] == '\t'))
            ++next;
        const bool call = next < expression.size() && expression[next] == '(';
        // Whole words are compared, so v1 stays as it is. With the control i(V1), "2*v + v(3)"
        // becomes "2*i(V1) + v(3)"; the inserted text is not scanned again.
        const bool quantity = EqualsNoCase(word, "i") || EqualsNoCase(word, "v");
        out += quantity && !call ? control : word;
        at = end;
    }
    return out;
}
