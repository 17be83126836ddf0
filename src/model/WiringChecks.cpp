// Checks on the built nets that look for wiring the simulator or a board
// will not take: dangling pins and clashing pin types on one net, sources
// or inductors in parallel, current sources in series.
#include <map>

#include "behaviors/Behavior.h"
#include "document/CktDoc.h"
#include "model/IntPin.h"
#include "model/TextUtil.h"
#include "model/Wire.h"
#include "parts/Part.h"
#include "parts/PartPin.h"

namespace {

// Row: the type of the earlier pin on the net; column: the later one's.
// Not symmetric: a PWR- pin before a VCC or VDD pin clashes, not after.
constexpr int32_t kPinTypesCompatible[13][13] = {
    {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1},  // PWR+
    {1, 1, 1, 1, 1, 1, 0, 1, 1, 1, 0, 0, 1},  // PWR-
    {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1},  // PAS
    {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1},  // IN
    {1, 1, 1, 1, 0, 1, 1, 1, 1, 1, 0, 0, 0},  // OUT
    {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0},  // IO
    {1, 0, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0},  // TRI
    {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0},  // OC
    {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0},  // HIZ
    {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0},  // RES
    {1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 1, 1, 0},  // VCC
    {1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 1, 1, 0},  // VDD
    {1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 1},  // GND
};

// A pin of a net resolved to its part and that part's pin record. A non-null record implies a
// non-null part, so callers test the record alone.
struct NetPin {
    const CPart* part = nullptr;
    const CMiniPartPin* record = nullptr;
};

// Resolves pin i of the wire in steps and stops at the first that fails: no pin, an owner that is
// not a CPart, or an index outside the part's pin records. The fields not reached stay null.
NetPin NetPinAt(const CWire& wire, int i) {
    NetPin found;
    const CIntPin* pin = wire.GetPin(i);
    if (pin == nullptr) return found;
    found.part = dynamic_cast<const CPart*>(pin->GetPart());
    if (found.part == nullptr) return found;
    const int index = pin->GetIndex();
    const auto& records = found.part->MiniPins();
    if (index >= 0 && index < records.GetSize()) found.record = records.GetElementAs(index);
    return found;
}

// Recognizes a supply by its model name, ignoring case; a part without a behavior is not one.
bool IsSupplyPart(const CPart& part) {
    const CBehavior* model = part.GetBehavior();
    if (model == nullptr) return false;
    for (const char* name : {"vcc_analog", "vee_analog", "vss_analog", "vdd_analog"}) {
        if (EqualsNoCase(model->GetModelName(), name)) return true;
    }
    return false;
}

// Gives an empty string when the part has no such pin, so callers can build keys without a null
// test.
std::string NodeName(const CPart& part, int pin) {
    const CIntPin* p = part.GetIntPin(pin);
    return p != nullptr ? p->nodeName : std::string();
}

}  // namespace

// Returns one dangling-pin line, or one line for each clashing pair of pins, or an empty string
// when there is nothing to report. Fields within a line are separated by tabs.
std::string CWire::GetWiringErrorText() const {
    const int pins = GetPinCount();
    // Both counts must be at most one: a net with a single part pin but two or more model pins is
    // not dangling, and leaves through the test below.
    if (pins <= 1 && GetModelPinCount() <= 1) {
        if (pins == 0) return {};
        const NetPin only = NetPinAt(*this, 0);
        if (only.record == nullptr) return {};
        return name + "\tDangling pin\t" + only.part->m_instanceName + ":" + only.record->pinName;
    }
    if (pins < 2) return {};
    std::string text;
    for (int i = 0; i < pins; ++i) {
        const NetPin a = NetPinAt(*this, i);
        if (a.record == nullptr) continue;
        // Starting at i + 1 visits each pair once with the earlier pin as the row, which the
        // asymmetric table relies on. Three OUT pins on one net give three lines.
        for (int j = i + 1; j < pins; ++j) {
            const NetPin b = NetPinAt(*this, j);
            if (b.record == nullptr) continue;
            // The type codes index the table directly, so they must lie in 0 to 12. Two OUT pins
            // read [4][4], which is 0, and are reported. Net "0" is exempt from type clashes,
            // though not from the dangling test above.
            if (kPinTypesCompatible[a.record->GetPinTypeCode()][b.record->GetPinTypeCode()] != 0 ||
                name == "0")
                continue;
            if (!text.empty()) text += "\r\n";
            text += name + "\t" + a.part->m_instanceName + ":" + a.record->pinName + " of type " +
                    a.record->electricalType + "\t" + b.part->m_instanceName + ":" +
                    b.record->pinName + " of type " + b.record->electricalType;
        }
    }
    return text;
}

