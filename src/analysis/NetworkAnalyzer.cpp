/*
 * Writes the netlist lines of a four-pin instrument. WriteRezerLines first collects the wire names
 * of the pins, then lets the shared NetworkAnalysis state, which it only reads, decide between
 * test sources and terminating resistors. A part that cannot be written yields a message and an
 * empty string.
 */
#include "analysis/NetworkAnalyzer.h"

#include <cstdio>

#include "behaviors/NetworkAnalyzerBeh.h"
#include "engine/SimIF.h"
#include "model/IntPin.h"
#include "model/Wire.h"
#include "platform/Ui.h"
#include "symbols/Symbol.h"

Z9_IMPLEMENT_SERIAL(CNetworkAnalyzer, CPart, 0x80000000u)

namespace {

// The first snprintf only measures, the second writes into a string of that length; the extra 1 is
// for the terminating zero. A format may use fewer than four names, since surplus arguments are
// ignored.
std::string Line(const char* format, const std::string& name, const std::string& a,
                 const std::string& b, const std::string& c = {}) {
    const int size =
        std::snprintf(nullptr, 0, format, name.c_str(), a.c_str(), b.c_str(), c.c_str());
    std::string out(static_cast<size_t>(size), '\0');
    std::snprintf(out.data(), out.size() + 1, format, name.c_str(), a.c_str(), b.c_str(),
                  c.c_str());
    return out;
}

}  // namespace

CNetworkAnalyzer::CNetworkAnalyzer(std::unique_ptr<CSymbol> symbol, CBehavior* model, CCktDoc* doc)
    : CPart(std::move(symbol), model, doc) {}

CNetworkAnalyzer::~CNetworkAnalyzer() = default;

std::string CNetworkAnalyzer::WriteRezerLines(int, int, uint8_t) {
    CBehavior* behavior = GetBehavior();
    if (behavior != nullptr) behavior->SetOwnerPart(this);

    const std::string& name = m_instanceName;
    // Every port needs both its pins on a wire; a damaged or hand-made part
    // with fewer pins is left out rather than written with missing nodes.
    std::string nodes[4];
    const bool fourPins = GetIntPins() != nullptr && GetIntPins()->Group(0).GetSize() >= 4;
    for (int i = 0; i < 4 && fourPins; ++i) {
        const CIntPin* pin = GetIntPin(i);
        const CWire* wire = pin != nullptr ? pin->GetWire() : nullptr;
        if (wire == nullptr) {
            // An empty first name serves as the failure flag for all four pins, so a missing wire
            // on the third pin is also caught by the test below.
            nodes[0].clear();
            break;
        }
        nodes[i] = wire->name;
    }
    if (!fourPins || nodes[0].empty()) {
        Ui::Get().MessageBox("The network analyzer " + name +
                                 " needs four connected pins; it is left out of the simulation.",
                             MsgButtons::Ok);
        return {};
    }

    const int ports = NetworkAnalysis.portCount;
    const int subRun = NetworkAnalysis.subRunIndex;
    // A negative sub-run index means no sub-run is in force, and the code goes on to the resistors
    // even with no ports.
    if (ports <= 0 && subRun >= 0) {
        Ui::Get().MessageBox(
            "You need to attach circuitry to at least the two left-most pins of the network "
            "analyzer for a one-port analysis.  Hook up circuitry to all 4 pins of the network "
            "analyzer for two-port analysis.",
            MsgButtons::Ok);
        return {};
    }
    // The driven port gets the AC source and the other a zero-volt source. N1 on a, b, c, d gives
    // "v1N1 a b 0 AC 1" and "v2N1 c d 0"; sub-run 1 swaps the roles.
    if (ports > 0 && subRun == 0)
        return Line("v1%s %s %s 0 AC 1\n", name, nodes[0], nodes[1]) +
               Line("v2%s %s %s 0\n", name, nodes[2], nodes[3]);
    if (ports > 0 && subRun == 1)
        return Line("v1%s %s %s 0\n", name, nodes[0], nodes[1]) +
               Line("v2%s %s %s 0 AC 1\n", name, nodes[2], nodes[3]);

    // Without a specified value, both ports end in 1G, which hardly loads the circuit.
    const auto* analyzer = dynamic_cast<const CNetworkAnalyzerBeh*>(behavior);
    const std::string resistance = analyzer != nullptr && analyzer->GetValue().IsSpecified()
                                       ? analyzer->GetValue().GetText()
                                       : std::string("1G");
    return Line("r1_%s %s %s %s\n", name, nodes[0], nodes[1], resistance) +
           Line("r2_%s %s %s %s\n", name, nodes[2], nodes[3], resistance);
}
