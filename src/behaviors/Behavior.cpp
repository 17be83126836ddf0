/*
 * Implements the common part of a simulation model attached to a part: its names, its counted
 * pins, lookup of values by name, copying, and the circuit-file record. Pins enter m_pins here
 * through AdoptPin and leave through ReleasePins, which pair one AddRef with one Release and
 * report the change through PinListsChanged. Edits compare old and new state and mark the document
 * modified only when something differs. Saving and loading both run through SerializeBody, whose
 * field order and version tests must agree in both directions. Loading needs the port names first,
 * then the pins, and only then the steps that walk the pins.
 */
#include "behaviors/Behavior.h"

#include <cstdio>
#include <set>

#include "behaviors/BehPin.h"
#include "behaviors/BehaviorFactory.h"
#include "behaviors/ParmDefn.h"
#include "behaviors/PrimitiveModel.h"
#include "behaviors/PrimitiveModelType.h"
#include "document/CktDoc.h"
#include "model/MyObArray.h"
#include "model/TextUtil.h"
#include "parts/Part.h"
#include "platform/FileVersion.h"
#include "platform/Ui.h"

Z9_IMPLEMENT_SERIAL(CBehavior, CElementInList, 0x80000003u)

namespace {

// Cuts blanks at the end only; leading blanks and tabs stay. A text of nothing but blanks comes
// back empty.
std::string TrimRightBehavior(std::string text) {
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
}

// The count goes first because ReadStringList relies on it to know where the list ends; an empty
// list is a lone zero count.
void WriteStringList(Archive& ar, const std::vector<std::string>& list) {
    ar.WriteCount(static_cast<uint32_t>(list.size()));
    for (const std::string& s : list) ar.WriteString(s);
}

// Must mirror WriteStringList exactly, or every later field of the record is read from the wrong
// position.
std::vector<std::string> ReadStringList(Archive& ar) {
    const uint32_t n = ar.ReadCount();
    std::vector<std::string> list;
    for (uint32_t i = 0; i < n; ++i) list.push_back(ar.ReadString());
    return list;
}

}  // namespace

CBehavior::CBehavior() = default;

// Instance values, process model, database id and in-use mark are not in this list, so the copy
// starts with their defaults. The descriptor, template, owner part and parent are copied as plain
// pointers and stay shared with the source. The saved model name is taken from the source's
// current name, so a rename made before copying counts as the copy's starting point.
CBehavior::CBehavior(const CBehavior& other)
    : CElementInList(other),
      CModelLink(),
      m_ownerPart(other.m_ownerPart),
      m_parent(other.m_parent),
      m_edited(other.m_edited),
      m_versionFlag(other.m_versionFlag),
      m_defectsEnabled(other.m_defectsEnabled),
      m_secondFlag(other.m_secondFlag),
      m_auxValue(other.m_auxValue),
      m_pinTexts(other.m_pinTexts),
      m_categoryName(other.m_categoryName),
      m_categoryId(other.m_categoryId),
      m_manufacturerName(other.m_manufacturerName),
      m_manufacturerId(other.m_manufacturerId),
      m_description(other.m_description),
      m_template(other.m_template),
      m_modelName(other.m_modelName),
      m_savedModelName(other.m_modelName),
      m_partName(other.m_partName),
      m_partName2(other.m_partName2),
      m_text3(other.m_text3),
      m_subcktName(other.m_subcktName),
      m_modelFilePath(other.m_modelFilePath),
      m_counter1(other.m_counter1),
      m_counter2(other.m_counter2),
      m_modelClass(other.m_modelClass),
      m_processFromDb(other.m_processFromDb),
      m_group(other.m_group),
      m_auxCode(other.m_auxCode),
      m_devInfo(other.m_devInfo),
      m_modelRequired(other.m_modelRequired),
      m_modelAllowed(other.m_modelAllowed),
      m_origin(other.m_origin) {
    // Each pin is cloned because a pin names a single owner. Null entries are dropped, so the copy
    // can hold fewer pins than the source, and later pins then move to lower indexes.
    for (const CBehPin* pin : other.m_pins) {
        if (pin == nullptr) continue;
        AdoptPin(pin->Clone());
    }
    // A source without port names gets them from its active pins. Pins A (active), B (inactive)
    // and C (active) yield the list A, C, so an index here need not be a pin index.
    if (!other.m_portNames.empty()) {
        m_portNames = other.m_portNames;
    } else {
        for (const CBehPin* pin : m_pins) {
            if (pin->m_active != 0) m_portNames.push_back(pin->m_name);
        }
    }
    // Nobody holds the new object yet, so counting starts at zero whatever the source's count was;
    // the first holder must add its own reference.
    m_refCount = 0;
}

