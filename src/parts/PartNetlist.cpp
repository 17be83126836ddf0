// The part's element line for the deck: deck name, one node per model pin,
// the element text of the behaviour, and the lines device defects add.
#include <cstdio>

#include "analysis/RezerSafeName.h"
#include "behaviors/BehPin.h"
#include "behaviors/Behavior.h"
#include "behaviors/DeckLineName.h"
#include "behaviors/ModelCardText.h"
#include "document/CktDoc.h"
#include "model/ExtPin.h"
#include "model/IntPin.h"
#include "model/TextUtil.h"
#include "model/Vertex.h"
#include "model/Wire.h"
#include "parts/Part.h"
#include "platform/Ui.h"
#include "symbols/Pin.h"
#include "symbols/Symbol.h"

namespace {

// The cast to unsigned char is needed because std::isspace is undefined for negative values, which
// a plain char can hold for letters outside ASCII. A text of blanks ends up empty.
std::string TrimTrailing(std::string text) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.pop_back();
    return text;
}

std::string Lower(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// The first argument is a plain name prefix, not a printf format. Format("Rshort_", "M1", 2, "5",
// "7") gives "Rshort_M1_2 5 7"; the caller appends the value and puts the line break in front.
std::string Format(const char* format, const std::string& a, int k, const std::string& b,
                   const std::string& c) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%d", k);
    std::string out = format;
    // The defect line formats all read "<kind>_<part>_<index> <node> <node> <value>".
    return out + a + "_" + buffer + " " + b + " " + c;
}

// The node a pin is on: its node name, or the wire's name when it has none
// (copied into the pin when asked).
std::string PinNode(CIntPin& pin, bool copy) {
    // An empty result is possible: a pin with neither a node name nor a wire gives back its empty
    // name.
    if (!pin.nodeName.empty() || pin.GetWire() == nullptr) return pin.nodeName;
    if (copy) pin.nodeName = pin.GetWire()->name;
    return pin.GetWire()->name;
}

}  // namespace

// One answer is shared by the whole program, so CheckMosBulk asks once for many transistors.
// Whoever wants the question put again has to clear the asked flag through this reference.
MosBulkAnswer& MosBulkQuestion() {
    static MosBulkAnswer answer;
    return answer;
}

// Builds the line in deck order: name, nodes in the model's pin order, element text, then defect
// lines. GetDeviceName refreshes the deck name on the way, so writing a line can change the part.
// A part without a behaviour gives an empty text.
std::string CPart::WriteRezerLines(int first, int second, uint8_t flag) {
    // Set before the early returns, so a part with no model or with an external one counts as
    // whole. Otherwise the result of WriteElementText replaces it below.
    m_lastLinesWhole = true;
    CBehavior* model = m_pBehavior;
    if (model == nullptr) return {};
    model->SetOwnerPart(this);
    if (m_useExternalModel != 0) return WriteExternalModelLine(first, flag);

    std::string line;
    if (model->WritesNameAndNodes()) {
        line = DeckLineName(*model, GetDeviceName());
        // These two flags live across the pin loop because a bracket opened by one pin is closed
        // by a later one; NodeOfModelPin changes both.
        bool vectorOpen = false;
        bool pairOpen = false;
        for (int k = 0; k < model->GetPinCount(); ++k) {
            const CBehPin* pin = model->GetPin(k);
            if (pin == nullptr) continue;
            // Node positions carry meaning in an element line. An inactive pin leaves a "null"
            // place if the model uses XRezer and nothing otherwise, while an active pin without a
            // name is put on ground after a warning.
            if (pin->m_name.empty() || pin->m_active == 0) {
                if (model->UsesXRezer() && pin->m_active == 0) {
                    line += " null ";
                } else if (pin->m_name.empty() && pin->m_active != 0) {
                    ShowMessage("Empty pin name", MsgButtons::Ok, MsgIcon::Warning);
                    line += " 0 ";
                }
                continue;
            }
            // NodeOfModelPin uses the pin's record without a null test, so a pin that has none
            // must be passed over here.
            if (FindMiniPinForModelPin(pin) == nullptr) continue;
            line += " " + NodeOfModelPin(*pin, vectorOpen, pairOpen);
        }
        // Closes what the last pins left open, for example when a vector's final pin was inactive
        // and its closing bracket was not written.
        if (vectorOpen) line += "] ";
        if (pairOpen) line += ") ";
    }
    std::string text;
    ModelCardCircuit circuit;
    if (m_pDoc != nullptr) m_pDoc->FillModelCardCircuit(circuit);
    m_lastLinesWhole = model->WriteElementText(text, m_pDoc != nullptr ? &circuit : nullptr,
                                               second != 0, flag != 0);
    // Every node item ends in a blank; a part without nodes (a subcircuit
    // of no ports) still keeps its name apart from its model's.
    if (model->WritesNameAndNodes() && !line.empty() && line.back() != ' ' && !text.empty() &&
        text.front() != ' ')
        line += ' ';
    line += text;
    if (model->m_defectsEnabled != 0) line += WriteDefectLines();
    return line;
}

