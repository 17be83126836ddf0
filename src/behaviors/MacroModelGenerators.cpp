// The subcircuits generated from op-amp figures and from transfer-function
// coefficients. A generator that cannot make its text tells the user, sets
// the program's error flag so no deck runs with the model missing, and
// answers an empty text.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "behaviors/ModelCardText.h"
#include "behaviors/ParamMacroBehavior.h"
#include "model/TextUtil.h"
#include "platform/Ui.h"

namespace {

constexpr const char* kEnd = "\r\n";

std::string Fmt(const char* format, double value) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, format, value);
    return buffer;
}

// Replaces the first "%s" by plain text insertion, so a percent sign in the user's model name is
// never read as a format.
std::string WithName(const std::string& format, const std::string& name) {
    std::string text = format;
    const size_t at = text.find("%s");
    if (at != std::string::npos) text.replace(at, 2, name);
    return text;
}

std::string Fail(const std::string& message) {
    ShowMessage(message);
    GlobalErrorFlag = 1;
    return {};
}

// Op-amp parameter ids, as the descriptor numbers them.
enum OpampParam {
    // The ids index the value vector directly and the others count on from 1, up to kVcc at 20, so
    // inserting an id in the middle renumbers those after it.
    kDmResIn = 1,
    kCmResIn,
    kDcDmGain,
    kCmrr,
    kInOffCurr,
    kInBiasCurr,
    kResOut,
    kPosSlew,
    kNegSlew,
    kCapIn,
    kOffVoltIn,
    kFPole1,
    kFPole2,
    kFPole3,
    kFZero,
    kFPole4,
    kCurrSrcMax,
    kCurrSinkMax,
    kInputType,
    kVcc,
};

// Each line ends with CR LF.
class Lines {
public:
    void operator()(const std::string& line) { m_text += line + kEnd; }
    const std::string& Text() const { return m_text; }

private:
    std::string m_text;
};

}  // namespace

