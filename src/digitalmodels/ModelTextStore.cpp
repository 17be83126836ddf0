/*
 * Stores a model and its text as one unit: the model's row first, because its id is the text row's
 * parent, then the text row, then the link back to it. An existing text row is reused, so a model
 * keeps one.
 */
#include "digitalmodels/ModelTextStore.h"

#include "digital/DigitalModel.h"
#include "partsdb/PartsDatabase.h"
#include "partsdb/StoreModes.h"
#include "platform/Ui.h"

bool StoreModelWithText(CDigitalModel& model, PartsDatabase& parts, int mode, int32_t& textRowId,
                        const std::string& contents, const std::string& who) {
    Database* db = parts.GetDatabase();
    if (db == nullptr) return false;
    const int32_t keptTextRow = textRowId;
    const std::string failure = "Update failed in " + who;
    const bool stored = StoreInTransaction(*db, failure.c_str(), [&] {
        // The qualified call runs the base version even where the model's class overrides StoreDB,
        // so an override can call this function without recursing.
        if (!model.CDigitalModel::StoreDB(parts, mode)) return false;
        const int32_t id = model.m_dbId;
        CFileBasedSubcktSet& rows = *parts.m_pFileBasedSubcktSet;
        OpenWhere(rows, Filter::Equals("parentID", FieldValue(id)));
        if (rows.IsEOF()) {
            rows.AddNew();
        } else {
            textRowId = rows.m_id;
            rows.Edit();
        }
        rows.m_parentID = id;
        model.DefaultPinNames();
        rows.m_PathName = model.m_modelFilePath;
        rows.m_FileContents = contents;
        rows.m_Name = model.GetModelName();
        rows.Update();
        // Queried again because a newly added row's id has not been read yet.
        OpenWhere(rows, Filter::Equals("parentID", FieldValue(id)));
        if (!rows.IsEOF()) textRowId = rows.m_id;
        rows.Close();
        return PointModelAtDetails(*parts.m_pSimModSet, id, textRowId, who);
    });
    if (!stored) {
        textRowId = keptTextRow;
        parts.CloseRecordsets();
    }
    return stored;
}
