// The subcircuits generated for a piecewise-linear transfer curve, a peak
// detector, a sample-and-hold, a Schmitt trigger and the two noise sources.
#include <cstdint>
#include <string>
#include <vector>

#include "behaviors/MacroModelLines.h"
#include "behaviors/ParamMacroBehavior.h"

namespace {

// Piecewise-linear parameter ids, as the descriptor numbers them.
enum PwlmParam {
    kStartX = 1,
    kStartY,
    kBreakpoints,
    kBreakpointX,
    kBreakpointY,
    kFinalX,
    kFinalY,
    kPwlmRin,
    kPwlmRout,
};

// The most breakpoints the model has always taken; a branch's nodes are
// numbered from its breakpoint (k, 200 + k, 300 + k, 400 + k), and not far
// beyond it they would meet the subcircuit's own nodes 100, 101 and 500.
constexpr int64_t kMostBreakpoints = 97;

// The numbers of a breakpoint text; a piece that is no number is told once
// per text and still used as converted.
std::vector<double> ReadBreakpoints(const std::string& text, const char* axis,
                                    const std::string& name) {
    std::vector<size_t> bad;
    std::vector<double> numbers = ReadCoefficientList(text, &bad);
    if (!bad.empty())
        ShowMessage(NamedMessage(std::string("Device %s: Illegal value for parameter ") + axis +
                                     ".  Not a valid number sequence",
                                 name));
    return numbers;
}

struct Point {
    double x;
    double y;
};

// What refuses the points: their count against the texts, their order in X.
std::string PointsProblem(const std::vector<Point>& points, size_t xCount, size_t yCount,
                          int64_t n) {
    const auto count = static_cast<size_t>(n);
    if (xCount != count)
        return "Device %s: BreakpointX holds " + std::to_string(xCount) +
               " numbers but Breakpoints is " + std::to_string(n) + ".  Aborting function";
    if (yCount != count)
        return "Device %s: BreakpointY holds " + std::to_string(yCount) +
               " numbers but Breakpoints is " + std::to_string(n) + ".  Aborting function";
    for (size_t j = 1; j < points.size(); ++j) {
        // Equal X values would make a vertical step: its slope is infinite.
        if (points[j].x == points[j - 1].x)
            return "Device %s: Two points have the same X value.  Aborting function";
        if (!(points[j].x > points[j - 1].x))
            return "Device %s: The points are not in increasing X.  Aborting function";
    }
    return {};
}

}  // namespace

// ---- the piecewise-linear transfer curve ---------------------------------------------------

