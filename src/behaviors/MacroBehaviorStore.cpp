// Macro-models in the parts database: the SimModels row and pins as every
// behavior has them, and the subcircuit text in a SubCktText row that hangs
// on the SimModels id and that the row's [gutsID] points back to.
#include "behaviors/BehPin.h"
#include "behaviors/MacroBehavior.h"
#include "partsdb/PartsDatabase.h"
#include "partsdb/StoreModes.h"
#include "platform/Ui.h"

// The base stores its row first because the text row is keyed by m_dbId. Both ids are remembered
// up front: undoing the transaction restores the tables, not the members changed inside the
// lambda.
bool CMacroBehavior::StoreDB(PartsDatabase& parts, int mode) {
    Database* db = parts.GetDatabase();
    if (db == nullptr) return false;
    const int32_t keptId = m_dbId;
    const int32_t keptTextRow = m_textRowId;
    const bool stored = StoreInTransaction(
        *db, "Failed to store behavior in CMacroBehavior::StoreDB.  Database may be read-only.",
        [&] {
            if (!CBehavior::StoreDB(parts, mode)) return false;
            CSubTextSet& text = *parts.m_pSubTextSet;
            // Looking the text up by its parent id makes a repeated store edit the existing row;
            // only a model without one gets a new row.
            OpenWhere(text, Filter::Equals("parentID", FieldValue(m_dbId)));
            if (text.IsEOF()) {
                text.AddNew();
            } else {
                text.Edit();
            }
            text.m_parentID = m_dbId;
            text.m_modelType = m_modelClass;
            // RebuildPins parses the text and may set m_subcktName on the way, so it has to come
            // before that name is written to the row.
            if (mode == kStoreModeNew && m_portNames.empty()) RebuildPins();
            text.m_modelText = m_subcktText;
            text.m_modelName = m_subcktName;
            text.m_SourcePathname = m_modelFilePath;
            text.Update();
            // The row's id is taken from the set's last-modified bookmark, so it is read after
            // Update and before Close.
            m_textRowId = static_cast<int32_t>(text.GetLastModifiedBookmark());
            text.Close();
            return PointModelAtDetails(*parts.m_pSimModSet, m_dbId, m_textRowId,
                                       "CMacroBehavior::StoreDB");
        });
    if (!stored) {
        m_dbId = keptId;
        m_textRowId = keptTextRow;
        parts.CloseRecordsets();
    }
    return stored;
}

// The text row is read before the header, so an id without a text answers false with the behavior
// still unchanged.
bool CMacroBehavior::RestoreDBWithOwner(PartsDatabase& parts, int32_t simModelId, bool onRow) {
    CSubTextSet& text = *parts.m_pSubTextSet;
    int32_t parentId = simModelId;
    try {
        OpenWhere(text, Filter::Equals("parentID", FieldValue(simModelId)));
        if (text.IsEOF()) {
            text.Close();
            return false;
        }
        m_textRowId = text.m_id;
        parentId = text.m_parentID;
        m_subcktText = text.m_modelText;
        text.Close();
    } catch (const DatabaseError&) {
        CloseWhenOpen(text);
        ShowMessage("exception in CMacroBehaviorTemplate::RestoreDB(long ownerID");
        return false;
    }
    m_dbId = simModelId;
    if (!RestoreDBWithId(parts, parentId, onRow)) return false;
    m_textSource = 2;
    // GetPinCount and GetPinName answer from this list once it has entries; names are appended in
    // pin order and null pins are skipped.
    for (const CBehPin* pin : m_pins) {
        if (pin != nullptr) m_portNames.push_back(pin->m_name);
    }
    return true;
}

void CMacroBehavior::RestoreDependencies(PartsDatabase& parts, const std::string& subcktName) {
    CDependencySet& rs = *parts.m_pDependencySet;
    try {
        int32_t id = -1;
        bool isSubckt = false;
        parts.LookupSubcktName(subcktName, id, isSubckt);
        OpenWhere(rs, Filter::Equals("parent", FieldValue(id)));
        std::vector<int32_t> children;
        for (; !rs.IsEOF(); rs.MoveNext()) children.push_back(rs.m_child);
        // The child ids are gathered and the set closed before their names are looked up, so no
        // look-up runs in the middle of the walk.
        rs.Close();
        for (int32_t child : children) {
            std::string name;
            bool childIsSubckt = false;
            parts.LookupSubcktById(child, name, childIsSubckt);
            m_dependencies.push_back(
                std::make_unique<CDependency>(subcktName, name, childIsSubckt ? 1 : 0));
        }
    } catch (const DatabaseError&) {
        CloseWhenOpen(rs);
        ShowMessage("Error in CMacroBehavior::RestoreDependencies");
    }
}
