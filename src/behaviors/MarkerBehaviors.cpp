/*
 * Gives the ground symbol, node marker, digital probe and meters their defaults, stored records,
 * property dialogs and the value they show after a run. A shown value starts at a placeholder;
 * UpdateDisplayedValue looks up the result for a run and passes it to SetDisplayedValue, which
 * keeps it in the behavior and mirrors it into the instance value. The marker reads the result
 * vector linked to it, the meters look their vector up by name, and the probe tries a lookup first
 * and then its linked trace. When nothing is found, the previous value stays. Live digital levels
 * take a separate path, straight from the wires on the pins.
 */
#include "behaviors/MarkerBehaviors.h"

#include <cstdio>

#include "behaviors/BehPin.h"
#include "digital/DigitalSignal.h"
#include "document/CktDoc.h"
#include "model/RezerNumber.h"
#include "model/Wire.h"
#include "parts/Part.h"
#include "platform/DialogRegistry.h"
#include "platform/FileVersion.h"
#include "platform/Ui.h"
#include "results/RunLookup.h"
#include "results/Signal.h"

Z9_IMPLEMENT_SERIAL(CGroundBehavior, CPrimitiveBehavior, 0x80000000u)
Z9_IMPLEMENT_SERIAL(CMarkerBehavior, CPrimitiveBehavior, 0x80000000u)
Z9_IMPLEMENT_SERIAL(CDigProbeBehavior, CPrimitiveBehavior, 0x80000000u)
Z9_IMPLEMENT_SERIAL(CMeterBehavior, CPrimitiveBehavior, 0x80000000u)
Z9_IMPLEMENT_SERIAL(CVoltmeterBehavior, CMeterBehavior, 0x80000000u)
Z9_IMPLEMENT_SERIAL(CAmmeterBehavior, CMeterBehavior, 0x80000000u)

namespace {

// The same number as the member initializers in the header, so a fresh behavior, a copied meter
// and one reset by InitDefaults all start alike.
constexpr double kNoShownValue = -99999.0;

// A run index with its top bit set names no run.
bool NamesNoRun(int run) { return (run & 0x8000) != 0 || run < 0; }

// Stores a shown value in the instance value "value" when there is one.
void MirrorShownValue(CPrimitiveBehavior& behavior, double value) {
    // A behavior without this parameter keeps the value in its own field only.
    if (CValue* shown = behavior.FindSettableParam(1)) shown->SetReal(value);
}

void SetAllPinDomains(CBehavior& behavior, int16_t domain) {
    for (CBehPin* pin : behavior.Pins()) {
        if (pin != nullptr) pin->m_domain = domain;
    }
}

}  // namespace

// Rules are tried in table order and the first hit wins, so "a b;c" is refused for its space and
// the semicolon is not mentioned.
std::string CheckMarkerNameText(const std::string& name) {
    struct Rule {
        const char* characters;
        const char* message;
    };
    // Each entry is a set of characters, not a sequence: "()" refuses a name holding either
    // parenthesis alone.
    static const Rule kRules[] = {
        {" ", "Name cannot contain spaces. Try another name."},
        {";", "Name cannot contain semicolons. Try another name."},
        {":", "Name cannot contain colons. Try another name."},
        {"()", "Name cannot contain parentheses. Try another name."},
        {"{}", "Name cannot contain brackets. Try another name."},
        {"+-*/", "Illegal character in marker name. Try another name."},
    };
    for (const Rule& rule : kRules) {
        if (name.find_first_of(rule.characters) != std::string::npos) return rule.message;
    }
    // Only the exact text "0" is reserved; "00" or "0a" passes. An empty name gets through the
    // loop above, since it holds none of the characters, and is caught by the next test.
    if (name == "0") return "0 is reserved for ground.  Try another name.";
    if (name.empty()) return "Marker name can't be empty.  Try another name.";
    return {};
}

bool CMarkerDlg::OnOk() const {
    const std::string fault = CheckMarkerNameText(title);
    if (fault.empty()) return true;
    ShowMessage(fault);
    return false;
}

