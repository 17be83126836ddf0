/*
 * Holds the common workings of models that write just a generated name into the element line and
 * keep their values as settable parameters. The typed Read methods go through ReadParam, which
 * falls back on the device table's default texts. Editing runs on a clone: EditProperties hands it
 * to the dialog and, on OK, copies its values into the shared model or into a new one made by
 * MakeModelUnique. Names are checked against the document's behavior list, so m_pDoc must be set
 * before NameTakenByOther can find a clash.
 */
#include "behaviors/ParamMacroBehavior.h"

#include <cstdio>
#include <cstdlib>

#include "behaviors/MacroBehavior.h"
#include "document/CktDoc.h"
#include "model/MyObArray.h"
#include "model/RezerNumber.h"
#include "model/TextUtil.h"
#include "parts/Part.h"
#include "partsdb/BehaviorTemplate.h"
#include "platform/DialogRegistry.h"
#include "platform/Ui.h"

Z9_IMPLEMENT_SERIAL(CParamMacroBehavior, CPrimitiveBehavior, 0x80000003u)
Z9_IMPLEMENT_SERIAL(COpampBehavior, CParamMacroBehavior, 0x80000003u)
Z9_IMPLEMENT_SERIAL(COpamp3Behavior, CParamMacroBehavior, 0x80000003u)
Z9_IMPLEMENT_SERIAL(CZFFMBehavior, CParamMacroBehavior, 0x80000003u)
Z9_IMPLEMENT_SERIAL(CCFFMBehavior, CParamMacroBehavior, 0x80000003u)
Z9_IMPLEMENT_SERIAL(CPWLMBehavior, CParamMacroBehavior, 0x80000003u)
Z9_IMPLEMENT_SERIAL(CAPPLBehavior, CParamMacroBehavior, 0x80000003u)
Z9_IMPLEMENT_SERIAL(CPEAKBehavior, CParamMacroBehavior, 0x80000003u)
Z9_IMPLEMENT_SERIAL(CSAMPLEBehavior, CParamMacroBehavior, 0x80000003u)
Z9_IMPLEMENT_SERIAL(CSCHMITTBehavior, CParamMacroBehavior, 0x80000003u)
Z9_IMPLEMENT_SERIAL(CVNOISEBehavior, CParamMacroBehavior, 0x80000003u)
Z9_IMPLEMENT_SERIAL(CANOISEBehavior, CParamMacroBehavior, 0x80000003u)

namespace {

// The cast is unchecked, so a code registered with this function must be used with a
// CPrimitiveBehaviorTemplate source.
template <class T>
CBehavior* ConstructFromTemplate(const CBehaviorTemplate& source) {
    return new T(static_cast<const CPrimitiveBehaviorTemplate&>(source));
}

// The template factory makes the generator classes by their codes.
const bool kRegistered = [] {
    // The lambda runs during static initialization; the bool exists so that there is something to
    // initialize.
    RegisterBehaviorClass(28, &ConstructFromTemplate<COpampBehavior>);
    RegisterBehaviorClass(53, &ConstructFromTemplate<COpamp3Behavior>);
    RegisterBehaviorClass(44, &ConstructFromTemplate<CZFFMBehavior>);
    RegisterBehaviorClass(47, &ConstructFromTemplate<CCFFMBehavior>);
    RegisterBehaviorClass(52, &ConstructFromTemplate<CPWLMBehavior>);
    RegisterBehaviorClass(46, &ConstructFromTemplate<CAPPLBehavior>);
    RegisterBehaviorClass(45, &ConstructFromTemplate<CPEAKBehavior>);
    RegisterBehaviorClass(48, &ConstructFromTemplate<CSAMPLEBehavior>);
    RegisterBehaviorClass(49, &ConstructFromTemplate<CSCHMITTBehavior>);
    RegisterBehaviorClass(50, &ConstructFromTemplate<CVNOISEBehavior>);
    RegisterBehaviorClass(51, &ConstructFromTemplate<CANOISEBehavior>);
    return true;
}();

// An element that is not a CBehavior becomes a null entry, which keeps positions equal to those in
// the list. Callers have to test for null.
std::vector<CBehavior*> BehaviorsOfParamMacroBehavior(CMyObArray& list) {
    std::vector<CBehavior*> out;
    for (int i = 0; i < list.GetSize(); ++i)
        out.push_back(dynamic_cast<CBehavior*>(list.GetElement(i)));
    return out;
}

// The edited values into a model that keeps its place: its count, its slot
// in the circuit's list and its circuit.
void TakeEditedValues(CParamMacroBehavior& target, const CParamMacroBehavior& edited) {
    // These three belong to the target's place in the document, not to its values, so they are
    // saved ahead of CopyFrom and put back after it. The names are not protected here; a caller
    // that needs to keep them must restore them itself.
    const int count = target.GetRefCount();
    const int index = target.GetIndex();
    CCktDoc* doc = target.GetDocument();
    target.CopyFrom(edited);
    target.SetRefCount(count);
    target.SetIndex(index);
    target.SetDocument(doc);
    target.m_edited = 1;
}

}  // namespace

