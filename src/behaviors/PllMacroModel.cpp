// The subcircuit generated for an analog phase-locked loop: a limiting
// input stage, a multiplying phase detector, one of four loop filters and a
// voltage-controlled oscillator with a triangle and a square output.
#include <cmath>
#include <string>

#include "behaviors/MacroModelLines.h"
#include "behaviors/ParamMacroBehavior.h"

namespace {

enum ApplParam {
    kRin = 1,
    kR1,
    kR2,
    kC1,
    kApd,
    kAvco,
    kVpp,
    kSwAmp,
    kFreq,
    kRt,
    kCt,
    kVt,
    kSimple,
    kLagLead,
    kActive,
    kIdeal,
};

enum FilterKind { kSimpleRc = 1, kLagLeadRc, kActiveRc, kIdealIntegrator };

constexpr double kPi = 3.141592654;
// 1 / pi as the model has always written it.
constexpr double kInversePi = 0.31830988614222805;

}  // namespace

std::string CAPPLBehavior::GetSubcktText(int) {
    const std::string name = GeneratedName();
    const double rin = ReadReal(kRin);
    const double r1 = ReadReal(kR1);
    const double r2 = ReadReal(kR2);
    const double c1 = ReadReal(kC1);
    const double apd = ReadReal(kApd);
    const double avco = ReadReal(kAvco);
    const double vpp = ReadReal(kVpp);
    const double swAmp = ReadReal(kSwAmp);
    const double freq = ReadReal(kFreq);
    const double rt = ReadReal(kRt);
    const double ct = ReadReal(kCt);
    const double vt = ReadReal(kVt);

    // A flag counts only once given; with none given true, the defaults
    // choose.
    auto given = [&](int id) {
        const CValue* value = FindSettableParam(id);
        return value != nullptr && value->IsSpecified() && value->IsTrue();
    };
    bool flags[4] = {given(kSimple), given(kLagLead), given(kActive), given(kIdeal)};
    if (!flags[0] && !flags[1] && !flags[2] && !flags[3]) {
        for (int i = 0; i < 4; ++i) flags[i] = ReadFlag(kSimple + i);
    }
    int chosen = 0, kind = kSimpleRc;
    for (int i = 0; i < 4; ++i) {
        if (flags[i]) {
            ++chosen;
            kind = kSimpleRc + i;
        }
    }
    if (chosen != 1) {
        if (chosen > 1)
            ShowMessage(
                "At least one, and only one filter type can be chosen.  Setting filter type to "
                "passive simple RC low-pass by default.");
        kind = kSimpleRc;
    }

    // Every gain of the loop divides by the square wave's amplitude.
    if (swAmp == 0)
        return RefuseModel(NamedMessage(
            "Device %s: SWAmp, the amplitude of the square wave, must not be zero.  Aborting "
            "function",
            name));
    const double gpd = apd * kPi / (swAmp * 20);
    const double kt = 2 * ct * rt * freq * vpp;
    const double kv = ct * rt * vpp * avco * kInversePi;
    const double ks = -1 / swAmp;

    GeneratedLines out;
    auto E = [&](double value) { return out.E(value); };
    out("* Analog Phase Locked Loop Macromodel *");
    out("* 101 = Input node");
    out("* 107 = Phase detector output");
    out("* 108 = Loop filter output");
    out("* 115 = Frequency output (Triangle Wave)");
    out("* 117 = Frequency output (Sqaure wave)");
    out("  ");
    out(".SUBCKT " + name + " 101 107 108 115 117");
    out("RIN 101 0 " + E(rin));
    out("BE1 102 0 V=0 + 10e6 * V(101) + -1e-11 * V(103)");
    out("R1 102 103 1T");
    out("C1 103 0 1F");
    out("D1 103 104 SWITCH");
    out("V1 104 0 DC=10");
    out("D2 105 103 SWITCH");
    out("V2 105 0 DC=-10");
    out("BE2 106 0 V=0 + " + E(gpd) + " * V(103) * V(117)");
    out("R2 106 0 1");
    out("  ");
    out("E3 107 0 106 0 1");
    switch (kind) {
        case kLagLeadRc:
            out("RFILTER1 107 108 " + E(r1));
            out("RFILTER2 108 999 " + E(r2));
            out("CFILTER 999 0 " + E(c1));
            break;
        case kActiveRc:
            out("RFITLER1 107 998 " + E(r1));
            out("RFILTER2 998 999 " + E(r2));
            out("CFILTER 999 108 " + E(c1));
            out("ROP 998 0 100MEG");
            out("EOP 108 0 998 0 -100MEG");
            break;
        case kIdealIntegrator:
            out("RFILTER 107 999 " + E(r1));
            out("CFILTER 999 108 " + E(c1));
            out("ROP 999 0 100MEG");
            out("EOP 108 0 999 0 -100MEG");
            break;
        default:
            out("RFILTER 107 108 " + E(r1));
            out("CFILTER 108 0 " + E(c1));
            break;
    }
    out("  ");
    out("BE4 109 0 V = " + E(kt) + " + " + E(kv) + " * V(108)");
    // The clamps' leakage would outweigh a terohm feed and divide the
    // control voltage; an ohm lets the clamps alone limit it.
    out("R3 109 110 1");
    out("D3 110 111 SWITCH");
    out("V3 111 0 DC=" + E(vt));
    out("D4 112 110 SWITCH");
    out("V4 112 0 DC=" + E(-vt));
    out("BE5 113 0 V = " + E(ks) + " * V(110) * V(117)");
    out("RTIME 113 114 " + E(rt));
    out("CTIME 114 115 " + E(ct));
    out("R4 114 0 1MEG");
    out("E6 115 0 114 0 100MEG");
    // The square wave: a latch of two switches with hysteresis on the
    // triangle, one lifting the square to +SWAmp below -Vpp/2, the other
    // pulling it to -SWAmp above +Vpp/2. A regenerative comparator here
    // switches faster than the engine's time steps and chatters; the
    // switches hold their state between steps. Both are open at the
    // operating point, so the square and the triangle start at 0 V, and a
    // start pulse on the first switch sets the oscillator going.
    out("VKICK 120 0 PWL(0 0 1n " + E(std::fabs(vpp)) + " 1u " + E(std::fabs(vpp)) + " 1.001u 0)");
    out("BE7 121 0 V = V(120) - V(115)");
    out("VON 122 0 DC=1");
    out("SUP 122 123 121 0 SQUARE");
    out("RUP 123 0 1");
    out("SDN 122 124 115 0 SQUARE");
    out("RDN 124 0 1");
    out("BSQ 117 0 V = " + E(swAmp) + " * (V(123) - V(124))");
    out(".MODEL SQUARE SW(VT=0 VH=" + E(std::fabs(vpp) * 0.5) + " RON=1e-6 ROFF=1e12)");
    // With a large saturation current the clamps leak as much as the
    // limiter's drive; the default current keeps them shut.
    out(".MODEL SWITCH D(N=0.001)");
    out(".ENDS " + name);
    return out.Finish(name);
}
