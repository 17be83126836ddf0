// Behaviors in the parts database: the SimModels row with the pins, and for
// primitive behaviors the detail row, the instance values and the process
// model. Each store is one transaction: a failure anywhere leaves no rows.
#include <algorithm>

#include "behaviors/BehPin.h"
#include "behaviors/Behavior.h"
#include "behaviors/BehaviorFactory.h"
#include "behaviors/PrimitiveBehavior.h"
#include "behaviors/PrimitiveModel.h"
#include "behaviors/PrimitiveModelType.h"
#include "model/TextUtil.h"
#include "partsdb/ParamValueRows.h"
#include "partsdb/PartsDatabase.h"
#include "partsdb/PrimitiveModelTemplate.h"
#include "partsdb/StoreModes.h"
#include "platform/Ui.h"

namespace {

constexpr const char* kBehaviorStoreFailure =
    "Failed to store behavior in CBehavior::StoreDB.  Database may be read-only.";
constexpr size_t kDescriptionLimit = 100;

const StoreModeTexts kBehaviorTexts{
    "Behavior record not found.  Edit will be aborted.",
    "Model record with new name already exists.  Can't continue with save.",
    "Model name has changed.  Continue with save?",
    nullptr,
    "Model with requested name %s already exists.  Would you like to replace the model?.",
    false,
};

// The stored direction code: 0 for none, else the direction plus one.
int16_t DirectionCode(int32_t direction) {
    // The shift keeps direction 0 apart from no direction: 0 is stored as 1, and FillFromRow
    // subtracts the one again.
    return direction == kDirectionNone ? 0 : static_cast<int16_t>(direction + 1);
}

// Fills and saves the current row, so the caller must have called Edit or AddNew first. Name and
// alias share one column: pin IN with alias VIN is written as "IN;VIN".
void WritePinRow(CPins& row, const CBehPin& pin, int32_t parentId, int32_t ord) {
    row.m_name = pin.m_name + ";" + pin.m_alias;
    row.m_num = pin.m_number;
    row.m_ord = static_cast<int16_t>(ord);
    row.m_parentID = parentId;
    row.m_active = pin.m_active != 0;
    row.m_group = pin.m_pinGroup;
    row.m_direction = DirectionCode(pin.m_direction);
    row.m_class = pin.m_domain;
    row.m_beginPair = pin.m_beginPair != 0;
    row.m_endPair = pin.m_endPair != 0;
    row.Update();
}

// Stands on the SimModels row the filter selects, unless the caller's row
// is used; false after the message when there is none.
bool OnSimModelRow(CSimModSet& rs, Filter filter, bool onRow) {
    if (onRow) return true;
    OpenWhere(rs, std::move(filter), "id");
    if (!rs.IsEOF()) return true;
    rs.Close();
    ShowMessage("Simulation Model Not Found");
    return false;
}

// The owner kind of a behavior's value rows: its group, with the two
// groups that store like primitives taken as 0.
int16_t ValueOwnerKind(int16_t group) { return group == 3 || group == 12 ? 0 : group; }

}  // namespace

// ---- pins -----------------------------------------------------------------------

void CBehPin::FillFromRow(const CPins& row, bool& rebuild) {
    // Both start as the whole column, which is the final result for a row without a semicolon.
    m_name = m_alias = row.m_name;
    m_position = row.m_ord;
    m_parentId = row.m_parentID;
    m_id = row.m_id;
    m_number = row.m_num;
    m_active = static_cast<int16_t>(row.m_active);
    m_direction = row.m_direction == 0 ? kDirectionNone : row.m_direction - 1;
    m_pinGroup = row.m_group;
    m_domain = row.m_class;
    m_beginPair = row.m_beginPair != 0 ? 1 : 0;
    m_endPair = row.m_endPair != 0 ? 1 : 0;
    const size_t split = m_name.find(';');
    if (split == std::string::npos) {
        rebuild = true;
        return;
    }
    // The alias is taken before the name is cut, or it would be lost. The first semicolon splits:
    // "OUT;VOUT" gives OUT and VOUT, but "A;B;C" gives A and "B;C", which is why StorePins warns
    // about a semicolon inside a pin name.
    m_alias = m_name.substr(split + 1);
    m_name = m_name.substr(0, split);
    rebuild = false;
}

