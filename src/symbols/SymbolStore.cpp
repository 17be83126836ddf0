// Writing a symbol with its graphics into the parts database, and the
// companions that confirm an overwrite, delete a symbol's graphics rows and
// refresh its database id.
#include <string>
#include <vector>

#include "model/TextUtil.h"
#include "partsdb/PartsDatabase.h"
#include "partsdb/SymbolRecordsets.h"
#include "platform/Ui.h"
#include "symbols/GroupObject.h"
#include "symbols/Pin.h"
#include "symbols/Symbol.h"

namespace {

// Stands on the first Symbols row the filter selects; false at the end.
bool OpenSymbolRow(CSymbSet& rs, Filter filter) {
    OpenWhere(rs, std::move(filter));
    return !rs.IsEOF();
}

bool OpenSymbolByName(CSymbSet& rs, const std::string& name) {
    return OpenSymbolRow(rs, Filter::Equals("symbol name", name));
}

bool OpenSymbolById(CSymbSet& rs, int32_t id) {
    return id >= 0 && OpenSymbolRow(rs, Filter::Equals("id", FieldValue(id)));
}

// Ends a store without a database failure: the reason was shown already
// (or was the user's No), and what was written is undone.
struct StoreAbandoned {};

bool AskYes(const std::string& text) {
    return ShowMessage(text, MsgButtons::YesNo, MsgIcon::Question) == MsgAnswer::Yes;
}

// Every pin of the symbol with a row in Sym_Pins, those inside groups too:
// a pin the reconciliation did not see would lose its row.
std::vector<CPin*> PinsWithRows(const CSymbol& symbol) {
    std::vector<CPin*> pins;
    for (size_t i = 0; i < symbol.GetDrawingListSize(); ++i) {
        TGraphicObject* g = symbol.GetDrawingEntry(i);
        if (g == nullptr) continue;
        if (g->IsPin()) pins.push_back(static_cast<CPin*>(g));
        if (g->IsGroup()) static_cast<TGroupObject*>(g)->CollectPins(pins);
    }
    return pins;
}

}  // namespace

bool CSymbol::DeleteFromDBforUpdate(PartsDatabase& parts, const std::string& name) {
    try {
        parts.m_pPolySet->DeleteBySymbolName(name, *parts.m_pPolyPtSet);
        bool deleted = parts.m_pTextSet->DeleteBySymbolName(name);
        deleted = parts.m_pGrpSet->DeleteBySymbolName(name) && deleted;
        deleted = parts.m_pGraphObjectSet->DeleteBySymbolName(name) && deleted;
        return deleted;
    } catch (const DatabaseError&) {
        CloseWhenOpen(*parts.m_pPolySet);
        CloseWhenOpen(*parts.m_pPolyPtSet);
        ShowMessage("Failed in symbol's DeleteFromDBforUpdate.");
        return false;
    }
}

bool CSymbol::ConfirmStore(PartsDatabase& parts) const {
    if (parts.FindSymbolID(m_name) < 0) return true;
    const std::string question =
        m_name != m_formerName
            ? "The symbol name has changed from the original symbol name.\n  A symbol named " +
                  m_name +
                  " is already in the database.  Would you like to replace the existing symbol?"
            : std::string(
                  "The symbol may have changed from the copy in the database.  Would you like to "
                  "overwrite the existing symbol?");
    if (AskYes(question)) return true;
    ShowMessage(
        "You can change the symbol name in the Edit Part dialog.  The store operation will be "
        "aborted.");
    return false;
}

void CSymbol::RefreshDatabaseId(PartsDatabase& parts) {
    m_databaseId = -1;
    CSymbSet& rs = *parts.m_pSymbSet;
    if (rs.FindByName(m_name)) m_databaseId = rs.m_id;
    CloseWhenOpen(rs);
}

bool CSymbol::Store(PartsDatabase& parts, int mode, const std::string& oldName,
                    const std::string& newName) {
    if (HasDuplicatePins()) {
        ShowMessage("Duplicate pins- can't store");
        return false;
    }
    if (mode != kStoreReplace && mode != kStoreNew && mode != kStoreOverwrite &&
        mode != kStoreIfAbsent) {
        ShowMessage("Invalid edit mode");
        return false;
    }
    // The graphics tables keep coordinates in 16 bits: a symbol reaching
    // past them would come back folded over, so it is not stored at all.
    for (const auto& g : m_drawingList) {
        if (g && !g->IsTemporary() && !g->FitsRowColumns()) {
            ShowMessage(
                "The symbol reaches beyond the coordinates the parts database can hold "
                "(-32768 to 32767)- can't store");
            return false;
        }
    }
    Database* db = parts.GetDatabase();
    if (db == nullptr || !db->IsOpen()) {
        ShowMessage("exception in CSymbol::Store");
        return false;
    }

    // What a store that does not finish must hand back unchanged.
    const int32_t databaseId = m_databaseId;
    const std::string name = m_name;
    std::vector<std::pair<CPin*, int32_t>> pinIds;
    for (CPin* pin : PinsWithRows(*this)) pinIds.emplace_back(pin, pin->GetDatabaseId());
    auto restore = [&] {
        m_databaseId = databaseId;
        if (m_name != oldName) m_name = name;
        for (auto [pin, id] : pinIds) pin->SetDatabaseId(id);
    };

    // One transaction: a store that stops half-way leaves no rows behind.
    const int depth = db->TransactionDepth();
    auto undo = [&] {
        parts.CloseRecordsets();
        if (db->TransactionDepth() > depth) db->Rollback();
        restore();
    };
    try {
        db->BeginTrans();
        StoreSteps(parts, mode, oldName, newName);
        db->CommitTrans();
    } catch (const StoreAbandoned&) {
        undo();
        return false;
    } catch (const DatabaseError& e) {
        undo();
        ShowMessage("Exception description: " +
                    (e.Description().empty() ? std::string(e.what()) : e.Description()));
        ShowMessage("exception in CSymbol::Store");
        return false;
    }
    CloseWhenOpen(*parts.m_pSymbSet);
    m_storeFlag = false;
    return true;
}

