/*
 * Holds the parameters and the reference-counted process model of a primitive circuit element, and
 * writes them out as element text. InitDevInfo chooses the descriptor for a model class and
 * InitParams then builds the values from its rows, so the descriptor must be in place first.
 * Afterwards a parameter is reached by id, by list position or by the row number it carries, and
 * the text writers take keyword and format from that row. SetProcessModel is where the held model
 * pointer changes, which keeps the counts right. The parameter setters and model dialogs mark the
 * document modified when something changed.
 */
#include "behaviors/PrimitiveBehavior.h"

#include <cmath>
#include <cstdio>

#include "behaviors/BehPin.h"
#include "behaviors/ModelCardText.h"
#include "behaviors/PrimitiveModel.h"
#include "document/CktDoc.h"
#include "model/IntPin.h"
#include "model/MyObArray.h"
#include "model/PartBase.h"
#include "model/RezerNumber.h"
#include "model/TextUtil.h"
#include "platform/DialogRegistry.h"
#include "platform/FileVersion.h"
#include "platform/Ui.h"
#include "results/ExpressionEvaluator.h"

Z9_IMPLEMENT_SERIAL(CPrimitiveBehavior, CBehavior, 0x80000003u)

namespace {

std::string Printf(const char* format, const std::string& a) {
    // Text beyond 1023 characters is cut off, since snprintf keeps the last byte for the
    // terminator. The format must hold exactly one %s.
    char buffer[1024];
    std::snprintf(buffer, sizeof buffer, format, a.c_str());
    return buffer;
}

std::string Printf(const char* format, const std::string& a, const std::string& b) {
    char buffer[1024];
    std::snprintf(buffer, sizeof buffer, format, a.c_str(), b.c_str());
    return buffer;
}

// Strips trailing spaces and tabs only; leading blanks and line ends stay.
std::string TrimRightPrimitiveBehavior(std::string text) {
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.pop_back();
    return text;
}

bool IsKeyword(const ParamRow& row, const char* keyword) {
    return EqualsNoCase(row.keyword, keyword);
}

}  // namespace

// False when the dialog is not confirmed, and newName is then left untouched. An empty or
// unchanged name is passed on as entered; MakeModelUnique tests for both.
bool PromptChangeModelName(const std::string& name, std::string& newName) {
    CChangeModelNameData data;
    data.oldName = name;
    if (RunDialog(data) != DialogResult::Ok) return false;
    newName = data.name;
    return true;
}

// The three members named here are copied only on construction. TakePrimitiveFields does not touch
// them, so CopyFrom leaves the target's own values in place.
CPrimitiveBehavior::CPrimitiveBehavior(const CPrimitiveBehavior& other)
    : CBehavior(other),
      m_externalModel(other.m_externalModel),
      m_primitiveTemplate(other.m_primitiveTemplate),
      m_processModelRef(other.m_processModelRef) {
    TakePrimitiveFields(other);
}

// Shared by the copy constructor and CopyFrom. The parameters are deep copies, so editing one
// behavior does not alter the other, while the process model stays one shared object with one more
// reference.
void CPrimitiveBehavior::TakePrimitiveFields(const CPrimitiveBehavior& other) {
    m_ownerPart = other.m_ownerPart;
    m_devInfo = other.m_devInfo;
    m_modelName = other.m_modelName;
    m_modelClass = other.m_modelClass;
    m_pDoc = other.m_pDoc;
    // The old values go before the other's are read, so a behavior must never be passed to itself
    // here; CopyFrom tests for that first.
    m_params.clear();
    for (const auto& value : other.m_params) m_params.push_back(std::make_unique<CValue>(*value));
    m_origin = other.m_origin;
    SetProcessModel(other.m_processModel);
    m_modelRequired = other.m_modelRequired;
    m_modelAllowed = other.m_modelAllowed;
}

// Gives back the reference this behavior holds on its process model.
CPrimitiveBehavior::~CPrimitiveBehavior() { SetProcessModel(nullptr); }

// Swaps the held model and moves the reference with it; null detaches. The same model again is a
// no-op, so its count does not grow.
void CPrimitiveBehavior::SetProcessModel(CPrimitiveModel* model) {
    if (model == m_processModel) return;
    // The new reference is taken before the old one is released, and the member already points to
    // the new model when Release runs, so it never refers to a model that Release may have
    // destroyed.
    if (model != nullptr) model->AddRef();
    CPrimitiveModel* old = m_processModel;
    m_processModel = model;
    if (old != nullptr) old->Release();
}