// Brings the pin rows of one model in line with the pins in memory, in two passes. The first walks
// the rows, rewriting those that match a pin and deleting the rest; the second adds rows for pins
// still unmarked. With rows A, B, C and pins A, C, D, rows A and C are rewritten, B is deleted and
// D is added. It opens no transaction itself and relies on the one in StoreDB.
void CBehavior::StorePins(PartsDatabase& parts, int32_t id) {
    CPins& rs = *parts.m_pPinsSet;
    OpenWhere(rs, Filter::Equals("parentID", FieldValue(id)), "id");
    for (CBehPin* pin : m_pins) {
        if (pin == nullptr) continue;
        // Marks left from an earlier store would make pins look already written, so they are
        // cleared before matching.
        pin->m_storeMark = 0;
        pin->m_parentId = m_dbId;
    }
    auto unmarked = [&](auto&& matches) -> CBehPin* {
        for (CBehPin* pin : m_pins) {
            if (pin != nullptr && pin->m_storeMark == 0 && matches(*pin)) return pin;
        }
        return nullptr;
    };
    for (; !rs.IsEOF(); rs.MoveNext()) {
        const size_t split = rs.m_name.find(';');
        // Without a semicolon the split is npos, and substr then takes the whole name.
        const std::string name = rs.m_name.substr(0, split);
        // A pin already given a row does not take a second one: the extra
        // row goes.
        CBehPin* pin = unmarked([&](const CBehPin& p) { return EqualsNoCase(p.m_name, name); });
        // A row without an alias part may also belong to a pin named by its number: row "VCC" with
        // number 3 matches a pin called "3". The name match is tried first.
        if (pin == nullptr && split == std::string::npos && rs.m_num >= 0) {
            const std::string number = std::to_string(rs.m_num);
            pin = unmarked([&](const CBehPin& p) { return p.m_name == number; });
        }
        if (pin == nullptr) {
            rs.Delete();
            continue;
        }
        pin->m_storeMark = 1;
        if (pin->m_name.find(';') != std::string::npos) {
            ShowMessage("Warning: ';' in pin name " + pin->m_name + ".  This will cause problems.");
        }
        rs.Edit();
        WritePinRow(rs, *pin, id, pin->m_position);
        pin->m_id = rs.m_id;
    }
    for (size_t i = 0; i < m_pins.size(); ++i) {
        CBehPin* pin = m_pins[i];
        if (pin == nullptr || pin->m_storeMark != 0) continue;
        rs.AddNew();
        WritePinRow(rs, *pin, id, static_cast<int32_t>(i));
        // The id of an added row is taken from the last modified bookmark, not from the
        // recordset's current fields.
        pin->m_id = static_cast<int32_t>(rs.GetLastModifiedBookmark());
    }
    rs.Close();
}

// Replaces the pins with those stored under the parent id. Rows are first read into a local list,
// so a database error while reading leaves the present pins untouched; the error is thrown on for
// the calling restore to handle.
void CBehavior::RestorePins(PartsDatabase& parts, int32_t parentId, bool& rebuild) {
    CPins& rs = *parts.m_pPinsSet;
    std::vector<CBehPin*> read;
    try {
        OpenWhere(rs, Filter::Equals("parentID", FieldValue(parentId)), "id");
        for (; !rs.IsEOF(); rs.MoveNext()) {
            auto pin = std::make_unique<CBehPin>();
            pin->FillFromRow(rs, rebuild);
            pin->m_owner = this;
            read.push_back(pin.release());
        }
        rs.Close();
    } catch (const DatabaseError&) {
        CloseWhenOpen(rs);
        for (CBehPin* pin : read) delete pin;
        ShowMessage("Error in CBehavior::RestorePins");
        throw;
    }
    // Each pin goes to the place its row names; a row whose place is out of
    // range or taken is reported and its pin goes after the others, so no
    // pin is lost and none overwritten.
    ReleasePins();
    // There are as many places as pins, so each stray finds a free one. Four rows with positions
    // 0, 2, 2, 7 fill places 0 and 2 at once; the second 2 and the 7 then take the gaps at 1 and
    // 3. Rows come in id order, so the lower id keeps a disputed place.
    std::vector<CBehPin*> placed(read.size(), nullptr);
    std::vector<CBehPin*> strays;
    for (CBehPin* pin : read) {
        const int32_t at = pin->m_position;
        if (at >= 0 && static_cast<size_t>(at) < placed.size() && placed[at] == nullptr) {
            placed[at] = pin;
        } else {
            strays.push_back(pin);
        }
    }
    for (CBehPin* pin : strays) {
        ShowMessage("Pin " + pin->m_name + " of model " + m_modelName +
                    " has a position that is out of range or taken; it is put last.");
        *std::find(placed.begin(), placed.end(), nullptr) = pin;
        // The position is corrected to the place taken, so that the next store writes the new
        // order.
        pin->m_position =
            static_cast<int32_t>(std::find(placed.begin(), placed.end(), pin) - placed.begin());
    }
    for (CBehPin* pin : placed) AdoptPin(pin);
}

