/*
 * Gives the parameter list one view of three kinds of parameters: those of a process model, of a
 * behavior's working copy, and of a list of definitions with separate values. A parameter is
 * addressed by its position among the settable ones; vector parameters take up a position but are
 * left out of the listing, so positions may have gaps. ListedPositions, Definition and ValueAt
 * must count alike, or a row would show one parameter and edit another. Line and Preview build the
 * shown texts from these calls. Each Rename tries the new name, checks it, and puts the old one
 * back when it is taken or empty.
 */
#include "modeldialogs/ParamSource.h"

#include <cctype>

#include "behaviors/Behavior.h"
#include "behaviors/ModelClass.h"
#include "behaviors/ParmDefn.h"
#include "behaviors/PrimitiveBehavior.h"
#include "behaviors/PrimitiveModel.h"
#include "behaviors/PrimitiveModelType.h"
#include "document/CktDoc.h"
#include "model/DevProp.h"
#include "model/MyObArray.h"
#include "model/RezerNumber.h"
#include "model/TextUtil.h"
#include "model/Value.h"
#include "platform/Ui.h"

namespace {

// A definition with this bit set in m_flags keeps its position but gets no row.
constexpr uint32_t kVectorFlag = 0x8000;

void TextsOfDefn(const CParmDefn& defn, ParamDefnTexts& out) {
    out.name = defn.m_name;
    out.description = defn.m_description;
    out.units = defn.m_units;
    out.defaultValue = defn.m_defaultValue;
    out.type = defn.GetValueType();
}

// The name typed in the "Change Model Name" prompt; false when cancelled.
bool AskName(const std::string& present, std::string& answer) {
    return PromptChangeModelName(present, answer);
}

const char* kNameTaken = "That name is already in use.  You must enter an unused name.";
const char* kInvalidName = "Invalid Model Name";

// Whether a behavior of the document other than those given carries the
// subcircuit name.
bool SubcktNameTaken(CCktDoc* doc, const std::string& name, const CBehavior* skipA,
                     const CBehavior* skipB) {
    if (doc == nullptr) return false;
    for (CElementInList* element : doc->GetBehaviors()) {
        auto* other = dynamic_cast<CBehavior*>(element);
        // The two exceptions let a behavior and its working copy share a name without counting as
        // a clash. Elements that are not behaviors are passed over.
        if (other == nullptr || other == skipA || other == skipB) continue;
        // Case is ignored, so "AMP1" and "amp1" clash.
        if (EqualsNoCase(other->m_subcktName, name)) return true;
    }
    return false;
}

}  // namespace

std::string ScaledNumberPreview(const std::string& typed) {
    bool error = false;
    float mantissa = 0;
    int32_t power = 0;
    // The reader writes a suffix word of any length the text holds.
    std::string suffix(typed.size() + 8, '\0');
    ParseRezerNumber(typed, error, mantissa, power, suffix.data());
    CValue written;
    // The buffer starts out zero-filled, so c_str() ends after the suffix that was written and not
    // at the full buffer size.
    written.SetTextFromParts(mantissa, static_cast<int16_t>(power), suffix.c_str());
    // Going through a CValue gives the number in the form a stored value has, not as it was typed.
    return written.GetRawText();
}

std::string ParamSource::Line(int n) const {
    ParamDefnTexts texts;
    if (!Definition(n, texts)) return {};
    // Three columns separated by tabs: name, short description, value. The last is "?" without a
    // value and "x" when the value is not given.
    std::string line = texts.name + "\t" + ShortParamDescription(texts.description) + "\t";
    const CValue* value = ValueAt(n);
    if (value == nullptr) return line + "?";
    if (!value->IsSpecified()) return line + "x";
    return line + value->GetRawText();
}

std::string ParamSource::Preview(int n, const std::string& typed, bool given,
                                 const std::string& combo) const {
    ParamDefnTexts texts;
    const CValue* value = ValueAt(n);
    if (!Definition(n, texts) || value == nullptr) return {};
    switch (value->GetKind()) {
        case kValueBool: {
            // Booleans and texts go by the value's own flag, numbers by the `given` argument, so a
            // caller must bring both up to date first.
            if (!value->IsSpecified()) return "x";
            const size_t first = combo.find_first_not_of(' ');
            if (first == std::string::npos) return "x";
            // The first letter after leading spaces decides: " true" shows "True", while
            // "Unspecified" starts with u and shows "x".
            const int letter = std::tolower(static_cast<unsigned char>(combo[first]));
            if (letter == 't') return "True";
            if (letter == 'f') return "False";
            return "x";
        }
        case kValueInteger:
        case kValueReal:
            return given ? ScaledNumberPreview(typed) : "x";
        case kValueString:
            return value->IsSpecified() ? typed : "x";
        default:
            return {};
    }
}

