// A digital subcircuit in the parts database: its SimModels row, stored as
// every digital model's, and one [File Based Subcircuit] row holding its
// text, found again through [parentID]. A placed subcircuit is brought up
// to date from these rows, nested subcircuits each by their own name.
#include <algorithm>
#include <vector>

#include "digitalmodels/DigitalModelPin.h"
#include "digitalmodels/ModelTextStore.h"
#include "digitalmodels/SubcktModel.h"
#include "model/PartBase.h"
#include "model/TextUtil.h"
#include "partsdb/PartsDatabase.h"
#include "partsdb/StoreModes.h"
#include "platform/DialogRegistry.h"
#include "platform/Ui.h"

namespace {

constexpr const char* kRestoreFailed = "exception in TSubcktModel::RestoreDB(long ownerID";

// The names UpdateFromDatabase is inside of, outermost first: a stored
// text that names one of them again would never end.
std::vector<std::string>& UpdatesUnderWay() {
    // One list is shared by all models, since each level of a nested update runs on a different
    // TSubcktModel.
    static std::vector<std::string> names;
    return names;
}

// Pins are compared by position, not as a set: A, B against B, A is a mismatch. UpdateFromDatabase
// relies on this when it moves wires from old to new pins by index. An empty slot matches only
// another empty slot.
bool PinsMatch(const CDigitalModel& a, const CDigitalModel& b) {
    if (a.GetModelPinCount() != b.GetModelPinCount()) return false;
    for (int i = 0; i < a.GetModelPinCount(); ++i) {
        const TModelPin* pa = a.GetModelPin(i);
        const TModelPin* pb = b.GetModelPin(i);
        if ((pa == nullptr) != (pb == nullptr)) return false;
        if (pa != nullptr && !EqualsNoCase(pa->GetName(), pb->GetName())) return false;
    }
    return true;
}

}  // namespace

bool TSubcktModel::StoreDB(PartsDatabase& parts, int mode) {
    // The model row goes first, because the text row is looked up and linked by m_dbId.
    if (StoreModel(parts, mode) != 1) return false;
    CFileBasedSubcktSet& rs = *parts.m_pFileBasedSubcktSet;
    try {
        OpenWhere(rs, Filter::Equals("parentID", FieldValue(m_dbId)));
        // A model stored before keeps its one text row, which is edited in place; only a first
        // store adds a row.
        if (rs.IsEOF()) {
            rs.AddNew();
        } else {
            contentsRowId = rs.m_id;
            rs.Edit();
        }
        rs.m_parentID = m_dbId;
        rs.m_PathName = filePath;
        rs.m_Name = m_modelName;
        rs.m_FileContents = subcktText;
        rs.Update();
        rs.Close();
        // The row is looked up again because a newly added one has not yet given its id to
        // contentsRowId, which the model row needs below.
        OpenWhere(rs, Filter::Equals("parentID", FieldValue(m_dbId)));
        if (!rs.IsEOF()) contentsRowId = rs.m_id;
        rs.Close();
        dbName = m_modelName;
    } catch (const DatabaseError&) {
        CloseWhenOpen(rs);
        ShowMessage("Update failed in TSubcktModel::StoreDB");
        return false;
    }
    CSimModSet& models = *parts.m_pSimModSet;
    try {
        // This makes the link run both ways: the text row names its model through parentID, and
        // the model row gets the text row's id.
        if (!PointModelAtDetails(models, m_dbId, contentsRowId, "TSubcktModel::StoreDB"))
            return false;
    } catch (const DatabaseError&) {
        CloseWhenOpen(models);
        ShowMessage("Update failed in TSubcktModel::StoreDB");
        return false;
    }
    return true;
}

bool TSubcktModel::StoreDBWithNamePrompt(PartsDatabase& parts, int mode) {
    if (!m_modelName.empty()) return StoreDB(parts, mode);
    ModelNamePrompt prompt;
    if (CPartBase* part = m_ownerPart) prompt.name = part->GetPartTitle();
    // Cancelling returns false without a message and leaves m_modelName empty, so the next store
    // asks again.
    if (RunDialog(prompt) != DialogResult::Ok) return false;
    if (prompt.name.empty()) {
        ShowMessage("Can't store behavior with empty title.");
        return false;
    }
    m_modelName = prompt.name;
    return StoreDB(parts, mode);
}