// Pins are released by hand since m_pins holds raw counted pointers. The instance values free
// themselves through unique_ptr, and the process model is not deleted here.
CBehavior::~CBehavior() { ReleasePins(); }

// --- owner and names ----------------------------------------------------------------

std::string CBehavior::Dump(int level) const {
    std::string text = "behavior " + m_modelName + " class " + std::to_string(m_modelClass) +
                       " group " + std::to_string(m_group) + "\n";
    // Level 0 gives the heading line alone; a higher level adds one line per pin and expects the
    // list to have no null entries.
    if (level > 0) {
        for (const CBehPin* pin : m_pins) text += "  " + pin->Dump() + "\n";
    }
    return text;
}

CPartBase* CBehavior::GetOwnerPart() const {
    // Starts at this behavior itself, so its own part wins over a parent's. The parent chain must
    // end in null, since a cycle without an owner part would never stop.
    for (const CBehavior* b = this; b != nullptr; b = b->m_parent) {
        if (b->m_ownerPart != nullptr) return b->m_ownerPart;
    }
    return nullptr;
}

void CBehavior::SetPartName(const std::string& name) {
    m_partName2 = name;
    m_partName = name;
}

void CBehavior::SetModelName(const std::string& name) {
    // The comparison is exact, so a change of case alone counts as a rename. Setting the same name
    // again leaves the document unmarked.
    if (name == m_modelName) return;
    m_modelName = name;
    MarkDocumentModified();
}

// Makes the name a single word for the deck. For example, "MY OP AMP" becomes "MY_OP_AMP", which
// means that "A B" and "A_B" count as the same model in the name searches below.
std::string CBehavior::GetDeckName() const {
    std::string name = m_modelName;
    for (char& c : name) {
        if (c == ' ') c = '_';
    }
    return name;
}

void CBehavior::MarkDocumentModified() const {
    // A behavior can exist outside any document, and then there is nothing to mark.
    if (m_pDoc != nullptr) m_pDoc->SetModifiedFlag(true);
}

// --- parameters ---------------------------------------------------------------------

CValue* CBehavior::GetParam(int listIndex) const {
    if (listIndex < 0 || listIndex >= GetParamCount()) return nullptr;
    return m_params[static_cast<size_t>(listIndex)].get();
}

// The search does not stop at the first match: several values may carry one keyword, and instance
// and process-model values of the same name are all given the text.
void CBehavior::SetParamByName(const std::string& name, const std::string& text) {
    bool changed = false;
    if (m_devInfo != nullptr) {
        for (const auto& value : m_params) {
            // A value does not know its keyword, only its row in the descriptor's table. A row
            // outside the table has no keyword and is passed over.
            const int row = value->GetParamNumber();
            if (row < 0 || row >= m_devInfo->InstanceRowCount()) continue;
            if (!EqualsNoCase(m_devInfo->instanceRows[static_cast<size_t>(row)].keyword, name))
                continue;
            const std::string before = value->GetRawText();
            // The specified state is compared as well as the text, because parsing can switch a
            // value between default and given while its raw text stays the same.
            const bool wasSpecified = value->IsSpecified();
            value->Parse(text.c_str());
            // The parse has already run by this point, so the short circuit skips only the
            // comparison and never a value.
            changed =
                changed || before != value->GetRawText() || wasSpecified != value->IsSpecified();
        }
    }
    // Process-model values find their names through the model type's definitions, so a model
    // without a type has no names to search.
    if (m_processModel != nullptr && m_processModel->GetModelType() != nullptr) {
        const CPrimitiveModelType* type = m_processModel->GetModelType();
        for (int i = 0; i < m_processModel->GetValueCount(); ++i) {
            CValue* value = m_processModel->GetValue(i);
            if (value == nullptr) continue;
            const CParmDefn* defn = type->GetDefn(value->GetParamNumber());
            if (defn == nullptr || !EqualsNoCase(defn->m_name, name)) continue;
            const std::string before = value->GetRawText();
            value->Parse(text.c_str());
            changed = changed || before != value->GetRawText();
        }
    }
    if (changed) MarkDocumentModified();
}

