/*
 * Turns the transformer and the coupling element into complete element text, name included. The
 * transformer reads its values by position: inductances at 0 and 1, initial currents at 2 and 3,
 * coupling at 4. The coupling element has its coupling at 0 and the two inductor names at 1 and 2.
 */
#include "behaviors/TransformerBehaviors.h"

#include "model/IntPin.h"
#include "model/PartBase.h"

Z9_IMPLEMENT_SERIAL(CTransformerBehavior, CPrimitiveBehavior, 0x80000003u)
Z9_IMPLEMENT_SERIAL(CIndCoupBehavior, CPrimitiveBehavior, 0x80000003u)

namespace {

const CValue* ValueAt(const CBehavior& behavior, int index) { return behavior.GetParam(index); }

bool IsSpecified(const CValue* value) { return value != nullptr && value->IsSpecified(); }

std::string TextOr(const CValue* value, const char* fallback) {
    return IsSpecified(value) ? value->GetText() : std::string(fallback);
}

// One inductor of the pair: its name, the nodes of two device pins that
// the part has, the inductance and the optional initial current.
std::string InductorLine(const std::string& head, const CPartBase* part, int firstPin,
                         const CValue* inductance, const CValue* initial) {
    std::string line = head;
    for (int pin = firstPin; pin < firstPin + 2; ++pin) {
        const CIntPin* intPin = part != nullptr ? part->GetIntPin(pin) : nullptr;
        // A pin the symbol does not show has no node: the line goes without.
        if (intPin != nullptr && !intPin->nodeName.empty()) line += intPin->nodeName + " ";
    }
    line += TextOr(inductance, "1");
    if (IsSpecified(initial)) line += " ic=" + initial->GetText();
    return line + "\r\n";
}

}  // namespace

bool CTransformerBehavior::WriteElementText(std::string& out, const ModelCardCircuit*, bool, bool) {
    const CPartBase* part = GetOwnerPart();
    const std::string name = OwnerPartName();
    // Each head ends in a blank, so the coupling line gets two blanks after each inductor name.
    // Part T1 on nodes a, b, c, d with nothing specified gives "L0T1 a b 1", "L1T1 c d 1" and "T1
    // L0T1  L1T1  1".
    const std::string head1 = "L0" + name + " ";
    const std::string head2 = "L1" + name + " ";
    // Pins 0 and 1 belong to the first inductor, 2 and 3 to the second.
    out = InductorLine(head1, part, 0, ValueAt(*this, 0), ValueAt(*this, 2));
    out += InductorLine(head2, part, 2, ValueAt(*this, 1), ValueAt(*this, 3));
    out += name + " " + head1 + " " + head2 + " " + TextOr(ValueAt(*this, 4), "1");
    return true;
}

void CIndCoupBehavior::Serialize(Archive& ar) {
    CPrimitiveBehavior::Serialize(ar);
    if (ar.IsStoring()) {
        // These texts are only carried in the record; WriteElementText takes the inductor names
        // from values 1 and 2.
        ar.WriteString(m_firstText);
        ar.WriteString(m_secondText);
    } else {
        m_firstText = ar.ReadString();
        m_secondText = ar.ReadString();
    }
}

bool CIndCoupBehavior::WriteElementText(std::string& out, const ModelCardCircuit*, bool, bool) {
    const CValue* first = ValueAt(*this, 1);
    const CValue* second = ValueAt(*this, 2);
    // A missing value leaves an empty name here, and the text is taken whether or not it is
    // specified.
    out = OwnerPartName() + " " + (first != nullptr ? first->GetText() : std::string()) + " " +
          (second != nullptr ? second->GetText() : std::string()) + " ";
    const CValue* coupling = ValueAt(*this, 0);
    out += IsSpecified(coupling) ? coupling->GetText() : std::string(" 1");
    return true;
}