// Takes over the pins and the database id of the model with this name, leaving the other fields
// alone. An unknown name changes nothing and gives no message. Pin names are made unique and the
// document marked modified only after a restore without error.
void CBehavior::RestorePinsByModelName(PartsDatabase& parts, const std::string& name) {
    CSimModSet& models = *parts.m_pSimModSet;
    try {
        OpenWhere(models, Filter::Equals("Name", name), "id");
        if (models.IsEOF()) {
            models.Close();
            return;
        }
        m_dbId = models.m_id;
        models.Close();
        bool rebuild = false;
        RestorePins(parts, m_dbId, rebuild);
    } catch (const DatabaseError& e) {
        CloseWhenOpen(models);
        ReportDaoException(e);
        return;
    }
    MakeUniquePinNames();
    MarkDocumentModified();
}

// Makes a fresh pin list, from the subcircuit text for group 2 or from the descriptor for groups 0
// and 3, and carries the stored settings over to it. For other groups, or when no list can be
// made, the present pins stay.
void CBehavior::RebuildPinsFromText() {
    const ModelGroup group = GetModelGroup();
    if (group != 0 && group != 2 && group != 3) return;
    auto fresh = group == 2 ? ParseSubcktPins() : CreateDefaultPins(*this);
    if (!fresh) return;
    for (CBehPin* pin : *fresh) {
        const CBehPin* old = FindPin(pin->m_name);
        // A pin that can't be found by name is looked for by its number written as text.
        if (old == nullptr) old = FindPinByNumberText(pin->m_name);
        if (old != nullptr) {
            pin->m_id = old->m_id;
            pin->m_active = old->m_active;
            pin->m_alias = old->m_alias;
            pin->m_domain = old->m_domain;
            pin->m_pinGroup = old->m_pinGroup;
            pin->m_direction = old->m_direction;
        } else {
            // A pin with no predecessor starts active, with its name as alias.
            pin->m_active = 1;
            pin->m_alias = pin->m_name;
        }
    }
    // The old pins go only now, because the loop above still reads their settings.
    ReleasePins();
    AdoptPins(*fresh);
}

// ---- the SimModels row ------------------------------------------------------------

void CBehavior::LookUpDatabaseId(PartsDatabase& parts) {
    // Set first, so that a missing row or a database error leaves -1 and not an outdated id.
    m_dbId = -1;
    CSimModSet& rs = *parts.m_pSimModSet;
    try {
        OpenWhere(rs, Filter::Equals("Name", m_modelName), "id");
        if (!rs.IsEOF()) m_dbId = rs.m_id;
        rs.Close();
    } catch (const DatabaseError& e) {
        CloseWhenOpen(rs);
        ReportDaoException(e);
    }
}