// ---- process model ----------------------------------------------------------

bool ProcessModelSource::HasList() const {
    // ListedPositions and Definition use the model type without a test of their own and rely on
    // this check.
    return m_model != nullptr && m_model->GetModelType() != nullptr;
}

std::vector<int> ProcessModelSource::ListedPositions() const {
    std::vector<int> positions;
    if (!HasList()) return positions;
    const CPrimitiveModelType* type = m_model->GetModelType();
    const int count = type->GetSettableCount();
    for (int n = 0; n < count; ++n) {
        const CParmDefn* defn = type->GetSettableDefn(n);
        // The position is stored, not a running row number: with position 1 a vector out of 4, the
        // result is 0, 2, 3.
        if (defn != nullptr && (defn->m_flags & kVectorFlag) == 0) positions.push_back(n);
    }
    return positions;
}

bool ProcessModelSource::Definition(int n, ParamDefnTexts& out) const {
    if (!HasList()) return false;
    const CParmDefn* defn = m_model->GetModelType()->GetSettableDefn(n);
    if (defn == nullptr) return false;
    TextsOfDefn(*defn, out);
    return true;
}

CValue* ProcessModelSource::ValueAt(int n) const {
    return m_model != nullptr ? m_model->GetValue(n) : nullptr;
}

std::string ProcessModelSource::ModelTitle() const {
    return m_model != nullptr ? m_model->GetName() : std::string();
}

int ProcessModelSource::ShareCount() const {
    if (m_model == nullptr) return 0;
    // The document counts the parts that use the model; without a document the model's own use
    // count stands in.
    if (m_doc != nullptr) return m_doc->CountPartsUsingProcessModel(m_model);
    return m_model->GetUseCount();
}

// A missing model has a share count of 0 but is not unique, hence the separate test.
bool ProcessModelSource::AlreadyUnique() const { return m_model != nullptr && ShareCount() < 2; }

void ProcessModelSource::Rename() {
    if (m_model == nullptr) return;
    const std::string oldName = m_model->GetName();
    std::string answer;
    if (!AskName(oldName, answer)) return;
    // Set before the check, which skips m_model itself, so the same name or a mere change of case
    // is accepted.
    m_model->SetName(answer);
    bool taken = false;
    if (m_doc != nullptr) {
        for (CElementInList* element : m_doc->GetProcessModels()) {
            auto* other = dynamic_cast<CPrimitiveModel*>(element);
            if (other != nullptr && other != m_model && EqualsNoCase(other->GetName(), answer))
                taken = true;
        }
    }
    // A taken name is reported ahead of an empty one, and both restore the old name.
    if (taken) {
        ShowMessage(kNameTaken);
        m_model->SetName(oldName);
    } else if (answer.empty()) {
        ShowMessage(kInvalidName);
        m_model->SetName(oldName);
    }
}

// ---- instance values of a working copy --------------------------------------

bool InstanceParamSource::HasList() const {
    // The device info is tested here because ListedPositions reads its rows without asking again.
    if (m_copy == nullptr || m_copy->GetDevInfo() == nullptr) return false;
    const ModelGroup group = m_copy->GetModelGroup();
    return group == kGroupPrimitive || group == kGroupParamMacro;
}

std::vector<int> InstanceParamSource::ListedPositions() const {
    std::vector<int> positions;
    if (!HasList()) return positions;
    int n = 0;
    for (const ParamRow& row : m_copy->GetDevInfo()->instanceRows) {
        // A row that is not counted uses up no position, a vector row does. For the rows counted,
        // not counted, vector, counted, the positions are 0, none, 1, 2 and the result is 0, 2.
        if (!row.IsCounted()) continue;
        if ((row.dataType & kParamVector) == 0) positions.push_back(n);
        ++n;
    }
    return positions;
}

bool InstanceParamSource::Definition(int n, ParamDefnTexts& out) const {
    if (m_copy == nullptr || m_copy->GetDevInfo() == nullptr) return false;
    const DevInfo& info = *m_copy->GetDevInfo();
    // Turns the position into an index into instanceRows, which also includes rows that are not
    // counted. A negative index means there is no such parameter.
    const int index = info.SettableRowIndex(n);
    if (index < 0) return false;
    const ParamRow& row = info.instanceRows[static_cast<size_t>(index)];
    // The row texts may be null, and building a std::string from a null pointer is undefined.
    out.name = row.keyword != nullptr ? row.keyword : "";
    out.description = row.description != nullptr ? row.description : "";
    out.type = row.ValueType();
    // Cleared first, because a row without a unit entry would otherwise keep what the caller's
    // structure held before.
    out.units.clear();
    out.defaultValue.clear();
    // Looked up by row index, not by settable position.
    if (const UnitRow* units = info.UnitsOf(index)) {
        if (units->unit != nullptr) out.units = units->unit;
        if (units->defaultText != nullptr) out.defaultValue = units->defaultText;
    }
    return true;
}