// Gives six digits after the point, so 1500 becomes "1.500000e+03". The longest finite double
// needs far less than the 64 bytes.
std::string FormatRealE(double value) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%e", value);
    return buffer;
}

// Reads the first line only, up to a line end or ';', with blanks, tabs and '=' as separators. A
// piece that is not a number still takes its place in the result, so later coefficients keep their
// positions, and its index goes to `bad` when the caller supplies one.
std::vector<double> ReadCoefficientList(const std::string& text, std::vector<size_t>* bad) {
    std::vector<double> numbers;
    size_t at = 0;
    auto ends = [&](char c) { return c == '\r' || c == '\n' || c == ';'; };
    while (at < text.size() && !ends(text[at])) {
        const char c = text[at];
        if (c == ' ' || c == '\t' || c == '=') {
            ++at;
            continue;
        }
        const size_t start = at;
        while (at < text.size() && !ends(text[at]) && text[at] != ' ' && text[at] != '\t' &&
               text[at] != '=')
            ++at;
        const std::string piece = text.substr(start, at - start);
        // The index is taken before the push, so it is the position the piece is about to get. In
        // "1 x 3" the rejected x is index 1 and reads as 0.
        if (!IsRezerNumber(piece) && bad != nullptr) bad->push_back(numbers.size());
        numbers.push_back(std::strtod(piece.c_str(), nullptr));
    }
    return numbers;
}

// ---- construction and the file record ---------------------------------------------------

CParamMacroBehavior::CParamMacroBehavior() { m_group = 3; }

CParamMacroBehavior::CParamMacroBehavior(const CPrimitiveBehaviorTemplate& source)
    : CPrimitiveBehavior(source) {}

CParamMacroBehavior::CParamMacroBehavior(const CParamMacroBehavior& other)
    : CPrimitiveBehavior(other),
      m_reservedText(other.m_reservedText),
      m_textSourceKind(other.m_textSourceKind) {}

void CParamMacroBehavior::Serialize(Archive& ar) {
    // The base record comes first and the reserved text follows it; loading and storing must keep
    // this same order or existing files no longer read back.
    CPrimitiveBehavior::Serialize(ar);
    if (ar.IsStoring()) {
        ar.WriteString(m_reservedText);
    } else {
        m_reservedText = ar.ReadString();
    }
    // Set after loading and storing alike, as the value itself is not written here.
    m_textSourceKind = 3;
}

// ---- names and sharing ------------------------------------------------------------------

std::string CParamMacroBehavior::GeneratedName() const { return ReplaceAll(m_modelName, " ", "_"); }

// The comparison ignores letter case and passes over this model itself. Without a document there
// is nothing to compare with, and the name counts as free.
bool CParamMacroBehavior::NameTakenByOther(const std::string& name) const {
    if (m_pDoc == nullptr) return false;
    for (CBehavior* other : BehaviorsOfParamMacroBehavior(m_pDoc->GetBehaviors())) {
        if (other != nullptr && other != this && EqualsNoCase(other->m_subcktName, name))
            return true;
    }
    return false;
}

void CParamMacroBehavior::MakeUniqueName(const std::string& prefix, CCktDoc* doc) {
    if (doc != nullptr) m_pDoc = doc;
    // The base is remembered once, so repeated calls do not pile prefix upon prefix. With base
    // "AMP" and prefix "X1" the names tried are AMP, X1_AMP, X1_AMP_0, X1_AMP_1 and so on.
    if (m_uniqueBase.empty()) m_uniqueBase = m_subcktName;
    if (NameTakenByOther(m_subcktName)) {
        m_subcktName = prefix + "_" + m_uniqueBase;
        for (int n = 0; NameTakenByOther(m_subcktName); ++n)
            m_subcktName = prefix + "_" + m_uniqueBase + "_" + std::to_string(n);
    }
    m_modelName = m_subcktName;
}