// Walks the parts once, keying each by the pair of nodes it spans. The first part on a pair is
// only remembered; each later one on the same pair adds a line. The result is empty when no pair
// repeats, otherwise the lines followed by the warning text.
std::string CCktDoc::CheckParallelSourcesWith(bool countAnalyzers) {
    std::map<std::string, std::string> seen;
    const CPart* lastHigh = nullptr;
    int lastHighPin = -1;
    std::string lines;
    for (CElementInList* e : m_parts) {
        auto* part = dynamic_cast<CPart*>(e);
        if (part == nullptr) continue;
        const bool twoPin = part->IsVoltageSource() || part->IsInductor() ||
                            (countAnalyzers && part->IsNetworkAnalyzer());
        // Two node names are needed to form a key, hence the size test. A part that fails it still
        // goes through the supply test below.
        if (twoPin && part->GetIntPins()->Group(0).GetSize() > 1) {
            std::string low = NodeName(*part, 0);
            std::string high = NodeName(*part, 1);
            int highPin = 1;
            // Ordering the names makes the key independent of which way round the part is wired.
            // With pin 0 on "5" and pin 1 on "0" the names swap, giving key "0;5" and highPin 0.
            // The comparison is by text, so "10" sorts before "2".
            if (high < low) {
                std::swap(low, high);
                highPin = 0;
            }
            lastHigh = part;
            lastHighPin = highPin;
            const std::string key = low + ";" + high;
            if (seen.count(key) != 0) {
                lines += "Part " + part->m_instanceName + " (" + part->m_deviceName + "), node1 " +
                         low + ", node2 " + high + "\r\n";
            } else {
                seen[key] = part->m_instanceName;
            }
        } else if (IsSupplyPart(*part)) {
            const std::string node = NodeName(*part, 0);
            // A supply is treated as spanning node "0" and its own node, so one on node "5" gets
            // "0;5" and collides with a source between "0" and "5", or with another supply on "5".
            const std::string key = "0;" + node;
            if (seen.count(key) != 0) {
                // No two-terminal part has been met yet when this is null, as with two supplies on
                // one node at the head of the list; the line then names just the part.
                if (lastHigh != nullptr) {
                    lines += "Part " + part->m_instanceName + " (" + part->m_deviceName +
                             "), node1 " + node + ", node2 " + NodeName(*lastHigh, lastHighPin) +
                             "\r\n";
                } else {
                    lines += "Part " + part->m_instanceName + " (" + part->m_deviceName + ")\r\n";
                }
                lines += "\r\n";
            } else {
                seen[key] = part->m_instanceName;
            }
        }
    }
    if (lines.empty()) return {};
    return "\r\n\r\n" + lines +
           "Warning- Parallel voltage sources and/or inductors.\r\nRezer inductors contain no dc "
           "resistance and are consequently dead shorts for voltage sources.\r\nA common problem "
           "is using multiple vcc's or vdd's on the same wire.  If this is what you are doing, "
           "then you may want to use the symbol-only versions of these.\r\n\r\n";
}

// Looks at each net joining exactly two pins, where the two parts must carry the same current, and
// reports pairs that cannot agree on it at dc.
std::string CCktDoc::CheckSeriesComponents() const {
    std::string lines;
    for (CElementInList* e : m_wires) {
        auto* wire = static_cast<CWire*>(e);
        // A third pin on the net would give the current another path, so such nets are passed
        // over.
        if (wire == nullptr || wire->GetPinCount() != 2) continue;
        const CIntPin* a = wire->GetPin(0);
        const CIntPin* b = wire->GetPin(1);
        const auto* first = a != nullptr ? dynamic_cast<const CPart*>(a->GetPart()) : nullptr;
        const auto* second = b != nullptr ? dynamic_cast<const CPart*>(b->GetPart()) : nullptr;
        if (first == nullptr || second == nullptr) continue;
        // Two current sources clash, and so do a current source and a capacitor in either order,
        // since a capacitor blocks dc. Two capacitors are not reported.
        const bool clash =
            (first->IsCurrentSource() && (second->IsCurrentSource() || second->IsCapacitor())) ||
            (first->IsCapacitor() && second->IsCurrentSource());
        if (!clash) continue;
        lines += "Part1 " + first->m_instanceName + " (" + first->m_deviceName + "), Part2 " +
                 second->m_instanceName + " (" + second->m_deviceName + "), node " + wire->name +
                 "\r\n";
    }
    if (lines.empty()) return {};
    return "\r\n\r\n" + lines +
           "Warning- Series components problem.\r\nThis may cause the operating point analysis to "
           "fail.\r\n\r\n";
}