CValue* InstanceParamSource::ValueAt(int n) const {
    return m_copy != nullptr ? m_copy->GetParam(n) : nullptr;
}

std::string InstanceParamSource::ModelTitle() const {
    return m_copy != nullptr ? m_copy->m_modelName : std::string();
}

int InstanceParamSource::ShareCount() const {
    // Users are counted for the original behavior, although the title and values come from the
    // copy.
    return m_doc != nullptr && m_original != nullptr ? m_doc->CountPartsUsingBehavior(m_original)
                                                     : 0;
}

bool InstanceParamSource::AlreadyUnique() const {
    return m_copy != nullptr && m_copy->GetRefCount() < 2;
}

void InstanceParamSource::Rename() {
    if (m_copy == nullptr) return;
    const std::string oldSubckt = m_copy->m_subcktName;
    std::string answer;
    if (!AskName(m_copy->m_modelName, answer)) return;
    // Only the subcircuit name is changed on trial; the model name follows on success, so a
    // refusal has one name to put back.
    m_copy->m_subcktName = answer;
    // Both the original and the copy are left out of the search, so keeping the present name is no
    // clash.
    if (SubcktNameTaken(m_doc, answer, m_original, m_copy)) {
        ShowMessage(kNameTaken);
        m_copy->m_subcktName = oldSubckt;
    } else if (answer.empty()) {
        ShowMessage(kInvalidName);
        m_copy->m_subcktName = oldSubckt;
    } else {
        m_copy->m_modelName = answer;
    }
}

// ---- parameterized subcircuit --------------------------------------------------

const CParmDefn* DefinitionListSource::SettableDefn(int n) const {
    if (n < 0) return nullptr;
    // `n` counts down on settable definitions only, as the earlier conditions stop the test before
    // n--. For n = 1 and the definitions settable, not settable, settable, the third is returned.
    for (const CParmDefn* defn : m_defns)
        if (defn != nullptr && defn->IsSettable() && n-- == 0) return defn;
    return nullptr;
}

std::vector<int> DefinitionListSource::ListedPositions() const {
    std::vector<int> positions;
    // Without a type nothing is listed, though Definition still answers for a valid position.
    if (!m_hasType) return positions;
    int n = 0;
    for (const CParmDefn* defn : m_defns) {
        if (defn == nullptr || !defn->IsSettable()) continue;
        // Vector definitions are left out but still advance n, which keeps the numbers in step
        // with SettableDefn.
        if ((defn->m_flags & kVectorFlag) == 0) positions.push_back(n);
        ++n;
    }
    return positions;
}

bool DefinitionListSource::Definition(int n, ParamDefnTexts& out) const {
    const CParmDefn* defn = SettableDefn(n);
    if (defn == nullptr) return false;
    TextsOfDefn(*defn, out);
    return true;
}

CValue* DefinitionListSource::ValueAt(int n) const {
    // m_values is indexed by settable position, so it needs an entry for vector parameters too.
    if (n < 0 || n >= static_cast<int>(m_values.size())) return nullptr;
    return m_values[static_cast<size_t>(n)];
}

std::string DefinitionListSource::ModelTitle() const {
    return m_behavior != nullptr ? m_behavior->m_modelName : std::string();
}

int DefinitionListSource::ShareCount() const {
    return m_doc != nullptr && m_behavior != nullptr
               ? m_doc->CountPartsUsingBehaviorByName(m_behavior)
               : 0;
}

// Without a type the share count alone would be no ground for calling the model unique.
bool DefinitionListSource::AlreadyUnique() const { return m_hasType && ShareCount() < 2; }

void DefinitionListSource::Rename() {
    if (m_behavior == nullptr) return;
    const std::string oldSubckt = m_behavior->m_subcktName;
    const std::string oldModel = m_behavior->m_modelName;
    std::string answer;
    if (!AskName(oldModel, answer)) return;
    m_behavior->m_subcktName = answer;
    // Runs with the trial name already set, so the behavior and its original are both excluded.
    const bool taken = SubcktNameTaken(m_doc, answer, m_behavior, m_original);
    if (taken || answer.empty()) {
        ShowMessage(taken ? kNameTaken : kInvalidName);
        m_behavior->m_subcktName = oldSubckt;
        m_behavior->m_modelName = oldModel;
        return;
    }
    // After a successful rename the subcircuit name and the model name are the same.
    m_behavior->m_modelName = answer;
}
