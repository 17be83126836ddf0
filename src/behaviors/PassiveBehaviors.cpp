/*
 * Writes the circuit text of resistors, capacitors and inductors and saves their detailed-model
 * setting. The three classes share one path: each passes its kind and the matching default writer
 * to a common helper, which writes the element and then, if no process model is attached, a model
 * card with the tolerances. Tolerances given as absolute deviations are turned into percentages of
 * the nominal value on the way. A tolerance that cannot be converted makes the whole write fail
 * after a message.
 */
#include "behaviors/PassiveBehaviors.h"

#include <cmath>
#include <cstdio>

#include "model/RezerNumber.h"
#include "model/TextUtil.h"
#include "platform/FileVersion.h"
#include "platform/Ui.h"

Z9_IMPLEMENT_SERIAL(CResistorBehavior, CPrimitiveBehavior, 0x80000003u)
Z9_IMPLEMENT_SERIAL(CCapacitorBehavior, CPrimitiveBehavior, 0x80000003u)
Z9_IMPLEMENT_SERIAL(CInductorBehavior, CPrimitiveBehavior, 0x80000003u)

namespace {

// These numbers index the table of card bodies in WriteToleranceCard, so the two must stay in the
// same order.
constexpr int kResistorKind = 0;
constexpr int kCapacitorKind = 1;
constexpr int kInductorKind = 2;

std::string PrincipalText(const CPrimitiveBehavior& behavior) {
    // The principal value is settable parameter 1, the same one whose tolerances WritePassive
    // writes. Without it the text is empty.
    const CValue* value = behavior.FindSettableParam(1);
    return value != nullptr ? value->GetText() : std::string();
}

std::string PartNameOf(const CPrimitiveBehavior& behavior) { return behavior.OwnerPartName(); }

// The element text and, without a process model, the tolerance card after it.
bool WritePassive(CPrimitiveBehavior& behavior, int kind, std::string& out,
                  const ModelCardCircuit* circuit, bool evaluate, bool report,
                  bool (CPrimitiveBehavior::*writeDefault)(std::string&, const ModelCardCircuit*,
                                                           bool, bool)) {
    // The element text goes into `out` first and the card is added behind it. If the card then
    // fails, `out` already holds the element, so callers must go by the result and not by the
    // text.
    if (!(behavior.*writeDefault)(out, circuit, evaluate, report)) return false;
    // With a process model attached no tolerance card is written here.
    if (behavior.GetProcessModel() != nullptr) return true;
    const CValue* value = behavior.FindSettableParam(1);
    if (value == nullptr) return true;
    std::string card;
    if (!CPassiveBehaviorText::WriteToleranceCard(kind, *value, PartNameOf(behavior), card))
        return false;
    out += card;
    return true;
}

}  // namespace

// Text that already ends in a percent sign is only trimmed. Anything else is read as an absolute
// deviation: "50" on a nominal 1000 gives 50 * 100 / 1000, written "5.000000%". Empty text counts
// as a deviation of zero and gives "0.000000%". False means that the text is not a number or that
// the nominal cannot serve as a base.
bool CPassiveBehaviorText::ToPercentage(const std::string& tolerance, double nominal,
                                        std::string& out) {
    out = Trim(tolerance);
    if (!out.empty() && out.back() == '%') return true;
    double deviation = 0.0;
    if (!out.empty()) {
        bool error = false;
        deviation = RezerNumberValue(out, &error);
        if (error) return false;
    }
    double percent = 0.0;
    // The nominal is examined only when there is a deviation to scale, so a part of value zero
    // without a tolerance still converts.
    if (deviation != 0.0) {
        if (nominal == 0.0 || !std::isfinite(nominal)) return false;
        percent = deviation * 100.0 / nominal;
    }
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%f%%", percent);
    out = buffer;
    return true;
}