// The node item of one named, active model pin.
std::string CPart::NodeOfModelPin(const CBehPin& pin, bool& vectorOpen, bool& pairOpen) {
    // Precondition: the pin has a record, which WriteRezerLines checks before it calls. The
    // record's symbol pin name leads to the external pin, and from there to the internal pin that
    // carries the node.
    const CMiniPartPin* record = FindMiniPinForModelPin(&pin);
    const CIntPinArray& ints = m_intPins->Group(0);
    const int extCount = m_extPins->Group(0).GetSize();
    CIntPin* match = nullptr;
    std::string pinName;
    int counter = 0;
    for (int i = 0; i < ints.GetSize() && match == nullptr; ++i) {
        CIntPin* candidate = ints.GetElementAs(i);
        if (candidate == nullptr) continue;
        if (candidate->extPinIndex < 0 || candidate->extPinIndex >= extCount) break;
        const CExtPin* ext = GetExtPin(candidate->extPinIndex);
        if (ext == nullptr) continue;
        const std::string name = TrimTrailing(ext->GetName());
        if (record->symbolPinName.empty() || !EqualsNoCase(record->symbolPinName, name)) continue;
        // Several pins of a symbol may share one name, and the bit number picks among them in list
        // order. With bitNumber 2 the first two matches raise the counter to 2 and the third is
        // taken.
        if (record->bitNumber == counter) {
            match = candidate;
            pinName = name;
        } else {
            ++counter;
        }
    }
    if (match == nullptr) return "0 ";

    // The wire's name has to be stored in the pin here: WriteDefectLines runs later and reads
    // nodeName alone, without looking at the wire.
    std::string node = PinNode(*match, true);
    // An open pin is moved to a node of its own, 5 becoming 5_O. WriteDefectLines builds the same
    // suffix for its Ropen line, so the two must stay alike.
    if (m_pBehavior->m_defectsEnabled != 0 && pin.m_defectOpen != 0) node += "_O";
    // A pair of pins on nodes 3 and 4 is written as "%vd(3" followed by "4)". A begin mark inside
    // an open pair is ignored, so pairs do not nest.
    if (pin.m_endPair != 0) {
        node += ") ";
        pairOpen = false;
    } else if (pin.m_beginPair != 0 && !pairOpen) {
        node = "%vd(" + node + " ";
        pairOpen = true;
    }
    if (m_pDoc != nullptr && m_pDoc->NeedsStateDisplay() && !IsGround() && !pin.IsDigital()) {
        // The key joins node, part and pin names with double underscores and is made safe and
        // lower-case before the lookup. A hit replaces the whole node text; without one the node
        // stays as it was.
        std::string point = node + "__" + m_instanceName + "__" + pinName;
        point = Lower(MakeRezerSafeName(point));
        auto probe = m_pDoc->m_probeToNode.find(point);
        if (probe != m_pDoc->m_probeToNode.end()) node = probe->second;
    }
    // Index 1 is a pin inside a vector, 2 its last pin and 3 a vector of one. Nodes 1, 2 and 3
    // with indexes 1, 1 and 2 give "[1 2 3]", apart from the number of blanks.
    switch (pin.m_busIndex) {
        case 1:
            if (!vectorOpen) {
                vectorOpen = true;
                return "[" + node + " ";
            }
            return node + " ";
        case 2:
            vectorOpen = false;
            return " " + node + "] ";
        case 3:
            vectorOpen = false;
            return " [" + node + "] ";
        default:
            return node + " ";
    }
}

