/*
 * Holds a named set of parameter values for a model type and covers its copying, lookup by
 * parameter id, comparison, renaming, dialog texts and archive form. The n-th value belongs to the
 * n-th settable definition of the type, so type and values have to change together; lookups go
 * from an id through the type's definitions to a position in the value list. The type is shared
 * and counted, while the values are owned by the model. Loading reads the values first and settles
 * the type last, because older files give just a class code to find it by.
 */
#include "behaviors/PrimitiveModel.h"

#include <cctype>
#include <cstdio>

#include "behaviors/ParamListText.h"
#include "behaviors/PrimitiveModelType.h"
#include "behaviors/PrimitiveModelTypeRegistry.h"
#include "model/MyObArray.h"
#include "model/RezerNumber.h"
#include "model/TextUtil.h"
#include "platform/FileVersion.h"
#include "platform/Ui.h"

Z9_IMPLEMENT_SERIAL(CPrimitiveModel, CElementInList, 0x80000003u)

namespace {

// Files from these versions on carry the description, the category and
// manufacturer names, and the model type itself.
constexpr uint16_t kVersionDescription = 14;
constexpr uint16_t kVersionCategory = 48;
constexpr uint16_t kVersionTypeObject = 51;

// Up to 30 characters stay whole; a text of 31 is cut to 25 plus three dots, 28 in all.
std::string ShortDescription(const std::string& description) {
    if (description.size() > 30) return description.substr(0, 25) + "...";
    return description;
}

}  // namespace

// The last column tells two gaps apart: "?" when there is no value object at all, "x" when there
// is one but it is unspecified.
std::string ParamListLineText(const std::string& keyword, const std::string& description,
                              const CValue* value) {
    std::string line = keyword + "\t" + ShortDescription(description) + "\t";
    if (value == nullptr) return line + "?";
    if (!value->IsSpecified()) return line + "x";
    return line + value->GetText();
}

// The value's type decides which inputs count. A flag looks at `value` and `choice`, a number at
// `given` and `typed`, a string at `value` and `typed`. "x" stands for unspecified, and an unknown
// type gives an empty text.
std::string ParamEntryReading(uint16_t valueType, const CValue& value, const std::string& typed,
                              bool given, const std::string& choice) {
    switch (valueType) {
        case kValueBool: {
            if (!value.IsSpecified()) return "x";
            const size_t first = choice.find_first_not_of(' ');
            if (first == std::string::npos) return "x";
            // The first letter after leading blanks decides, so "  true" reads as "True". The cast
            // to unsigned char is needed because tolower is undefined for negative char values.
            const char letter =
                static_cast<char>(std::tolower(static_cast<unsigned char>(choice[first])));
            if (letter == 't') return "True";
            if (letter == 'f') return "False";
            return "x";
        }
        case kValueInteger:
        case kValueReal: {
            if (!given) return "x";
            bool error = false;
            float mantissa = 0;
            int32_t power = 0;
            // The reader writes a suffix word as long as the text holds.
            std::string suffix(typed.size() + 8, '\0');
            ParseRezerNumber(typed, error, mantissa, power, suffix.data());
            // A scratch value turns the parsed parts back into text, so the model's own value
            // stays untouched.
            CValue written;
            written.SetTextFromParts(mantissa, static_cast<int16_t>(power), suffix.c_str());
            return written.GetRawText();
        }
        case kValueString:
            return value.IsSpecified() ? typed : "x";
        default:
            return {};
    }
}

CPrimitiveModel::CPrimitiveModel() { Reset(); }

// The in-use mark, the database id and m_baseName are not copied; they start at 0, -1 and empty.
CPrimitiveModel::CPrimitiveModel(const CPrimitiveModel& other) : CElementInList(other) {
    CopyFrom(other);
}

// Passing null gives back the reference held on the type; the values go with their owning
// pointers.
CPrimitiveModel::~CPrimitiveModel() { SetModelType(nullptr); }

// The count is set to 0 outright, so this suits a model that nobody holds. Device class 4 is what
// DeviceClassForCode gives for class code 0, which keeps the two fields in agreement. The values
// are left in place; ClearValues removes them.
void CPrimitiveModel::Reset() {
    m_refCount = 0;
    SetModelType(nullptr);
    m_name.clear();
    m_initialName.clear();
    m_modelClassCode = 0;
    m_deviceClass = 4;
    m_origin = 0;
    m_inUse = 0;
}

