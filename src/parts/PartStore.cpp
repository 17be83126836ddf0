// A placed part written back into the parts database as a part type: its
// Parts row, its model and symbol, and its rows of [partPins],
// [DevicePartMap] and [AD Model Map]. The whole store is one transaction:
// a refusal, a No or a failure anywhere leaves the database as it was.
#include <string>

#include "behaviors/BehPin.h"
#include "behaviors/Behavior.h"
#include "model/TextUtil.h"
#include "parts/Part.h"
#include "parts/PartPin.h"
#include "parts/PartStoreMessages.h"
#include "partsdb/PartsDatabase.h"
#include "partsdb/StoreModes.h"
#include "platform/Ui.h"
#include "symbols/Pin.h"
#include "symbols/Symbol.h"

namespace {

// Writes one part across several tables in a fixed order, because later rows need ids that earlier
// steps produce. StoreDB opens the transaction and calls StorePartRow, which settles the part id.
// The model and symbol follow, their ids are written back into the part row, and the pin map and
// pin rows come last. The helpers report a refusal by throwing StoreStopped, which StoreDB turns
// into a rollback and a false result. ConfirmStoreOverwrite stands apart: it only asks the user
// and writes nothing.
constexpr size_t kPartTextLimit = 50;

// True when at least one row matches, with the recordset standing on the first. It stays open when
// nothing matches, so callers close it or reopen it for adding.
bool OpenParts(CParts& rs, Filter filter) {
    OpenWhere(rs, std::move(filter));
    return !rs.IsEOF();
}

bool OpenPartByName(CParts& rs, const std::string& name) {
    return OpenParts(rs, Filter::Equals("Device Name", name));
}

// A negative id means the part has no row yet, so the answer is false and the recordset is not
// touched.
bool OpenPartById(CParts& rs, int32_t id) {
    return id >= 0 && OpenParts(rs, Filter::Equals("id", FieldValue(id)));
}

bool AskYes(const std::string& text) {
    return ShowMessage(text, MsgButtons::YesNo, MsgIcon::Question) == MsgAnswer::Yes;
}

// Plain text replacement, not printf formatting, so a percent sign in a part name is not read as a
// format.
std::string WithName(std::string text, const std::string& name) {
    return ReplaceAll(text, "%s", name);
}

// Shortens the caller's own string as well as returning it, so the part in memory ends up with the
// same text as the row. The limit counts bytes: a description of 60 keeps its first 50.
std::string CutToLimit(std::string& text) {
    if (text.size() > kPartTextLimit) text.resize(kPartTextLimit);
    return text;
}

// Ends a store that was refused or answered No; the reason was shown.
struct StoreStopped {};

// The rows of a table that a filter selects, deleted.
void DeleteRows(Recordset& rs, Filter filter) {
    // The filter takes effect when the recordset is opened, so one still open from an earlier step
    // has to be closed first.
    CloseWhenOpen(rs);
    rs.SetFilter(std::move(filter));
    rs.Open();
    for (; !rs.IsEOF(); rs.MoveNext()) rs.Delete();
    rs.Close();
}

// Opened on no rows, for adding.
void OpenForAdding(Recordset& rs, const char* idColumn) {
    CloseWhenOpen(rs);
    rs.SetFilter(Filter::IsNull(idColumn));
    rs.Open();
}

}  // namespace

// A rename alone counts as a change, even when nothing else was edited.
bool CPart::IsChangedFromDatabase() const {
    return m_edited != 0 || m_deviceName != m_origDeviceName;
}

