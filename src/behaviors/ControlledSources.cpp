/*
 * Turns controlled sources and the arbitrary source into the text after their name on a deck line,
 * and reads and writes their archive records. For a controlled source, WriteElementText takes the
 * controlling part's name from parameter 1 and the gain from parameter 0, then searches the
 * circuit's part list for that name. What it finds is kept in the members that Serialize stores,
 * so writing an element also refreshes its saved state. The arbitrary source works from an
 * equation instead, in which the names of independent sources are replaced by device names.
 */
#include "behaviors/ControlledSources.h"

#include <cstdio>

#include "document/CktDoc.h"
#include "model/IntPin.h"
#include "model/MyObArray.h"
#include "model/TextUtil.h"
#include "parts/Part.h"
#include "platform/FileVersion.h"
#include "platform/Ui.h"

Z9_IMPLEMENT_SERIAL(CCCCSBehavior, CPrimitiveBehavior, 0x80000003u)
Z9_IMPLEMENT_SERIAL(CCCVSBehavior, CPrimitiveBehavior, 0x80000003u)
Z9_IMPLEMENT_SERIAL(CVCVSBehavior, CPrimitiveBehavior, 0x80000003u)
Z9_IMPLEMENT_SERIAL(CVCCSBehavior, CPrimitiveBehavior, 0x80000003u)
Z9_IMPLEMENT_SERIAL(CASRCBehavior, CPrimitiveBehavior, 0x80000003u)

namespace {

// The format must hold exactly two %s, filled in the order a, b. Text beyond 2047 characters is
// cut off.
std::string Formatted(const char* format, const std::string& a, const std::string& b) {
    char buffer[2048];
    std::snprintf(buffer, sizeof buffer, format, a.c_str(), b.c_str());
    return buffer;
}

// The behavior's own document comes first, then that of the part owning it. Null means neither is
// there, and callers must check for it.
CCktDoc* CircuitOf(const CBehavior& behavior) {
    if (CCktDoc* doc = behavior.GetDocument()) return doc;
    const CPartBase* part = behavior.GetOwnerPart();
    return part != nullptr ? part->GetDocument() : nullptr;
}

// A missing parameter gives the same empty text as a blank one, so callers treat both as "no
// name".
std::string TextOfValue(const CBehavior& behavior, int index) {
    const CValue* value = behavior.GetParam(index);
    return value != nullptr ? value->GetText() : std::string();
}

// Value 0's deck text, evaluated over the circuit's parameters, parsed into
// the gain.
std::string GainDeckText(const CBehavior& behavior, CValue& gain) {
    std::string deck;
    if (const CValue* value = behavior.GetParam(0))
        value->GetDeckText(deck, true, CircuitOf(behavior));
    // The gain starts from a fresh value, so nothing of the previous parse stays in it. Without a
    // parameter 0 the parser is handed an empty string.
    gain = CValue();
    gain.ParseReal(deck.c_str());
    return deck;
}

}  // namespace

std::vector<CPart*> PartsNamed(const CBehavior& behavior, const std::string& name) {
    std::vector<CPart*> parts;
    CCktDoc* doc = CircuitOf(behavior);
    if (doc == nullptr || name.empty()) return parts;
    CMyObArray& list = doc->GetParts();
    for (int i = 0; i < list.GetSize(); ++i) {
        // List entries that aren't a CPart fail the cast and are passed over.
        auto* part = dynamic_cast<CPart*>(list.GetAt(i));
        if (part != nullptr && EqualsNoCase(part->GetInstanceName(), name)) parts.push_back(part);
    }
    return parts;
}

bool FindControllingNodes(const CBehavior& behavior, const std::string& name, std::string& positive,
                          std::string& reference) {
    positive.clear();
    reference.clear();
    // There is no early exit, so a later part of the same name overwrites an earlier one: nodes 3
    // and 0 followed by 5 and 2 give 5 and 2.
    for (CPart* part : PartsNamed(behavior, name)) {
        if (const CIntPin* first = part->GetIntPin(0)) positive = first->nodeName;
        if (const CIntPin* second = part->GetIntPin(1)) reference = second->nodeName;
    }
    // Only the first node decides. The reference may still be empty on success, which the caller
    // has to handle.
    return !positive.empty();
}

// --- F and H ---------------------------------------------------------------------------------