void CSymbol::StoreSteps(PartsDatabase& parts, int mode, const std::string& oldName,
                         const std::string& newName) {
    CSymbSet& symbols = *parts.m_pSymbSet;
    const bool found = !oldName.empty() && OpenSymbolByName(symbols, oldName);
    auto deleteForUpdate = [&] {
        // A half-deleted symbol must not be written over.
        if (!DeleteFromDBforUpdate(parts, oldName)) throw StoreAbandoned{};
    };
    bool replacing = mode == kStoreReplace;
    bool rowReady = false;  // the row is being edited or added
    if (mode == kStoreNew && found) {
        if (!AskYes("Symbol with requested new name " + newName +
                    " already exists.  Would you like to replace the symbol?.")) {
            throw StoreAbandoned{};
        }
        m_databaseId = symbols.m_id;
        replacing = true;
    } else if (mode == kStoreOverwrite || mode == kStoreIfAbsent) {
        if (found && mode == kStoreIfAbsent) throw StoreAbandoned{};
        if (found) {
            m_databaseId = symbols.m_id;
            deleteForUpdate();
            if (!OpenSymbolById(symbols, m_databaseId)) throw StoreAbandoned{};
            symbols.Edit();
            rowReady = true;
        }
        replacing = found;
    }

    if (replacing && !rowReady) {
        if (!OpenSymbolById(symbols, m_databaseId)) {
            ShowMessage("Symbol not found for editing database.");
            throw StoreAbandoned{};
        }
        if (!EqualsNoCase(newName, symbols.m_symbolName)) {
            const int32_t keptId = m_databaseId;
            if (OpenSymbolByName(symbols, newName)) {
                ShowMessage("Symbol with new title already exists.  Can't continue with save.");
                m_name = oldName;
                throw StoreAbandoned{};
            }
            if (!AskYes("Symbol name has changed.  Continue with changes?")) {
                throw StoreAbandoned{};
            }
            deleteForUpdate();
            parts.m_pPinSet->RenameSymbol(oldName, newName);
            OpenSymbolById(symbols, keptId);
        } else {
            deleteForUpdate();
            OpenSymbolById(symbols, m_databaseId);
        }
        symbols.Edit();
    } else if (!replacing) {
        CloseWhenOpen(symbols);
        symbols.SetFilter(Filter::IsNull("id"));
        symbols.SetSort(Sort());
        symbols.Open();
        symbols.AddNew();
        // The row's description stays when a symbol is replaced: the symbol
        // never holds one of its own to write back.
        symbols.m_description = m_description;
    }

    int32_t categoryId = -1;
    parts.CategoryNameToID(m_categoryName, categoryId);
    symbols.m_CategoryID = categoryId;
    m_name = newName;
    symbols.m_symbolName = newName;
    symbols.m_alternateSymbol = m_alternateSymbol;
    symbols.m_IsIEEE = m_ieee != 0 ? 1 : 0;
    symbols.Update();
    if (!replacing || m_databaseId == -1) {
        m_databaseId = static_cast<int32_t>(symbols.GetLastModifiedBookmark());
    }
    CloseWhenOpen(symbols);

    for (const auto& g : m_drawingList) {
        // Temporary graphics belong to one placed part, not to the symbol.
        if (!g || g->IsTemporary()) continue;
        Adopt(*g);
        const bool stored =
            replacing ? g->StoreForUpdate(parts, newName) : g->StoreNew(parts, newName);
        if (!stored) throw StoreAbandoned{};
    }

    std::vector<CPin*> pins = PinsWithRows(*this);
    CPinSet& pinRows = *parts.m_pPinSet;
    if (replacing) {
        pinRows.DeleteStalePins(pins, newName);
        pinRows.AssignPinIds(pins, newName);
        pinRows.DeleteUnreferencedPins(pins, newName);
    }
    pinRows.AssignPinIds(pins, newName);
    RebuildPinList();
}