// Stores the model row and its pins together. The overwrite and if-absent modes look for the row
// by name and turn the category and manufacturer names into ids; the other modes start from the id
// already held and keep the ids already set. A false from the inner function, or a failure, ends
// the store with nothing written.
bool CBehavior::StoreDB(PartsDatabase& parts, int mode) {
    Database* db = parts.GetDatabase();
    if (db == nullptr) return false;
    const int32_t keptId = m_dbId;
    const bool stored = StoreInTransaction(*db, kBehaviorStoreFailure, [&] {
        if (mode == kStoreModeOverwrite || mode == kStoreModeIfAbsent) {
            int32_t id = -1;
            // A negative result means the name is not in the table yet, so it is added and its new
            // id used.
            if (parts.CategoryNameToID(m_categoryName, id) < 0) {
                parts.FindOrAddCategory(m_categoryName, id);
            }
            m_categoryId = id;
            id = -1;
            if (parts.ManufacturerNameToID(m_manufacturerName, id) < 0) {
                parts.FindOrAddManufacturer(m_manufacturerName, id);
            }
            m_manufacturerId = id;
        }
        // Trimmed before the row is chosen, since the choice compares this name with the stored
        // ones.
        m_modelName = TrimRight(m_modelName);
        m_description = TrimRight(m_description);
        if (m_description.size() > kDescriptionLimit) m_description.resize(kDescriptionLimit);
        CSimModSet& rs = *parts.m_pSimModSet;
        int32_t id = mode == kStoreModeOverwrite || mode == kStoreModeIfAbsent ? -1 : m_dbId;
        if (!ChooseStoreRow(rs, mode, id, m_modelName, "id", "Name", kBehaviorTexts)) {
            return false;
        }
        rs.m_Name = m_modelName;
        rs.m_Description = m_description;
        rs.m_SourceID = -1;
        rs.m_InternalType = static_cast<int16_t>(m_modelClass);
        rs.m_CategoryID = m_categoryId;
        rs.m_ManufacturerID = m_manufacturerId;
        rs.Update();
        // The row just written: a second look-up by name could only fail.
        m_dbId = static_cast<int32_t>(rs.GetLastModifiedBookmark());
        rs.Close();
        // The pins need the id of the row just written as their parent.
        StorePins(parts, m_dbId);
        return true;
    });
    if (!stored) {
        // The rows were undone, so an id taken during the attempt would point at nothing; the
        // former one comes back.
        m_dbId = keptId;
        parts.CloseRecordsets();
    }
    return stored;
}

// Stores the base row, process model, detail row and parameter values in that order, since each
// step needs ids from those before it: the detail row holds the base row's and the model's ids,
// and the values hang on the detail id. The last step points the base row at its details. The base
// store runs inside this transaction, so a later failure undoes it too.
bool CPrimitiveBehavior::StoreDB(PartsDatabase& parts, int mode) {
    Database* db = parts.GetDatabase();
    if (db == nullptr) return false;
    const int32_t keptId = m_dbId;
    const int32_t keptDetail = m_detailId;
    CPrimitiveModel* model = m_processModel;
    CPrimitiveModelType* type = model != nullptr ? model->GetModelType() : nullptr;
    // These ids are changed as the rows are written. They are kept here because undoing the rows
    // does not undo the members.
    const int32_t keptModelId = model != nullptr ? model->m_dbId : -1;
    const int32_t keptTypeId = type != nullptr ? type->m_dbId : -1;
    const bool stored = StoreInTransaction(*db, kBehaviorStoreFailure, [&] {
        if (!CBehavior::StoreDB(parts, mode)) return false;
        if (m_processModel != nullptr) {
            // A model without a class of its own serves this behavior's.
            if (m_processModel->m_deviceClass < 0) m_processModel->m_deviceClass = m_modelClass;
            // A refused model store is not yet a failure: the look-up may find an existing row,
            // whose id is then linked.
            if (!m_processModel->StoreRows(parts, mode)) m_processModel->LookupDbId(parts);
            // A model that is neither stored nor found has no row to link.
            if (m_processModel->m_dbId < 0) return false;
        }
        CPrimModSet& detail = *parts.m_pPrimModSet;
        OpenWhere(detail, Filter::Equals("parentID", FieldValue(m_dbId)), "id");
        // An existing detail row is reused, so storing again does not add a second one for the
        // same parent.
        if (detail.IsEOF()) {
            detail.AddNew();
        } else {
            detail.Edit();
        }
        detail.m_ModelType = m_modelClass;
        detail.m_parentID = m_dbId;
        // -1 stands for no process model; RestoreDBWithOwner tests for it when reading back.
        detail.m_RezerModelID = m_processModel != nullptr ? m_processModel->m_dbId : -1;
        detail.Update();
        m_detailId = static_cast<int32_t>(detail.GetLastModifiedBookmark());
        detail.Close();
        StoreParams(parts);
        return PointModelAtDetails(*parts.m_pSimModSet, m_dbId, m_detailId,
                                   "CPrimitiveBehavior::StoreDB");
    });
    if (!stored) {
        m_dbId = keptId;
        m_detailId = keptDetail;
        if (model != nullptr) model->m_dbId = keptModelId;
        if (type != nullptr) type->m_dbId = keptTypeId;
        parts.CloseRecordsets();
    }
    return stored;
}