// Searches in the same order as SetParamByName but stops at the first match, so an instance value
// hides a process-model value of the same name. The returned pointer belongs to this behavior or
// its process model and must not be deleted.
CValue* CBehavior::FindParam(const std::string& name) const {
    if (m_devInfo != nullptr) {
        for (const auto& value : m_params) {
            const int row = value->GetParamNumber();
            if (row < 0 || row >= m_devInfo->InstanceRowCount()) continue;
            if (EqualsNoCase(m_devInfo->instanceRows[static_cast<size_t>(row)].keyword, name))
                return value.get();
        }
    }
    if (m_processModel != nullptr && m_processModel->GetModelType() != nullptr) {
        const CPrimitiveModelType* type = m_processModel->GetModelType();
        for (int i = 0; i < m_processModel->GetValueCount(); ++i) {
            CValue* value = m_processModel->GetValue(i);
            if (value == nullptr) continue;
            const CParmDefn* defn = type->GetDefn(value->GetParamNumber());
            if (defn != nullptr && EqualsNoCase(defn->m_name, name)) return value;
        }
    }
    return nullptr;
}

std::string CBehavior::GetParamByName(const std::string& name) const {
    const CValue* value = FindParam(name);
    // An empty result can mean that there is no such value or that the value's own text is empty;
    // callers who must tell these apart need FindParam.
    return value != nullptr ? value->GetText() : std::string();
}

// --- pins ---------------------------------------------------------------------------------

CBehPin* CBehavior::GetPin(int i) const {
    if (i < 0 || i >= static_cast<int>(m_pins.size())) return nullptr;
    return m_pins[static_cast<size_t>(i)];
}

CModelPin* CBehavior::GetPinAt(int index) const { return GetPin(index); }

std::string CBehavior::GetPinName(int i) const {
    // A null pin slot is treated like an index beyond the list and falls through to the
    // descriptor's terminal name.
    if (i >= 0 && i < static_cast<int>(m_pins.size()) && m_pins[static_cast<size_t>(i)] != nullptr)
        return TrimRightBehavior(m_pins[static_cast<size_t>(i)]->m_name);
    if (m_devInfo != nullptr && i >= 0 && i < m_devInfo->TerminalCount())
        return TrimRightBehavior(m_devInfo->terminalNames[static_cast<size_t>(i)]);
    return {};
}

std::string CBehavior::GetPinAlias(int i) const {
    const CBehPin* pin = GetPin(i);
    return pin != nullptr ? TrimRightBehavior(pin->m_alias) : std::string();
}

CBehPin* CBehavior::FindPin(const std::string& name) const {
    for (CBehPin* pin : m_pins) {
        if (pin != nullptr && EqualsNoCase(pin->m_name, name)) return pin;
    }
    return nullptr;
}

CBehPin* CBehavior::FindPinByNumberText(const std::string& text) const {
    for (CBehPin* pin : m_pins) {
        // The number is compared as decimal text, so "3" finds pin number 3 while "03" and " 3"
        // find nothing.
        if (pin != nullptr && std::to_string(pin->m_number) == text) return pin;
    }
    return nullptr;
}

int CBehavior::CountActivePins() const {
    int n = 0;
    for (const CBehPin* pin : m_pins) {
        if (pin != nullptr && pin->m_active != 0) ++n;
    }
    return n;
}