void CPrimitiveBehavior::SetDocument(CCktDoc* doc) {
    CBehavior::SetDocument(doc);
    // The model follows the behavior into the document, because its own text and edits are tied to
    // one too.
    if (m_processModel != nullptr) m_processModel->SetDocument(doc);
}

void CPrimitiveBehavior::Serialize(Archive& ar) {
    CBehavior::Serialize(ar);
    if (ar.IsStoring()) {
        // The model is stored as its index, not its contents; -1 stands for no model.
        ar.WriteLong(m_processModel != nullptr ? m_processModel->GetIndex() : -1);
    } else {
        // Loading only remembers the index. m_processModel is not set from it here, so code
        // running straight after this must not expect the model to be attached.
        m_processModelRef = ar.ReadLong();
        m_template = nullptr;
    }
    m_group = 0;
    // Runs after storing as well as loading, so both leave the pins in terminal order.
    OrderPinsByTerminals();
}

// Swaps pins until pin i carries the name of terminal i, ignoring case. With terminals A, B, C and
// pins B, A, C, the first step finds A at 1 and swaps it with 0, and the other two already match.
// A terminal without a matching pin leaves its slot as it is.
void CPrimitiveBehavior::OrderPinsByTerminals() {
    if (m_devInfo == nullptr) return;
    const int pinCount = static_cast<int>(m_pins.size());
    for (int i = 0; i < m_devInfo->TerminalCount() && i < pinCount; ++i) {
        const char* terminal = m_devInfo->terminalNames[static_cast<size_t>(i)];
        CBehPin* pin = m_pins[static_cast<size_t>(i)];
        if (pin != nullptr && EqualsNoCase(pin->m_name, terminal)) continue;
        // The search starts at 0, not at i, because an earlier slot whose terminal found no pin
        // may hold the one wanted now.
        for (int j = 0; j < pinCount; ++j) {
            CBehPin* other = m_pins[static_cast<size_t>(j)];
            if (other != nullptr && EqualsNoCase(other->m_name, terminal)) {
                std::swap(m_pins[static_cast<size_t>(i)], m_pins[static_cast<size_t>(j)]);
                PinListsChanged();
                break;
            }
        }
    }
}

void CPrimitiveBehavior::InitDevInfo(ModelClass code) {
    // Both flags are cleared before the lookup, so a code that returns early below keeps its
    // descriptor but neither requires nor allows a model.
    m_modelRequired = 0;
    m_modelAllowed = 0;
    const ModelClassEntry* entry = FindModelClassEntry(code);
    // Subcircuits are made by their own constructors and are no kind of
    // this class: like an unknown code they keep whatever descriptor they
    // have.
    if (entry == nullptr || (entry->className == nullptr && entry->devInfo == nullptr)) return;
    // A code-model device has no descriptor but still needs its model.
    m_devInfo = entry->devInfo;
    m_modelAllowed = entry->modelAllowed;
    m_modelRequired = entry->modelRequired;
    // The factory makes inductors without a process model; once attached
    // here they may have one, for their tolerance model.
    if (code == kClassInductor) m_modelAllowed = 1;
}

void CPrimitiveBehavior::CopyFrom(const CPrimitiveBehavior& other) {
    // Without this test TakePrimitiveFields would clear the very parameters it is about to copy.
    if (&other == this) return;
    {
        // The base part is copied from a plain CBehavior made from the other, which is gone again
        // before the primitive fields are taken.
        const CBehavior baseCopy(other);
        CBehavior::CopyFrom(baseCopy);
    }
    TakePrimitiveFields(other);
}

// Another primitive is copied in full. For any other kind of behavior only the base copy runs, and
// TakePrimitiveFields is skipped.
void CPrimitiveBehavior::Assign(const CBehavior& other) {
    if (const auto* primitive = dynamic_cast<const CPrimitiveBehavior*>(&other)) {
        CopyFrom(*primitive);
    } else {
        CBehavior::CopyFrom(other);
    }
}