// Each pin adds its level shifted by its position in the list: level 0 on pin 0 and level 1 on pin
// 1 give 0 + 2 = 2. One undetermined pin makes the whole value -1, but the strength is still the
// strongest found on the pins that have a wire.
void ReadPinWireBits(const CBehavior& behavior, int64_t& value, int16_t& strength) {
    value = 0;
    strength = 0;
    bool undetermined = behavior.Pins().empty();
    int bit = 0;
    for (const CBehPin* pin : behavior.Pins()) {
        const CWire* wire = pin != nullptr ? pin->GetWire(0) : nullptr;
        if (wire == nullptr) {
            undetermined = true;
        } else {
            if (wire->strength > strength) strength = wire->strength;
            if (wire->level == kLevelUnknown || wire->level == kLevelUndriven) {
                // Stopping at bit 62 keeps the sum of 0 and 1 levels from reaching the sign bit,
                // so it can't be confused with -1. Later pins add no bit, yet still count for the
                // strength and for being undetermined.
                undetermined = true;
            } else if (bit < 63) {
                value += static_cast<int64_t>(wire->level) << bit;
            }
        }
        ++bit;
    }
    if (undetermined) value = -1;
}

// --- ground ----------------------------------------------------------------------------------

void CGroundBehavior::EditProperties(CCktDoc*, CPartBase*, CBehavior**) {
    ShowMessage("No model properties for ground");
}

// --- marker ----------------------------------------------------------------------------------

CMarkerBehavior::CMarkerBehavior(const CMarkerBehavior& other)
    : CPrimitiveBehavior(other),
      m_reserved(other.m_reserved),
      m_probeOn(other.m_probeOn),
      m_icText(other.m_icText),
      m_nodesetText(other.m_nodesetText),
      m_nodesetOn(other.m_nodesetOn),
      m_icOn(other.m_icOn),
      m_subcktPort(other.m_subcktPort),
      m_displayedValue(other.m_displayedValue) {
    SetResultVector(other.m_vector.Get());
}

CMarkerBehavior::~CMarkerBehavior() { SetResultVector(nullptr); }

void CMarkerBehavior::InitDefaults() {
    SetProcessModel(nullptr);
    m_reserved.clear();
    m_icText.clear();
    m_nodesetText.clear();
    m_markerName.clear();
    m_reserved2.clear();
    m_probeOn = m_nodesetOn = m_icOn = m_subcktPort = 0;
    SetResultVector(nullptr);
    m_displayedValue = kNoShownValue;
}

// The reads must follow the order of the writes, which differs from the order of the fields in the
// class. The second reserved text, the shown value and the result vector are not stored.
void CMarkerBehavior::Serialize(Archive& ar) {
    CPrimitiveBehavior::Serialize(ar);
    if (ar.IsStoring()) {
        ar.WriteLong(m_icOn);
        ar.WriteLong(m_nodesetOn);
        ar.WriteLong(m_subcktPort);
        ar.WriteLong(m_probeOn);
        ar.WriteString(m_markerName);
        ar.WriteString(m_icText);
        ar.WriteString(m_nodesetText);
        ar.WriteString(m_reserved);
        return;
    }
    const uint16_t version = FileVersionRead;
    // An older record ends with the base part, so the fields keep what they held before the call.
    if (version < 15) return;
    m_icOn = ar.ReadLong();
    m_nodesetOn = ar.ReadLong();
    m_subcktPort = ar.ReadLong();
    m_probeOn = ar.ReadLong();
    m_markerName = ar.ReadString();
    m_icText = ar.ReadString();
    m_nodesetText = ar.ReadString();
    m_reserved = ar.ReadString();
    // Both words must be consumed even though the first is dropped, or whatever follows in the
    // archive would be read from the wrong place. The second replaces the name read above: 12
    // becomes "12".
    if (version >= 21 && version <= 68) {
        ar.ReadLong();
        m_markerName = std::to_string(ar.ReadLong());
    }
}