std::string GenerateOpampText(const std::string& modelName, const std::vector<double>& v,
                              const std::string& inputTypeText, bool threePin, double vcc) {
    // No range check: `v` must reach at least id 18, the highest read through this.
    auto at = [&](int id) { return v[static_cast<size_t>(id)]; };
    // The engine's subcircuit name cannot hold a blank; the user's
    // messages name the model as the user wrote it.
    const std::string name = ReplaceAll(modelName, " ", "_");
    // Only the first letter behind the blanks decides: " NPN" counts as npn; an empty text is
    // neither type.
    std::string type = ToLower(inputTypeText);
    while (!type.empty() && (type[0] == ' ' || type[0] == '\t')) type.erase(0, 1);
    const bool npn = !type.empty() && type[0] == 'n';
    const bool pnp = !type.empty() && type[0] == 'p';
    const bool typed = npn || pnp;

    if (at(kFZero) > at(kFPole3))
        return Fail(
            WithName("opamp named %s: The frequency of the third pole must be greater than "
                     "the frequency of the zero.  opamp generation aborted",
                     modelName));
    for (int id : {kFZero, kFPole1, kFPole2, kFPole4, kCmrr, kResOut}) {
        if (at(id) == 0)
            return Fail(
                WithName("opamp named %s: some zero parameters will result in divide by "
                         "zero.  opamp generation aborted",
                         modelName));
    }

    // Decibels to a ratio, 10 to the power dB / 20: a gain of 100 gives 100000.
    const double ad = std::exp(std::log(10.0) * at(kDcDmGain) * 0.05);
    const double cm = std::exp(std::log(10.0) * at(kCmrr) * 0.05);
    // R7, C4 and R8 set the zero and the third pole. With the pole at twice the zero, r8 is 10000
    // / (2 - 1) = 10000; with both equal the quotient has no value and 1e12 leaves R8 practically
    // open.
    const double r8 = at(kFPole3) != at(kFZero) ? 10000.0 / (at(kFPole3) / at(kFZero) - 1.0) : 1e12;
    // The mean of i1 and i2 is the bias current and their difference the offset: 100 and 20 give
    // 110 and 90.
    const double i1 = at(kInBiasCurr) + at(kInOffCurr) * 0.5;
    const double i2 = at(kInBiasCurr) - at(kInOffCurr) * 0.5;
    // 1 / (2 pi f R) with R = 1000, the resistor each of c1, c2 and c5 works against; c4 uses the
    // 10000 of R7.
    const double c1 = 1.0 / (at(kFPole1) * 6283.185308);
    const double c2 = 1.0 / (at(kFPole2) * 6283.185308);
    const double c4 = 1.0 / (at(kFZero) * 62831.85308);
    const double c5 = 1.0 / (at(kFPole4) * 6283.185308);
    const double g1 = ad * 0.001;
    // G2a and G2b both drive the 1000 ohms of R4, so halving here makes their sum the mean of the
    // two input voltages times ad / cm.
    const double g2 = ad / (cm * 2000.0);
    const double g3 = 1.0 / at(kResOut);
    // A capacitor's current is C times dV/dt, and 1e6 turns volts per microsecond into volts per
    // second: 0.5 with c1 = 1e-6 gives k1 = -0.5.
    const double k1 = -at(kPosSlew) * c1 * 1e6;
    const double k2 = -at(kNegSlew) * c1 * 1e6;
    const double k3 = at(kCurrSrcMax) * -1.0;
    const double k4 = at(kCurrSinkMax) * -1.0;
    // Makes up for the divider of R7 and R8: with r8 = 10000 half the voltage is left, and e = 2
    // restores it.
    const double e = (r8 + 10000.0) / r8;
    auto E = [](double x) { return FormatRealE(x); };

    Lines out;
    out("* Op-Amp Macromodel");
    out("* based on op-amp macromodelling discussion located in");
    out("* 'Macromodelling with Rezer',");
    out("* a textbook treatment of behavioral amplifier models");
    out("* Pin #   Pin Name   Pin description");
    out(typed ? "*  1   +IN   Input Node" : "*  2   +IN   Input Node");
    out(typed ? "*  5   -IN   Input Node" : "*  4   -IN   Input Node");
    out("*  14  OUT   Output Node");
    if (!threePin) {
        out("*  9   VCC+  + Power Supply");
        out("*  11  VCC-  - Power Supply");
        // With an input type the input ports are 1 and 5, the outer ends of D1 and D2; otherwise
        // they are the inner nodes 2 and 4.
        out(".SubCkt " + name + (typed ? " 1 5 14 9 11" : " 2 4 14 9 11"));
    } else {
        out(".SubCkt " + name + (typed ? " 1 5 14" : " 2 4 14"));
        // Other elements use nodes 9 and 11, so without supply pins they are driven from inside: a
        // vcc of 15 puts them at 15 and -15.
        out("VCCP 9 0 " + E(vcc));
        out("VCCM 0 11 " + E(vcc));
    }
    out("R1 3 0 " + E(at(kCmResIn)));
    out("R2 3 4 " + E(at(kDmResIn)));
    out("R3 4 0 " + E(at(kCmResIn)));
    out("R4 6 0 1e3");
    out("R5 12 0 " + E(at(kResOut)));
    out("R6 13 0 1e3");
    out("R7 17 18 10e3");
    out("R8 18 0 " + E(r8));
    out("R9 19 0 1e3");
    if (pnp) {
        out("I1 0 3 " + E(i1));
        out("I2 0 4 " + E(i2));
    } else {
        out("I1 3 0 " + E(i1));
        out("I2 4 0 " + E(i2));
    }
    out("C1 7 0 " + E(c1));
    out("C2 13 0 " + E(c2));
    out("C3 3 4 " + E(at(kCapIn)));
    out("C4 17 18 " + E(c4));
    out("C5 19 0 " + E(c5));
    out("G1 0 6 19 0 " + E(g1));
    out("G2a 0 6 3 0 " + E(g2));
    out("G2b 0 6 4 0 " + E(g2));
    out("G3 0 12 7 0 " + E(g3));
    out("G4 0 13 3 4 0.001");
    out("G5 0 19 18 0 0.001");
    // Zero-volt sources serve as ammeters: BF1 to BF4 read the currents through them as I(VA) and
    // I(VB).
    out("VA 12 14 DC 0");
    out("VB 6 7 DC 0");
    out("BF1 8 9  I = " + E(k1) + "+ I(VB) * 1");
    out("BF2 11 10  I = " + E(k2) + "+ I(VB) * (-1)");
    out("BF3 15 9 I = " + E(k3) + " + I(VA) * 1");
    out("BF4 11 16 I= " + E(k4) + " + I(VA) * (-1)");
    out("E1 17 0 13 0 " + E(e));
    out("VC 2 3 " + E(at(kOffVoltIn)));
    if (npn) {
        out("* This is for a more accurate model of an npn input:");
        out("D1 1 2 DX");
        out("D2 5 4 DX");
    } else {
        out("* This is for a more accurate model of an pnp input:");
        out("D1 2 1 DX");
        out("D2 4 5 DX");
    }
    // The clamps carry the slew current only when they conduct: with the
    // input diodes' tiny emission coefficient they would carry it at rest,
    // and the engine finds no operating point.
    for (const char* clamp : {"D3 7 8", "D4 8 9", "D5 10 7", "D6 11 10", "D7 7 9", "D8 11 7",
                              "D9 14 15", "D10 15 9", "D11 16 14", "D12 11 16"})
        out(std::string(clamp) + " DXC");
    out(".MODEL DX D(N=.001)");
    out(".MODEL DXC D(IS=1e-3)");
    out(".ends");
    return out.Text();
}