int CPrimitiveBehavior::DiffersFrom(const CBehavior& other) const {
    // The class is compared first, because values at the same list position are comparable only
    // between devices of the same class.
    if (m_modelClass != other.m_modelClass) return 1;
    for (int i = 0; i < GetParamCount(); ++i) {
        const CValue* mine = GetParam(i);
        const CValue* theirs = other.GetParam(i);
        if (theirs == nullptr || mine->IsDifferent(*theirs)) return 1;
    }
    // Models are compared by content, not by address: two separate model objects without
    // differences count as equal.
    const CPrimitiveModel* otherModel = other.GetProcessModel();
    if (m_processModel != nullptr &&
        (otherModel == nullptr || m_processModel->DiffersFrom(*otherModel)))
        return 1;
    return 0;
}

// Rebuilds the list from the descriptor and drops the values held so far. Without a descriptor the
// list ends up empty.
void CPrimitiveBehavior::InitParams() {
    m_params.clear();
    if (m_devInfo == nullptr) return;
    for (int row = 0; row < m_devInfo->InstanceRowCount(); ++row) {
        const ParamRow& info = m_devInfo->instanceRows[static_cast<size_t>(row)];
        // Skipped rows make list position and row number drift apart. If rows 0 and 2 are counted
        // and row 1 is not, the second value sits at list position 1 but carries parameter number
        // 2, which RowOfValue uses later.
        if (!info.IsCounted()) continue;
        auto value =
            std::make_unique<CValue>(static_cast<short>(info.ValueType()), static_cast<short>(row));
        if (const UnitRow* units = m_devInfo->UnitsOf(row)) {
            if (units->defaultText != nullptr) value->SetText(units->defaultText);
        }
        m_params.push_back(std::move(value));
    }
}

// --- parameters by id ------------------------------------------------------------------

int CPrimitiveBehavior::ParamListIndexToDevInfoIndex(int listIndex) const {
    // Returns -1 without a descriptor, which RowOfListIndex turns into null.
    if (m_devInfo == nullptr) return -1;
    return m_devInfo->SettableRowIndex(listIndex);
}

// Null without a descriptor, so callers must test the result before using it.
CValue* CPrimitiveBehavior::FindSettableParam(int32_t id) const {
    if (m_devInfo == nullptr) return nullptr;
    return GetParam(m_devInfo->FindSettableListIndexById(id));
}

void CPrimitiveBehavior::BindParamToDevInfo(CValue& value, int32_t id) const {
    if (m_devInfo == nullptr) return;
    value.SetParamNumber(static_cast<int16_t>(m_devInfo->FindSettableRowById(id)));
}

void CPrimitiveBehavior::SetParamValue(int32_t id, const CValue& value) {
    // Works on a copy, since the caller's value is const and must be given the row number of this
    // device before it is compared and stored.
    CValue bound(value);
    BindParamToDevInfo(bound, id);
    CValue* own = FindSettableParam(id);
    if (own == nullptr) return;
    // The comparison has to come before the copy; afterwards the two would no longer show whether
    // anything changed.
    const bool changed = own->IsDifferent(bound) != 0;
    own->CopyValueKeepType(bound);
    if (changed) MarkDocumentModified();
}

void CPrimitiveBehavior::SetParamText(int32_t id, const std::string& text) {
    CValue* own = FindSettableParam(id);
    if (own == nullptr) return;
    const std::string before = own->GetRawText();
    const bool wasSpecified = own->IsSpecified();
    own->Parse(text.c_str());
    // Both the text and the specified state are compared, so a change in either one marks the
    // document, while entering the same text again does not.
    if (before != own->GetRawText() || wasSpecified != own->IsSpecified()) MarkDocumentModified();
}

// An unknown id leaves out as the caller passed it.
void CPrimitiveBehavior::GetParamValue(int32_t id, CValue& out) const {
    if (const CValue* own = FindSettableParam(id)) out = *own;
}