bool TSubcktModel::RestoreDBWhere(PartsDatabase& parts, const Filter& where) {
    CFileBasedSubcktSet& rs = *parts.m_pFileBasedSubcktSet;
    try {
        OpenWhere(rs, where);
        if (rs.IsEOF()) {
            rs.Close();
            return false;
        }
        dbName = rs.m_Name;
        contentsRowId = rs.m_id;
        const int32_t modelRow = rs.m_parentID;
        filePath = rs.m_PathName;
        // The text and parent id are copied out while the row is current; the set is closed before
        // the model row is read.
        const std::string text = rs.m_FileContents;
        rs.Close();
        // On failure here dbName, filePath and contentsRowId have already changed, so a false
        // result does not mean the model is as it was.
        if (!CDigitalModel::RestoreDB(parts, modelRow, false)) return false;
        m_dbId = modelRow;
        SetTypeId(14);
        SetText(text);
        return true;
    } catch (const DatabaseError&) {
        CloseWhenOpen(rs);
        ShowMessage(kRestoreFailed);
        return false;
    }
}

bool TSubcktModel::RestoreDBByName(PartsDatabase& parts, const std::string& name) {
    return RestoreDBWhere(parts, Filter::Equals("Name", name));
}

bool TSubcktModel::RestoreDBById(PartsDatabase& parts, int32_t id) {
    return RestoreDBWhere(parts, Filter::Equals("parentID", FieldValue(id)));
}

bool TSubcktModel::RestoreDBWithKind(PartsDatabase& parts, int32_t id) {
    if (!RestoreDBById(parts, id)) return false;
    m_group = 7;
    SetTypeId(14);
    return true;
}

bool TSubcktModel::UpdateFromDatabase(PartsDatabase& parts, TSubcktModel& old) {
    // Restoring overwrites this model from the database, so the name of the placed instance is
    // kept aside and put back at the end.
    const std::string instanceName = old.m_partName;
    std::string name = old.dbName;
    // The lookup name is dbName, else the owning part's title, else the old model name. With
    // dbName empty and a part titled ADDER, ADDER is looked up.
    if (name.empty()) {
        CPartBase* part = old.m_ownerPart;
        name = part != nullptr && !part->GetPartTitle().empty() ? part->GetPartTitle()
                                                                : old.m_modelName;
    }
    std::vector<std::string>& underWay = UpdatesUnderWay();
    // Only enclosing updates count. If A holds B and B holds A, the list is A, B when the inner A
    // is refused; two copies of B side by side in A both pass.
    for (const std::string& outer : underWay) {
        if (EqualsNoCase(outer, name)) {
            ShowMessage("Subcircuit " + name +
                        " names itself among its own parts.  It can't be updated.");
            return false;
        }
    }
    if (!RestoreDBByName(parts, name)) return false;
    if (!PinsMatch(*this, old)) {
        ShowMessage("Model " + m_modelName + " has a subcircuit named " + old.m_modelName +
                    " that has changed.  Its pins are no longer consistent.  In order to update "
                    "the model " +
                    m_modelName + ", you must open its circuit and then reload its subcircuit, " +
                    old.m_modelName + ", then store it back to the database.");
        return false;
    }
    underWay.push_back(name);
    // The destructor takes the name off again on every way out, exceptions included, so a later
    // update of the same name is not refused.
    struct Leave {
        std::vector<std::string>& names;
        ~Leave() { names.pop_back(); }
    } leave{underWay};
    if (!parsed) ParseSubcktText(false);
    for (int i = 0; i < GetInstanceCount(); ++i) {
        // The cast gives null for an empty entry as well as for other kinds of model, so both are
        // skipped.
        auto* nested = dynamic_cast<TSubcktModel*>(GetInstance(i));
        if (nested == nullptr) continue;
        auto* fresh = new TSubcktModel;
        fresh->AddRef();
        fresh->SetDocument(GetDocument());
        // The recursion finishes the inner levels first. A nested model that can't be updated
        // stays in place, and the outer update still goes on.
        if (fresh->UpdateFromDatabase(parts, *nested)) {
            // The fresh model takes the place and the pins of the old one.
            for (int p = 0; p < nested->GetModelPinCount() && p < fresh->GetModelPinCount(); ++p) {
                TModelPin* from = nested->GetModelPin(p);
                TModelPin* to = fresh->GetModelPin(p);
                if (from == nullptr || to == nullptr) continue;
                to->portIndex = from->portIndex;
                to->portNodeName = from->portNodeName;
                for (CWire* wire : from->GetWires()) to->ConnectWire(wire);
            }
            ReplaceInstance(i, fresh);
        }
        // ReplaceInstance took its own reference, so this gives up just the local one; a model
        // that was not used has no place in the list to keep it.
        fresh->Release();
    }
    SetPartName(instanceName);
    // The text is written anew only after the loop, so that it carries the updated nested
    // subcircuits instead of the stored ones.
    SetText(WriteSubcktText());
    return true;
}
