// Digital models in the parts database: the SimModels row (class 54 with
// the digital type id in [digital Class]), one [DigitalModelPins] row per
// pin and the device parameters as [Model Properties] rows, all under the
// model's name. A store is one transaction: a refusal or a failure leaves
// the database as it was.
#include <algorithm>
#include <memory>

#include "behaviors/ModelClass.h"
#include "digital/DigitalDevModel.h"
#include "digital/DigitalModel.h"
#include "digital/DynDevModel.h"
#include "digitalmodels/DigitalModelPin.h"
#include "model/TextUtil.h"
#include "partsdb/PartsDatabase.h"
#include "partsdb/StoreModes.h"
#include "platform/Ui.h"

namespace {

// StoreModel writes this number into each row it stores and DefaultRowName filters on it, so the
// default rows are found only while both use the same value.
constexpr ModelClass kDigitalModelClass = 54;

const StoreModeTexts kDigitalTexts{
    "Behavior record not found.  Edit will be aborted.",
    "Model record with new name already exists.  Can't continue with save.",
    "Model name has changed.  Continue with save?",
    nullptr,
    "Model with requested name %s already exists.  Would you like to replace the model?.",
    false,
};

// Where a store stands when a database failure ends it: each stage has its
// own message and answer.
enum class StoreStage { Open, ChooseRow, Write };

}  // namespace

// ---- restore ------------------------------------------------------------------------

bool CDigitalModel::RestoreDB(PartsDatabase& parts, int32_t id, bool onRow) {
    CSimModSet& rs = *parts.m_pSimModSet;
    try {
        if (!onRow) {
            OpenWhere(rs, Filter::Equals("id", FieldValue(id)));
            if (rs.IsEOF()) {
                rs.Close();
                ShowMessage("Simulation Model Not Found, CDigitalModel::RestoreDB");
                return false;
            }
        }
        const std::string name = rs.m_Name;
        const bool restored = RestoreDB(parts, name, true);
        // The inner call ran with onRow true and leaves the recordset open on success, so the call
        // that opened it closes it here.
        if (!onRow) CloseWhenOpen(rs);
        return restored;
    } catch (const DatabaseError&) {
        CloseWhenOpen(rs);
        ShowMessage("exception in CDigitalModel::RestoreDB");
        return false;
    }
}

// Copies the row's fields into the model first and then fetches names, parameters and pins through
// other look-ups. With onRow true the name argument is not consulted: the current row decides, and
// its own m_Name is what the parameter and pin rows are searched under. A database failure part
// way returns false but leaves the fields already taken in place.
bool CDigitalModel::RestoreDB(PartsDatabase& parts, const std::string& name, bool onRow) {
    CSimModSet& rs = *parts.m_pSimModSet;
    try {
        if (!onRow) {
            OpenWhere(rs, Filter::Equals("Name", name));
            if (rs.IsEOF()) {
                rs.Close();
                ShowMessage("Simulation Model Not Found");
                return false;
            }
        }
        SetTypeId(rs.m_digitalClass);
        m_text3 = rs.m_EDIFName;
        m_modelName = m_savedModelName = rs.m_Name;
        m_dbId = rs.m_id;
        m_description = rs.m_Description;
        m_manufacturerId = rs.m_ManufacturerID;
        m_categoryId = rs.m_CategoryID;
        libraryName = rs.m_libraryName;
        // Kept in a local because the recordset may be closed on the next line, while the group is
        // worked out from it only at the end.
        const ModelClass internalType = rs.m_InternalType;
        if (!onRow) rs.Close();
        // Cleared first so that a model restored over earlier contents does not keep an old name
        // when the new id is negative, which stands for none.
        m_manufacturerName.clear();
        m_categoryName.clear();
        if (m_manufacturerId >= 0) parts.ManufacturerIDtoName(m_manufacturerId, m_manufacturerName);
        if (m_categoryId >= 0) parts.CategoryIDtoName(m_categoryId, m_categoryName);
        RestoreParams(parts, m_modelName);
        RestorePinsByName(parts, m_modelName);
        m_group = static_cast<int16_t>(ModelClassToGroup(internalType));
        return true;
    } catch (const DatabaseError&) {
        if (!onRow) CloseWhenOpen(rs);
        CloseWhenOpen(*parts.m_pDigModelPinSet);
        CloseWhenOpen(*parts.m_pModelPropSet);
        ShowMessage("exception in CDigitalModel::RestoreDB");
        return false;
    }
}

