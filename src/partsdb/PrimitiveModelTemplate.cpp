/*
 * Builds a named simulation model with its parameter values, from an archive, a database row or a
 * table of defaults, and turns it into ".model" text. Both the database and default routes first
 * set the model type index, then attach a shared, reference-counted type, then have that type
 * create the value list. A database restore finally lays the stored parameter rows over those
 * defaults. The order matters because the values are matched to the type's settable parameters by
 * position. Database errors are caught in the restore calls, which report them and return false.
 */
#include "partsdb/PrimitiveModelTemplate.h"

#include <array>

#include "behaviors/ModelClass.h"
#include "behaviors/ParmDefn.h"
#include "behaviors/PrimitiveModel.h"
#include "behaviors/PrimitiveModelType.h"
#include "behaviors/PrimitiveModelTypeRegistry.h"
#include "partsdb/ParamValueRows.h"
#include "partsdb/PartsDatabase.h"
#include "partsdb/SeekRoutines.h"
#include "platform/FileVersion.h"
#include "platform/Ui.h"

namespace {

// Ties a device class to the name and model type index a default template starts with. The class
// and the index are separate numberings: class 27 goes with index 6.
struct DefaultModel {
    int modelClass;
    const char* name;
    int16_t typeIndex;
};

constexpr std::array<DefaultModel, 13> kDefaultModels{{
    {4, "model_res", 0},
    {5, "model_cap", 1},
    {6, "model_diode", 2},
    {10, "model_ind", 19},
    {26, "model_bjt", 3},
    {27, "model_mos", 6},
    {30, "model_jfet", 4},
    {32, "model_mes", 11},
    {33, "model_switch", 13},
    {34, "model_cswitch", 12},
    {37, "model_ltra", 14},
    {38, "model_tra", 15},
    {40, "model_urc", 16},
}};

// The built-in type that serves a model type index when the database has
// no type of that class: the index counts differently from the built-in
// codes, so the type is found by its name.
const char* BuiltInTypeName(int16_t typeIndex) {
    switch (typeIndex) {
        case 0:
            return "R";
        case 1:
            return "C";
        case 2:
            return "D";
        case 3:
            return "BJT";
        case 4:
            return "JFET";
        case 6:
            return "MOS1";
        case 11:
            return "MES";
        case 12:
            return "CSWITCH";
        case 13:
            return "S";
        case 14:
            return "LTRA";
        case 16:
            return "URC";
        case 19:
            return "L";
        default:
            return "";
    }
}

// Holds the global TemplateArchiveFlag up for the length of one Serialize call. Being a scope
// object, it lowers the flag on the early return of the storing branch and when an archive call
// throws.
struct TemplateArchiveScopePrimitiveModelTemplate {
    TemplateArchiveScopePrimitiveModelTemplate() { TemplateArchiveFlag = true; }
    ~TemplateArchiveScopePrimitiveModelTemplate() { TemplateArchiveFlag = false; }
    // A copy's destructor would lower the flag while the first scope was still running, so copying
    // is barred.
    TemplateArchiveScopePrimitiveModelTemplate(const TemplateArchiveScopePrimitiveModelTemplate&) =
        delete;
    TemplateArchiveScopePrimitiveModelTemplate& operator=(
        const TemplateArchiveScopePrimitiveModelTemplate&) = delete;
};

}  // namespace

Z9_IMPLEMENT_SERIAL(CPrimitiveModelTemplate, CElementInList, 0x80000000u)

CPrimitiveModelTemplate::~CPrimitiveModelTemplate() { Clear(); }