std::string COpampBehavior::GetSubcktText(int) {
    // Slot 0 is unused and slots 19 and 20 stay zero: the input type goes over as text, and with
    // supply pins no vcc is needed.
    std::vector<double> values(21, 0.0);
    for (int id = 1; id <= 18; ++id) values[static_cast<size_t>(id)] = ReadReal(id, true);
    return GenerateOpampText(m_modelName, values,
                             FindSettableParam(kInputType) != nullptr
                                 ? FindSettableParam(kInputType)->GetText()
                                 : std::string(),
                             false, 0.0);
}

std::string COpamp3Behavior::GetSubcktText(int) {
    std::vector<double> values(21, 0.0);
    for (int id = 1; id <= 18; ++id) values[static_cast<size_t>(id)] = ReadReal(id, false);
    const double vcc = ReadReal(kVcc, false);
    return GenerateOpampText(m_modelName, values,
                             FindSettableParam(kInputType) != nullptr
                                 ? FindSettableParam(kInputType)->GetText()
                                 : std::string(),
                             true, vcc);
}

// ---- the transfer function in z -----------------------------------------------------------

std::string CZFFMBehavior::GetSubcktText(int) {
    const std::string name = GeneratedName();
    const int64_t n = ReadInteger(1);
    const double f = ReadReal(4);
    // Beyond 49 the stage numbers and nodes would run into the output
    // nodes of the subcircuit.
    if (n > 49)
        return Fail(
            WithName("Too many denominator coefficients in %s.  ZDEG must not exceed 49.", name));
    // One coefficient per delay stage plus one. The largest n of 49 gives m = 99 and a last stage
    // node of 199, just below output node 200.
    const int64_t m = 2 * n + 1;

    std::vector<size_t> bad;
    const std::vector<double> given = ReadCoefficientList(ReadText(3), &bad);
    if (!bad.empty()) return Fail(WithName("Illegal numerator in %s.  Not a valid number", name));
    if (static_cast<int64_t>(given.size()) > m)
        return Fail(WithName("Too many numerator coefficients in %s", name));
    std::vector<double> num(static_cast<size_t>(m), 0.0);
    // Aligned to the end, so a short list lacks its highest terms: with n = 1, a lone 5 becomes 0,
    // 0, 5.
    std::copy(given.begin(), given.end(), num.end() - static_cast<ptrdiff_t>(given.size()));

    const std::vector<double> den = ReadCoefficientList(ReadText(2), &bad);
    if (!bad.empty()) return Fail(WithName("Illegal denominator in %s.  Not a valid number", name));
    if (static_cast<int64_t>(den.size()) > m)
        return Fail(
            WithName("Too many denominator coefficients in %s.  There should be 2*n + 1.", name));
    if (static_cast<int64_t>(den.size()) < m)
        return Fail(
            WithName("Not enough denominator coefficients in %s.  There should be 2*n + 1.", name));
    // Half a period of f per stage, so two stages in a row delay by one period: 1000 gives 0.0005
    // s each.
    const double td = 1.0 / (2.0 * f);
    if (den[0] == 0)
        return Fail(WithName(
            "Highest coefficient of denominator for device %s is zero- this is not valid.", name));

    Lines out;
    out("* ZFFM Macromodel");
    out("* Node 100 = Input, Node 200= Output");
    out(".SUBCKT " + name + " 100 200");
    out("RIN 100 0 1G");
    // Node 101 is the input minus the delayed nodes 102 and up, each weighted by its denominator
    // coefficient over den[0]. BESUM2 weights node 101 and the same delayed nodes with the
    // numerator. The leading "+" continues the line.
    out("BESUM1 101 0 V= ");
    out("+ V(100) * " + Fmt("%f", den[0] / den[0]));
    char buffer[96];
    for (int64_t i = 2; i <= m; ++i) {
        std::snprintf(buffer, sizeof buffer, "+ - V(%d) * %f", static_cast<int>(100 + i),
                      den[static_cast<size_t>(i - 1)] / den[0]);
        out(buffer);
    }
    // Counted in halves and written times ten, the stage names run XZ5, XZ10, XZ15; halves are
    // exact in binary, so the cast cuts nothing off.
    double stage = 0;
    for (int64_t k = 1; k <= 2 * n; ++k) {
        stage += 0.5;
        std::snprintf(buffer, sizeof buffer, "XZ%d %d %d DINT", static_cast<int>(stage * 10),
                      static_cast<int>(100 + k), static_cast<int>(101 + k));
        out(buffer);
    }
    out("BESUM2 200 0 V= ");
    std::snprintf(buffer, sizeof buffer, "+ V(%d) * %f", 101, num[0] / den[0]);
    out(buffer);
    for (int64_t i = 2; i <= m; ++i) {
        std::snprintf(buffer, sizeof buffer, "+ + V(%d) * %f", static_cast<int>(100 + i),
                      num[static_cast<size_t>(i - 1)] / den[0]);
        out(buffer);
    }
    out("RSUM2 200 0 1G");
    out(".SUBCKT DINT 10 50");
    out("TDELAY1 10 0 20 0 ZO=1K  TD=" + Fmt("%.6e", td));
    // Equal to the line's ZO, so the line ends matched and nothing is reflected.
    out("RDELAY1 20 0 1K");
    // The output stage inverts: this one inverts back, so a stage delays
    // and nothing else.
    out("EDELAY1 30 0 20 0 -1");
    out("RDELAY2 30 40 1");
    out("RDELAY3 40 0 1T");
    out("RDELAY4 40 50 1");
    // The huge gain holds node 40 near zero; with RDELAY2 and RDELAY4 equal, node 50 follows node
    // 30 with the sign turned.
    out("EDELAY2 50 0 40 0 -1T");
    out(".ENDS DINT");
    out(".ENDS " + name);
    return out.Text();
}