// Works in two passes. The first reads all rows, updating pins that already sit at a row's
// position and collecting the others as new pins; the second places the new ones in a copy of the
// list. If reading fails, the exception leaves m_pins with the same pins and the collected ones
// are freed, though pins updated so far keep their new values. Existing pins that no row mentions
// stay in the list.
void CDigitalModel::RestorePinsByName(PartsDatabase& parts, const std::string& name) {
    CDigModelPinSet& rs = *parts.m_pDigModelPinSet;
    std::vector<std::unique_ptr<TModelPin>> read;
    std::vector<bool> updated(m_pins.size(), false);
    OpenWhere(rs, Filter::Equals("modelName", name));
    for (; !rs.IsEOF(); rs.MoveNext()) {
        const int32_t at = rs.m_number;
        TModelPin* own = at >= 0 && static_cast<size_t>(at) < m_pins.size()
                             ? KernelPinOf(m_pins[static_cast<size_t>(at)])
                             : nullptr;
        // A pin takes one row at most. With three pins and rows numbered 0, 1, 1 and 3, the first
        // two rows update pins 0 and 1, while the second 1 and the 3 become new pins.
        if (own != nullptr && own->m_position == at && !updated[static_cast<size_t>(at)]) {
            own->TakeRowKeepingName(rs);
            updated[static_cast<size_t>(at)] = true;
            continue;
        }
        auto pin = std::make_unique<TModelPin>();
        pin->RestoreDB(rs);
        read.push_back(std::move(pin));
    }
    rs.Close();
    // When every row updated an existing pin the list is left exactly as it was, empty slots
    // included.
    if (read.empty()) return;
    // New pins go to the places their rows name. A place that is negative,
    // taken or beyond every pin there can be is no place to grow the list
    // to: such a pin is reported and goes after the others.
    const size_t limit = std::max(m_pins.size(), updated.size()) + read.size();
    std::vector<CBehPin*> placed = m_pins;
    std::vector<std::unique_ptr<TModelPin>> strays;
    for (auto& pin : read) {
        const int32_t at = pin->m_position;
        if (at < 0 || static_cast<size_t>(at) >= limit ||
            (static_cast<size_t>(at) < placed.size() &&
             placed[static_cast<size_t>(at)] != nullptr)) {
            strays.push_back(std::move(pin));
            continue;
        }
        if (placed.size() <= static_cast<size_t>(at)) placed.resize(static_cast<size_t>(at) + 1);
        // The list holds a counted reference to each pin, so the count is raised before the
        // unique_ptr gives up ownership. The pins copied over from m_pins bring their references
        // with them and get no second one.
        pin->m_owner = this;
        pin->AddRef();
        placed[static_cast<size_t>(at)] = pin.release();
    }
    for (auto& pin : strays) {
        ShowMessage("Pin " + pin->m_name + " of model " + name +
                    " has a position that is out of range or taken; it is put last.");
        pin->m_owner = this;
        pin->AddRef();
        placed.push_back(pin.release());
    }
    // Gaps close up, so every position is the pin's index.
    std::erase(placed, nullptr);
    for (size_t i = 0; i < placed.size(); ++i) {
        placed[i]->m_position = static_cast<int32_t>(i);
    }
    // The new list replaces the old one in a single step, after all positions are settled.
    m_pins = std::move(placed);
}

// ---- store --------------------------------------------------------------------------