// Asks about the symbol, the model and the part in turn, each only when its name is already in the
// database. A changed name means some other row may be replaced, so that question comes before the
// one about edited content. An entry that exists but is neither renamed nor edited is passed
// without a question. The first No ends the checks with false.
bool CPart::ConfirmStoreOverwrite(PartsDatabase& parts) {
    CSymbol* symbol = GetSymbol();
    if (symbol != nullptr && parts.FindSymbolID(symbol->GetName()) >= 0) {
        std::string question;
        if (symbol->GetName() != symbol->GetFormerName()) {
            question = WithName(
                "The symbol name has changed from the original symbol name.\n  A symbol named %s "
                "is already in the database.  Would you like to replace the existing symbol?",
                symbol->GetName());
        } else if (symbol->GetStoreFlag()) {
            question =
                "The symbol may have changed from the copy in the database.  Would you like to "
                "overwrite the existing symbol?";
        }
        // An empty question means there is nothing to ask, and the short circuit keeps a blank
        // dialog from appearing.
        if (!question.empty() && !AskYes(question)) {
            ShowMessage(
                "You can change the symbol name in the Edit Part dialog.  The store operation "
                "will be aborted.");
            return false;
        }
    }
    CBehavior* model = GetBehavior();
    if (model != nullptr && parts.FindSimModelID(model->GetModelName()) >= 0) {
        std::string question;
        if (model->GetModelName() != model->m_savedModelName) {
            question = WithName(
                "The model name has changed from the original model name.\n  A model named %s is "
                "already in the database.  Would you like to replace the existing model?",
                model->GetModelName());
        } else if (model->m_edited != 0) {
            question =
                "The model may have changed from the copy in the database.  Would you like to "
                "overwrite the existing model?";
        }
        if (!question.empty() && !AskYes(question)) {
            ShowMessage(
                "You can change the model name in the Edit Part dialog.  The store operation will "
                "be aborted.");
            return false;
        }
    }
    // A part name not yet in the database overwrites nothing, so no question is needed.
    if (parts.FindPartID(m_deviceName) < 0) return true;
    std::string question;
    if (m_deviceName != m_origDeviceName) {
        question = WithName(
            "The part name has changed from the original part name.\n  A part named %s is "
            "already in the database.  Would you like to replace the existing part?",
            m_deviceName);
    } else if (IsChangedFromDatabase()) {
        question =
            "The part may have changed from the copy in the database.  Would you like to "
            "overwrite the existing part?";
    }
    if (!question.empty() && !AskYes(question)) {
        ShowMessage(
            "You can change the part name in the Edit Part dialog.  The store operation will be "
            "aborted.");
        return false;
    }
    return true;
}

// Uses a recordset of its own and passes false for modelsStored, so the model and symbol are
// stored along with the part.
bool CPart::StoreToDatabase(PartsDatabase& parts, int mode) {
    CParts rs(parts.GetDatabase());
    return StoreDB(parts, rs, mode, false);
}