bool CPassiveBehaviorText::WriteToleranceCard(int kind, const CValue& value,
                                              const std::string& partName, std::string& card) {
    card.clear();
    // Having no card to write is a success with empty text, not a failure.
    if (!OwnsToleranceCard(value, kind)) return true;
    static const char* const kBodies[] = {" r res = 1", " c cap = 1", " l ind = 1"};
    const double nominal = value.GetReal();

    std::string deviation;
    if (!ToPercentage(value.GetDevValue(), nominal, deviation)) {
        ShowMessage("Part: " + partName + ".  The tolerance \"" + Trim(value.GetDevValue()) +
                    "\" of the value \"" + value.GetText() +
                    "\" cannot be written as a percentage; the deck is not written.");
        return false;
    }
    // The card starts with its own line break because it is appended directly to the element text.
    // A resistor R1 with a deviation of "5%" gives ".model m_R1 r res = 1 DEV 5%" on a new line.
    card = "\r\n.model m_" + partName + kBodies[kind] + " DEV " + deviation;
    if (!value.GetDevDistribution().empty()) card += " /" + value.GetDevDistribution();
    // Resistor cards end here; only capacitors and inductors go on to the lot tolerance.
    if (kind == kResistorKind) return true;

    std::string lot;
    if (!ToPercentage(value.GetLotValue(), nominal, lot)) {
        // The DEV part is already in the card, so it is cleared to keep a half-built card from
        // reaching the caller.
        card.clear();
        ShowMessage("Part: " + partName + ".  The tolerance \"" + Trim(value.GetLotValue()) +
                    "\" of the value \"" + value.GetText() +
                    "\" cannot be written as a percentage; the deck is not written.");
        return false;
    }
    // An empty lot value has become "0.000000%" by now, so capacitor and inductor cards carry a
    // LOT part even when none was entered.
    if (!value.GetLotDistribution().empty() || !lot.empty()) {
        card += " LOT " + lot;
        if (!value.GetLotDistribution().empty()) card += " /" + value.GetLotDistribution();
    }
    return true;
}

// --- resistor ------------------------------------------------------------------------------

void CResistorBehavior::Serialize(Archive& ar) {
    // The common part comes first in the stream, for writing and reading alike.
    CPrimitiveBehavior::Serialize(ar);
    if (ar.IsStoring()) {
        // The field exists from file version 73 on. Writing and reading must use the same limit,
        // or everything after it in the stream would shift. Reading an older file leaves the
        // member as it was.
        if (FileVersionWritten > 72) ar.WriteShort(m_detailedModel);
    } else if (FileVersionRead > 72) {
        m_detailedModel = ar.ReadShort();
    }
}

std::string CResistorBehavior::GetValueText() const { return PrincipalText(*this); }

// Returns no text, but has a side effect: white space at the end of m_partName is removed. The
// cast matters because std::isspace is undefined for negative char values.
std::string CResistorBehavior::GetSubcktText(int) {
    while (!m_partName.empty() && std::isspace(static_cast<unsigned char>(m_partName.back())))
        m_partName.pop_back();
    return {};
}

bool CResistorBehavior::WriteElementText(std::string& out, const ModelCardCircuit* circuit,
                                         bool evaluate, bool report) {
    return WritePassive(*this, kResistorKind, out, circuit, evaluate, report,
                        &CPrimitiveBehavior::WriteDefaultResistorText);
}

// --- capacitor -----------------------------------------------------------------------------

std::string CCapacitorBehavior::GetValueText() const { return PrincipalText(*this); }

bool CCapacitorBehavior::WriteElementText(std::string& out, const ModelCardCircuit* circuit,
                                          bool evaluate, bool report) {
    return WritePassive(*this, kCapacitorKind, out, circuit, evaluate, report,
                        &CPrimitiveBehavior::WriteDefaultCapacitorText);
}

void CCapacitorBehavior::WriteTrailer1(Archive& ar) const {
    // Capacitors carry this field from version 122 on, in a trailer of their own; ReadTrailer1
    // must keep the same limit.
    if (FileVersionWritten > 121) ar.WriteShort(m_detailedModel);
}

void CCapacitorBehavior::ReadTrailer1(Archive& ar) {
    if (FileVersionRead > 121) m_detailedModel = ar.ReadShort();
}

// --- inductor ------------------------------------------------------------------------------

std::string CInductorBehavior::GetValueText() const { return PrincipalText(*this); }

bool CInductorBehavior::WriteElementText(std::string& out, const ModelCardCircuit* circuit,
                                         bool evaluate, bool report) {
    return WritePassive(*this, kInductorKind, out, circuit, evaluate, report,
                        &CPrimitiveBehavior::WriteDefaultInductorText);
}

void CInductorBehavior::WriteTrailer2(Archive& ar) const {
    // For inductors the limit is version 128, and ReadTrailer2 must match it. A file of version
    // 125, for example, holds the setting for resistors and capacitors but not for inductors.
    if (FileVersionWritten > 127) ar.WriteShort(m_detailedModel);
}

void CInductorBehavior::ReadTrailer2(Archive& ar) {
    if (FileVersionRead > 127) m_detailedModel = ar.ReadShort();
}
