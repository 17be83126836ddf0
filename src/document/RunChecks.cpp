// Questions a run asks of the circuit before and while the engine works:
// the initial-condition and node-set lines of the node markers, packages
// whose common pins are split, parts without a model, AC sources that do
// not suit the selected analyses, and the nets' wiring problems.
#include <string>

#include "behaviors/Behavior.h"
#include "behaviors/MarkerBehaviors.h"
#include "behaviors/SourceBehaviors.h"
#include "document/CircuitCommandHooks.h"
#include "document/CircuitCommands.h"
#include "document/CktDoc.h"
#include "engine/SimIF.h"
#include "model/IntPin.h"
#include "model/TextUtil.h"
#include "model/Wire.h"
#include "parts/Part.h"
#include "parts/PartPackage.h"
#include "platform/Ui.h"

namespace {

// Joins the lines written here and also ends them; the blank-line separators of the text reports
// use plain \n instead.
constexpr const char* kLineEnd = "\r\n";

// Gives null for a null entry or one that is not a part, so the loops below test the result before
// using it.
CPart* PartAt(CElementInList* element) { return dynamic_cast<CPart*>(element); }

// A value the user left empty or wrote as zero counts as zero.
bool IsNonZero(const CValue& value) {
    // The text is tested first, so a blank field gives false whatever number the value object
    // holds.
    if (Trim(value.GetText()).empty()) return false;
    return value.GetReal() != 0.0;
}

// The node-marker lines share one form; `pick` gives the flag and value
// text of a marker's line, or null when it asks for none.
template <class Pick>
std::string MarkerLine(CMyObArray& parts, const char* keyword, Pick pick) {
    // The keyword is written even when no marker asks for a line, so the result is at least the
    // keyword and a line end. One marker on node 5 with the text 2.5 gives ".IC  V(5)= 2.5 " and
    // the line end; several markers share that line.
    std::string line = keyword;
    for (CElementInList* element : parts) {
        CPart* part = PartAt(element);
        if (part == nullptr) continue;
        auto* marker = dynamic_cast<CMarkerBehavior*>(part->GetBehavior());
        if (marker == nullptr) continue;
        // The pointer leads into the marker itself, and its text is copied into the line before
        // the loop moves on. A marker without a first pin has no node to name and is left out.
        const std::string* value = pick(*marker);
        const CIntPin* pin = part->GetIntPin(0);
        if (value == nullptr || pin == nullptr) continue;
        line += " V(" + pin->nodeName + ")= " + *value + " ";
    }
    return line + kLineEnd;
}

// Output names typed into a circuit's analyses name its meters and sources.
std::string CircuitOutputName(const CSimIF& simIF, const std::string& name) {
    // Without a circuit there are no meters to look up, so the name goes back as it was typed.
    CCktDoc* doc = simIF.GetCircuitDoc();
    return doc != nullptr ? doc->MeterToProbeExpression(name) : name;
}

// The constant exists for its initializer, which installs the translator as a side effect of
// static initialization. The order of that across source files is not fixed, so the installing
// call must not depend on objects another file constructs at startup.
const bool kCircuitOutputsInstalled = [] {
    CSimIF::InstallCircuitOutputTranslator(&CircuitOutputName);
    return true;
}();

}  // namespace

// The line is built from the markers whose flag is on, in the order of the parts list.
std::string WriteIcLines(CCktDoc& doc) {
    return MarkerLine(doc.GetParts(), ".IC ", [](CMarkerBehavior& marker) -> const std::string* {
        return marker.m_icOn != 0 ? &marker.m_icText : nullptr;
    });
}

// Same form as the .IC line, but with its own flag and text, so one marker can add to both.
std::string WriteNodesetLines(CCktDoc& doc) {
    return MarkerLine(doc.GetParts(), ".NODESET ",
                      [](CMarkerBehavior& marker) -> const std::string* {
                          return marker.m_nodesetOn != 0 ? &marker.m_nodesetText : nullptr;
                      });
}

// Goes through every package and returns true when at least one has its common pins on different
// wires. With `collect` each message is added to `text` after a blank line; without it each is
// shown in its own box and `text` stays untouched.
bool CheckCommonPins(CCktDoc& doc, std::string& text, bool collect) {
    bool failed = false;
    for (CElementInList* element : doc.GetPartPackages()) {
        auto* package = dynamic_cast<CPartPackage*>(element);
        if (package == nullptr || package->CheckSharedPadNets()) continue;
        failed = true;
        const std::string message = "Device " + package->m_deviceName + ":" + package->GetName() +
                                    ".  Check common pins for this package.  They have "
                                    "different wires.";
        if (collect)
            text += "\n\n" + message;
        else
            ShowMessage(message);
    }
    return failed;
}