bool CCurrentControlledSource::WriteElementText(std::string& out, const ModelCardCircuit*, bool,
                                                bool report) {
    out.clear();
    // Taken afresh from the parameter at each write, so the stored name follows the user's last
    // edit.
    m_controllingName = TextOfValue(*this, 1);
    std::string device;
    bool found = false;
    for (CPart* part : PartsNamed(*this, m_controllingName)) {
        found = true;
        // A stored deck name is used only when it isn't empty and the class doesn't insist on a
        // refresh. With several parts of the name, the last one's device is kept.
        device = AlwaysRefreshDeviceName() || part->m_deckName.empty() ? part->GetDeviceName()
                                                                       : part->m_deckName;
    }
    if (!found) {
        if (report) ShowMessage(Formatted(MissingControlFormat(), m_controllingName, m_modelName));
        return false;
    }
    // GainDeckText also fills m_gain as a side effect, while the line gets the evaluated deck text
    // itself. Device "V1" and gain text "2" give "V1 2".
    out = device + " " + GainDeckText(*this, m_gain);
    return true;
}

// The copy constructor leaves these two members empty, so a clone has them only after this call, a
// load or a WriteElementText.
void CCurrentControlledSource::CopyControlFrom(const CCurrentControlledSource& other) {
    m_controllingName = other.m_controllingName;
    m_gain = other.m_gain;
}

void CCCCSBehavior::Serialize(Archive& ar) {
    CPrimitiveBehavior::Serialize(ar);
    if (ar.IsStoring()) {
        // Gain first, then name: the loading branch must read in the same order. This class uses
        // the stream operators for the gain where the H source calls the gain's Serialize, so the
        // two record layouts must not be swapped.
        ar << m_gain;
        ar.WriteString(m_controllingName);
    } else {
        ar >> m_gain;
        m_controllingName = ar.ReadString();
    }
}

void CCCVSBehavior::Serialize(Archive& ar) {
    CPrimitiveBehavior::Serialize(ar);
    // Handles both directions by itself, which is why it stands outside the storing test.
    m_gain.Serialize(ar);
    if (ar.IsStoring()) {
        ar.WriteString(m_controllingName);
    } else {
        m_controllingName = ar.ReadString();
    }
}

// --- E and G ---------------------------------------------------------------------------------

void CVoltageControlledSource::Serialize(Archive& ar) {
    CPrimitiveBehavior::Serialize(ar);
    m_gain.Serialize(ar);
    if (ar.IsStoring()) {
        ar.WriteString(m_controllingPart);
        // This test and the one on loading must use the same version, or every field after it is
        // read from the wrong place. A record below 54 leaves both nodes as they were.
        if (FileVersionWritten >= 54) {
            ar.WriteString(m_positiveNode);
            ar.WriteString(m_referenceNode);
        }
    } else {
        m_controllingPart = ar.ReadString();
        if (FileVersionRead >= 54) {
            m_positiveNode = ar.ReadString();
            m_referenceNode = ar.ReadString();
        }
    }
}

bool CVoltageControlledSource::WriteElementText(std::string& out, const ModelCardCircuit*, bool,
                                                bool report) {
    out.clear();
    m_controllingPart = TextOfValue(*this, 1);
    // Called only to refresh m_gain; the returned text is dropped, because the line below is built
    // from the parsed gain's own text.
    GainDeckText(*this, m_gain);
    if (!m_controllingPart.empty()) {
        // With a part named, its nodes replace the stored ones. With no name, this block is
        // skipped and the stored nodes are written as they stand. The search clears both nodes
        // first, so a failure leaves them empty.
        if (!FindControllingNodes(*this, m_controllingPart, m_positiveNode, m_referenceNode)) {
            if (report)
                ShowMessage(Formatted(MissingControlFormat(), m_controllingPart, m_modelName));
            return false;
        }
        // A controlling part without a second node is measured against ground, node 0. Positive
        // node 3 and gain text 10 then give "3 0 10".
        if (m_referenceNode.empty()) m_referenceNode = "0";
    }
    out = m_positiveNode + " " + m_referenceNode + " " + m_gain.GetText();
    return true;
}

// The two nodes are not taken over here; the copy constructor carries those.
void CVoltageControlledSource::CopyControlFrom(const CVoltageControlledSource& other) {
    m_controllingPart = other.m_controllingPart;
    m_gain = other.m_gain;
}

// --- B ---------------------------------------------------------------------------------------