// Compares by position, and an empty entry accepts whatever is in its slot, even a null pin. The
// list {"", "OUT"} matches pins IN, OUT but not OUT, IN.
bool CBehavior::PinNamesMatch(const std::vector<std::string>& names) const {
    if (names.size() != m_pins.size()) return false;
    for (size_t i = 0; i < names.size(); ++i) {
        if (names[i].empty()) continue;
        if (m_pins[i] == nullptr || !EqualsNoCase(names[i], m_pins[i]->m_name)) return false;
    }
    return true;
}

bool CBehavior::PinsDiffer(const std::vector<CBehPin*>& pins) const {
    if (pins.size() != m_pins.size()) return true;
    for (size_t i = 0; i < pins.size(); ++i) {
        // Two null entries at the same position count as equal; a null against a real pin counts
        // as a difference. Since the check goes by position, the same pins in another order also
        // differ.
        if (pins[i] == nullptr || m_pins[i] == nullptr) {
            if (pins[i] != m_pins[i]) return true;
            continue;
        }
        if (m_pins[i]->Differs(*pins[i])) return true;
    }
    return false;
}

// Replaces the port names with aliases. Null pins add no entry, so indexes match the pin list only
// when it has no gaps.
void CBehavior::CollectPinAliases() {
    m_portNames.clear();
    for (const CBehPin* pin : m_pins) {
        if (pin != nullptr) m_portNames.push_back(pin->m_alias);
    }
}

void CBehavior::ClearPinWires() {
    for (CBehPin* pin : m_pins) {
        if (pin == nullptr) continue;
        for (CWire* wire : pin->GetWires()) pin->RemoveWire(wire);
        pin->SetCurrentWire(nullptr);
    }
}

// There is no check for duplicates: a pin adopted twice holds two entries and two references,
// which ReleasePins gives back one by one. A null pin is ignored.
void CBehavior::AdoptPin(CBehPin* pin) {
    if (pin == nullptr) return;
    pin->AddRef();
    pin->m_owner = this;
    m_pins.push_back(pin);
    PinListsChanged();
}

void CBehavior::AdoptPins(const std::vector<CBehPin*>& pins) {
    for (CBehPin* pin : pins) AdoptPin(pin);
}

void CBehavior::ReleasePins() {
    std::vector<CBehPin*> pins;
    // The list is emptied before the first Release, so anything that looks at this behavior while
    // a pin is being deleted finds no half-released pins.
    pins.swap(m_pins);
    PinListsChanged();
    for (CBehPin* pin : pins) {
        if (pin == nullptr) continue;
        // A pin held elsewhere may outlive this release, so its back pointer is cleared. If
        // another behavior has become its owner in the meantime, that link is left alone.
        if (pin->m_owner == this) pin->m_owner = nullptr;
        pin->Release();
    }
}

void CBehavior::RelinkPins() {
    for (CBehPin* pin : m_pins) {
        if (pin != nullptr) pin->m_owner = this;
    }
}

void CBehavior::AddConverterPins(CBehPin* pinA, CBehPin* pinB) {
    AdoptPin(pinA);
    AdoptPin(pinB);
}

void CBehavior::SetDefaultPinDomains() {
    for (CBehPin* pin : m_pins) {
        // Domains that were already chosen are kept; only unset ones become analog.
        if (pin != nullptr && pin->m_domain == kDomainNotSet) pin->m_domain = kDomainAnalog;
    }
}