// The new type gains its reference and is stored before the old one is released, so m_type does
// not point at a released type in between. Setting the present type again leaves its count alone.
void CPrimitiveModel::SetModelType(CPrimitiveModelType* type) {
    if (type == m_type) return;
    if (type != nullptr) type->AddRef();
    CPrimitiveModelType* old = m_type;
    m_type = type;
    if (old != nullptr) old->Release();
}

// The copies are built aside and moved in at the end, so a failed allocation leaves the old values
// whole. Null entries are copied as null to keep the later positions aligned with the definitions.
void CPrimitiveModel::CopyValuesFrom(const CPrimitiveModel& other) {
    std::vector<std::unique_ptr<CValue>> values;
    values.reserve(other.m_values.size());
    for (const auto& value : other.m_values)
        values.push_back(value ? std::make_unique<CValue>(*value) : nullptr);
    m_values = std::move(values);
}

void CPrimitiveModel::CopyFrom(const CPrimitiveModel& other) {
    if (&other == this) return;
    AssignFrom(other);
    m_initialName = other.m_initialName;
    m_categoryName = other.m_categoryName;
    m_manufacturerName = other.m_manufacturerName;
}

void CPrimitiveModel::AssignFrom(const CPrimitiveModel& other) {
    if (&other == this) return;
    // Values come before the type: if copying them throws, the model still has its old values with
    // their matching type.
    CopyValuesFrom(other);
    SetModelType(other.m_type);
    m_name = other.m_name;
    m_modelClassCode = other.m_modelClassCode;
    m_deviceClass = other.m_deviceClass;
    m_origin = other.m_origin;
    m_description = other.m_description;
}

// Codes 5 to 10 share device class 27. Codes without a case, such as 15, 17 and 18, give -1.
int16_t CPrimitiveModel::DeviceClassForCode(int code) {
    switch (code) {
        case 0:
            return 4;
        case 1:
            return 5;
        case 2:
            return 6;
        case 3:
            return 26;
        case 4:
            return 30;
        case 5:
        case 6:
        case 7:
        case 8:
        case 9:
        case 10:
            return 27;
        case 11:
            return 32;
        case 12:
            return 34;
        case 13:
            return 33;
        case 14:
            return 37;
        case 16:
            return 40;
        case 19:
            return 10;
        default:
            return -1;
    }
}

// The inverse of DeviceClassForCode, found by trying codes 0 to 19: class 27 gives 5 to 10. A code
// above 19 added to the switch needs this bound raised too.
std::vector<int> CPrimitiveModel::CodesForDeviceClass(int deviceClass) {
    std::vector<int> codes;
    // Without this test, -1 would match the codes that have no device class.
    if (deviceClass < 0) return codes;
    for (int code = 0; code <= 19; ++code)
        if (DeviceClassForCode(code) == deviceClass) codes.push_back(code);
    return codes;
}

// With an own class of -1 and a type of class code 3 the answer is 26. It can still be -1 when
// there is no type or its code has no device class.
int16_t CPrimitiveModel::ServedDeviceClass() const {
    if (m_deviceClass >= 0 || m_type == nullptr) return m_deviceClass;
    return DeviceClassForCode(m_type->m_modelClassCode);
}

// --- values ------------------------------------------------------------------

const CParmDefn* CPrimitiveModel::SettableDefn(int n) const {
    return m_type != nullptr ? m_type->GetSettableDefn(n) : nullptr;
}

void CPrimitiveModel::InitValuesFromType() {
    m_values.clear();
    if (m_type != nullptr) m_values = m_type->MakeDefaultValues();
}

// Null means either a position out of range or an entry that is itself null.
CValue* CPrimitiveModel::GetValue(int n) const {
    if (n < 0 || n >= GetValueCount()) return nullptr;
    return m_values[static_cast<size_t>(n)].get();
}

void CPrimitiveModel::AddValue(std::unique_ptr<CValue> value) {
    m_values.push_back(std::move(value));
}

// Here i counts all definitions, whereas the value list counts just the settable ones, so the
// index is translated first. If definitions 0 and 2 are settable and 1 is not, definition 2 has
// its value at position 1.
CValue* CPrimitiveModel::FindValueById(int32_t paramId) const {
    if (m_type == nullptr) return nullptr;
    for (int i = 0; i < m_type->GetDefnCount(); ++i) {
        const CParmDefn* defn = m_type->GetDefn(i);
        if (defn != nullptr && defn->IsSettable() && defn->m_paramId == paramId)
            return GetValue(m_type->SettablePositionOf(i));
    }
    return nullptr;
}