namespace {

// The first reference opening in the text: "I(", then "i(", "V(", "v(" in
// that order over the whole text; a lower-case one at the very start does
// not count.
size_t FindReferenceOpening(const std::string& text) {
    struct Opening {
        const char* text;
        bool countsAtStart;
    };
    // The order ranks by kind, not by position: in "V(a)+I(b)" the result is 5, the place of "I(",
    // although "V(" stands at 0.
    static const Opening kOpenings[] = {{"I(", true}, {"i(", false}, {"V(", true}, {"v(", false}};
    for (const Opening& opening : kOpenings) {
        const size_t at = text.find(opening.text);
        if (at == std::string::npos || (at == 0 && !opening.countsAtStart)) continue;
        return at;
    }
    return std::string::npos;
}

// Null stands for no circuit, no part of that name, or a match that isn't a CPart.
CPart* PartOfName(const CBehavior& behavior, const std::string& name) {
    CCktDoc* doc = CircuitOf(behavior);
    return doc != nullptr ? dynamic_cast<CPart*>(doc->FindPartByName(name)) : nullptr;
}

}  // namespace

std::string RewriteSourceReferences(const std::string& equation, const CBehavior& behavior) {
    std::string rest = equation;
    std::string out;
    for (;;) {
        const size_t at = FindReferenceOpening(rest);
        if (at == std::string::npos) break;
        // The opening is two characters long, so each pass shortens the rest by at least two and
        // the loop ends. Text moved to the output isn't searched again.
        out += rest.substr(0, at + 2);
        rest = rest.substr(at + 2);
        const size_t close = rest.find(')');
        if (close == std::string::npos || close == 0) continue;
        CPart* part = PartOfName(behavior, rest.substr(0, close));
        // The name is still in the rest at this point, so node names and other parts pass through
        // unchanged.
        if (part == nullptr || !(part->IsCurrentSource() || part->IsVoltageSource())) continue;
        // With a source Vin whose device name is V7, "I(Vin)*2" has "I(" in the output already;
        // this adds "V7)" and leaves "*2", giving "I(V7)*2".
        out += part->GetDeviceName() + ")";
        rest = rest.substr(close + 1);
    }
    return out + rest;
}

bool WarnOfMeterVoltages(const std::string& equation, const CBehavior& behavior) {
    std::string rest = equation;
    for (;;) {
        size_t at = rest.find("V(");
        if (at == std::string::npos) at = rest.find("v(");
        if (at == std::string::npos) return false;
        rest = rest.substr(at + 2);
        const size_t close = rest.find(')');
        // An unclosed or empty reference is not an end: the search goes on behind its opening.
        if (close == std::string::npos || close == 0) continue;
        CPart* part = PartOfName(behavior, rest.substr(0, close));
        if (part != nullptr && (part->IsAmmeter() || part->IsVoltmeter())) {
            ShowMessage(
                "WARNING: Arbitrary Source (B) - The use of v(meter name) in the source \n"
                "equation instead of v(node numbers) can cause simulation problems.\n"
                "Try using the associated node numbers instead.");
            return true;
        }
        rest = rest.substr(close + 1);
    }
}

void CASRCBehavior::Serialize(Archive& ar) {
    CPrimitiveBehavior::Serialize(ar);
    if (ar.IsStoring()) {
        // Above 53 is the same limit as the 54 used for the controlling nodes. An older record has
        // no equation, and loading it leaves m_equation alone.
        if (FileVersionWritten > 53) ar.WriteString(m_equation);
    } else if (FileVersionRead > 53) {
        m_equation = ar.ReadString();
    }
}

std::string CASRCBehavior::SimulatedEquation() const {
    if (!m_equation.empty()) return m_equation;
    // A value that exists but isn't marked as specified counts as not given, so its text can't
    // slip into the equation.
    const auto given = [this](int32_t id) {
        const CValue* value = FindSettableParam(id);
        return value != nullptr && value->IsSpecified() ? value->GetText() : std::string();
    };
    if (!given(1).empty()) return "V=" + given(1);
    if (!given(2).empty()) return "I=" + given(2);
    return {};
}

void CASRCBehavior::SetEquation(const std::string& equation) {
    m_equation = equation;
    // A typed equation needn't touch the stored values, since SimulatedEquation looks at
    // m_equation first.
    if (!equation.empty()) return;
    for (const int32_t id : {1, 2})
        if (CValue* value = FindSettableParam(id)) value->SetSpecified(false);
}

bool CASRCBehavior::WriteElementText(std::string& out, const ModelCardCircuit*, bool, bool) {
    const std::string equation = SimulatedEquation();
    out = equation.empty() ? std::string() : RewriteSourceReferences(equation, *this);
    // Having no equation isn't a failure: the text is then empty and the result still true.
    return true;
}

int32_t CASRCBehavior::GetSourceForm() const {
    CValue current, voltage;
    GetParamValue(2, current);
    GetParamValue(1, voltage);
    return 4;
}