std::string CPWLMBehavior::GetSubcktText(int) {
    const std::string name = GeneratedName();
    const double startX = ReadReal(kStartX);
    const double startY = ReadReal(kStartY);
    const int64_t n = ReadInteger(kBreakpoints);
    if (n > kMostBreakpoints) return RefuseModel("Maximum of 98 breakpoints.  Aborting function");
    if (n < 0)
        return RefuseModel(NamedMessage(
            "Device %s: The number of breakpoints must not be negative.  Aborting function", name));
    const double finalX = ReadReal(kFinalX);
    const double finalY = ReadReal(kFinalY);
    const double rin = ReadReal(kPwlmRin);
    const double rout = ReadReal(kPwlmRout);
    // An empty text reads as not given, so with no breakpoint the default
    // lists stand for nothing rather than for three points.
    auto listText = [&](int id) {
        const CValue* given = FindSettableParam(id);
        if (n == 0 && (given == nullptr || !given->IsSpecified())) return std::string();
        return ReadText(id);
    };
    const std::vector<double> xs = ReadBreakpoints(listText(kBreakpointX), "X", name);
    const std::vector<double> ys = ReadBreakpoints(listText(kBreakpointY), "Y", name);

    std::vector<Point> p{{startX, startY}};
    for (size_t k = 0; k < static_cast<size_t>(n) && k < xs.size() && k < ys.size(); ++k)
        p.push_back({xs[k], ys[k]});
    p.push_back({finalX, finalY});
    const std::string problem = PointsProblem(p, xs.size(), ys.size(), n);
    if (!problem.empty()) return RefuseModel(NamedMessage(problem, name));

    const auto count = static_cast<size_t>(n);
    std::vector<double> slope(count + 2, 0.0);
    for (size_t j = 1; j <= count + 1; ++j)
        slope[j] = (p[j].y - p[j - 1].y) / (p[j].x - p[j - 1].x);
    // A breakpoint with the same slope on both sides bends nothing: its
    // branch would have an infinite resistance, so it has none.
    std::vector<bool> rising(count + 1), branch(count + 1);
    std::vector<double> r(count + 1, 0.0);
    double t2 = finalY;
    double t3 = startY;
    bool anyRising = false, anyFalling = false;
    for (size_t k = 1; k <= count; ++k) {
        rising[k] = slope[k + 1] >= slope[k];
        branch[k] = slope[k + 1] != slope[k];
        (rising[k] ? anyRising : anyFalling) = true;
        if (!branch[k]) continue;
        r[k] = rising[k] ? 1.0 / (slope[k + 1] - slope[k]) : 1.0 / (slope[k] - slope[k + 1]);
        if (rising[k]) {
            t2 -= (finalX - p[k].x) / r[k];
        } else {
            t3 -= (startX - p[k].x) / r[k];
        }
    }
    double rc = 0.0;
    if (!anyFalling) {
        rc = (finalX - startX) / (t2 - startY);
    } else if (!anyRising) {
        rc = (finalX - startX) / (finalY - t3);
    } else {
        rc = (finalX - startX) / (t2 - t3);
    }
    // A linear branch of no slope has an infinite resistance; the largest
    // one written stands for it, and its source is set for that resistance
    // so the line keeps its level.
    if (std::isinf(rc) || rc > 1e20) rc = 1e20;
    const double vc = anyFalling && !anyRising ? startX - rc * t3 : finalX - rc * t2;

    GeneratedLines out;
    out("**-- PIECEWISE LINEAR MODEL -- **");
    out(".SUBCKT " + name + " 100 101 500");
    out("* Node 100=Input, Node 101=Output, Node 500=Gnd");
    out(".MODEL DIODE D(N=1e-6)");
    out("RIN 100 500 " + out.E(rin));
    out("ROUT 103 101 " + out.E(rout));
    out("RDUM 101 0 1T");
    out("BE1 102 0 V=0 + 1 * V(100,500)");
    out("VTEST 102 105 DC=0 AC=0");
    out("BH1 103 0 V=0 + 1 * I(VTEST)");
    out("RC 105 106 " + out.E(rc));
    out("VC 106 0 " + out.E(vc));
    for (size_t k = 1; k <= count; ++k) {
        if (!branch[k]) continue;
        const std::string i = std::to_string(k);
        if (rising[k]) {
            out("R" + i + " 105 " + i + " " + out.E(r[k]));
            out("D" + i + " " + i + " " + std::to_string(200 + k) + " DIODE");
            out("V" + i + " " + std::to_string(200 + k) + " 0 " + out.E(p[k].x));
        } else {
            out("R" + i + " 105 " + std::to_string(300 + k) + " " + out.E(r[k]));
            out("D" + i + " " + std::to_string(400 + k) + " " + std::to_string(300 + k) + " DIODE");
            out("V" + i + " " + std::to_string(400 + k) + " 0 " + out.E(p[k].x));
        }
    }
    out(".ENDS " + name);
    return out.Finish(name);
}

// ---- peak detector and sample-and-hold ----------------------------------------------------------

std::string CPEAKBehavior::GetSubcktText(int) {
    const std::string name = GeneratedName();
    const double period = ReadReal(1);
    const double rin = ReadReal(2);
    const double rout = ReadReal(3);
    // With the 1 uF hold capacitor the discharge takes a hundred periods.
    const double rd = period * 100 * 1e6;
    GeneratedLines out;
    out("* Peak Dectector Model *");
    out("  ");
    out(".SUBCKT " + name + " 100 200");
    out("* 100= Input node, 200= Output node");
    out("RIN 100 0 " + out.E(rin));
    out("E1 3 0 100 0 1");
    out("D1 3 4 DIODE");
    out("R1 4 0 " + out.E(rd));
    out("C1 4 0 " + out.E(1e-6));
    out(".MODEL DIODE D (N=0.001)");
    out("EOUT 5 0 4 0 1");
    out("R2 200 0 1G");
    out("ROUT 5 200 " + out.E(rout));
    out(".ENDS " + name);
    return out.Finish(name);
}