// Like GetParamValue, but the text of an integer or real parameter is run through the document's
// expression evaluator and parsed again into out. The stored value is not changed.
void CPrimitiveBehavior::GetParamValueEvaluated(int32_t id, CValue& out) const {
    const CValue* own = FindSettableParam(id);
    if (own == nullptr) return;
    out = *own;
    const uint16_t kind = own->GetKind();
    // Other kinds and empty texts have nothing to evaluate, so the plain copy made above is the
    // result.
    if ((kind != kValueInteger && kind != kValueReal) || own->GetText().empty()) return;
    std::string text = own->GetText();
    if (auto evaluator = CExpressionEvaluator::ForDocument(m_pDoc)) {
        const int row = m_devInfo != nullptr ? m_devInfo->FindSettableRowById(id) : -1;
        const std::string keyword =
            row >= 0 ? m_devInfo->instanceRows[static_cast<size_t>(row)].keyword : "";
        evaluator->SetSubject("Part: " + OwnerPartName() + ".  Parameter " + keyword);
        const std::string result = evaluator->EvaluateToText(text);
        // An empty result keeps the original text, so a failed evaluation does not blank the
        // value.
        if (!result.empty()) text = result;
    }
    out.Parse(text.c_str());
}

std::string CPrimitiveBehavior::GetParamText(int32_t id) const {
    if (m_devInfo == nullptr) return {};
    const int listIndex = m_devInfo->FindSettableListIndexById(id);
    if (listIndex < 0) return {};
    // The descriptor knows this parameter but the list is shorter, for instance position 4 in a
    // list of three values. The words are returned as the text itself, so callers cannot tell them
    // from a value by an error code.
    if (listIndex >= GetParamCount()) return "invalid parameter";
    const CValue* value = GetParam(listIndex);
    if (!value->IsSpecified()) return {};
    switch (value->GetKind()) {
        case kValueBool: {
            const int row = m_devInfo->FindSettableRowById(id);
            // A flag is shown by its keyword when it is 1 and by nothing otherwise.
            return value->GetInteger() == 1
                       ? m_devInfo->instanceRows[static_cast<size_t>(row)].keyword
                       : std::string();
        }
        case kValueInteger:
        case kValueReal:
        case 8:
            return TrimRightPrimitiveBehavior(value->GetText());
        default:
            return value->GetText();
    }
}

// --- texts ----------------------------------------------------------------------------------

const ParamRow* CPrimitiveBehavior::RowOfListIndex(int listIndex) const {
    // Finds the row by list position, whereas RowOfValue goes by the number stored in the value.
    // The returned pointer leads into the descriptor and is not owned by the caller.
    const int row = ParamListIndexToDevInfoIndex(listIndex);
    if (row < 0) return nullptr;
    return &m_devInfo->instanceRows[static_cast<size_t>(row)];
}

const ParamRow* CPrimitiveBehavior::RowOfValue(const CValue& value) const {
    if (m_devInfo == nullptr) return nullptr;
    const int row = value.GetParamNumber();
    // Guards against values that carry no valid row of this descriptor; the writers then skip
    // them.
    if (row < 0 || row >= m_devInfo->InstanceRowCount()) return nullptr;
    return &m_devInfo->instanceRows[static_cast<size_t>(row)];
}

std::string CPrimitiveBehavior::BareText(const CValue& value, const ParamRow& row,
                                         bool evaluate) const {
    std::string text;
    value.FormatBareValue(row.keyword, text, evaluate, m_pDoc);
    return text;
}

std::string CPrimitiveBehavior::ParamText(const CValue& value, const ParamRow& row,
                                          bool evaluate) const {
    std::string text;
    value.FormatModelParameter(row.keyword, text, evaluate, m_pDoc, m_modelName);
    return text;
}

std::string CPrimitiveBehavior::OwnerPartName() const {
    // The owning part's current name wins; the stored copy serves only a behavior without an
    // owner.
    if (m_ownerPart != nullptr) return m_ownerPart->GetInstanceName();
    return m_partName;
}

bool CPrimitiveBehavior::WriteElementText(std::string& out, const ModelCardCircuit* circuit,
                                          bool evaluate, bool report) {
    // Resistors and capacitors are recognized by descriptor name and handed to the passive writer.
    // An inductor is not tested for here; its text comes from WriteDefaultInductorText when that
    // is called.
    if (m_devInfo != nullptr && EqualsNoCase(m_devInfo->name, "Resistor"))
        return WriteDefaultResistorText(out, circuit, evaluate, report);
    if (m_devInfo != nullptr && EqualsNoCase(m_devInfo->name, "Capacitor"))
        return WriteDefaultCapacitorText(out, circuit, evaluate, report);

    out.clear();
    // The message does not stop the writing: the line is still built, without a model name, and
    // the result is true.
    if (m_modelRequired == 1 && m_processModel == nullptr && report) {
        ShowMessage(Printf("Model required for device of type %s",
                           m_devInfo != nullptr ? m_devInfo->name : ""));
    }
    // An external model takes precedence, so its subcircuit name is written even when a process
    // model is also attached.
    if (m_externalModel != 0) {
        out += m_subcktName + " ";
    } else if (m_processModel != nullptr) {
        out += m_processModel->GetName() + " ";
    }
    for (int i = 0; i < GetParamCount(); ++i) {
        const CValue* value = GetParam(i);
        const ParamRow* row = RowOfListIndex(i);
        if (!value->IsSpecified() || row == nullptr) continue;
        // Flag parameters go through the bare format, the others through the parameter format.
        out += (row->dataType & kParamFlag) != 0 ? BareText(*value, *row, evaluate)
                                                 : ParamText(*value, *row, evaluate);
    }
    return true;
}

