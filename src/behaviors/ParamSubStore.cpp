// Parameterized subcircuit behaviors in the parts database: the common
// behavior row, the "ParamSubModels" row naming the type, the values in
// "ParamValues2" under owner kind 10, and the shared type resolved by
// name. Every name is a bound value.
#include "behaviors/ParamSubBehavior.h"
#include "behaviors/ParamSubModelType.h"
#include "partsdb/ParamValueRows.h"
#include "partsdb/PartsDatabase.h"
#include "partsdb/StoreModes.h"
#include "platform/Ui.h"

namespace {

constexpr const char* kStoreFailureParamSubStore =
    "Failed to store behavior in CParamSubBehavior::StoreDB.  Database may be read-only.";

}  // namespace

bool CParamSubBehavior::StoreDB(PartsDatabase& parts, int mode) {
    Database* db = parts.GetDatabase();
    if (db == nullptr) return false;
    // Both ids are assigned inside the transaction, so the old ones are kept to put back if any
    // step fails.
    const int32_t keptId = m_dbId;
    const int32_t keptDetail = m_detailId;
    const bool stored = StoreInTransaction(*db, kStoreFailureParamSubStore, [&] {
        // The common row goes first because the detail row is looked up and linked by m_dbId.
        if (!CBehavior::StoreDB(parts, mode)) return false;
        CParamSubSet& detail = *parts.m_pParamSubSet;
        OpenWhere(detail, Filter::Equals("parentID", FieldValue(m_dbId)));
        // A behavior has one detail row: an existing one is edited in place, otherwise a new one
        // is added.
        if (detail.IsEOF()) {
            detail.AddNew();
        } else {
            detail.Edit();
        }
        detail.m_parentID = m_dbId;
        // Without a resolved type the subcircuit name is stored, so the row still names something
        // that ResolveModelType can look up.
        detail.m_ModelType = GetModelType() != nullptr ? GetModelType()->m_name : m_subcktName;
        detail.Update();
        // Read before the recordset closes. The value rows and the model row's link to its details
        // both use this id, which is why they come after it.
        m_detailId = static_cast<int32_t>(detail.GetLastModifiedBookmark());
        detail.Close();
        StoreParams(parts);
        return PointModelAtDetails(*parts.m_pSimModSet, m_dbId, m_detailId,
                                   "CParamSubBehavior::StoreDB", kClassParamSubckt);
    });
    if (!stored) {
        m_dbId = keptId;
        m_detailId = keptDetail;
        parts.CloseRecordsets();
    }
    return stored;
}

void CParamSubBehavior::StoreParams(PartsDatabase& parts) {
    StoreParamValueRows(*parts.m_pParmValueSet, kGroupParamSubckt, m_detailId,
                        static_cast<int16_t>(kClassParamSubckt), m_params);
}

bool CParamSubBehavior::RestoreDBWithId(PartsDatabase& parts, int32_t id, bool flag) {
    std::string typeName;
    CParamSubSet& detail = *parts.m_pParamSubSet;
    try {
        OpenWhere(detail, Filter::Equals("parentID", FieldValue(id)));
        if (detail.IsEOF()) {
            detail.Close();
            ShowMessage("Problem restoring parameterized subcircuit.");
            return false;
        }
        m_detailId = detail.m_id;
        typeName = detail.m_ModelType;
        // The id and the type name are copied out first, so the recordset can be closed before the
        // type, the common row and the values are read.
        detail.Close();
    } catch (const DatabaseError& e) {
        CloseWhenOpen(detail);
        ReportDaoException(e);
        return false;
    }
    m_dbId = id;
    // The type is set before InitParams runs and the stored values are read into m_params. Neither
    // the name nor the detail id can be taken later, as the recordset is closed.
    ResolveModelType(parts, typeName);
    if (!CBehavior::RestoreDBWithId(parts, id, flag)) return false;
    // Set after the common restore so that these values stand whatever it left in the two members.
    m_modelClass = kClassParamSubckt;
    m_group = kGroupParamSubckt;
    // Prepares m_params before the value rows are read into it; the other way round the restored
    // values would be at risk of being reset.
    InitParams();
    try {
        RestoreParamValueRows(*parts.m_pParmValueSet, kGroupParamSubckt, m_detailId, m_params);
    } catch (const DatabaseError& e) {
        CloseWhenOpen(*parts.m_pParmValueSet);
        ReportDaoException(e);
        return false;
    }
    return true;
}

bool CParamSubBehavior::RestoreDBWithName(PartsDatabase& parts, const std::string& name,
                                          bool flag) {
    const int32_t id = parts.FindSimModelID(name);
    if (id < 0) return false;
    return RestoreDBWithId(parts, id, flag);
}

bool CParamSubBehavior::RestoreById(PartsDatabase& parts, int32_t id, bool onRow) {
    const bool restored = RestoreDBWithId(parts, id, false);
    (void)onRow;
    // The group is set even when the restore failed, so the behavior keeps its kind in either
    // case.
    m_group = kGroupParamSubckt;
    return restored;
}

bool CParamSubBehavior::RestoreByName(PartsDatabase& parts, const std::string& name, bool onRow) {
    const bool restored = RestoreDBWithName(parts, name, false);
    (void)onRow;
    m_group = kGroupParamSubckt;
    return restored;
}

void CParamSubBehavior::ResolveModelType(PartsDatabase& parts, const std::string& name) {
    auto* fresh = new CParamSubModelType();
    // The type is read afresh each time and then compared with the registered ones, so behaviors
    // naming equal types end up sharing one object.
    fresh->RestoreByName(parts, name);
    // The new object starts without an owner. Reconcile either registers it or disposes of it in
    // favour of an equal type, so only its answer may be used from here on.
    SetModelType(CParamSubTypeRegistry::App().Reconcile(fresh));
}