// Extra elements for the pins marked open, shorted or fixed. A pin without
// an internal pin at its index is taken to be on ground.
std::string CPart::WriteDefectLines() const {
    // Needs a behaviour, and node names already filled in by the node loop of WriteRezerLines. The
    // model pin's index is used directly as the internal pin's index.
    const CBehavior& model = *m_pBehavior;
    auto nodeAt = [this](int k) {
        CIntPin* pin = GetIntPin(k);
        return pin != nullptr ? pin->nodeName : std::string("0");
    };
    auto considered = [&model](int k) {
        const CBehPin* pin = model.GetPin(k);
        return pin != nullptr && pin->m_active != 0 ? pin : nullptr;
    };
    std::string lines;
    std::string firstShort;
    bool haveShort = false;
    // The first shorted pin becomes the common point and the others are tied to it. Shorted pins
    // 0, 1 and 3 of M1 on nodes 5, 6 and 7 give "Rshort_M1_1 5 6 1m" and "Rshort_M1_3 5 7 1m"; a
    // single shorted pin gives no line.
    for (int k = 0; k < model.GetPinCount(); ++k) {
        const CBehPin* pin = considered(k);
        if (pin == nullptr || pin->m_defectShorted == 0) continue;
        if (!haveShort) {
            firstShort = nodeAt(k);
            haveShort = true;
            continue;
        }
        lines += "\r\n" + Format("Rshort_", m_instanceName, k, firstShort, nodeAt(k)) + " 1m";
    }
    // The element itself was written on the _O node, so this very large resistor is what still
    // links it to the circuit's node.
    for (int k = 0; k < model.GetPinCount(); ++k) {
        const CBehPin* pin = considered(k);
        if (pin == nullptr || pin->m_defectOpen == 0) continue;
        lines +=
            "\r\n" + Format("Ropen_", m_instanceName, k, nodeAt(k) + "_O", nodeAt(k)) + " 1e12";
    }
    for (int k = 0; k < model.GetPinCount(); ++k) {
        const CBehPin* pin = considered(k);
        if (pin == nullptr || pin->m_defectFixedVoltage == 0) continue;
        // The source drives a helper node, and 1m joins that to the pin's node. The small
        // resistance keeps the source from standing directly in parallel with another voltage
        // source on the same node.
        const std::string fixed = nodeAt(k) + "_f";
        lines += "\r\n" + Format("Rfixed_", m_instanceName, k, fixed, nodeAt(k)) + " 1m";
        char value[64];
        std::snprintf(value, sizeof value, "%e", pin->m_fixedVoltage);
        lines += "\r\n" + Format("Vfixed_", m_instanceName, k, fixed, "0") + " " + value;
    }
    return lines;
}

// Nodes follow the order of the part's pin records here, not the model's pin order. A record whose
// symbol pin name is empty or finds no external pin still takes its place, as ground.
std::string CPart::WriteExternalModelLine(int first, uint8_t flag) {
    std::string line = GetDeviceName();
    const CIntPinArray& ints = m_intPins->Group(0);
    for (int i = 0; i < m_miniPins.GetSize(); ++i) {
        const CMiniPartPin* record = m_miniPins.GetElementAs(i);
        if (record == nullptr) continue;
        std::string item = "0 ";
        for (int j = 0; j < ints.GetSize(); ++j) {
            CIntPin* pin = ints.GetElementAs(j);
            if (pin == nullptr) continue;
            if (pin->extPinIndex < 0) break;
            const CExtPin* ext = GetExtPin(pin->extPinIndex);
            if (ext == nullptr) continue;
            if (record->symbolPinName.empty() ||
                !EqualsNoCase(record->symbolPinName, TrimTrailing(ext->GetName())))
                continue;
            // The matched pin is used when its external pin starts at this record's index;
            // otherwise the internal pin at that index is taken. PinNode is told not to copy, so
            // the pins keep their names.
            CIntPin* source = ext->firstIntPin == i ? pin : GetIntPin(i);
            item = (source != nullptr ? PinNode(*source, false) : std::string("0")) + " ";
            break;
        }
        line += " " + item;
    }
    // The name is fetched from the behaviour once and kept in the part, so later calls reuse it
    // until it is emptied.
    if (m_externalModelName.empty()) {
        m_pBehavior->WriteElementText(m_externalModelName, nullptr, flag != 0, false);
    }
    (void)first;
    return line + " " + m_externalModelName;
}

// Writes node numbers where the element line uses node names, and covers both internal pin groups.
// Without a behaviour the text ends after the numbers.
void CPart::FormatNodeList(std::string& out, int value) {
    out = m_instanceName + " ";
    for (int g = 0; g < 2; ++g) {
        for (CElementInList* e : m_intPins->Group(g)) {
            if (const auto* pin = static_cast<const CIntPin*>(e))
                out += std::to_string(pin->nodeNumber) + " ";
        }
    }
    if (m_pBehavior == nullptr) return;
    out += m_pBehavior->GetModelName() + " ";
    m_pBehavior->FinishNodeList(out, value);
}