void CBehavior::MakeUniquePinNames() {
    bool changed = false;
    // Nameless pins borrow their alias first, so that the pass below already works on the final
    // base names.
    for (CBehPin* pin : m_pins) {
        if (pin != nullptr && pin->m_name.empty() && !pin->m_alias.empty()) {
            pin->m_name = pin->m_alias;
            changed = true;
        }
    }
    // Names and aliases share one set, so a pin's name may not repeat an earlier pin's alias
    // either.
    std::set<std::string> taken;
    char buffer[512];
    for (CBehPin* pin : m_pins) {
        if (pin == nullptr) continue;
        const std::string baseName = pin->m_name;
        const std::string baseAlias = pin->m_alias;
        // Suffixes are always built on the original base, so they do not pile up. With three pins
        // named A, the first keeps A, the second becomes A_0, and the third tries A_0, finds it
        // taken and becomes A_1. The loop ends on the first round in which both texts are free.
        for (int counter = 0;; ++counter) {
            bool found = false;
            if (taken.count(pin->m_name) != 0) {
                std::snprintf(buffer, sizeof buffer, "%s_%d", baseName.c_str(), counter);
                pin->m_name = buffer;
                found = true;
            }
            if (taken.count(pin->m_alias) != 0) {
                std::snprintf(buffer, sizeof buffer, "%s_%d", baseAlias.c_str(), counter);
                pin->m_alias = buffer;
                found = true;
            }
            if (!found) break;
            changed = true;
        }
        // Added only once the pin is settled, which lets a pin's name and alias be the same text
        // without clashing with each other.
        taken.insert(pin->m_name);
        taken.insert(pin->m_alias);
    }
    if (changed) MarkDocumentModified();
}

void CBehavior::RefreshPinNames() {
    std::unique_ptr<std::vector<CBehPin*>> fresh =
        m_group == kGroupSubckt ? ParseSubcktPins() : CreateDefaultPins(*this);
    // No description to read pins from: the present names stay as they are.
    if (fresh == nullptr) return;
    const size_t freshCount = fresh->size();
    // A fresh list longer than the present one renames only the pins there
    // are.
    const size_t count = std::min(freshCount, m_pins.size());
    // Carries aliases over by name before the names are overwritten by position below. Present
    // pins 1/IN and 2/OUT with a fresh order of 2, 1 give the fresh pins OUT and IN, so each alias
    // follows its name to the new slot. A fresh pin with a new name keeps its own alias.
    for (size_t i = 0; i < count; ++i) {
        for (size_t j = 0; j < freshCount; ++j) {
            CBehPin* present = m_pins[i];
            CBehPin* newPin = (*fresh)[j];
            if (present != nullptr && newPin != nullptr &&
                EqualsNoCase(present->m_name, newPin->m_name))
                newPin->m_alias = present->m_alias;
        }
    }
    bool changed = false;
    // Only the texts are copied, so wires and other holders keep pointing at valid pins. Present
    // pins beyond the fresh list keep their names.
    for (size_t i = 0; i < count; ++i) {
        if (m_pins[i] == nullptr || (*fresh)[i] == nullptr) continue;
        changed = changed || m_pins[i]->m_name != (*fresh)[i]->m_name ||
                  m_pins[i]->m_alias != (*fresh)[i]->m_alias;
        m_pins[i]->m_name = (*fresh)[i]->m_name;
        m_pins[i]->m_alias = (*fresh)[i]->m_alias;
    }
    if (changed) MarkDocumentModified();
    // The fresh pins served only as a source of texts and were never adopted, so their references
    // are dropped here.
    for (CBehPin* pin : *fresh) {
        if (pin != nullptr) pin->Release();
    }
}

// --- shared models -------------------------------------------------------------------

int CBehavior::FindSameNamed(const std::vector<CBehavior*>& list, CBehavior*& found) const {
    const std::string name = GetDeckName();
    // This behavior itself counts as a match if it is in the list; FindOtherSameNamed is the
    // variant that skips it.
    for (CBehavior* other : list) {
        if (other != nullptr && EqualsNoCase(other->GetDeckName(), name)) {
            found = other;
            return 1;
        }
    }
    found = nullptr;
    return 0;
}

int CBehavior::FindOtherSameNamed(const std::vector<CBehavior*>& list, CBehavior*& found) const {
    const std::string name = GetDeckName();
    for (CBehavior* other : list) {
        if (other != nullptr && other != this && EqualsNoCase(other->GetDeckName(), name)) {
            found = other;
            return 1;
        }
    }
    found = nullptr;
    return 0;
}

// --- kind and descriptor ------------------------------------------------------------------

void CBehavior::InitDevInfo(ModelClass) {
    // Without a descriptor the value searches skip all instance values, and GetPinName has no
    // terminal names to fall back on.
    m_devInfo = nullptr;
    m_modelRequired = 0;
    m_modelAllowed = 0;
}