// Callers that have already stored the model and symbol pass true for modelsStored. StorePartRow
// then takes their ids from the objects or looks them up by name, and the second write of the ids
// is skipped.
bool CPart::StoreDB(PartsDatabase& parts, CParts& rs, int mode, bool modelsStored) {
    // Refused before the transaction starts and before any member changes, so there is nothing to
    // undo.
    if (m_pPartPackage != nullptr) {
        ShowMessage(kStorePackagedPartRefused);
        return false;
    }
    Database* db = parts.GetDatabase();
    if (db == nullptr) return false;
    // What a store that does not finish hands back unchanged.
    const int32_t partId = m_partId, symbolId = m_symbolId;
    const int32_t categoryId = m_categoryId, manufacturerId = m_manufacturerId;
    CBehavior* model = GetBehavior();
    const int32_t modelId = model != nullptr ? model->m_dbId : -1;
    const int32_t storedSymbolId = m_pSymbol ? m_pSymbol->GetDatabaseId() : -1;
    // The store may run inside a caller's transaction. Entered at depth 1, BeginTrans raises it to
    // 2, and undo rolls back until it is 1 again, leaving the outer transaction to the caller.
    // Levels left open by a nested store are unwound by the same loop.
    const int depth = db->TransactionDepth();
    auto undo = [&] {
        // Recordsets are closed before the rollback so that none stays open on rows that are being
        // taken back.
        CloseWhenOpen(rs);
        parts.CloseRecordsets();
        while (db->TransactionDepth() > depth) db->Rollback();
        // The rollback restores only the tables. The ids in memory have to be put back too, or the
        // part would point at rows that no longer exist.
        m_partId = partId;
        m_symbolId = symbolId;
        m_categoryId = categoryId;
        m_manufacturerId = manufacturerId;
        if (model != nullptr) model->m_dbId = modelId;
        if (m_pSymbol) m_pSymbol->SetDatabaseId(storedSymbolId);
    };
    try {
        db->BeginTrans();
        // Comes first because it sets m_partId, which the deletes and pin rows below use as their
        // key.
        StorePartRow(parts, rs, mode);
        if (!modelsStored) StoreModelAndSymbol(parts, rs);
        DeleteRows(*parts.m_pDevicePartMapSet, Filter::Equals("Device ID", FieldValue(m_partId)));
        CBehavior* alt = GetAltBehavior();
        if (model != nullptr && alt != nullptr) {
            // The alternate model is not stored here; only its id is looked up by name when it is
            // not yet known, because the map rows refer to both models by id.
            if (alt->m_dbId < 0) parts.SimModelNameToID(alt->GetModelName(), alt->m_dbId);
            m_externalModelName = model->GetModelName();
            StoreAnalogDigitalMap(parts);
        }
        // Runs after the model and symbol are stored, since each row records the database ids of
        // their pins.
        StorePartPins(parts);
        parts.CloseRecordsets();
        CloseWhenOpen(rs);
        db->CommitTrans();
        return true;
    } catch (const StoreStopped&) {
        // No message here: whoever threw has already told the user, or the user answered No.
        undo();
        return false;
    } catch (const DatabaseError&) {
        // Undone before the message is shown, so the transaction is not held open while the dialog
        // waits.
        undo();
        ShowMessage("exception in CPart::StoreDB");
        return false;
    }
}