// The caller owns the copy, and changing it does not affect the model.
std::unique_ptr<CValue> CPrimitiveModel::GetValueCopyById(int32_t paramId) const {
    const CValue* value = FindValueById(paramId);
    return value != nullptr ? std::make_unique<CValue>(*value) : nullptr;
}

bool CPrimitiveModel::SetValueById(int32_t paramId, const CValue& value) {
    CValue* own = FindValueById(paramId);
    if (own == nullptr) return false;
    own->CopyFrom(value);
    return true;
}

// The number stored is the index among all definitions, not the settable position; SetFlagByName
// uses it that way with GetDefn. An unknown id leaves the value as it was.
void CPrimitiveModel::BindValueToId(CValue& value, int32_t paramId) const {
    if (m_type == nullptr) return;
    for (int i = 0; i < m_type->GetDefnCount(); ++i) {
        const CParmDefn* defn = m_type->GetDefn(i);
        if (defn != nullptr && defn->m_paramId == paramId) {
            value.SetParamNumber(static_cast<int16_t>(i));
            return;
        }
    }
}

void CPrimitiveModel::SetFlagByName(std::string_view name) {
    if (m_type == nullptr) return;
    for (const auto& value : m_values) {
        if (!value) continue;
        // The definition is found through the value's own parameter number rather than its place
        // in the list, so values must have been bound to the type beforehand.
        const CParmDefn* defn = m_type->GetDefn(value->GetParamNumber());
        if (defn == nullptr || !EqualsNoCase(defn->m_name, name)) continue;
        // Only a flag is set: a real parameter that shares the name of the
        // card keyword (the resistor's "r") keeps its value.
        if (defn->GetValueType() != kValueBool) return;
        value->SetBool(1);
        value->SetSpecified(true);
        return;
    }
}

// Just the own positions are compared: a model with 3 values equals one with 5 when the first 3
// texts match. An own value with no counterpart makes them unequal.
bool CPrimitiveModel::ValuesEqual(const CPrimitiveModel& other) const {
    for (size_t i = 0; i < m_values.size(); ++i) {
        const CValue* mine = m_values[i].get();
        const CValue* theirs = other.GetValue(static_cast<int>(i));
        if (mine == nullptr && theirs == nullptr) continue;
        if (mine == nullptr || theirs == nullptr) return false;
        if (mine->GetText() != theirs->GetText()) return false;
    }
    return true;
}

// Stricter than ValuesEqual about class code and value count, but a null own value is passed over
// whatever the other model has there. Names, description and origin play no part. The equal sizes
// checked first make the direct indexing valid.
bool CPrimitiveModel::DiffersFrom(const CPrimitiveModel& other) const {
    if (m_modelClassCode != other.m_modelClassCode || m_values.size() != other.m_values.size())
        return true;
    for (size_t i = 0; i < m_values.size(); ++i) {
        const CValue* mine = m_values[i].get();
        if (mine == nullptr) continue;
        const CValue* theirs = other.m_values[i].get();
        if (theirs == nullptr || mine->IsDifferent(*theirs)) return true;
    }
    return false;
}

// Looking just at earlier positions keeps two equal models from naming each other: with equals at
// 2 and 5, the one at 5 finds the one at 2, and not the reverse.
void CPrimitiveModel::FindIdenticalName(const CMyObArray& models, std::string& found) const {
    found.clear();
    for (int i = 0; i < m_index && i < models.GetSize(); ++i) {
        const auto* other = dynamic_cast<const CPrimitiveModel*>(models.GetElement(i));
        if (other == nullptr || other->m_modelClassCode != m_modelClassCode) continue;
        if (ValuesEqual(*other)) {
            found = "m" + other->m_name;
            return;
        }
    }
}

// --- names ---------------------------------------------------------------------

bool CPrimitiveModel::NameIsFree(const CMyObArray& models) const {
    for (CElementInList* element : models) {
        const auto* other = dynamic_cast<const CPrimitiveModel*>(element);
        // Leaving out the model itself lets one that is already in the list keep its name.
        if (other != nullptr && other != this && EqualsNoCase(other->m_name, m_name)) return false;
    }
    return true;
}

// The base is the initial name, else the remembered base name, else the present name. With base
// "Q1" and suffix "A", a taken name becomes "A_Q1", then "Q1_A_0", "Q1_A_1" and so on until one is
// free.
void CPrimitiveModel::MakeNameUnique(const std::string& suffix, const CMyObArray& models) {
    std::string base;
    if (!m_initialName.empty()) {
        base = m_initialName;
    } else if (!m_baseName.empty()) {
        base = m_baseName;
    } else {
        base = m_name;
        // Remembered so that a later call starts again from "Q1" instead of piling a suffix onto
        // "A_Q1".
        m_baseName = m_name;
    }
    if (NameIsFree(models)) return;
    m_name = suffix + "_" + base;
    for (int n = 0; !NameIsFree(models); ++n)
        m_name = base + "_" + suffix + "_" + std::to_string(n);
}