// ---- the MOS bulk check -------------------------------------------------------------------

namespace {

struct MosPinFound {
    CExtPin* ext = nullptr;
    CPin* symbolPin = nullptr;
    CIntPin* intPin = nullptr;
};

}  // namespace

// Works on what is drawn: if the bulk's connection point coincides with the drain's, the bulk is
// moved to the source, in the node data, the symbol and the vertices. Pins are recognised by the
// symbol names drain, source and bulk, and a part lacking one of them is left alone.
void CPart::CheckMosBulk() {
    CBehavior* model = m_pBehavior;
    if (model == nullptr || !model->WritesNameAndNodes() || !m_pSymbol) return;
    MosPinFound drain, source, bulk;
    const CIntPinArray& ints = m_intPins->Group(0);
    for (int k = 0; k < model->GetPinCount(); ++k) {
        const CBehPin* pin = model->GetPin(k);
        if (pin == nullptr || pin->m_name.empty()) continue;
        const CMiniPartPin* record = FindMiniPinForModelPin(pin);
        // Without a record for the model pin, the record at the same index stands in.
        if (record == nullptr)
            record = m_miniPins.GetElement(k) ? m_miniPins.GetElementAs(k) : nullptr;
        if (record == nullptr || record->symbolPinName.empty()) continue;
        for (int i = 0; i < ints.GetSize(); ++i) {
            CIntPin* intPin = ints.GetElementAs(i);
            CExtPin* ext = intPin != nullptr ? GetExtPin(intPin->extPinIndex) : nullptr;
            if (ext == nullptr) continue;
            const std::string name = TrimTrailing(ext->GetName());
            if (!EqualsNoCase(record->symbolPinName, name)) continue;
            MosPinFound found{ext, ext->GetSymbolPin(), intPin};
            if (EqualsNoCase(name, "drain")) drain = found;
            if (EqualsNoCase(name, "source")) source = found;
            if (EqualsNoCase(name, "bulk")) bulk = found;
            break;
        }
    }
    if (drain.ext == nullptr || source.ext == nullptr || bulk.ext == nullptr) return;
    if (drain.symbolPin == nullptr || bulk.symbolPin == nullptr || source.symbolPin == nullptr)
        return;
    if (drain.symbolPin->GetConnectionPoint() != bulk.symbolPin->GetConnectionPoint()) return;

    MosBulkAnswer& answer = MosBulkQuestion();
    if (!answer.asked) {
        answer.asked = true;
        answer.correct =
            ShowMessage(
                "There is at least one mos transistor which may be incorrect.\n"
                "Specifically. the bulk is tied to the drain rather than to the source.\n"
                "The bulk is usually tied to the source in mos transistors.\n"
                "Do you want this correction made automatically?",
                MsgButtons::YesNo, MsgIcon::Question) == MsgAnswer::Yes;
    }
    if (!answer.correct) return;

    // Number and name are copied together so that the bulk is on the source's node at once in both
    // forms of output.
    bulk.intPin->nodeNumber = source.intPin->nodeNumber;
    bulk.intPin->nodeName = source.intPin->nodeName;
    CVertex* drainVertex = drain.ext->GetVertex();
    CVertex* sourceVertex = source.ext->GetVertex();
    const int bulkIndex = bulk.intPin->extPinIndex;
    bulk.ext->DetachFromVertex(true);
    bulk.ext->SetPosition(source.ext->x, source.ext->y);
    if (sourceVertex != nullptr) bulk.ext->AttachToVertex(sourceVertex, true);
    bulk.symbolPin->SetConnectionPoint(source.symbolPin->GetConnectionPoint().x,
                                       source.symbolPin->GetConnectionPoint().y);
    // The drain's vertex must lose its reference to the bulk, or it would still list a pin that
    // has moved away. The loop stops after one removal because the later entries shift.
    if (drainVertex != nullptr) {
        const PinRefArray& refs = drainVertex->GetPinRefs();
        for (int r = 0; r < refs.GetSize(); ++r) {
            if (refs[r].partIndex == GetIndex() && refs[r].pinIndex == bulkIndex) {
                drainVertex->RemovePinRefAt(r, true);
                break;
            }
        }
    }
    // The search first avoids a second reference to the same pin if attaching has already entered
    // one.
    if (sourceVertex != nullptr && sourceVertex->FindPinRef(GetIndex(), bulkIndex) < 0)
        sourceVertex->AddPinRef(GetIndex(), 0, bulkIndex, true);
}