// Works on a copy of the fields held by the dialog, so leaving it with anything but Ok changes
// neither the marker nor the document.
void CMarkerBehavior::EditProperties(CCktDoc* doc, CPartBase* partBase, CBehavior**) {
    auto* part = dynamic_cast<CPart*>(partBase);
    CMarkerDlg dialog;
    dialog.title = part != nullptr ? part->GetInstanceName() : m_partName;
    dialog.probeOn = m_probeOn;
    dialog.icOn = m_icOn;
    dialog.icText = m_icText;
    dialog.nodesetOn = m_nodesetOn;
    dialog.nodesetText = m_nodesetText;
    dialog.subcktPort = m_subcktPort;
    dialog.shownValue = FormatWithScaleSuffixShort(m_displayedValue, false);
    if (RunDialog(dialog) != DialogResult::Ok) return;
    m_edited = 1;
    if (doc != nullptr) doc->SetModifiedFlag(true);
    m_probeOn = dialog.probeOn != 0 ? 1 : 0;
    m_icOn = dialog.icOn != 0 ? 1 : 0;
    m_icText = dialog.icText;
    m_nodesetOn = dialog.nodesetOn != 0 ? 1 : 0;
    m_nodesetText = dialog.nodesetText;
    m_subcktPort = dialog.subcktPort != 0 ? 1 : 0;
    m_markerName = dialog.title;
    if (part != nullptr) {
        part->SetMarkerName(dialog.title);
        // The name is read back from the part rather than taken from the dialog, so marker, part
        // name and part agree on what the part holds after SetMarkerName.
        m_markerName = part->GetInstanceName();
        SetPartName(part->GetInstanceName());
    }
    // The marker names its node: the nets are named again.
    if (doc != nullptr) doc->wiringOutOfDate = true;
}

void CMarkerBehavior::SetDefaultPinDomains() { SetAllPinDomains(*this, kDomainNotSet); }

void CMarkerBehavior::GetPinDrive(CModelPin* pin, int& level, int& strength) {
    if (pin == nullptr) return;
    level = kLevelUndriven;
    strength = kStrengthNone;
}

void CMarkerBehavior::SetResultVector(TSignal* vector) { m_vector.Set(vector); }

// A nonzero signal has no effect: the answer of GetDisplayedSignal follows from the linked vector,
// which is set through SetResultVector or LinkSignal.
void CMarkerBehavior::SetDisplayedSignal(int signal) {
    if (signal == 0) SetResultVector(nullptr);
}

void CMarkerBehavior::SetDisplayedValue(double value) {
    m_displayedValue = value;
    MirrorShownValue(*this, value);
}

// The run index only decides whether to update; the value comes from the linked vector, whichever
// run is asked for. An index of -1 or 0x8000 leaves the shown value alone.
void CMarkerBehavior::UpdateDisplayedValue(int run) {
    TSignal* vector = m_vector.Get();
    if (NamesNoRun(run) || vector == nullptr || vector->GetCount() <= 0) return;
    SetDisplayedValue(vector->GetReal(0));
}

void CMarkerBehavior::GetDigitalValue(int64_t& value, int16_t& strength) {
    ReadPinWireBits(*this, value, strength);
}

// --- digital probe ---------------------------------------------------------------------------

CDigProbeBehavior::CDigProbeBehavior(const CDigProbeBehavior& other)
    : CPrimitiveBehavior(other),
      m_reservedA(other.m_reservedA),
      m_reservedWord(other.m_reservedWord),
      m_reservedB(other.m_reservedB),
      m_reservedC(other.m_reservedC),
      m_reservedD(other.m_reservedD),
      m_reservedWord2(other.m_reservedWord2),
      m_reservedWord3(other.m_reservedWord3),
      m_subcktPort(other.m_subcktPort),
      m_displayedValue(other.m_displayedValue),
      m_resultRef(other.m_resultRef) {}

void CDigProbeBehavior::InitDefaults() {
    SetProcessModel(nullptr);
    m_reservedWord = 0;
    m_resultRef = 0;
    // Unlike a marker, a new probe starts as a subcircuit port.
    m_subcktPort = 1;
    m_displayedValue = kNoShownValue;
}