bool CPrimitiveBehavior::WriteDefaultResistorText(std::string& out, const ModelCardCircuit* circuit,
                                                  bool evaluate, bool report) {
    return WriteDefaultPassiveText(PassiveKind::Resistor, out, circuit, evaluate, report);
}

bool CPrimitiveBehavior::WriteDefaultCapacitorText(std::string& out,
                                                   const ModelCardCircuit* circuit, bool evaluate,
                                                   bool report) {
    return WriteDefaultPassiveText(PassiveKind::Capacitor, out, circuit, evaluate, report);
}

bool CPrimitiveBehavior::WriteDefaultInductorText(std::string& out, const ModelCardCircuit* circuit,
                                                  bool evaluate, bool report) {
    return WriteDefaultPassiveText(PassiveKind::Inductor, out, circuit, evaluate, report);
}

namespace {

struct PassiveFacts {
    // The keyword of the main value, the one parameter written without a process model for every
    // kind.
    const char* principal;
    // The model name written when the circuit's default tolerance is tied, so that all such parts
    // name the same model.
    const char* tiedName;
    const char* kindWord;
    int defaultsIndex;
};

// The numbers must agree with PassiveKind, because WriteDefaultPassiveText casts its kind to int
// before calling this. Anything but 0 and 1 is treated as an inductor.
PassiveFacts FactsOf(int kind) {
    switch (kind) {
        case 0:
            return {"resistance", "defaultResModel", "resistor", ModelCardCircuit::kResistor};
        case 1:
            return {"capacitance", "defaultCapModel", "capacitor", ModelCardCircuit::kCapacitor};
        default:
            return {"inductance", "defaultIndModel", "inductor", ModelCardCircuit::kInductor};
    }
}

}  // namespace

// Whether the value carries a tolerance of its own, so that the part's own
// tolerance card is written and the element line names it. The element
// line and the card share this one test, so a line never names a card that
// is not written.
bool OwnsToleranceCard(const CValue& value, int kind) {
    const bool deviation = !value.GetDevValue().empty() || !value.GetDevDistribution().empty();
    // Only for inductors does a lot tolerance count by itself. For the other two a deviation value
    // or distribution is needed.
    if (kind == 2) {
        return deviation || !value.GetLotValue().empty() || !value.GetLotDistribution().empty();
    }
    return deviation;
}