void CDigitalModel::StorePins(PartsDatabase& parts) {
    CDigModelPinSet& rs = *parts.m_pDigModelPinSet;
    for (CBehPin* pin : m_pins) {
        if (pin == nullptr) continue;
        // A mark left from an earlier store would make the pin look written already, and it would
        // get no row.
        pin->m_storeMark = 0;
        pin->m_parentId = m_dbId;
    }
    OpenWhere(rs, Filter::Equals("modelName", m_modelName));
    for (; !rs.IsEOF(); rs.MoveNext()) {
        TModelPin* pin = nullptr;
        int32_t index = 0;
        for (size_t i = 0; i < m_pins.size(); ++i) {
            TModelPin* candidate = KernelPinOf(m_pins[i]);
            // The mark lets pins of the same name share out their rows: the first row goes to the
            // first such pin, the second row to the next, instead of both going to one pin.
            if (candidate != nullptr && candidate->m_storeMark == 0 &&
                EqualsNoCase(candidate->m_name, rs.m_PinName)) {
                pin = candidate;
                index = static_cast<int32_t>(i);
                break;
            }
        }
        if (pin == nullptr) {
            rs.Delete();
            continue;
        }
        pin->m_storeMark = 1;
        // The number stored is the slot index, which is the position RestorePinsByName later looks
        // for.
        pin->m_position = pin->m_number = index;
        if (pin->m_name.find(';') != std::string::npos) {
            ShowMessage("Warning: ';' in pin name " + pin->m_name + ".  This will cause problems.");
        }
        rs.Edit();
        pin->StoreDB(rs, m_modelName);
        pin->m_id = rs.m_ID;
    }
    for (size_t i = 0; i < m_pins.size(); ++i) {
        TModelPin* pin = KernelPinOf(m_pins[i]);
        // Only marked pins are skipped. An empty slot or a pin of another kind gives null here and
        // goes on to get a blank row.
        if (pin != nullptr && pin->m_storeMark != 0) continue;
        rs.AddNew();
        // The blank row holds the slot's number, so the pins after it keep theirs. The temporary
        // pin is not added to the model.
        if (pin == nullptr) {
            TModelPin blank;
            blank.m_position = blank.m_number = static_cast<int32_t>(i);
            blank.StoreDB(rs, m_modelName);
            continue;
        }
        pin->m_position = pin->m_number = static_cast<int32_t>(i);
        pin->StoreDB(rs, m_modelName);
        // A new row's id is taken from the last modified record, whereas a rewritten row's id is
        // read from the recordset's own field.
        pin->m_id = static_cast<int32_t>(rs.GetLastModifiedBookmark());
    }
    rs.Close();
}

// Only removes the rows of that name and closes the recordset; TDevModel::StoreParams calls this
// first and then opens it again to add its own.
void CDigitalModel::StoreParams(PartsDatabase& parts, const std::string& name) {
    CModelPropSet& rs = *parts.m_pModelPropSet;
    OpenWhere(rs, Filter::Equals("ModelName", name));
    for (; !rs.IsEOF(); rs.MoveNext()) rs.Delete();
    rs.Close();
}

