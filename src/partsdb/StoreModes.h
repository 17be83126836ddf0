#pragma once
// The store modes a model, a model type or a behavior is written with, and
// the one protocol they share for choosing the row: edit the object's own
// row, add a new one, or stop with the user told why.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

class CSimModSet;
class Database;
class Recordset;

enum StoreMode : int16_t {
    kStoreModeEdit = 1,       // the object's own row, found by its id
    kStoreModeNew = 2,        // a new row; the name must be free
    kStoreModeOverwrite = 7,  // a new row, or the row of the same name
    kStoreModeIfAbsent = 8,   // a new row; nothing when the name is taken
};

// The texts of one kind of row; a null text is a step the kind does not
// have.
struct StoreModeTexts {
    const char* idMissing;      // mode 1 finds no row
    const char* renameTaken;    // mode 1: another row has the new name
    const char* renameAsk;      // mode 1: the name changed, Yes to go on
    const char* newTaken;       // mode 2: "%s" the name; refuses
    const char* newReplaceAsk;  // mode 2: "%s" the name; Yes edits that row
    bool idFallsBackToName;     // mode 1 looks for the name when the id has no row
};

// Positions `rs` and begins an Edit or an AddNew for the object with that
// id (negative: none) and name; answers false, after the message, when
// nothing may be written. `id` takes the row's id when the protocol moves
// onto another row. Database failures are thrown.
bool ChooseStoreRow(Recordset& rs, int mode, int32_t& id, const std::string& name,
                    const char* idColumn, const char* nameColumn, const StoreModeTexts& texts);

// Runs `store` as one transaction of `db`: a false answer or a database
// failure undoes everything it wrote. A failure shows `failure`.
bool StoreInTransaction(Database& db, const char* failure, const std::function<bool()>& store);

// Points the model's "SimModels" row (id `modelId`) at the row holding its
// details, writing `internalType` too when given. False, after "Error
// storing behavior in " and `who`, when the model has no row. Database
// failures are thrown.
bool PointModelAtDetails(CSimModSet& models, int32_t modelId, int32_t detailsId,
                         const std::string& who,
                         std::optional<int16_t> internalType = std::nullopt);

// The text with trailing blanks cut.
std::string TrimRight(std::string text);
