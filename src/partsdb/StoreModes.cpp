/*
 * Decides which table row a store writes to, and runs stores inside a transaction. ChooseStoreRow
 * searches by id or name through RowFinder and asks the user where the mode calls for it. On true
 * the recordset is left open in AddNew or Edit, and the caller has to fill the fields and update;
 * on false there is no row to write. The transaction wrapper turns its callback's answer into a
 * commit or a rollback, and PointModelAtDetails links a model row to its details row.
 */
#include "partsdb/StoreModes.h"

#include "model/TextUtil.h"
#include "partsdb/PartsRecordsets.h"
#include "platform/Database.h"
#include "platform/Recordset.h"
#include "platform/Ui.h"

namespace {

std::string WithName(const char* text, const std::string& name) {
    return ReplaceAll(text, "%s", name);
}

bool AskYes(const std::string& text) {
    return ShowMessage(text, MsgButtons::YesNo, MsgIcon::Question) == MsgAnswer::Yes;
}

// The rows of one table seen through filters on its id and name columns.
class RowFinder {
public:
    RowFinder(Recordset& rs, const char* idColumn, const char* nameColumn)
        : m_rs(rs), m_idColumn(idColumn), m_nameColumn(nameColumn) {}

    bool ByName(const std::string& name) { return Open(Filter::Equals(m_nameColumn, name)); }
    // A negative id means no row and counts as not found, without a query.
    bool ById(int32_t id) { return id >= 0 && Open(Filter::Equals(m_idColumn, FieldValue(id))); }
    int32_t RowId() const { return m_rs.GetLong(m_idColumn); }
    std::string RowName() const { return TrimRight(m_rs.GetText(m_nameColumn)); }
    bool Add() {
        // Opened on no rows: adding must not read the whole table.
        Close();
        m_rs.SetFilter(Filter::IsNull(m_idColumn));
        m_rs.SetSort(Sort());
        m_rs.Open();
        m_rs.AddNew();
        return true;
    }
    bool Edit() {
        m_rs.Edit();
        return true;
    }
    // Returns false so that a caller can close the recordset and give up in one return statement.
    bool Stop() {
        Close();
        return false;
    }
    bool Refuse(const std::string& text) {
        ShowMessage(text);
        return Stop();
    }

private:
    bool Open(Filter filter) {
        Close();
        m_rs.SetFilter(std::move(filter));
        // Sorting by id settles which row is used when several share a name: the one with the
        // lowest id.
        m_rs.SetSort(Sort().By(m_idColumn));
        m_rs.Open();
        return !m_rs.IsEOF();
    }
    void Close() {
        if (m_rs.IsOpen()) m_rs.Close();
    }

    Recordset& m_rs;
    const char* m_idColumn;
    const char* m_nameColumn;
};

// Puts an existing row into edit and treats a different name as a rename. With row 7 stored as
// "BC107" and the new name "BC108", a row already called "BC108" refuses the store; otherwise the
// user is asked first. A change of case alone is not a rename.
bool EditOwnRow(RowFinder& rows, int32_t& id, const std::string& name,
                const StoreModeTexts& texts) {
    bool found = rows.ById(id);
    if (!found && texts.idFallsBackToName) found = rows.ByName(name);
    if (!found) return rows.Refuse(texts.idMissing);
    // The fallback by name may have found a row with another id, so the caller's id is brought
    // into line.
    id = rows.RowId();
    if (!EqualsNoCase(rows.RowName(), name)) {
        const int32_t own = id;
        if (rows.ByName(name)) return rows.Refuse(texts.renameTaken);
        if (!AskYes(texts.renameAsk)) return rows.Stop();
        // The search for the new name left the recordset on an empty result, so the own row must
        // be opened again before Edit.
        rows.ById(own);
    }
    return rows.Edit();
}

}  // namespace

std::string TrimRight(std::string text) {
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.pop_back();
    return text;
}

// The id is set to the row found when an existing row is edited or replaced; when a row is added
// it keeps the value passed in.
bool ChooseStoreRow(Recordset& rs, int mode, int32_t& id, const std::string& name,
                    const char* idColumn, const char* nameColumn, const StoreModeTexts& texts) {
    RowFinder rows(rs, idColumn, nameColumn);
    switch (mode) {
        case kStoreModeEdit:
            return EditOwnRow(rows, id, name, texts);
        case kStoreModeNew:
            if (!rows.ByName(name)) return rows.Add();
            // A null question means that this kind of store does not offer to replace a row of the
            // same name.
            if (texts.newReplaceAsk == nullptr) return rows.Refuse(WithName(texts.newTaken, name));
            if (!AskYes(WithName(texts.newReplaceAsk, name))) return rows.Stop();
            id = rows.RowId();
            return EditOwnRow(rows, id, name, texts);
        case kStoreModeOverwrite:
        case kStoreModeIfAbsent:
            if (!rows.ByName(name)) return rows.Add();
            // The existing row stays as it is and no message appears, so false in this mode does
            // not mean an error.
            if (mode == kStoreModeIfAbsent) return rows.Stop();
            id = rows.RowId();
            return rows.Edit();
        default:
            ShowMessage("Invalid edit mode");
            return false;
    }
}

bool StoreInTransaction(Database& db, const char* failure, const std::function<bool()>& store) {
    // The depth on entry marks how far to unwind. If the call starts at depth 1 and the store
    // fails at depth 3, two rollbacks bring it back to 1 and leave the outer transaction to its
    // owner.
    const int depth = db.TransactionDepth();
    try {
        db.BeginTrans();
        if (store()) {
            db.CommitTrans();
            return true;
        }
        // A store that returns false is rolled back without a message here; the failure text is
        // kept for database errors.
        db.Rollback();
        return false;
    } catch (const DatabaseError&) {
        while (db.TransactionDepth() > depth) db.Rollback();
        ShowMessage(failure);
        return false;
    }
}

// Database errors are not caught here and pass to the caller. Without an internalType the row
// keeps the type it has.
bool PointModelAtDetails(CSimModSet& models, int32_t modelId, int32_t detailsId,
                         const std::string& who, std::optional<int16_t> internalType) {
    OpenWhere(models, Filter::Equals("id", FieldValue(modelId)));
    if (models.IsEOF()) {
        models.Close();
        ShowMessage("Error storing behavior in " + who);
        return false;
    }
    models.Edit();
    models.m_gutsID = detailsId;
    if (internalType) models.m_InternalType = *internalType;
    models.Update();
    models.Close();
    return true;
}
