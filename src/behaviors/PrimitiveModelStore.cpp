// Process models and their types in the parts database: the type's row in
// "Rezer model defn" with its definitions in "ParamDefn", the model's row in
// "RezerModel" with its values in "ParamValues2", and the model made from
// a process-model template. Names travel as bound values, so a name with
// an apostrophe stores and restores unchanged.
#include "behaviors/ParmDefnRows.h"
#include "behaviors/PrimitiveModel.h"
#include "behaviors/PrimitiveModelType.h"
#include "model/TextUtil.h"
#include "partsdb/ParamValueRows.h"
#include "partsdb/PartsDatabase.h"
#include "partsdb/PrimitiveModelTemplate.h"
#include "partsdb/StoreModes.h"
#include "platform/Ui.h"

namespace {

// Written with each definition row and used again to select the rows, so StoreParamsToDB and
// RestoreParams must pass the same text or a stored type reads back without its definitions.
constexpr const char* kProcessOwner = "Process";
constexpr const char* kModelStoreFailure =
    "Failed to store behavior in CPrimitiveModel::StoreDB.  Database may be read-only.";

const StoreModeTexts kTypeTextsPrimitiveModelStore{
    "Record not found to edit.",
    "Process model with new name already exists.  Can't continue with save.",
    "Model name has changed.  Continue with save?\n",
    "Process model type %s with requested new name already exists.  Can't continue with save",
    nullptr,
    true,
};

const StoreModeTexts kModelTexts{
    "Record not found to edit.",
    "Process model with new name already exists.  Can't continue with save.",
    "Model name has changed.  Continue with save?\n",
    "Process model %s with requested new name already exists.  Can't continue with save",
    nullptr,
    false,
};

// The separator goes before each piece except the first: {"npn", "pnp"} becomes "npn;pnp", and an
// empty list becomes an empty text. SplitIdentifiers gives the same list back only while no
// identifier holds a ";" and the last one is not empty.
std::string JoinIdentifiers(const std::vector<std::string>& identifiers) {
    std::string text;
    for (size_t i = 0; i < identifiers.size(); ++i) text += (i ? ";" : "") + identifiers[i];
    return text;
}

// Every piece between two ";" counts, an empty one too; a final ";" adds
// nothing.
std::vector<std::string> SplitIdentifiers(const std::string& text) {
    std::vector<std::string> identifiers;
    size_t start = 0;
    // In "a;;b" the pieces start at 0, 2 and 3, and the middle one is empty. In "a;" start reaches
    // 2, the size of the text, so the loop ends after one piece.
    while (start < text.size()) {
        const size_t end = text.find(';', start);
        if (end == std::string::npos) {
            identifiers.push_back(text.substr(start));
            break;
        }
        identifiers.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return identifiers;
}

}  // namespace

// ---- model types --------------------------------------------------------------

bool CPrimitiveModelType::StoreDB(PartsDatabase& parts, int mode) {
    Database* db = parts.GetDatabase();
    if (db == nullptr) return false;
    // StoreRows changes m_dbId before the definitions are written, so a failure among them would
    // leave the object pointing at the row of an abandoned store. The old id is put back in that
    // case.
    const int32_t keptId = m_dbId;
    const bool stored =
        StoreInTransaction(*db, kModelStoreFailure, [&] { return StoreRows(parts, mode); });
    if (!stored) {
        m_dbId = keptId;
        // An exception from rs.Update() in StoreRows skips the Close there, so the recordsets
        // shared through parts are closed here before their next use.
        parts.CloseRecordsets();
    }
    return stored;
}

// ChooseStoreRow settles which row is written, or refuses; after a refusal nothing has been
// written and m_dbId is unchanged. Database errors are not caught, so they reach the caller that
// owns the transaction.
bool CPrimitiveModelType::StoreRows(PartsDatabase& parts, int mode) {
    CTechModelTypeSet& rs = *parts.m_pTechModelTypeSet;
    if (!ChooseStoreRow(rs, mode, m_dbId, m_name, "id", "name", kTypeTextsPrimitiveModelStore))
        return false;
    rs.m_name = m_name;
    rs.m_description = m_description;
    rs.m_ParentModelName = m_parentModelName;
    rs.m_modelID = m_modelClassCode;
    rs.m_level = m_level;
    rs.m_identifiers = JoinIdentifiers(m_identifiers);
    rs.Update();
    // The row just written, whatever the mode: no second look-up by name.
    m_dbId = static_cast<int32_t>(rs.GetLastModifiedBookmark());
    rs.Close();
    // Must follow the assignment of m_dbId, because the definition rows are filed under that id.
    StoreParamsToDB(parts);
    return true;
}

// Replaces the whole set of rows instead of matching old rows to new ones. Between the deletion
// and the last Update the stored type is incomplete, which is why this has to run inside a
// transaction.
void CPrimitiveModelType::StoreParamsToDB(PartsDatabase& parts) {
    CParmDefnSet& rs = *parts.m_pParmDefnSet;
    try {
        OpenParmDefnRows(rs, m_dbId, kProcessOwner);
        // The old rows go first: otherwise definitions the type has dropped would stay behind, and
        // the ones it keeps would appear twice.
        for (; !rs.IsEOF(); rs.MoveNext()) rs.Delete();
        for (size_t i = 0; i < m_defns.size(); ++i) {
            const CParmDefn* defn = m_defns[i].get();
            // An empty slot gets no row but still uses up its number: with definitions at 0 and 2,
            // the numbers passed on are 0 and 2.
            if (defn == nullptr) continue;
            AddParmDefnRow(rs, *defn, m_dbId, kProcessOwner, i);
            try {
                rs.Update();
            } catch (const DatabaseError&) {
                // A type with a definition missing would read back as
                // another type: the whole store fails instead.
                ShowMessage("Can't save parameter definitions.");
                throw;
            }
        }
        rs.Close();
    } catch (const DatabaseError&) {
        CloseWhenOpen(rs);
        // Thrown again so that the transaction around the store sees the failure.
        throw;
    }
}

// Leaves the recordset open on the row it found and passes onRow as true, so RestoreFromRow reads
// that row without a second query. Several rows may carry the code; the first one the query
// returns is used.
bool CPrimitiveModelType::RestoreByClass(PartsDatabase& parts, int code) {
    CTechModelTypeSet& rs = *parts.m_pTechModelTypeSet;
    try {
        OpenWhere(rs, Filter::Equals("modelID", FieldValue(static_cast<int32_t>(code))));
        if (rs.IsEOF()) {
            rs.Close();
            return false;
        }
    } catch (const DatabaseError& e) {
        CloseWhenOpen(rs);
        ReportDaoException(e);
        return false;
    }
    const bool restored = RestoreFromRow(parts, rs.m_id, true);
    // RestoreFromRow leaves the recordset open after a success on the caller's row but closes it
    // after a database error, hence the conditional close.
    CloseWhenOpen(rs);
    return restored;
}

// With onRow true the caller has already placed the recordset on the row, and id is not used;
// otherwise the row is looked up by id and the recordset is closed again here.
bool CPrimitiveModelType::RestoreFromRow(PartsDatabase& parts, int32_t id, bool onRow) {
    CTechModelTypeSet& rs = *parts.m_pTechModelTypeSet;
    try {
        if (!onRow) {
            // The recordset is shared and may still be open from another query; it is closed so
            // that the new filter applies to a fresh Open.
            CloseWhenOpen(rs);
            rs.SetFilter(Filter::Equals("id", FieldValue(id)));
            rs.Open();
            if (rs.IsEOF()) {
                rs.Close();
                ShowMessage("Process Model Type Not Found");
                return false;
            }
        }
        m_modelClassCode = rs.m_modelID;
        m_dbId = rs.m_id;
        m_name = rs.m_name;
        m_description = rs.m_description;
        m_parentModelName = rs.m_ParentModelName;
        m_level = rs.m_level;
        m_identifiers = SplitIdentifiers(rs.m_identifiers);
        // The list must be empty before RestoreParams, which reports an occupied slot as a
        // duplicate. That call also selects its rows by the m_dbId set above.
        m_defns.clear();
        RestoreParams(parts);
        if (!onRow) rs.Close();
        return true;
    } catch (const DatabaseError& e) {
        CloseWhenOpen(rs);
        ReportDaoException(e);
        return false;
    }
}

// Each row goes to the slot its array index names, whatever the order of the rows. Rows with
// indexes 0 and 3 give a list of four with empty slots at 1 and 2.
void CPrimitiveModelType::RestoreParams(PartsDatabase& parts) {
    CParmDefnSet& rs = *parts.m_pParmDefnSet;
    try {
        OpenParmDefnRows(rs, m_dbId, kProcessOwner);
        for (; !rs.IsEOF(); rs.MoveNext()) {
            const int slot = rs.m_arrayIndex;
            // The first row to claim a slot keeps it. A later claimant, or a row with a negative
            // index, is reported and skipped while the rest are still read.
            if (slot < 0 || GetDefn(slot) != nullptr) {
                ShowMessage(ReplaceAll(ReplaceAll("Parameter %1 for process model definition %2 "
                                                  "exists in duplicate.",
                                                  "%1", rs.m_Name),
                                       "%2", m_name));
                continue;
            }
            SetDefnAt(slot, ParmDefnFromRow(rs, m_dbId, slot));
        }
        rs.Close();
    } catch (const DatabaseError&) {
        CloseWhenOpen(rs);
        ShowMessage("exception in CPrimitiveModelTemplate::RestoreParams(long");
        // RestoreFromRow catches this, reports the database error and returns false.
        throw;
    }
}

// ---- process models -------------------------------------------------------------

CPrimitiveModel::CPrimitiveModel(const CPrimitiveModelTemplate& source) {
    Reset();
    // The values are copied, so model and template can change independently. Empty slots are
    // copied too, which keeps the indexes aligned for DiffersFromTemplate.
    for (const auto& value : source.GetValues())
        m_values.push_back(value ? std::make_unique<CValue>(*value) : nullptr);
    SetModelType(source.GetModelType());
    m_name = source.GetModelName().empty() ? source.GetAlternativeName() : source.GetModelName();
    m_initialName = m_name;
    m_modelClassCode = source.GetModelTypeIndex();
    m_deviceClass = source.GetDeviceClass();
    m_description = source.GetDescription();
    m_manufacturerName = source.GetManufacturerName();
    m_dbId = source.GetDatabaseId();
    m_inUse = 0;
}

// The comparison runs one way: an empty slot in the model is no difference even where the template
// has a value, but a value the template lacks is one. Names and descriptions are not compared.
bool CPrimitiveModel::DiffersFromTemplate(const CPrimitiveModelTemplate& source) const {
    if (m_modelClassCode != source.GetModelTypeIndex()) return true;
    const auto& theirs = source.GetValues();
    for (size_t i = 0; i < m_values.size(); ++i) {
        if (!m_values[i]) continue;
        if (i >= theirs.size() || !theirs[i] || m_values[i]->IsDifferent(*theirs[i])) return true;
    }
    return false;
}

void CPrimitiveModel::LookupDbId(PartsDatabase& parts) {
    // Reset first, so that -1 is the answer both when no row has the name and when the query
    // fails.
    m_dbId = -1;
    CRezerModSet& rs = *parts.m_pRezerModSet;
    try {
        OpenWhere(rs, Filter::Equals("modelName", m_name));
        if (!rs.IsEOF()) m_dbId = rs.m_id;
        rs.Close();
    } catch (const DatabaseError& e) {
        CloseWhenOpen(rs);
        ReportDaoException(e);
    }
}

bool CPrimitiveModel::StoreDB(PartsDatabase& parts, int mode) {
    Database* db = parts.GetDatabase();
    if (db == nullptr) return false;
    const int32_t keptId = m_dbId;
    const int16_t keptCode = m_modelClassCode;
    // The type is stored in the same transaction and gets its id from there, so its old id has to
    // come back along with the model's own.
    const int32_t keptTypeId = m_type != nullptr ? m_type->m_dbId : -1;
    const bool stored =
        StoreInTransaction(*db, kModelStoreFailure, [&] { return StoreRows(parts, mode); });
    if (!stored) {
        m_dbId = keptId;
        m_modelClassCode = keptCode;
        if (m_type != nullptr) m_type->m_dbId = keptTypeId;
        parts.CloseRecordsets();
    }
    return stored;
}

bool CPrimitiveModel::StoreRows(PartsDatabase& parts, int mode) {
    // The type goes first; a type refused (its name taken in mode 2, say)
    // does not keep the model from being stored, a failed one does.
    if (m_type != nullptr) m_type->StoreRows(parts, mode);
    CRezerModSet& rs = *parts.m_pRezerModSet;
    if (!ChooseStoreRow(rs, mode, m_dbId, m_name, "id", "modelName", kModelTexts)) return false;
    // The row says which devices the model serves: a model read from a card
    // has no class code of its own until its type gives it one, so the
    // class is taken from the type's code; a code the table does not know
    // (a lossless line) keeps the class the model was given.
    if (m_type != nullptr) m_modelClassCode = m_type->m_modelClassCode;
    // A negative answer means the code is unknown; zero is a valid device class and is taken over.
    if (const int16_t byCode = DeviceClassForCode(m_modelClassCode); byCode >= 0)
        m_deviceClass = byCode;
    rs.m_modelName = m_name;
    rs.m_Description = m_description;
    rs.m_ModelTypeID = m_modelClassCode;
    rs.m_modelClassID = m_modelClassCode;
    rs.m_deviceClassID = m_deviceClass;
    int32_t id = -1;
    rs.m_CategoryID = parts.CategoryNameToID(m_categoryName, id);
    rs.m_sourceID = -1;
    rs.m_ModelType2ID = 0;
    rs.m_ManufacturerID = parts.ManufacturerNameToID(m_manufacturerName, id);
    rs.Update();
    m_dbId = static_cast<int32_t>(rs.GetLastModifiedBookmark());
    rs.Close();
    // Comes last because the value rows are filed under the id and the class code settled above.
    StoreParamValues(parts);
    return true;
}

void CPrimitiveModel::StoreParamValues(PartsDatabase& parts) {
    StoreParamValueRows(*parts.m_pParmValueSet, kParamOwnerProcessModel, m_dbId, m_modelClassCode,
                        m_values);
}