// Both names change together because GeneratedName is built from m_modelName while clash checks
// compare m_subcktName. No check is made here, so the caller has to rule out empty and used names
// first.
void CParamMacroBehavior::Rename(const std::string& newName) {
    m_modelName = newName;
    m_subcktName = newName;
}

int CParamMacroBehavior::FindSameNamed(const std::vector<CBehavior*>& list,
                                       CBehavior*& found) const {
    return FindBySubcktName(list, m_subcktName, nullptr, found);
}

int CParamMacroBehavior::FindOtherSameNamed(const std::vector<CBehavior*>& list,
                                            CBehavior*& found) const {
    return FindBySubcktName(list, m_subcktName, this, found);
}

// ---- copying and comparing ------------------------------------------------------------------

void CParamMacroBehavior::Assign(const CBehavior& other) {
    if (const auto* macro = dynamic_cast<const CParamMacroBehavior*>(&other)) {
        CopyFrom(*macro);
    } else {
        CPrimitiveBehavior::Assign(other);
    }
}

void CParamMacroBehavior::CopyFrom(const CParamMacroBehavior& other) {
    // The copy is a plain CPrimitiveBehavior, so the base CopyFrom sees an object of exactly that
    // type and not the derived one. The fields that need carrying over at this level follow by
    // hand.
    const CPrimitiveBehavior copy(other);
    CPrimitiveBehavior::CopyFrom(copy);
    m_reservedText = other.m_reservedText;
    m_inUse = other.m_inUse;
}

int CParamMacroBehavior::DiffersFrom(const CBehavior& other) const {
    if (other.GetModelGroup() != GetModelGroup()) return 1;
    if (other.GetModelClass() != GetModelClass()) return 1;
    // Names play no part in the comparison. A parameter this model lacks is skipped, while one
    // that only the other model lacks counts as a difference.
    for (int i = 0; i < GetParamCount(); ++i) {
        const CValue* own = GetParam(i);
        if (own == nullptr) continue;
        const CValue* theirs = other.GetParam(i);
        if (theirs == nullptr || own->IsDifferent(*theirs) != 0) return 1;
    }
    return 0;
}

bool CParamMacroBehavior::WriteElementText(std::string& out, const ModelCardCircuit*, bool, bool) {
    out += GeneratedName();
    return true;
}

// ---- parameters ---------------------------------------------------------------------------

CValue CParamMacroBehavior::ReadParam(int32_t id, bool evaluate) const {
    CValue value;
    const CValue* own = FindSettableParam(id);
    if (own != nullptr) {
        if (evaluate) {
            GetParamValueEvaluated(id, value);
        } else {
            value = *own;
        }
        if (value.IsSpecified()) return value;
    }
    const int row = m_devInfo != nullptr ? m_devInfo->FindSettableRowById(id) : -1;
    if (row < 0) return value;
    // The scratch value takes its type from the row, so the default text is parsed as that type.
    CValue scratch(
        static_cast<short>(m_devInfo->instanceRows[static_cast<size_t>(row)].ValueType()),
        static_cast<short>(row));
    if (const UnitRow* units = m_devInfo->UnitsOf(row)) {
        if (units->defaultText != nullptr) scratch.Parse(units->defaultText);
    }
    return scratch;
}

double CParamMacroBehavior::ReadReal(int32_t id, bool evaluate) const {
    const CValue value = ReadParam(id, evaluate);
    // An integer parameter is widened here, so callers can read either numeric kind as a double.
    if (value.GetKind() == kValueInteger) return static_cast<double>(value.GetInteger());
    return value.GetReal();
}

int64_t CParamMacroBehavior::ReadInteger(int32_t id) const {
    return ReadParam(id, false).GetInteger();
}

std::string CParamMacroBehavior::ReadText(int32_t id) const {
    const CValue value = ReadParam(id, false);
    return value.GetRawText();
}

bool CParamMacroBehavior::ReadFlag(int32_t id) const { return ReadParam(id, false).IsTrue(); }

// ---- making a model unique and editing ---------------------------------------------------------