bool CPrimitiveBehavior::WriteDefaultPassiveText(PassiveKind kind, std::string& out,
                                                 const ModelCardCircuit* circuit, bool evaluate,
                                                 bool report) {
    const int k = static_cast<int>(kind);
    const PassiveFacts facts = FactsOf(k);
    out.clear();
    // With a process model the line is the model name followed by every specified parameter that
    // has a row; the tolerance names below are not used.
    if (m_processModel != nullptr) {
        out += m_processModel->GetName() + " ";
        for (int i = 0; i < GetParamCount(); ++i) {
            const CValue* value = GetParam(i);
            const ParamRow* row = RowOfValue(*value);
            if (!value->IsSpecified() || row == nullptr) continue;
            out += (row->dataType & kParamPrincipal) != 0 ? BareText(*value, *row, evaluate)
                                                          : ParamText(*value, *row, evaluate);
        }
        return true;
    }

    // Without a process model the line may still name a tolerance model. For a part R7 with its
    // own deviation this gives "m_R7". With no tolerance of its own, a specified circuit default
    // gives "defaultResModel" when tied and "m_R7" when not. Without either, no name is written.
    if (const CValue* principal = FindSettableParam(1)) {
        const bool noTolerance =
            principal->GetDevValue().empty() && principal->GetDevDistribution().empty() &&
            principal->GetLotValue().empty() && principal->GetLotDistribution().empty();
        // Without a circuit there are no defaults to fall back on, so only the part's own
        // tolerance can put a name on the line.
        const McDefaultTolerance* byDefault =
            circuit != nullptr ? &circuit->defaults[facts.defaultsIndex] : nullptr;
        if (OwnsToleranceCard(*principal, k)) {
            out += "m_" + OwnerPartName();
        } else if (noTolerance && byDefault != nullptr && byDefault->percent.IsSpecified()) {
            out += byDefault->tie != 0 ? std::string(facts.tiedName) : "m_" + OwnerPartName();
        }
    }

    for (int i = 0; i < GetParamCount(); ++i) {
        const CValue* value = GetParam(i);
        const ParamRow* row = RowOfValue(*value);
        if (!value->IsSpecified() || row == nullptr) continue;
        if (IsKeyword(*row, facts.principal)) {
            std::string text = BareText(*value, *row, false);
            // Only resistors get their main value evaluated here, and only if IsRezerNumber does
            // not already accept the text as it stands.
            if (kind == PassiveKind::Resistor && evaluate && !IsRezerNumber(value->GetText())) {
                CValue evaluated;
                GetParamValueEvaluated(row->id, evaluated);
                // The leading space separates the value from a tolerance name written before it,
                // which has none of its own: "m_R7" and 2200 give "m_R7 2200 ".
                text = " " + evaluated.GetText() + " ";
            }
            out += text;
        } else if (kind != PassiveKind::Resistor && IsKeyword(*row, "ic")) {
            // Capacitors and inductors may carry ic without a process model; on a resistor it is
            // handled as a parameter that is not allowed.
            out += ParamText(*value, *row, evaluate);
        } else if (report) {
            // Such a parameter is left out of the line in either case; report only decides whether
            // the user hears about it.
            ShowMessage(Printf(("Part: %s.  Parameter %s not allowed without process model for " +
                                std::string(facts.kindWord))
                                   .c_str(),
                               OwnerPartName(), row->keyword));
        }
    }
    return true;
}

// Makes two passes because of the order of the text: the main value, if there is no process model,
// and ic come before the model name, and the remaining parameters after it.
std::string CPrimitiveBehavior::GetInstanceParamText(const ModelCardCircuit*) {
    std::string text;
    for (int i = 0; i < GetParamCount(); ++i) {
        const CValue* value = GetParam(i);
        const ParamRow* row = RowOfValue(*value);
        if (!value->IsSpecified() || row == nullptr) continue;
        if ((row->dataType & kParamPrincipal) != 0) {
            if (m_processModel == nullptr) text += BareText(*value, *row, false);
        } else if (IsKeyword(*row, "ic")) {
            text += ParamText(*value, *row, false);
        }
    }
    if (m_processModel != nullptr) text += m_processModel->GetName() + " ";
    for (int i = 0; i < GetParamCount(); ++i) {
        const CValue* value = GetParam(i);
        const ParamRow* row = RowOfValue(*value);
        if (!value->IsSpecified() || row == nullptr) continue;
        // These were dealt with in the first pass and must not be handled again.
        if ((row->dataType & kParamPrincipal) != 0 || IsKeyword(*row, "ic")) continue;
        if (m_processModel != nullptr) {
            text += ParamText(*value, *row, false);
        } else {
            // There is no report switch here, so each call shows the message once per ignored
            // parameter.
            ShowMessage(Printf("Parameter %s ignored because no model specified", row->keyword));
        }
    }
    return text;
}

// Appends to the buffer, whereas WriteElementText clears its output first.
void CPrimitiveBehavior::WriteElementTextToBuffer(std::string& buffer, const ModelCardCircuit*) {
    buffer += Printf("%s ", m_modelName);
    if (m_ownerPart != nullptr && m_ownerPart->GetIntPins() != nullptr) {
        // The nodes of pin group 0 come before those of group 1. With node 3 in the first and node
        // 5 in the second, this appends "3 5 ".
        for (int group = 0; group < 2; ++group) {
            for (CElementInList* element : m_ownerPart->GetIntPins()->Group(group)) {
                const auto* pin = static_cast<const CIntPin*>(element);
                if (pin != nullptr) buffer += std::to_string(pin->nodeNumber) + " ";
            }
        }
    }
    buffer += m_modelName + " ";
    for (int i = 0; i < GetParamCount(); ++i) {
        const CValue* value = GetParam(i);
        const ParamRow* row = RowOfValue(*value);
        if (value->IsSpecified() && row != nullptr) buffer += ParamText(*value, *row, false);
    }
}