void CBehavior::AttachDevInfo(const DevInfo* info, int32_t allowed, int32_t required) {
    // Only the pointer is kept and it is never deleted here, so the descriptor must outlive this
    // behavior and its copies.
    m_devInfo = info;
    m_modelAllowed = allowed;
    m_modelRequired = required;
}

// --- copying ----------------------------------------------------------------------------

void CBehavior::CopyFrom(const CBehavior& other) {
    // Copying onto itself would still run to the end and zero the reference count of an object
    // that is in use.
    if (&other == this) return;
    m_versionFlag = other.m_versionFlag;
    m_partName = other.m_partName;
    m_partName2 = other.m_partName2;
    m_text3 = other.m_text3;
    m_ownerPart = other.m_ownerPart;
    m_parent = other.m_parent;
    m_modelClass = other.m_modelClass;
    m_modelFilePath = other.m_modelFilePath;
    m_portNames = other.m_portNames;
    // With differing counts the old pins are released and clones take their place, so pointers to
    // the old pins must not be kept. With equal counts the pins are assigned in place and stay the
    // same objects.
    if (other.m_pins.size() != m_pins.size()) {
        ReleasePins();
        for (const CBehPin* pin : other.m_pins) {
            if (pin != nullptr) AdoptPin(pin->Clone());
        }
    } else {
        // A digital model pin's class assigns its own fields after the base
        // pin's, through its own AssignFrom.
        for (size_t i = 0; i < m_pins.size(); ++i) {
            if (m_pins[i] == nullptr || other.m_pins[i] == nullptr) continue;
            // AssignFrom may overwrite the count with the source pin's, which would break the
            // balance with this pin's real holders, so it is saved first.
            const int32_t count = m_pins[i]->m_refCount;
            m_pins[i]->AssignFrom(*other.m_pins[i]);
            // The pin stays this behavior's, with the references it has.
            m_pins[i]->m_refCount = count;
            m_pins[i]->m_owner = this;
        }
    }
    m_edited = other.m_edited;
    m_modelName = other.m_modelName;
    m_savedModelName = other.m_modelName;
    m_pDoc = other.m_pDoc;
    m_group = other.m_group;
    m_inUse = other.m_inUse;
    m_devInfo = other.m_devInfo;
    m_modelAllowed = other.m_modelAllowed;
    m_modelRequired = other.m_modelRequired;
    m_origin = other.m_origin;
    m_template = other.m_template;
    // Called through the virtual method, so a subclass that keeps a displayed signal resets it;
    // the base does nothing.
    SetDisplayedSignal(0);
    m_categoryName = other.m_categoryName;
    m_categoryId = other.m_categoryId;
    m_manufacturerName = other.m_manufacturerName;
    m_manufacturerId = other.m_manufacturerId;
    m_defectsEnabled = other.m_defectsEnabled;
    m_secondFlag = other.m_secondFlag;
    m_auxValue = other.m_auxValue;
    m_refCount = 0;
}

// --- deck text ------------------------------------------------------------------------------

bool CBehavior::WriteElementText(std::string& out, const ModelCardCircuit*, bool, bool) {
    // The base has no instance values to write, so the line ends with the model name and the
    // result is always true.
    out = GetDeckName();
    return true;
}

// --- circuit file ----------------------------------------------------------------------------

void CBehavior::ReadPinExtraFlags(Archive& ar) {
    if (FileVersionRead < 90) return;
    // The pins must be loaded already, because the number of words to read comes from the pin
    // list. A null pin still uses up its word, and only the low eight bits are kept.
    for (CBehPin* pin : m_pins) {
        const uint16_t flag = ar.ReadWord();
        if (pin != nullptr) pin->m_extraFlag = static_cast<uint8_t>(flag);
    }
}

void CBehavior::WritePinExtraFlags(Archive& ar) const {
    if (FileVersionWritten < 90) return;
    // Null pins write a zero to keep one word per slot, as ReadPinExtraFlags expects.
    for (const CBehPin* pin : m_pins) ar.WriteWord(pin != nullptr ? pin->m_extraFlag : 0);
}