// ---- the transfer function in s -------------------------------------------------------------

std::string CCFFMBehavior::GetSubcktText(int) {
    const std::string name = GeneratedName();
    const int64_t n = ReadInteger(1);
    if (n > 99) return Fail("Highest legal degree is 99");
    // A negative degree leaves no term to write.
    if (n < 0) return Fail("Lowest legal degree is 0");
    const size_t m = static_cast<size_t>(n + 1);

    std::vector<size_t> bad;
    std::vector<double> num = ReadCoefficientList(ReadText(3), &bad);
    if (!bad.empty()) ShowMessage("Illegal numerator.  Not a valid number");
    bad.clear();
    std::vector<double> den = ReadCoefficientList(ReadText(2), &bad);
    if (!bad.empty()) ShowMessage("Illegal denominator.  Not a valid number");
    // Missing coefficients become zeros at the end and extra ones are dropped. As n is at least 0
    // here, den[0] exists afterwards.
    num.resize(m, 0.0);
    den.resize(m, 0.0);
    const double rin = ReadReal(4);
    const double rout = ReadReal(5);
    if (den[0] == 0) {
        ShowMessage(WithName(
            "Device %s.  First denominator coefficient is zero.\nWill cause divide by zero in "
            "continuous time transfer function calculations.\nThis will be replaced with "
            "0.000000001",
            name));
        den[0] = 1e-9;
    }

    Lines out;
    out("**-- Continuous Filtering Function Macromodel --**");
    out(".SUBCKT " + name + " 10  30  20");
    out("* Node 10= Input, Node 30= Output, Node 20= GND");
    out("RIN 10 20 " + FormatRealE(rin));
    // Node 100 is the input minus the integrator nodes 101 and up, each weighted by its
    // denominator coefficient over den[0].
    std::string line = "BEIN 100 0 V= ";
    line += " V(10,20) * " + FormatRealE(den[0] / den[0]);
    for (size_t i = 2; i <= m; ++i)
        line += " - V(" + std::to_string(99 + i) + ") * " + FormatRealE(den[i - 1] / den[0]);
    out(line);
    out("REI 100 0 1");
    for (int64_t k = 1; k <= n; ++k) {
        // One ampere per volt into one farad makes each node the time integral of the one before;
        // the 1T resistor gives the node a DC path to ground.
        out("G" + std::to_string(k) + " 0 " + std::to_string(100 + k) + " " +
            std::to_string(99 + k) + " 0 1");
        out("R" + std::to_string(k) + " " + std::to_string(100 + k) + " 0 1T");
        out("C" + std::to_string(k) + " " + std::to_string(100 + k) + " 0 1");
    }
    // The first node above the integrators: n = 2 uses 101 and 102, so the sum goes to 103. With n
    // = 0 there are none and node 1 is taken.
    const int64_t o = n >= 1 ? 101 + n : 1;
    line = "BESO " + std::to_string(o) + " 0 V= ";
    for (size_t i = 1; i <= m; ++i) {
        if (i > 1) line += " + ";
        line += "V(" + std::to_string(99 + i) + ") * " + FormatRealE(num[i - 1] / den[0]);
    }
    out(line);
    out("ROT " + std::to_string(o) + " 30 " + FormatRealE(rout));
    out("RDY 30 0 1T");
    out(".ENDS " + name);
    return out.Text();
}