// Both branches must list the same fields in the same order, since nothing in the stream names
// them. The attached type is not written, and loading leaves m_type as it was.
void CPrimitiveModelTemplate::Serialize(Archive& ar) {
    TemplateArchiveScopePrimitiveModelTemplate flag;
    if (ar.IsStoring()) {
        ar << FileVersionWritten;
        CElementInList::Serialize(ar);
        ar.WriteString(m_modelName);
        ar.WriteString(m_secondName);
        ar << m_modelTypeIndex << m_deviceClass;
        ar.WriteCount(static_cast<uint32_t>(m_values.size()));
        for (const auto& v : m_values) ar.WriteObject(v.get());
        ar << m_flagWord;
        ar.WriteString(m_description);
        ar.WriteString(m_reservedText);
        ar << m_reservedNumber;
        ar.WriteString(m_manufacturerName);
        ar << m_manufacturerId;
        return;
    }
    // Read ahead of everything else, so the version is already set when the base class and the
    // values load.
    FileVersionRead = ar.ReadWord();
    CElementInList::Serialize(ar);
    m_modelName = ar.ReadString();
    m_secondName = ar.ReadString();
    ar >> m_modelTypeIndex >> m_deviceClass;
    m_values.clear();
    for (CValue* value : ar.ReadObjArrayAs<CValue>()) {
        // From here m_values owns the loaded object through its unique_ptr.
        ar.Adopt(value);
        m_values.emplace_back(value);
    }
    ar >> m_flagWord;
    m_description = ar.ReadString();
    m_reservedText = ar.ReadString();
    ar >> m_reservedNumber;
    m_manufacturerName = ar.ReadString();
    ar >> m_manufacturerId;
}

std::string CPrimitiveModelTemplate::GetModelTypeName() const {
    return m_type != nullptr ? m_type->m_name : std::string("Not Found");
}

// Unset values are skipped, but the index i still counts them, because it is what pairs a value
// with its parameter definition. Without an attached type the line says "Not Found" as the type
// and the parameter names passed on are empty.
std::string CPrimitiveModelTemplate::GetModelText() const {
    std::string text = ".model " + m_modelName + " " + GetModelTypeName();
    int emitted = 0;
    for (size_t i = 0; i < m_values.size(); ++i) {
        const CValue* value = m_values[i].get();
        if (value == nullptr || !value->IsSpecified()) continue;
        // Starts a "+" continuation line before the 7th, 12th and 17th written parameter: with
        // emitted at 6, (6 - 1) % 5 is 0. The first line thus holds six and later ones five. The
        // test emitted > 1 stops a break at 1, where the remainder is 0 too.
        if (emitted > 1 && (emitted - 1) % 5 == 0) text += "\n+";
        std::string name;
        if (m_type != nullptr) {
            const CParmDefn* defn = m_type->GetSettableDefn(static_cast<int>(i));
            if (defn != nullptr) name = defn->m_name;
        }
        std::string written;
        text += value->FormatModelParameter(name, written, false, GetDocument(), "");
        text += " ";
        ++emitted;
    }
    return text + kModelTextLineEnd;
}

// Gives back this template's reference and nulls the pointer, so a second call, such as the
// destructor's after a failed restore, does not release the type twice.
void CPrimitiveModelTemplate::Clear() {
    if (m_type != nullptr) m_type->Release();
    m_type = nullptr;
    m_values.clear();
}

// Prefers the type stored in the open database and falls back on a built-in one found by name.
// When neither turns up, m_type stays null.
void CPrimitiveModelTemplate::AttachModelType() {
    if (m_type != nullptr) m_type->Release();
    m_type = nullptr;
    CPrimitiveModelTypeRegistry& registry = CPrimitiveModelTypeRegistry::App();
    CPrimitiveModelType* type = nullptr;
    if (m_parts != nullptr && m_parts->IsDatabaseOpen()) {
        auto stored = std::make_unique<CPrimitiveModelType>();
        if (stored->RestoreByClass(*m_parts, m_modelTypeIndex)) {
            // The registry keeps the newcomer, registered or standing in for
            // the equal type it already had.
            type = registry.Reconcile(stored.release());
        }
    }
    if (type == nullptr) type = registry.FindByName(BuiltInTypeName(m_modelTypeIndex));
    if (type == nullptr) return;
    // This reference is paired with the Release in Clear or in the next attach.
    type->AddRef();
    m_type = type;
}

// Without a type the list ends up empty, so no parameters are left from an earlier type.
void CPrimitiveModelTemplate::MakeDefaultValues() {
    m_values.clear();
    if (m_type != nullptr) m_values = m_type->MakeDefaultValues();
}