std::string CPrimitiveBehavior::GetDescriptionText(const ModelCardCircuit*) {
    if (m_devInfo == nullptr) {
        // Written in place of the description, this text would reach
        // whatever shows or writes it as if it were model text.
        ShowMessage("DEVINFO WAS EMPTY");
        return {};
    }
    std::string text = m_modelName;
    // Each name gets a space on both sides, so Q1 with terminals C and B reads "Q1 C  B ".
    for (const char* terminal : m_devInfo->terminalNames) text += Printf(" %s ", terminal);
    if (m_processModel != nullptr) text += m_processModel->GetName() + " ";
    for (int i = 0; i < GetParamCount(); ++i) {
        const CValue* value = GetParam(i);
        const ParamRow* row = RowOfValue(*value);
        if (value->IsSpecified() && row != nullptr) text += ParamText(*value, *row, false);
    }
    return text;
}

// --- process-model sharing ---------------------------------------------------------------

CPrimitiveModel* CPrimitiveBehavior::MakeModelUnique(CMyObArray& processModels) {
    CPrimitiveModel* model = m_processModel;
    if (model == nullptr) return nullptr;
    // The list holds one reference, as the AddRef after AddElement below shows, and this behavior
    // another. Two therefore means that no one else uses the model, while three means at least one
    // more user.
    if (model->GetRefCount() <= 2) {
        ShowMessage("This model is already unique.");
        return nullptr;
    }
    const std::string oldName = model->GetName();
    std::string newName;
    if (!PromptChangeModelName(oldName, newName)) return nullptr;
    if (EqualsNoCase(newName, oldName)) {
        ShowMessage("Model is still the same.");
        return nullptr;
    }
    // The shared model bears the new name only during the check, so every way out from here on
    // must put the old name back.
    model->SetName(newName);
    for (CElementInList* element : processModels) {
        auto* other = dynamic_cast<CPrimitiveModel*>(element);
        if (other != nullptr && other != model && EqualsNoCase(other->GetName(), newName)) {
            ShowMessage("Model name already in use.");
            model->SetName(oldName);
            return nullptr;
        }
    }
    model->SetName(oldName);
    if (newName.empty()) {
        ShowMessage("Invalid Model Name");
        return nullptr;
    }
    auto* copy = static_cast<CPrimitiveModel*>(model->Clone());
    // The count is reset so that the copy does not start with the references of the original. The
    // AddRef below then makes it 1, for the list.
    copy->SetRefCount(0);
    int slot = 0;
    processModels.AddElement(copy, slot);
    copy->AddRef();
    // The slot in the list becomes the model's index, the number Serialize writes for a behavior
    // that uses it.
    copy->SetIndex(slot);
    copy->SetName(newName);
    MarkDocumentModified();
    return copy;
}

void CPrimitiveBehavior::SelectProcessModel() {
    if (m_modelAllowed == 0) {
        ShowMessage("Models not allowed for this type of device");
        return;
    }
    CSelectProcessModelData data;
    data.modelClass = m_modelClass;
    data.currentName = m_processModel != nullptr ? m_processModel->GetName() : std::string();
    data.doc = m_pDoc;
    if (RunDialog(data) != DialogResult::Ok) return;
    CPrimitiveModel* chosen = data.chosen;
    // Confirming without a choice, or with the current model, changes nothing and leaves the
    // document unmarked; a model cannot be detached this way.
    if (chosen == nullptr || chosen == m_processModel) return;
    // The model is attached first, so the behavior already holds a reference when
    // MergeProcessModel below gets both of them.
    SetProcessModel(chosen);
    if (m_pDoc != nullptr) {
        chosen->SetDocument(m_pDoc);
        // A model of a name the circuit already has is shared or settled
        // with the user there: the deck writes only the circuit's models.
        m_pDoc->MergeProcessModel(this, chosen);
    }
    MarkDocumentModified();
}