// The base record is written with the descriptor pointer set to null, and the pointer is put back
// both on success and when the write throws, so the probe never stays without it. Reading leaves
// the pointer to the base class.
void CDigProbeBehavior::Serialize(Archive& ar) {
    if (ar.IsStoring()) {
        const DevInfo* info = m_devInfo;
        m_devInfo = nullptr;
        try {
            CPrimitiveBehavior::Serialize(ar);
        } catch (...) {
            m_devInfo = info;
            throw;
        }
        m_devInfo = info;
        ar.WriteShort(m_subcktPort);
        ar.WriteLong(m_reservedWord);
        ar.WriteString(m_reservedB);
        ar.WriteString(m_reservedC);
        ar.WriteLong(m_reservedWord2);
        ar.WriteLong(m_reservedWord3);
        return;
    }
    CPrimitiveBehavior::Serialize(ar);
    m_subcktPort = ar.ReadShort();
    m_reservedWord = ar.ReadLong();
    m_reservedB = ar.ReadString();
    m_reservedC = ar.ReadString();
    m_reservedWord2 = ar.ReadLong();
    m_reservedWord3 = ar.ReadLong();
}

void CDigProbeBehavior::SetDefaultPinDomains() { SetAllPinDomains(*this, kDomainDigital); }

void CDigProbeBehavior::SetDisplayedValue(double value) {
    m_displayedValue = value;
    MirrorShownValue(*this, value);
}

void CDigProbeBehavior::UpdateDisplayedValue(int run) {
    if (NamesNoRun(run)) return;
    auto lookup = RunLookup::ForDocument(m_pDoc);
    RunVectorPoints points;
    if (lookup != nullptr && lookup->FindVector(run, OwnerPartName(), points) && points.count > 0) {
        SetDisplayedValue(points.first);
        return;
    }
    // A transient's events went into the probe's trace: it ends at the
    // level the run left the node in.
    const auto* trace = dynamic_cast<const TDigitalSignal*>(m_trace.Get());
    // The cast gives null for a missing trace as well as for a signal of another type, and an
    // empty history has no last change; in these cases the shown value stays.
    const CPortChange* last = trace != nullptr ? trace->History().GetTail() : nullptr;
    if (last != nullptr) SetDisplayedValue(static_cast<double>(last->value));
}

void CDigProbeBehavior::GetDigitalValue(int64_t& value, int16_t& strength) {
    ReadPinWireBits(*this, value, strength);
}

// --- meters ----------------------------------------------------------------------------------

CMeterBehavior::CMeterBehavior(const CMeterBehavior& other)
    : CPrimitiveBehavior(other), m_reserved(other.m_reserved) {}

// Not virtual: the voltmeter and ammeter hide it with their own version, which calls this one
// through InitMeterDefaults and then sets the model class.
void CMeterBehavior::InitDefaults() {
    SetProcessModel(nullptr);
    m_reserved.clear();
    m_resultRef = 0;
    m_displayedValue = kNoShownValue;
    m_secondValue = kNoShownValue;
}

void CMeterBehavior::SetDisplayedValue(double value) {
    m_displayedValue = value;
    MirrorShownValue(*this, value);
}

void CMeterBehavior::UpdateDisplayedValue(int run) {
    if (NamesNoRun(run)) return;
    auto lookup = RunLookup::ForDocument(m_pDoc);
    if (lookup == nullptr) return;
    const int32_t kind = lookup->LastResultKind(run);
    if (kind < 0) return;
    char name[512];
    // VectorFormat is virtual, so one routine serves both meters: for a part named M1 the ammeter
    // looks up "i(M1)" and the others "v(M1)". Text beyond 511 characters is cut off.
    std::snprintf(name, sizeof name, VectorFormat(), OwnerPartName().c_str());
    RunVectorPoints points;
    if (!lookup->FindVector(run, name, points) || points.count <= 0) return;
    constexpr int32_t kAcAnalysis = 2;
    // AC results are complex, so the real part alone would mislead: a last point of 3 + 4i shows
    // 5, not 3.
    SetDisplayedValue(kind == kAcAnalysis ? points.lastMagnitude : points.lastReal);
}