CParamMacroBehavior* CParamMacroBehavior::MakeModelUnique() {
    if (GetRefCount() <= 2) {
        ShowMessage("This model is already unique.");
        return nullptr;
    }
    std::string newName;
    PromptChangeModelName(m_subcktName, newName);
    // This test has to stay separate from the next, because NameTakenByOther passes over this
    // model and would let its own name through.
    if (EqualsNoCase(newName, m_subcktName)) {
        ShowMessage("Model is still the same.");
        return nullptr;
    }
    if (NameTakenByOther(newName)) {
        ShowMessage("Model name already in use.");
        return nullptr;
    }
    if (newName.empty()) {
        ShowMessage("Invalid Model Name");
        return nullptr;
    }
    auto* clone = static_cast<CParamMacroBehavior*>(Clone());
    // The clone starts with no users of its own, and the AddRef below counts the part that is
    // going to take it. This model's count is not lowered here.
    clone->SetRefCount(0);
    if (m_pDoc != nullptr) {
        int slot = 0;
        m_pDoc->GetBehaviors().AddElement(clone, slot);
        clone->SetIndex(slot);
        clone->SetDocument(m_pDoc);
    }
    clone->AddRef();
    clone->m_modelName = newName;
    clone->m_subcktName = newName;
    return clone;
}

// Only records the wish. EditProperties does the work once the dialog has ended with OK, as the
// dialog is still bound to the working clone.
bool CParamMacroPropData::OnMakeModelUnique() {
    if (model == nullptr) return false;
    if (model->GetRefCount() < 2) {
        ShowMessage("This model is already unique.");
        return false;
    }
    if (ShowMessage("This dialog must close itself before it can make the model unique.  OK?",
                    MsgButtons::YesNo, MsgIcon::Question) != MsgAnswer::Yes)
        return false;
    makeUnique = true;
    return true;
}

bool CParamMacroPropData::OnRenameModel() {
    if (model == nullptr) return false;
    std::string newName;
    if (!PromptChangeModelName(model->m_subcktName, newName)) return false;
    if (newName.empty()) {
        ShowMessage("Invalid Model Name");
        return false;
    }
    if (doc != nullptr) {
        // The model being renamed is the working clone, which is not in this list. The original is
        // not skipped either, so typing its current name again is refused as in use.
        for (int i = 0; i < doc->GetBehaviors().GetSize(); ++i) {
            auto* other = dynamic_cast<CBehavior*>(doc->GetBehaviors().GetElement(i));
            if (other != nullptr && EqualsNoCase(other->m_subcktName, newName)) {
                ShowMessage("That name is already in use.  You must enter an unused name.");
                return false;
            }
        }
    }
    model->Rename(newName);
    return true;
}

void CParamMacroBehavior::EditProperties(CCktDoc* doc, CPartBase* partBase,
                                         CBehavior** replacement) {
    auto* part = dynamic_cast<CPart*>(partBase);
    // The dialog works on this clone, so leaving it without OK simply drops the edits. It is given
    // the original's count because OnMakeModelUnique judges by that number.
    std::unique_ptr<CParamMacroBehavior> clone(static_cast<CParamMacroBehavior*>(Clone()));
    clone->SetRefCount(GetRefCount());
    clone->SetDocument(doc);
    CParamMacroPropData data;
    data.doc = doc;
    data.model = clone.get();
    data.original = this;
    data.partTitle = part != nullptr ? part->GetInstanceName() : m_partName;
    if (RunDialog(data) != DialogResult::Ok) return;
    if (part != nullptr) part->SetInstanceName(data.partTitle, true);
    if (doc != nullptr) doc->SetModifiedFlag(true);
    if (data.makeUnique) {
        // MakeModelUnique needs the document both to check the new name and to add the new model
        // to the list.
        if (doc != nullptr) m_pDoc = doc;
        if (CParamMacroBehavior* unique = MakeModelUnique()) {
            // The part's own copy carries the edits; the shared model and
            // its other parts keep their values.
            const std::string name = unique->m_modelName;
            // CopyFrom may bring over the clone's names, so the name just chosen is saved before
            // this call and written back after it.
            TakeEditedValues(*unique, *clone);
            unique->m_modelName = name;
            unique->m_subcktName = name;
            if (replacement != nullptr) *replacement = unique;
            return;
        }
    }
    // Also reached when MakeModelUnique returned null; the edits then go into the shared model.
    TakeEditedValues(*this, *clone);
}