// For class 27 this gives "model_mos" with type index 6, served by "MOS1" if the database supplies
// no type. A class missing from the table gives null, which callers must check.
std::unique_ptr<CPrimitiveModelTemplate> CPrimitiveModelTemplate::MakeDefaultProcessTemplate(
    int modelClass, PartsDatabase* parts) {
    for (const DefaultModel& entry : kDefaultModels) {
        if (entry.modelClass != modelClass) continue;
        auto made = std::make_unique<CPrimitiveModelTemplate>(parts);
        made->m_deviceClass = static_cast<int16_t>(modelClass);
        made->m_modelName = entry.name;
        made->m_modelTypeIndex = entry.typeIndex;
        made->AttachModelType();
        made->MakeDefaultValues();
        return made;
    }
    return nullptr;
}

bool CPrimitiveModelTemplate::RestoreDB(const std::string& name) {
    if (m_parts == nullptr) return false;
    CRezerModSet& rs = *m_parts->m_pRezerModSet;
    try {
        OpenWhere(rs, Filter::Equals("modelName", name));
        if (rs.IsEOF()) {
            rs.Close();
            return false;
        }
    } catch (const DatabaseError&) {
        CloseWhenOpen(rs);
        ShowMessage("exception in CPrimitiveModelTemplate::RestoreDB");
        return false;
    }
    // The recordset already stands on the matching row, so no seek is made, and this method closes
    // the set itself.
    const bool restored = RestoreDBFromID(rs.m_id, true);
    CloseWhenOpen(rs);
    return restored;
}

// With useCurrentRow the id argument is ignored and the key is taken from the row; the caller must
// have positioned the recordset and closes it after success.
bool CPrimitiveModelTemplate::RestoreDBFromID(int32_t id, bool useCurrentRow) {
    if (m_parts == nullptr) return false;
    CRezerModSet& rs = *m_parts->m_pRezerModSet;
    if (!useCurrentRow && !SeekByID(rs, id)) {
        ShowMessage("Process Model Not Found");
        return false;
    }
    try {
        m_deviceClass = static_cast<int16_t>(rs.m_deviceClassID);
        // A row stored before rows carried the class says -1: its model
        // type tells which devices it serves.
        if (m_deviceClass < 0)
            m_deviceClass = CPrimitiveModel::DeviceClassForCode(rs.m_modelClassID);
        m_dbId = rs.m_id;
        m_modelTypeIndex = static_cast<int16_t>(rs.m_modelClassID);
        m_modelName = rs.m_modelName;
        m_description = rs.m_Description;
        m_manufacturerId = rs.m_ManufacturerID;
        const int32_t rowId = m_dbId;
        m_manufacturerName.clear();
        // A model stored without a manufacturer has no row to name.
        if (m_manufacturerId >= 0)
            m_parts->ManufacturerIDtoName(m_manufacturerId, m_manufacturerName);
        // The type must come first, as it creates the defaults, and the defaults must exist before
        // the stored parameter values are restored into them.
        AttachModelType();
        MakeDefaultValues();
        RestoreParams(rowId);
        if (!useCurrentRow) CloseWhenOpen(rs);
        return true;
    } catch (const DatabaseError&) {
        // Nothing half-read is handed out.
        Clear();
        CloseWhenOpen(rs);
        ShowMessage("exception in CPrimitiveModelTemplate::RestoreDB(long ID");
        return false;
    }
}

// Closes only the parameter recordset, then rethrows so that RestoreDBFromID clears the template,
// closes the model recordset and returns false. The user therefore sees two messages for one such
// failure.
void CPrimitiveModelTemplate::RestoreParams(int32_t id) {
    try {
        RestoreParamValueRows(*m_parts->m_pParmValueSet, kParamOwnerProcessModel, id, m_values);
    } catch (const DatabaseError&) {
        CloseWhenOpen(*m_parts->m_pParmValueSet);
        ShowMessage("exception in CPrimitiveModelTemplate::RestoreParams(long");
        throw;
    }
}