// Finds or creates the row as the mode demands, fills it and sets m_partId. It returns with the
// recordset closed, or throws StoreStopped. It must run inside StoreDB's transaction, as
// categories and manufacturers may be added before the row itself is accepted.
void CPart::StorePartRow(PartsDatabase& parts, CParts& rs, int mode) {
    auto stop = [&](const char* text) {
        if (text != nullptr) ShowMessage(text);
        throw StoreStopped{};
    };
    if (mode == kStoreModeOverwrite || mode == kStoreModeIfAbsent) {
        // A negative result means the name is unknown; it is then added so that the part row has
        // an id to refer to.
        if (parts.CategoryNameToID(m_category, m_categoryId) < 0) {
            parts.FindOrAddCategory(m_category, m_categoryId);
        }
        if (parts.ManufacturerNameToID(m_manufacturer, m_manufacturerId) < 0) {
            parts.FindOrAddManufacturer(m_manufacturer, m_manufacturerId);
        }
    }
    // The name is the key by which the row is found here and checked after the write, so it can't
    // be empty.
    if (m_deviceName.empty()) stop("Title is Empty.  Can't store.");
    // The model's and symbol's ids come from other tables: looked up before
    // the row is opened for writing.
    int32_t modelId = -1;
    if (CBehavior* model = GetBehavior(); model != nullptr) {
        // A model not yet stored may still have a row under its name. If none is found the id
        // stays negative, and StoreModelAndSymbol fills in the real one later.
        if (model->m_dbId < 0) parts.SimModelNameToID(model->GetModelName(), model->m_dbId);
        modelId = model->m_dbId;
    }
    int32_t symbolId = -1;
    if (CSymbol* symbol = GetSymbol(); symbol != nullptr) {
        symbolId = symbol->GetDatabaseId();
        if (symbolId < 0) parts.SymbolNameToID(symbol->GetName(), symbolId);
    }
    const bool found = OpenPartByName(rs, m_deviceName);
    const int32_t foundId = found ? rs.m_id : -1;
    switch (mode) {
        case 2:
            if (found) {
                if (!AskYes(WithName("Part with requested name %s already exists.  Would you "
                                     "like to replace the part?.",
                                     m_deviceName))) {
                    stop(nullptr);
                }
                // Takes over the id of the row being replaced. EditRenamedRow then finds that row
                // under the same name and edits it without a second question.
                m_partId = foundId;
                EditRenamedRow(rs);
            } else {
                OpenForAdding(rs, "id");
                rs.AddNew();
            }
            break;
        case 1:
            // Edits the row the part came from, found by m_partId and not by name, which is what
            // makes a rename possible.
            EditRenamedRow(rs);
            break;
        // Replaces or adds without asking, depending only on whether the name exists.
        case 5:
            if (found) {
                rs.Edit();
            } else {
                OpenForAdding(rs, "id");
                rs.AddNew();
            }
            break;
        // Both modes add a missing part. For an existing one a conflict is recorded rather than
        // asked about: 7 goes on to overwrite the row, 8 leaves it alone and ends the store.
        case 7:
        case 8:
            if (!found) {
                OpenForAdding(rs, "id");
                rs.AddNew();
            } else if (mode == 7) {
                parts.AddStoreConflict(
                    WithName("part conflict: %s (part was modified anyway)", m_deviceName));
                rs.Edit();
            } else {
                parts.AddStoreConflict(
                    WithName("part conflict: %s (part was not modified)", m_deviceName));
                stop(nullptr);
            }
            break;
        default:
            // The lambda throws, so an unknown mode never reaches the field assignments below.
            stop("Bad edit mode...");
    }
    // The row is being edited or added: its fields, in order.
    rs.m_DeviceName = m_deviceName;
    rs.m_SchName = m_namePrefix;
    rs.m_Status = "2001";
    rs.m_Description = CutToLimit(m_description);
    rs.m_Keywords = CutToLimit(m_keywords);
    rs.m_Package = CutToLimit(m_packageName);
    rs.m_PartsPerPkg = m_partsPerPackage;
    // The column holds the opposite of the member: m_isDevice 0 is stored as 1, and any other
    // value as 0.
    rs.m_IsNotDevice = m_isDevice == 0 ? 1 : 0;
    rs.m_modelID = modelId;
    rs.m_SymbolID = symbolId;
    m_symbolId = symbolId;
    rs.m_CategoryID = m_categoryId;
    rs.m_ManufacturerID = m_manufacturerId;
    rs.Update();
    // For an added row the id is known only after Update, so it is read back from the bookmark of
    // the row just written.
    m_partId = static_cast<int32_t>(rs.GetLastModifiedBookmark());
    rs.Close();
    // Reads the row back by name and compares ids. A mismatch stops the store before map and pin
    // rows are attached to the wrong part.
    if (!OpenPartByName(rs, m_deviceName) || rs.m_id != m_partId) {
        stop("Part not found after stored... something is wrong.");
    }
    rs.Close();
}

// Leaves the recordset in edit state on the row with m_partId, or throws StoreStopped with it
// closed. The caller writes the new name with the other fields.
void CPart::EditRenamedRow(CParts& rs) {
    auto stop = [&](const char* text) {
        CloseWhenOpen(rs);
        if (text != nullptr) ShowMessage(text);
        throw StoreStopped{};
    };
    if (!OpenPartById(rs, m_partId))
        stop("Part not found- attempting to store part using edit storage ");
    // Trailing blanks and letter case are ignored, so changing "lm324" to "LM324" is not treated
    // as a rename and asks nothing.
    if (EqualsNoCase(TrimRight(rs.m_DeviceName), m_deviceName)) {
        rs.Edit();
        return;
    }
    if (OpenPartByName(rs, m_deviceName))
        stop("Part with new name already exists.  Can't continue with save");
    if (!AskYes("Part name has changed.  Continue with save?")) stop(nullptr);
    // The search for the new name moved the recordset off the part's own row, so it is opened by
    // id again. For a part with id 7 renamed from A to B, the search for B finds nothing and row 7
    // is reopened and edited.
    OpenPartById(rs, m_partId);
    rs.Edit();
}