std::string CSAMPLEBehavior::GetSubcktText(int) {
    const std::string name = GeneratedName();
    const double rin = ReadReal(1);
    const double rout = ReadReal(2);
    const double sampling = ReadReal(3);
    const double input = ReadReal(4);
    const double rh = input * 100 * 1e6;
    // The switch closes for one hundredth of each sampling period.
    const double width = sampling * 0.01;
    GeneratedLines out;
    out("* Sample-and-Hold Circuit Model *");
    out(".SUBCKT " + name + " 100 200");
    out("* 100= Input node for input signal");
    out("* 200= Output node for sampled signal");
    out("RIN 100 0 " + out.E(rin));
    out("RS 3 0 1");
    out("E1 5 0 100 0 1");
    out("BG1 5 6 I=0 + 1 * V(5,6) * V(3,0)");
    out("R1 6 0 " + out.E(rh));
    out("C1 6 0 " + out.E(1e-6));
    out("VS 3 0 PULSE(0 1E3 0 0 0 " + out.E(width) + " " + out.E(sampling) + ")");
    out("EOUT 7 0 6 0 1");
    out("R2 200 0 1e9");
    out("ROUT 7 200 " + out.E(rout));
    out(".ENDS " + name);
    return out.Finish(name);
}

// ---- Schmitt trigger
// ------------------------------------------------------------------------------

std::string CSCHMITTBehavior::GetSubcktText(int) {
    const std::string name = GeneratedName();
    const double vi1 = ReadReal(1);
    const double vi2 = ReadReal(2);
    const double vo1 = ReadReal(3);
    const double vo2 = ReadReal(4);
    const double rin = ReadReal(5);
    const double rout = ReadReal(6);
    const bool inverting = ReadFlag(7);
    // A trigger whose two levels are one level switches nothing.
    if (vo1 == vo2)
        return RefuseModel(NamedMessage(
            "Device %s: The output levels VO1 and VO2 must differ.  Aborting function", name));
    const double centre = (vi2 + vi1) * 0.5;
    const double vm = (vo2 + vo1) * 0.5;
    const double di = vi1 > vi2 ? vi1 - vi2 : vi2 - vi1;
    const double dout = vo2 > vo1 ? vo2 - vo1 : vo1 - vo2;
    const double h = dout * 0.5;
    const double s = inverting ? 1.0 : -1.0;
    GeneratedLines out;
    out("* Schmitt Trigger Model *");
    out(".SUBCKT " + name + " 100 200");
    out("* 100= Input node,  200= Output node");
    out("RIN 100 0 " + out.E(rin));
    // The state is held by a switch with hysteresis: closed above the upper
    // switching voltage, open below the lower one, and open at the start
    // when the input lies between them. A comparator with regenerative
    // feedback switches faster than the engine's time steps: it chatters
    // when it switches, and with longer steps it misses a switching point
    // altogether.
    out("V1 5 0 DC=1");
    out("S1 5 3 100 0 SWITCH");
    out("R1 3 0 1");
    // Node 4 is +H with the input low and -H with it high.
    out("BE1 4 0 V=" + out.E(h) + " * (1 - 2 * V(3))");
    out(".MODEL SWITCH SW (VT=" + out.E(centre) + " VH=" + out.E(di * 0.5) +
        " RON=1e-6 ROFF=1e12)");
    out("BEOUT 7 0 V=" + out.E(vm) + " + " + out.E(s) + " * V(4)");
    out("R2 200 0 1G");
    out("ROUT 7 200 " + out.E(rout));
    out(".ENDS " + name);
    return out.Finish(name);
}

// ---- noise sources
// ---------------------------------------------------------------------------------

namespace {

// The shot and flicker noise of a biased diode, sensed by a zero-volt source
// and scaled onto the output; `output` is the element line up to its gain.
std::string NoiseSourceText(const std::string& name, const char* nodes, double bias,
                            const std::string& output, double gain, double corner) {
    GeneratedLines out;
    out(".SUBCKT " + name + nodes);
    out("*               +   -");
    out("IDC 0 1 " + out.E(bias));
    out("CNE 1 2 1GF");
    out("VTEST 2 0 DC=0 AC=0");
    // Across the sense source the diode would carry no bias and the current
    // source no direct path: the diode sits beside the source instead.
    out("DIODE 1 0 DIODE");
    // Twice the electron charge times the corner: the flicker noise equals
    // the shot noise there.
    out(".MODEL DIODE D (AF=1 KF=" + out.E(corner * 3.2e-19) + ")");
    out(output + out.E(gain));
    out(".ENDS " + name);
    return out.Finish(name);
}

}  // namespace

std::string CVNOISEBehavior::GetSubcktText(int) {
    return NoiseSourceText(GeneratedName(), " 100 200", 3.125e-6, "HOUT 100 200 VTEST ",
                           ReadReal(1) * 1e12, ReadReal(2));
}

std::string CANOISEBehavior::GetSubcktText(int) {
    return NoiseSourceText(GeneratedName(), " 300 400", 7.8125e-7, "FOUT 300 400 VTEST ",
                           ReadReal(1) * 2e12, ReadReal(2));
}