// Chooses the SimModels row, writes it, then writes pins and parameters, all between BeginTrans
// and CommitTrans. Every exit after BeginTrans other than success goes through undo.
int16_t CDigitalModel::StoreModel(PartsDatabase& parts, int mode) {
    Database* db = parts.GetDatabase();
    if (db == nullptr) return -1;
    const int32_t keptId = m_dbId;
    const int32_t keptCategory = m_categoryId;
    // The caller may already have a transaction open. Remembering the depth lets undo roll back
    // only the levels begun here: entered at depth 1, it rolls back from 2 to 1 and leaves the
    // caller's own standing.
    const int depth = db->TransactionDepth();
    StoreStage stage = StoreStage::Open;
    CSimModSet& rs = *parts.m_pSimModSet;
    auto undo = [&] {
        while (db->TransactionDepth() > depth) db->Rollback();
        // The members must go back together with the database, or the model would carry the id of
        // a row that was rolled back.
        m_dbId = keptId;
        m_categoryId = keptCategory;
        parts.CloseRecordsets();
    };
    try {
        db->BeginTrans();
        if (mode == kStoreModeOverwrite || mode == kStoreModeIfAbsent) {
            m_categoryName = "Digital";
            int32_t id = -1;
            if (parts.CategoryNameToID(m_categoryName, id) < 0) {
                parts.FindOrAddCategory(m_categoryName, id);
            }
            m_categoryId = id;
        }
        m_modelName = Trim(m_modelName);
        // A renamed model named with "/" is told so, and may still go on.
        if (mode == kStoreModeEdit && m_dbId >= 0 && m_modelName.find('/') != std::string::npos) {
            // Searched by id because the row still holds the old name, which is what the new one
            // is compared with.
            OpenWhere(rs, Filter::Equals("id", FieldValue(m_dbId)));
            const bool renamed = !rs.IsEOF() && !EqualsNoCase(TrimRight(rs.m_Name), m_modelName);
            rs.Close();
            if (renamed) ShowMessage("/ in name");
        }
        stage = StoreStage::ChooseRow;
        // In the overwrite and if-absent modes the model's own id is left out of the choice, so
        // the row it was loaded from is not picked by that id.
        int32_t id = mode == kStoreModeOverwrite || mode == kStoreModeIfAbsent ? -1 : m_dbId;
        // False means the store was refused, not that the database failed, so there is no further
        // message here. On true the recordset is ready to take field values, as the assignments
        // and Update below rely on.
        if (!ChooseStoreRow(rs, mode, id, m_modelName, "id", "Name", kDigitalTexts)) {
            undo();
            return 0;
        }
        stage = StoreStage::Write;
        rs.m_Name = m_modelName;
        rs.m_Description = m_description;
        rs.m_Keywords.clear();
        rs.m_SourceID = -1;
        rs.m_InternalType = kDigitalModelClass;
        rs.m_ManufacturerID = -1;
        rs.m_CategoryID = m_categoryId;
        rs.m_digitalClass = static_cast<int16_t>(GetTypeId());
        if (libraryClass == 0) rs.m_libraryClass.clear();
        rs.m_EDIFName = m_text3;
        rs.m_libraryName = libraryName;
        rs.Update();
        // Must come before StorePins, which copies m_dbId into every pin as its parent id; for a
        // newly added row the id is known only after Update.
        m_dbId = static_cast<int32_t>(rs.GetLastModifiedBookmark());
        rs.Close();
        StorePins(parts);
        StoreParams(parts, m_modelName);
        db->CommitTrans();
    } catch (const DatabaseError&) {
        undo();
        switch (stage) {
            case StoreStage::Open:
                ShowMessage("Update failed in CDigitalModel::StoreDB.  Database may be read-only.");
                return -1;
            case StoreStage::ChooseRow:
                ShowMessage("Update failed in CBehavior::StoreDB #1");
                return 0;
            case StoreStage::Write:
                ShowMessage("Update failed in CBehavior::StoreDB");
                return 0;
        }
    }
    // Reached only after the commit, so a refused or failed store leaves the model still marked as
    // edited and under its earlier saved name.
    m_savedModelName = m_modelName;
    m_edited = 0;
    return 1;
}

// ---- device parameters ------------------------------------------------------------------

namespace {

// Expects the recordset to be open already, which OpenForAdding sees to. The value is stored as
// its text, and TakeParamRow parses that text again on restore.
void AddParamRow(PartsDatabase& parts, const std::string& model, const char* name,
                 const CValue& value) {
    CModelPropSet& rs = *parts.m_pModelPropSet;
    rs.AddNew();
    rs.m_ModelName = model;
    rs.m_Name = name;
    rs.m_Value = value.GetText();
    rs.Update();
}

// Opened on no rows, for adding.
void OpenForAdding(CModelPropSet& rs) {
    CloseWhenOpen(rs);
    rs.SetFilter(Filter::IsNull("ID"));
    rs.Open();
}

}  // namespace

// The old rows are deleted before the new ones are added, so storing a model twice does not double
// its parameters.
void TDevModel::StoreParams(PartsDatabase& parts, const std::string& name) {
    CDigitalModel::StoreParams(parts, name);
    OpenForAdding(*parts.m_pModelPropSet);
    WriteParamRows(parts, name);
    parts.m_pModelPropSet->Close();
}

// The names written here are the keys TakeParamRow compares exactly, case included. A parameter
// added to one must be added to the other, or it is stored and then ignored on restore.
void TDevModel::WriteParamRows(PartsDatabase& parts, const std::string& name) {
    AddParamRow(parts, name, "CPD", cpd);
    AddParamRow(parts, name, "IIH", iih);
    AddParamRow(parts, name, "IIL", iil);
    AddParamRow(parts, name, "IOH", ioh);
    AddParamRow(parts, name, "IOL", iol);
    AddParamRow(parts, name, "StaticI", staticI);
    AddParamRow(parts, name, "CapIn", capIn);
}