void CPrimitiveBehavior::StoreParams(PartsDatabase& parts) {
    StoreParamValueRows(*parts.m_pParmValueSet, kParamOwnerBehavior, m_detailId,
                        static_cast<int16_t>(m_modelClass), m_params);
}

// ---- restores -----------------------------------------------------------------------

bool CBehavior::RestoreById(PartsDatabase& parts, int32_t id, bool onRow) {
    // The zero holds only until the row is read, when the group is worked out from the class code;
    // it stays if there is no row.
    m_group = 0;
    return RestoreDBWithId(parts, id, onRow);
}

bool CBehavior::RestoreByName(PartsDatabase& parts, const std::string& name, bool onRow) {
    return RestoreDBWithName(parts, name, onRow);
}

// Reads the model row, then the names behind its ids, then the pins. With onRow the caller already
// stands on the row, so the id is not searched for and the recordset is left open. An error thrown
// by RestorePins also ends here and gives false, with the fields read so far kept.
bool CBehavior::RestoreDBWithId(PartsDatabase& parts, int32_t id, bool onRow) {
    CSimModSet& rs = *parts.m_pSimModSet;
    try {
        if (!OnSimModelRow(rs, Filter::Equals("id", FieldValue(id)), onRow)) return false;
        m_modelName = m_subcktName = rs.m_Name;
        m_dbId = rs.m_id;
        m_modelClass = rs.m_InternalType;
        m_description = rs.m_Description;
        m_manufacturerId = rs.m_ManufacturerID;
        m_categoryId = rs.m_CategoryID;
        if (!onRow) rs.Close();
        // Rows stored without a manufacturer or category name none.
        m_manufacturerName.clear();
        m_categoryName.clear();
        if (m_manufacturerId >= 0) parts.ManufacturerIDtoName(m_manufacturerId, m_manufacturerName);
        if (m_categoryId >= 0) parts.CategoryIDtoName(m_categoryId, m_categoryName);
        bool rebuild = false;
        if (!SkipPinRestore()) RestorePins(parts, m_dbId, rebuild);
        SetDefaultPinDomains();
        // Group and descriptor are set before the pins are rebuilt, because the rebuild chooses
        // its source by the group and may build from the descriptor.
        m_group = static_cast<int16_t>(ModelClassToGroup(m_modelClass));
        InitDevInfo(m_modelClass);
        if (rebuild) RebuildPinsFromText();
        return true;
    } catch (const DatabaseError&) {
        CloseWhenOpen(rs);
        ShowMessage("exception in CBehaviorTemplate::RestoreDB(long id");
        return false;
    }
}

// A shorter restore than the one by id: it reads neither description, manufacturer nor category,
// and sets no default pin domains.
bool CBehavior::RestoreDBWithName(PartsDatabase& parts, const std::string& name, bool onRow) {
    CSimModSet& rs = *parts.m_pSimModSet;
    try {
        if (!OnSimModelRow(rs, Filter::Equals("Name", name), onRow)) return false;
        m_modelName = m_subcktName = rs.m_Name;
        m_dbId = rs.m_id;
        m_modelClass = rs.m_InternalType;
        m_group = static_cast<int16_t>(ModelClassToGroup(m_modelClass));
        if (!onRow) rs.Close();
        bool rebuild = false;
        RestorePins(parts, m_dbId, rebuild);
        if (rebuild) RebuildPinsFromText();
        InitDevInfo(m_modelClass);
        return true;
    } catch (const DatabaseError&) {
        CloseWhenOpen(rs);
        ShowMessage("exception in CBehaviorTemplate::RestoreDB");
        return false;
    }
}

