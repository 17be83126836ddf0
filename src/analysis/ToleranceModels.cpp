// The ".model" cards of the circuit's Monte Carlo default tolerances: each
// resistor, capacitor or inductor without a tolerance or a process model of
// its own varies by the circuit's default for its kind.
#include <cctype>
#include <string>

#include "behaviors/ModelCardText.h"
#include "behaviors/ModelClass.h"
#include "behaviors/PrimitiveBehavior.h"
#include "document/CktDoc.h"
#include "model/TextUtil.h"
#include "parts/Part.h"

namespace {

// The fixed texts for one kind of part. `device` is compared with the device name in the part's
// DevInfo, `tiedCard` starts the one card all parts share, and `partCard` continues a card after
// the part's own model name.
struct ToleranceKind {
    const char* device;
    const char* tiedCard;
    const char* partCard;  // the model name follows
};

constexpr ToleranceKind kResistor = {"Resistor", ".model defaultResModel r res = 1 DEV ",
                                     " r res = 1 DEV "};
constexpr ToleranceKind kCapacitor = {"Capacitor", ".model defaultCapModel c cap = 1 DEV ",
                                      " c cap = 1 DEV "};
constexpr ToleranceKind kInductor = {"Inductor", ".model defaultIndModel l ind = 1 DEV ",
                                     " l ind = 1 DEV "};

// A part takes the circuit's default only if it is a primitive of the right device, has no process
// model and its parameter 1 has all four DEV and LOT texts empty. A single one of them, even a
// distribution without a value, keeps the part out.
bool Qualifies(CPart& part, const ToleranceKind& kind) {
    auto* primitive = dynamic_cast<CPrimitiveBehavior*>(part.GetBehavior());
    if (primitive == nullptr || primitive->GetProcessModel() != nullptr) return false;
    const DevInfo* info = primitive->GetDevInfo();
    if (info == nullptr || info->name == nullptr || !EqualsNoCase(info->name, kind.device))
        return false;
    const CValue* principal = primitive->FindSettableParam(1);
    return principal != nullptr && principal->GetDevValue().empty() &&
           principal->GetDevDistribution().empty() && principal->GetLotValue().empty() &&
           principal->GetLotDistribution().empty();
}

// Builds one card per qualifying part, or a single shared one when `tied`. For an untied resistor
// R1, tolerance "5" and distribution "GAUSS" give ".model m_R1 r res = 1 DEV 5% /GAUSS".
std::string WriteToleranceModels(const CMyObArray& parts, const ToleranceKind& kind,
                                 const CValue& tolerance, const std::string& distribution,
                                 bool tied) {
    if (!tolerance.IsSpecified()) return {};
    std::string percent = tolerance.GetText();
    // Trailing blanks go first so that "5% " is seen to end in its percent sign and does not get a
    // second one. The cast is needed because isspace is undefined for negative char values.
    while (!percent.empty() && std::isspace(static_cast<unsigned char>(percent.back())))
        percent.pop_back();
    if (percent.empty() || percent.back() != '%') percent += '%';
    const std::string tail = distribution.empty() ? std::string() : " /" + distribution;

    std::string cards;
    for (CElementInList* element : parts) {
        auto* part = dynamic_cast<CPart*>(element);
        if (part == nullptr || !Qualifies(*part, kind)) continue;
        // The shared card names no part, so the first qualifying part settles it. It is still
        // written only if there is such a part.
        if (tied) return kind.tiedCard + percent + tail + "\r\n";
        cards += ".model m_" + part->GetInstanceName() + kind.partCard + percent + tail + "\r\n";
    }
    return cards;
}

// Hands over the tolerance as entered; the trimming and the added percent sign belong to the card
// text only. An unspecified tolerance is copied too, with `inForce` false.
void Fill(McDefaultTolerance& out, const CValue& tolerance, const std::string& distribution,
          bool tied) {
    out.inForce = tolerance.IsSpecified();
    out.percent = tolerance;
    out.distribution = distribution;
    out.tie = tied ? 1 : 0;
}

}  // namespace

// This and the two methods below differ only in the kind and the document members they pass. Each
// answers an empty text when its tolerance is unspecified or no part qualifies.
std::string CCktDoc::WriteResistorTolModels() const {
    return WriteToleranceModels(m_parts, kResistor, m_resTolerance, m_resTolText, m_resSharedModel);
}

std::string CCktDoc::WriteCapacitorTolModels() const {
    return WriteToleranceModels(m_parts, kCapacitor, m_capTolerance, m_capTolText,
                                m_capSharedModel);
}

std::string CCktDoc::WriteInductorTolModels() const {
    return WriteToleranceModels(m_parts, kInductor, m_indTolerance, m_indTolText, m_indSharedModel);
}

void CCktDoc::FillModelCardCircuit(ModelCardCircuit& circuit) const {
    Fill(circuit.defaults[ModelCardCircuit::kResistor], m_resTolerance, m_resTolText,
         m_resSharedModel);
    Fill(circuit.defaults[ModelCardCircuit::kCapacitor], m_capTolerance, m_capTolText,
         m_capSharedModel);
    Fill(circuit.defaults[ModelCardCircuit::kInductor], m_indTolerance, m_indTolText,
         m_indSharedModel);
    // The transistor default is filled from the m_spare members; the three card writers above do
    // not use them.
    Fill(circuit.defaults[ModelCardCircuit::kTransistor], m_spareTolerance, m_spareTolText,
         m_spareSharedModel);
}