void TDynDevModel::WriteParamRows(PartsDatabase& parts, const std::string& name) {
    TDevModel::WriteParamRows(parts, name);
    AddParamRow(parts, name, "HoldTime", holdTime);
    AddParamRow(parts, name, "MaxFreq", maxFreq);
    AddParamRow(parts, name, "PulseWidthD2", minPulseWidth);
    AddParamRow(parts, name, "SetupTime", setupTime);
}

// A name that matches no slot is passed over without a message. TDynDevModel depends on this, as
// it hands every row here first and then tests its own four names.
void TDevModel::TakeParamRow(const std::string& name, const std::string& value) {
    struct Slot {
        const char* name;
        CValue TDevModel::*value;
    };
    static constexpr Slot kSlots[] = {
        {"CPD", &TDevModel::cpd},     {"IIH", &TDevModel::iih}, {"IIL", &TDevModel::iil},
        {"IOH", &TDevModel::ioh},     {"IOL", &TDevModel::iol}, {"StaticI", &TDevModel::staticI},
        {"CapIn", &TDevModel::capIn},
    };
    for (const Slot& slot : kSlots) {
        if (name == slot.name) (this->*slot.value).Parse(value.c_str());
    }
}

void TDynDevModel::TakeParamRow(const std::string& name, const std::string& value) {
    TDevModel::TakeParamRow(name, value);
    if (name == "HoldTime") holdTime.Parse(value.c_str());
    if (name == "MaxFreq") maxFreq.Parse(value.c_str());
    if (name == "PulseWidthD2") minPulseWidth.Parse(value.c_str());
    if (name == "SetupTime") setupTime.Parse(value.c_str());
}

// Rows are gathered before any is applied, so a failure while reading leaves the model's values
// untouched. A parameter without a row keeps its present value, which lets defaults loaded later
// override earlier ones name by name. If a name occurs twice, the row read last wins.
void TDevModel::RestoreParams(PartsDatabase& parts, const std::string& name) {
    CModelPropSet& rs = *parts.m_pModelPropSet;
    std::vector<std::pair<std::string, std::string>> rows;
    OpenWhere(rs, Filter::Equals("ModelName", name));
    for (; !rs.IsEOF(); rs.MoveNext()) rows.emplace_back(rs.m_Name, rs.m_Value);
    rs.Close();
    for (const auto& [param, value] : rows) TakeParamRow(param, value);
}

// Gives the name of the first SimModels row found for that digital class, or an empty string when
// there is none. The callers take empty as "no defaults" and change nothing. The recordset is
// closed before returning, and database failures pass through to the caller.
std::string TDevModel::DefaultRowName(PartsDatabase& parts, int digitalClass) {
    CSimModSet& rs = *parts.m_pSimModSet;
    OpenWhere(rs, Filter::Equals("Internal Type", FieldValue(int32_t{kDigitalModelClass})) &&
                      Filter::Equals("digital Class", FieldValue(digitalClass)));
    std::string name = rs.IsEOF() ? std::string() : rs.m_Name;
    rs.Close();
    return name;
}

// RestorePinsByName throws on a database failure, possibly with its recordset still open, so the
// failure is caught, the recordsets closed and the error reported here. Pins already at a row's
// position keep their names.
void TDevModel::LoadTypePins(PartsDatabase& parts) {
    try {
        const std::string name = DefaultRowName(parts, GetTypeId());
        if (!name.empty()) RestorePinsByName(parts, name);
    } catch (const DatabaseError& e) {
        parts.CloseRecordsets();
        ReportDaoException(e);
    }
}

void TDevModel::LoadTypeDefaults(PartsDatabase& parts) {
    try {
        const std::string name = DefaultRowName(parts, GetTypeId());
        if (!name.empty()) RestoreParams(parts, name);
    } catch (const DatabaseError& e) {
        parts.CloseRecordsets();
        ReportDaoException(e);
    }
}

// Uses the base class code where LoadTypeDefaults uses the type id: a model whose code is
// kBaseDynDevModel looks for the row with digital Class 2. Both write into the same values, so
// where their rows share a name the one called later prevails.
void TDevModel::LoadClassDefaults(PartsDatabase& parts) {
    try {
        const std::string name = DefaultRowName(parts, GetBaseClassCode());
        if (!name.empty()) RestoreParams(parts, name);
    } catch (const DatabaseError& e) {
        parts.CloseRecordsets();
        ReportDaoException(e);
    }
}