bool CPrimitiveBehavior::RestoreDB(PartsDatabase& parts, const std::string& name, bool onRow) {
    // The detail table has no name: the SimModels row of the name gives the
    // id the detail row hangs on.
    CSimModSet& rs = *parts.m_pSimModSet;
    try {
        OpenWhere(rs, Filter::Equals("Name", name), "id");
        if (rs.IsEOF()) {
            rs.Close();
            return false;
        }
        m_dbId = rs.m_id;
        rs.Close();
    } catch (const DatabaseError&) {
        CloseWhenOpen(rs);
        ShowMessage("exception in CPrimitiveBehavior::RestoreDB(CString modelName");
        return false;
    }
    return RestoreById(parts, m_dbId, false);
}

// Restores a primitive behavior from its detail row outwards. The detail row gives the detail id
// for the values and the reference to the process model, and is closed before the base restore
// starts. Without a detail row it returns false before touching any member.
bool CPrimitiveBehavior::RestoreDBWithOwner(PartsDatabase& parts, int32_t simModelId, bool onRow) {
    CPrimModSet& detail = *parts.m_pPrimModSet;
    try {
        OpenWhere(detail, Filter::Equals("parentID", FieldValue(simModelId)), "id");
        if (detail.IsEOF()) {
            detail.Close();
            return false;
        }
        m_detailId = detail.m_id;
        m_dbId = simModelId;
        m_processModelRef = detail.m_RezerModelID;
        detail.Close();
    } catch (const DatabaseError&) {
        CloseWhenOpen(detail);
        ShowMessage("exception in CPrimitiveBehavior::RestoreDB(long ownerID");
        return false;
    }
    if (!RestoreDBWithId(parts, simModelId, onRow)) return false;
    // Comes after the base restore, which sets the class and descriptor, and before the stored
    // values are read into the list.
    InitParams();
    try {
        RestoreParams(parts, m_detailId);
    } catch (const DatabaseError&) {
        // RestoreParams has already shown a message, so nothing is added here.
        return false;
    }
    // A stored reference wins. Without one, a device that must have a model gets the default for
    // its class, which is null for a class outside the default table; other devices get none.
    if (m_processModelRef >= 0) {
        RestoreProcess(parts, false);
    } else if (IsModelRequired()) {
        SetProcessModel(CreateDefaultProcessModel(m_modelClass));
    } else {
        SetProcessModel(nullptr);
    }
    // Set at the end because RestoreParams still reads the group from the class code to select the
    // value rows.
    m_group = 0;
    return true;
}

void CPrimitiveBehavior::RestoreParams(PartsDatabase& parts, int32_t detailId) {
    try {
        RestoreParamValueRows(*parts.m_pParmValueSet, ValueOwnerKind(m_group), detailId, m_params);
    } catch (const DatabaseError&) {
        CloseWhenOpen(*parts.m_pParmValueSet);
        ShowMessage("exception in CPrimitiveBehavior::RestoreParams");
        throw;
    }
}

// Loads the process model named by the reference. With reread the reference is first fetched again
// from the detail row, found by the behavior's database id; if that read fails, the present model
// is kept.
void CPrimitiveBehavior::RestoreProcess(PartsDatabase& parts, bool reread) {
    try {
        if (reread) {
            CPrimModSet& detail = *parts.m_pPrimModSet;
            OpenWhere(detail, Filter::Equals("parentID", FieldValue(m_dbId)), "id");
            if (!detail.IsEOF()) m_processModelRef = detail.m_RezerModelID;
            detail.Close();
        }
    } catch (const DatabaseError&) {
        CloseWhenOpen(*parts.m_pPrimModSet);
        ShowMessage("Error in CPrimitiveBehavior::RestoreProcess");
        return;
    }
    // The present model is dropped before loading, so a negative reference or a failed load leaves
    // the behavior without one.
    SetProcessModel(nullptr);
    if (m_processModelRef < 0) return;
    CPrimitiveModelTemplate stored(&parts);
    if (!stored.RestoreDBFromID(m_processModelRef, false)) return;
    // The template is a local object, so the model is built from it as an object of its own. The
    // database flag is set only once this has succeeded.
    SetProcessModel(new CPrimitiveModel(stored));
    m_processFromDb = 1;
}