void CBehavior::Serialize(Archive& ar) {
    try {
        SerializeBody(ar);
    } catch (const ArchiveError&) {
        // Reading on from the middle of a record would take the next
        // record's bytes for this one: the user is told and the load stops.
        ShowMessage("exception in CBehavior::Serialize");
        throw;
    }
}

void CBehavior::SerializeValues(Archive& ar) {
    if (ar.IsStoring()) {
        // Borrowed pointers for the duration of the write; m_params stays the owner.
        std::vector<Persistent*> values;
        for (const auto& v : m_params) values.push_back(v.get());
        ar.WriteObjArray(values);
        return;
    }
    // Loading replaces the values: the old ones are freed here and each one read is handed to a
    // unique_ptr.
    m_params.clear();
    for (CValue* value : ar.ReadObjArrayAs<CValue>()) {
        // A value listed twice would be freed twice.
        ar.Adopt(value);
        m_params.emplace_back(value);
    }
}

void CBehavior::StorePins(Archive& ar) const {
    std::vector<Persistent*> pins(m_pins.begin(), m_pins.end());
    ar.WriteObjArray(pins);
}

// Every field added here needs its write and its read at the same place under the same version
// test. A version 47 file, for example, holds m_partName2 (from 46) but not m_text3 (from 48), and
// reading the latter would consume the bytes that follow.
void CBehavior::SerializeBody(Archive& ar) {
    CElementInList::Serialize(ar);
    SerializeValues(ar);
    if (ar.IsStoring()) {
        const uint16_t version = FileVersionWritten;
        WriteStringList(ar, m_portNames);
        if (version >= 35) StorePins(ar);
        ar.WriteString(m_modelName);
        ar.WriteString(m_subcktName);
        ar.WriteShort(m_group);
        ar.WriteShort(m_modelClass);
        ar.WriteShort(m_auxCode);
        ar.WriteLong(m_modelRequired);
        ar.WriteLong(m_modelAllowed);
        ar.WriteShort(m_origin);
        if (version >= 17) {
            ar.WriteLong(static_cast<int32_t>(m_pins.size()));
            for (CBehPin* pin : m_pins) {
                if (pin == nullptr) continue;
                // Before version 24 a pin is its fields alone; its name
                // comes from the port names.
                if (version >= 24) {
                    ar.WriteObject(pin);
                } else {
                    pin->Serialize(ar);
                }
            }
        }
        if (version >= 41) {
            ar.WriteString(m_categoryName);
            ar.WriteLong(m_categoryId);
            ar.WriteString(m_manufacturerName);
            ar.WriteLong(m_manufacturerId);
            ar.WriteString(m_partName);
        }
        if (version >= 46) ar.WriteString(m_partName2);
        if (version >= 48) ar.WriteString(m_text3);
        if (version >= 56) {
            ar.WriteWord(m_defectsEnabled);
            ar.WriteWord(m_secondFlag);
            ar.WriteWord(static_cast<uint16_t>(m_pinTexts.size()));
            for (const std::string& text : m_pinTexts) ar.WriteString(text);
        }
        if (version >= 112) ar.WriteLong(m_versionFlag);
        return;
    }

    const uint16_t version = FileVersionRead;
    // Read before LoadPins, which names the pins of files before version 24 from this list and, up
    // to version 16, also takes the pin count from it.
    m_portNames = ReadStringList(ar);
    LoadPins(ar);
    if (version >= 41) {
        m_categoryName = ar.ReadString();
        m_categoryId = ar.ReadLong();
        m_manufacturerName = ar.ReadString();
        m_manufacturerId = ar.ReadLong();
        m_partName = ar.ReadString();
    }
    if (version >= 46) m_partName2 = ar.ReadString();
    if (version >= 48) m_text3 = ar.ReadString();
    // Runs after LoadPins because it walks the loaded pins, filling in a domain where the older
    // record left none.
    if (version < 51) SetDefaultPinDomains();
    if (version >= 56) {
        m_defectsEnabled = ar.ReadWord() != 0;
        // Read only to step over the word; without it the text count below would be taken from the
        // wrong place. m_secondFlag keeps its present value.
        ar.ReadWord();
        const uint16_t n = ar.ReadWord();
        m_pinTexts.clear();
        for (uint16_t i = 0; i < n; ++i) m_pinTexts.push_back(ar.ReadString());
    }
    // Older files leave the present value, which is 1 in a newly built behavior.
    if (version >= 112) m_versionFlag = ar.ReadLong();
    // For the subcircuit kinds the subcircuit name wins over the stored model name. Names that
    // differ only in case are left alone, so the model name keeps its spelling.
    if (!EqualsNoCase(m_subcktName, m_modelName) &&
        (IsMacro() || IsParamMacroModel() || IsParamSubckt()))
        m_modelName = m_subcktName;
}