// Returns an empty string when every part has a behavior. Otherwise two line ends come first,
// which sets the list apart from text it is appended to.
std::string ListPartsWithoutModel(CCktDoc& doc) {
    std::string list;
    for (CElementInList* element : doc.GetParts()) {
        CPart* part = PartAt(element);
        if (part == nullptr || part->GetBehavior() != nullptr) continue;
        list += "Part " + part->m_instanceName + " (" + part->m_deviceName + ") has no model" +
                kLineEnd;
    }
    if (list.empty()) return list;
    return std::string(kLineEnd) + kLineEnd + list;
}

// Returns true only when a source has a non-zero DC value in an AC sweep; a missing AC source is
// reported to the user but does not change the result. `show` governs the DC warning alone.
// `message` is overwritten by each such warning, so the last one remains, and it is left as it was
// when there is none.
bool CheckAcSources(CCktDoc& doc, std::string& message, bool show) {
    CSimIF* simIF = doc.GetSimIF();
    if (simIF == nullptr) return false;
    const bool acSweep = simIF->IsAcSelected();
    const bool noise = simIF->IsNoiseSelected();
    if (!acSweep && !noise) return false;

    bool warned = false;
    // Network analyzers drive the circuit themselves and count as sources.
    int acSources = 0;
    bool analyzer = false;
    for (CElementInList* element : doc.GetParts()) {
        CPart* part = PartAt(element);
        if (part == nullptr || part->GetBehavior() == nullptr) continue;
        CBehavior* behavior = part->GetBehavior();
        if (auto* source = dynamic_cast<CSourceBehavior*>(behavior)) {
            // A source with its AC flag off, or with a blank or zero magnitude, does not count as
            // an AC source and is not checked for a DC offset either.
            if (source->m_acOn == 0 || !IsNonZero(source->m_acMag)) continue;
            ++acSources;
            // The offset matters to the sweep's warning only, so a run with noise analysis alone
            // passes over it.
            if (IsNonZero(source->m_dc) && acSweep) {
                message = ">Warning: " + part->GetRezerName(0) +
                          " has non-zero magnitude, which will offset the source's sinusoid "
                          "for the AC Sweep";
                if (show) ShowMessage(message);
                warned = true;
            }
        } else if (behavior->IsParamSubckt()) {
            // Subcircuit sources are known by device name, in any letter case, and count without a
            // look at their magnitude.
            if (EqualsNoCase(part->m_deviceName, "AC Voltage Source") ||
                EqualsNoCase(part->m_deviceName, "AC Current Source"))
                ++acSources;
        } else if (behavior->GetModelClass() == kClassNetworkAnalyzer) {
            ++acSources;
            analyzer = true;
        }
    }
    // One usable source is enough for both analyses, so the two messages below appear only when
    // the count is zero.
    if (acSources > 0) return warned;
    if (acSweep && !analyzer) {
        ShowMessage(
            "AC sweep is specified, but no voltage or current source has been specified as an "
            "AC source for the simulation.  Please double click on the AC source and check its "
            "'Use AC' property and set its AC magnitude to a non-zero value.");
    }
    // Tested apart from the sweep, so a run with both analyses selected and no source shows both
    // messages.
    if (noise) {
        ShowMessage(
            "Noise analysis is specified, but no voltage or current source has been specified "
            "as an AC source for the simulation.  This is necessary for the calculation of the "
            "input noise to the circuit.  Please double click on the AC source and check its "
            "'Use AC' property and set its AC magnitude to a non-zero value.");
    }
    // A DC warning comes only after a source was counted, so this return is reached with `warned`
    // still false.
    return warned;
}

// The blank line goes between entries only, so the report is empty when no wire has a problem.
std::string BuildWiringErrorReport(CCktDoc& doc) {
    std::string report;
    for (CElementInList* element : doc.GetWires()) {
        auto* wire = dynamic_cast<CWire*>(element);
        if (wire == nullptr) continue;
        const std::string text = wire->GetWiringErrorText();
        if (text.empty()) continue;
        if (!report.empty()) report += "\n\n";
        report += text;
    }
    return report;
}