// --- dialog texts ------------------------------------------------------------------

std::vector<std::string> CPrimitiveModel::GetParamListLines() const {
    std::vector<std::string> lines;
    // The count comes from the type, not from the value list, so a definition without a value
    // still gets its line, ending in "?".
    const int count = m_type != nullptr ? m_type->GetSettableCount() : 0;
    for (int n = 0; n < count; ++n) lines.push_back(GetParamListLine(n));
    return lines;
}

std::string CPrimitiveModel::GetParamListLine(int n) const {
    const CParmDefn* defn = SettableDefn(n);
    if (defn == nullptr) return {};
    return ParamListLineText(defn->m_name, defn->m_description, GetValue(n));
}

// Nothing is stored; the caller gets the text alone, empty when the definition or the value is
// missing.
std::string CPrimitiveModel::GetParamValueText(int n, const std::string& typed, bool given,
                                               const std::string& choice) const {
    const CParmDefn* defn = SettableDefn(n);
    const CValue* value = GetValue(n);
    if (defn == nullptr || value == nullptr) return {};
    return ParamEntryReading(defn->GetValueType(), *value, typed, given, choice);
}

// --- archive -------------------------------------------------------------------------

void CPrimitiveModel::Serialize(Archive& ar) {
    // Values of a process model never carry the template byte.
    TemplateArchiveFlag = false;
    if (ar.IsStoring()) {
        ar << m_name << m_modelClassCode << m_deviceClass;
        // Plain pointers for the writer; ownership stays with m_values.
        std::vector<Persistent*> values;
        for (const auto& value : m_values) values.push_back(value.get());
        ar.WriteObjArray(values);
        // The order of fields here and the version limits below must match the reading half, since
        // the file has no field marks to resynchronise by.
        ar << m_origin << m_inUse;
        if (FileVersionWritten >= kVersionDescription) ar << m_description;
        if (FileVersionWritten >= kVersionCategory) ar << m_categoryName << m_manufacturerName;
        if (FileVersionWritten >= kVersionTypeObject) ar.WriteObject(m_type);
        return;
    }
    ar >> m_name >> m_modelClassCode >> m_deviceClass;
    m_values.clear();
    // The object array read element by element, so that each value is owned
    // as soon as it is read.
    const uint32_t count = ar.ReadCount();
    // A count that would need more than the bytes left, at two per element, is refused before the
    // loop. Widening to 64 bits matters: 0x80000000 doubled in 32 bits would wrap to 0 and pass.
    if (static_cast<uint64_t>(count) * 2 > ar.Bytes().size() - ar.Position())
        ar.Fail("truncated archive reading OBJARRAY");
    for (uint32_t i = 0; i < count; ++i) m_values.emplace_back(ReadExclusiveObject<CValue>(ar));
    ar >> m_origin >> m_inUse;
    if (FileVersionRead >= kVersionDescription) ar >> m_description;
    if (FileVersionRead >= kVersionCategory) ar >> m_categoryName >> m_manufacturerName;
    // Must follow the class code, which is the search key for files without a type object.
    ReadType(ar);
    // The count is not part of the file, so a loaded model starts with no holders.
    m_refCount = 0;
}

void CPrimitiveModel::ReadType(Archive& ar) {
    CPrimitiveModelTypeRegistry& registry = CPrimitiveModelTypeRegistry::App();
    if (FileVersionRead < kVersionTypeObject) {
        CPrimitiveModelType* type = registry.FindByCode(m_modelClassCode);
        if (type == nullptr) {
            char text[80];
            std::snprintf(text, sizeof text, "Model Type with classID of %d was not found.",
                          m_modelClassCode);
            // The user is told and loading goes on; the model then has its values but no type, so
            // lookups by id find nothing.
            ShowMessage(text);
        }
        SetModelType(type);
        return;
    }
    // The registry keeps every type that arrives; one read before is
    // already its own.
    auto* type = ar.ReadObjectAs<CPrimitiveModelType>();
    if (ar.IsHeldByLoad(type)) ar.Adopt(type);
    // The model refers to the type Reconcile returns, which need not be the object just read.
    SetModelType(registry.Reconcile(type));
}