void CBehavior::LoadPins(Archive& ar) {
    const uint16_t version = FileVersionRead;
    // The first pin array of the record: the objects the second list refers
    // back to. Files before version 35 have none.
    std::vector<Persistent*> first;
    if (version >= 35) first = ar.ReadObjArray(CBehPin::StaticClassRecord());

    m_modelName = ar.ReadString();
    m_subcktName = ar.ReadString();
    m_group = ar.ReadShort();
    m_modelClass = ar.ReadShort();
    m_auxCode = ar.ReadShort();
    m_modelRequired = ar.ReadLong();
    m_modelAllowed = ar.ReadLong();
    m_origin = ar.ReadShort();

    // The in-use mark and the template are not part of the record, and the old pins go now so that
    // the loaded ones replace them rather than follow them.
    m_inUse = 0;
    m_template = nullptr;
    ReleasePins();
    int32_t count = version > 16 ? ar.ReadLong() : static_cast<int32_t>(m_portNames.size());
    if (count < 0) ar.Fail("negative pin count");
    for (int32_t i = 0; i < count; ++i) {
        CBehPin* pin = nullptr;
        if (version >= 24) {
            pin = ar.ReadObjectAs<CBehPin>();
            // A null entry adds no pin but still uses up its number: with three entries and the
            // second null, the two pins get ids 0 and 2 while they sit at indexes 0 and 1.
            if (pin == nullptr) continue;
            // A pin listed twice would be released twice.
            ar.Adopt(pin);
        } else {
            // Versions 17 to 23 store a count of their own, which can exceed the number of port
            // names; the surplus pins get this placeholder name. Up to version 16 the count is the
            // size of the name list, so a name is always found.
            const std::string name = static_cast<size_t>(i) < m_portNames.size()
                                         ? m_portNames[static_cast<size_t>(i)]
                                         : std::string("ERROR");
            pin = new CBehPin(name, 0, -1, 0);
            // Adopted before its fields are read, so that a read error leaves the pin in the list
            // to be released with the others.
            AdoptPin(pin);
            if (version >= 17) pin->Serialize(ar);
            // Set after Serialize, so the position in the list wins over whatever id the pin had
            // until then.
            pin->m_id = i;
            continue;
        }
        AdoptPin(pin);
        pin->m_id = i;
    }
    // Pins of the first array that the pin list did not take have no owner.
    for (Persistent* object : first) ar.Discard(object);
}

int CBehavior::FindPartUsingSame(const CPartBase* exceptPart, const CMyObArray& parts,
                                 CBehavior*& found) const {
    found = nullptr;
    for (CElementInList* element : parts) {
        // The list can hold elements that are not parts; the cast turns those into null and they
        // are skipped, as are parts without a behavior.
        auto* part = dynamic_cast<CPart*>(element);
        if (part == nullptr || part == exceptPart || part->GetBehavior() == nullptr) continue;
        CBehavior* other = part->GetBehavior();
        // Behaviors without a subcircuit name share nothing by name.
        if (other == this ||
            (!m_subcktName.empty() && EqualsNoCase(other->m_subcktName, m_subcktName))) {
            found = other;
            return 1;
        }
    }
    return 0;
}