// The second write of the part row: StorePartRow ran before the model and symbol were stored and
// may have written -1 for them. Without a row of that name nothing changes.
void CPart::WriteModelAndSymbolIds(CParts& rs, int32_t modelId, int32_t symbolId) {
    if (!OpenPartByName(rs, m_deviceName)) return;
    rs.Edit();
    rs.m_modelID = modelId;
    rs.m_SymbolID = symbolId;
    rs.Update();
    rs.Close();
    m_symbolId = symbolId;
}

void CPart::StoreModelAndSymbol(PartsDatabase& parts, CParts& rs) {
    int32_t modelId = -1;
    if (CBehavior* model = GetBehavior(); model != nullptr) {
        // A false result becomes StoreStopped, so a model that was not stored also takes back the
        // part row written before it.
        if (!model->StoreDB(parts, kStoreModeOverwrite)) throw StoreStopped{};
        model->m_edited = 0;
        // The id is looked up after the store, because a model stored for the first time has no
        // row before it.
        model->LookUpDatabaseId(parts);
        modelId = model->m_dbId;
    }
    int32_t symbolId = -1;
    if (CSymbol* symbol = GetSymbol(); symbol != nullptr) {
        if (!symbol->StoreInDatabase(parts, kStoreModeOverwrite)) throw StoreStopped{};
        symbol->SetStoreFlag(false);
        symbol->RefreshDatabaseId(parts);
        symbolId = symbol->GetDatabaseId();
    }
    WriteModelAndSymbolIds(rs, modelId, symbolId);
}

// Both models must be present, which StoreDB checks. Either one may be the active model, so the
// roles are sorted out first and the Analog and Digital columns keep their meaning.
void CPart::StoreAnalogDigitalMap(PartsDatabase& parts) {
    CBehavior* active = GetBehavior();
    CBehavior* alt = GetAltBehavior();
    CBehavior* analog = active->IsAnalogModel() ? active : alt;
    CBehavior* digital = analog == active ? alt : active;
    CADmodelMapSet& rs = *parts.m_pADmodelMapSet;
    // Both ids must match, so only this pair's rows are replaced. Maps joining either model to a
    // third one stay.
    DeleteRows(rs, Filter::Equals("Analog ID", FieldValue(analog->m_dbId)) &&
                       Filter::Equals("Digital ID", FieldValue(digital->m_dbId)));
    OpenForAdding(rs, "id");
    for (const auto& [analogPin, digitalPin] : AnalogToDigitalPins()) {
        rs.AddNew();
        rs.m_AnalogID = analog->m_dbId;
        rs.m_DigitalID = digital->m_dbId;
        rs.m_AnalogPinName = analogPin;
        rs.m_DigitalPinName = digitalPin;
        rs.Update();
    }
    rs.Close();
}

// Replaces the whole set of pin rows instead of updating them one by one, so pins removed from the
// part leave no rows behind.
void CPart::StorePartPins(PartsDatabase& parts) {
    CPartPinSet& rs = *parts.m_pPartPinSet;
    DeleteRows(rs, Filter::Equals("partID", FieldValue(m_partId)));
    CloseWhenOpen(rs);
    rs.SetFilter(Filter::IsNull("partID"));
    rs.Open();
    for (int i = 0; i < MiniPins().GetSize(); ++i) {
        const CMiniPartPin* record = MiniPins().GetAtAs(i);
        if (record == nullptr) continue;
        const CBehPin* modelPin = FindModelPin(record->modelPinName);
        const CPin* symbolPin = FindSymbolPin(record->symbolPinName);
        rs.AddNew();
        rs.m_partID = m_partId;
        rs.m_SymbolBitNum = static_cast<int16_t>(record->bitNumber);
        // A pin name that finds no match is stored as -1, so the row still keeps its bit number
        // and the other pin.
        rs.m_modelPinID = modelPin != nullptr ? modelPin->m_id : -1;
        rs.m_symbolPinID = symbolPin != nullptr ? symbolPin->GetDatabaseId() : -1;
        rs.Update();
    }
    rs.Close();
}
