// Bringing a parts database of an older layout up to date, step by step.
// Every table and column is tested on its own, so a database that an
// earlier, interrupted upgrade left half done is completed.

#include <functional>

#include "partsdb/PackageStorage.h"
#include "partsdb/PartsDatabase.h"
#include "partsdb/TableRoutines.h"
#include "platform/Ui.h"

namespace {

// Attributes of the numbered row-key columns in the tables made below.
constexpr long kAuto = FieldInfo::kAutoIncrement | FieldInfo::kFixed;

// Runs one upgrade step in its own transaction: what a step makes appears
// whole or not at all. The step's routines report their own failures.
bool InTransaction(Database& db, const std::function<bool()>& step) {
    try {
        // The step is not run at all when the transaction cannot be started, so nothing is changed
        // outside of one.
        db.BeginTrans();
    } catch (const DatabaseError& e) {
        ShowMessage(std::string("Couldn't start the database upgrade--Exception: ") + e.what());
        return false;
    }
    // Stays false when the step throws, which sends an exception down the same rollback path as a
    // step that answers false.
    bool ok = false;
    try {
        ok = step();
    } catch (const DatabaseError& e) {
        ShowMessage(std::string("Couldn't upgrade the database--Exception: ") + e.what());
    }
    try {
        if (ok) {
            db.CommitTrans();
        } else {
            db.Rollback();
        }
    } catch (const DatabaseError& e) {
        // A failed commit makes the whole step count as failed, even though the step itself
        // answered true.
        ShowMessage(std::string("Couldn't finish the database upgrade--Exception: ") + e.what());
        return false;
    }
    return ok;
}

// Adds each of `fields` that the existing table lacks.
bool AddMissingFields(Database& db, std::string_view table, std::vector<FieldInfo> fields) {
    TableDef td(db);
    if (!OpenTableDef(db, td, table)) return false;
    for (FieldInfo& field : fields) {
        // Skipping columns that are already there is what lets an upgrade be run again on a
        // database that has some of them.
        if (IsExistentField(td, field.name)) continue;
        // The outcome of AddFieldToTable is read from the field itself: an ordinal position that
        // is the same after the call as before it is taken as a refusal. The loop therefore works
        // on references into its own copy of the list, and the caller's list stays as it was.
        const int before = field.ordinalPosition;
        AddFieldToTable(db, td, field, table, true);
        // The step's transaction is undone on a refusal: the fields after
        // it need not be tried.
        if (field.ordinalPosition == before) return false;
    }
    return true;
}

// A table that exists counts as success and is not compared with `fields`. Adding a column to one
// of the lists below therefore reaches new tables only; existing ones need an AddMissingFields
// step as well, as PackageAlias has. A missing table is made together with its indexes in one
// transaction.
bool CreateMissingTable(Database& db, std::string_view name, const std::vector<FieldInfo>& fields,
                        const std::vector<IndexInfo>& indexes) {
    if (IsExistentTable(db, name)) return true;
    return InTransaction(db, [&] { return CreateTable(db, name, fields, indexes); });
}

}  // namespace

// ---- package tables --------------------------------------------------------------------

bool CreatePackageTables(Database& db) {
    // `ok` gathers the outcome of all five tables. In the statements that follow, the work stands
    // to the left of "&& ok", so a failure with one table does not keep the later ones from being
    // tried.
    bool ok = CreateMissingTable(db, "PackageNew",
                                 {MakeFieldInfo("id", FieldType::Long, 4, kAuto, true),
                                  MakeFieldInfo("Name", FieldType::Text, 50),
                                  MakeFieldInfo("SymbolName", FieldType::Text, 50),
                                  MakeFieldInfo("SymbolID", FieldType::Long, 4),
                                  MakeFieldInfo("nPins", FieldType::Integer, 2),
                                  MakeFieldInfo("Description", FieldType::Text, 250)},
                                 {PrimaryIdIndex()});

    // The alias id and its columns are read with every alias: a table made
    // without them could not be read, so they are part of the table.
    const std::vector<FieldInfo> aliasFields = {
        MakeFieldInfo("packageID", FieldType::Long, 4, FieldInfo::kFixed),
        MakeFieldInfo("Alias", FieldType::Text, 50, FieldInfo::kFixed),
        MakeFieldInfo("PCB_Language", FieldType::Text, 50, FieldInfo::kFixed),
        MakeFieldInfo("remapping_needed", FieldType::Boolean, 1),
        MakeFieldInfo("ID", FieldType::Long, 4, kAuto, true),
        MakeFieldInfo("confidence", FieldType::Long, 4)};
    // A missing table is made with ID as an automatic row key; an existing one goes through the
    // longer path below, which adds the columns it lacks.
    if (!IsExistentTable(db, "PackageAlias")) {
        ok = CreateMissingTable(db, "PackageAlias", aliasFields, {}) && ok;
    } else {
        // Adding the ID column and numbering the rows share one transaction. If the column could
        // stay without its numbers, the next run would find ID present, leave `needIds` false and
        // never fill it.
        ok = InTransaction(
                 db,
                 [&] {
                     TableDef td(db);
                     td.Open("PackageAlias");
                     // This must be asked before the columns are added, because afterwards ID
                     // exists in either case.
                     const bool needIds = !td.IsExistentField("ID");
                     // Closed before AddMissingFields opens a definition of its own on the same
                     // table.
                     td.Close();
                     // An existing table cannot gain a row key: the id is added
                     // as a plain number and given to the rows already there.
                     std::vector<FieldInfo> fields = aliasFields;
                     for (FieldInfo& field : fields) {
                         if (field.name != "ID") continue;
                         // Takes away the automatic numbering that `aliasFields` asks for. The
                         // column cannot be required either, since the existing rows hold no value
                         // in it until the UPDATE below.
                         field.attributes = FieldInfo::kUpdatable | FieldInfo::kFixed;
                         field.required = false;
                     }
                     if (!AddMissingFields(db, "PackageAlias", fields)) return false;
                     if (needIds) {
                         // SQLite's rowid differs for each row of a table, so the ids are
                         // distinct: rows with rowid 1, 2 and 5 get the IDs 1, 2 and 5. It can run
                         // only after the column has been added, and a failure throws to
                         // InTransaction, which takes the new columns back too.
                         db.Execute("UPDATE [PackageAlias] SET [ID] = rowid WHERE [ID] IS NULL");
                     }
                     return true;
                 }) &&
             ok;
    }

    // Made without a key column or an index, like Part_Package_Pin_Map below.
    ok = CreateMissingTable(db, "Pin_remap",
                            {MakeFieldInfo("sourcePinName", FieldType::Text, 50),
                             MakeFieldInfo("AliasID", FieldType::Long, 4),
                             MakeFieldInfo("DestPinName", FieldType::Text, 50)},
                            {}) &&
         ok;
    ok = CreateMissingTable(db, "Part_Package_Map",
                            {MakeFieldInfo("id", FieldType::Long, 4, kAuto, true),
                             MakeFieldInfo("PartID", FieldType::Long, 4, FieldInfo::kFixed),
                             MakeFieldInfo("PackageID", FieldType::Long, 4, FieldInfo::kFixed),
                             MakeFieldInfo("PartName", FieldType::Text, 50, FieldInfo::kFixed),
                             MakeFieldInfo("PackageName", FieldType::Text, 50, FieldInfo::kFixed),
                             MakeFieldInfo("ValueName", FieldType::Text, 50, FieldInfo::kFixed)},
                            {PrimaryIdIndex()}) &&
         ok;
    ok = CreateMissingTable(
             db, "Part_Package_Pin_Map",
             {MakeFieldInfo("PartPackageID", FieldType::Long, 4, FieldInfo::kFixed),
              MakeFieldInfo("SymbolPinName", FieldType::Text, 30),
              MakeFieldInfo("PadName", FieldType::Text, 10),
              MakeFieldInfo("Group", FieldType::Long, 4, FieldInfo::kFixed),
              MakeFieldInfo("ModelPinOrdinal", FieldType::Integer, 2, FieldInfo::kFixed)},
             {}) &&
         ok;
    // True only when each of the five tables was there already or was made, and PackageAlias has
    // all its columns.
    return ok;
}

// ---- the upgrade -----------------------------------------------------------------------

void PartsDatabase::UpgradeDatabase() {
    // Without an open database there is nothing to upgrade, and m_database must not be followed.
    if (!IsDatabaseOpen()) return;
    Database& db = *m_database;
    // One missing table is enough to ask the question. Answering No skips only the three steps
    // inside; the package tables, the map tables and the device flag are brought up to date either
    // way. No step's outcome is looked at, so a failed one does not hold back the next.
    if (!IsExistentTable(db, "packages") || !IsExistentTable(db, "partPins")) {
        if (ShowMessage("This is the version 2.1 or previous style database.  Do you wish to "
                        "update it?",
                        MsgButtons::YesNo, MsgIcon::Question) == MsgAnswer::Yes) {
            UpgradePackagesStep();
            UpgradePartPinsStep();
            UpgradePartsColumnsStep();
        }
    }
    UpgradePackageTables();
    UpgradeMapTables();
    UpgradeDeviceFlagStep();
}

void PartsDatabase::UpgradePackagesStep() {
    // Only the table as a whole is tested: an existing "packages" is left as it is, whatever its
    // columns.
    CreateMissingTable(*m_database, "packages",
                       {MakeFieldInfo("id", FieldType::Long, 4, kAuto, true),
                        MakeFieldInfo("PkgName", FieldType::Text, 50, 0, true),
                        MakeFieldInfo("Description", FieldType::Text, 50),
                        MakeFieldInfo("PartPerPkg", FieldType::Long, 4),
                        MakeFieldInfo("nPins", FieldType::Integer, 2)},
                       {});
}

void PartsDatabase::UpgradePartPinsStep() {
    Database& db = *m_database;
    TableInfo info;
    // Columns can only be added to a table that is there, so the step ends here, with no
    // transaction begun, when GetTableInfo answers false.
    if (!GetTableInfo(db, info, "partPins", true)) return;
    InTransaction(db, [&] {
        return AddMissingFields(db, "partPins",
                                {MakeFieldInfo("packagePins", FieldType::Text, 50)});
    });
}

void PartsDatabase::UpgradePartsColumnsStep() {
    Database& db = *m_database;
    TableInfo info;
    if (!GetTableInfo(db, info, "Parts", true)) return;
    // The five columns stand or fall together: if the third is refused, the two added before it
    // are rolled back, and a later run starts again with those still missing.
    InTransaction(db, [&] {
        return AddMissingFields(db, "Parts",
                                {MakeFieldInfo("Package", FieldType::Text, 50),
                                 MakeFieldInfo("Package2", FieldType::Text, 50),
                                 MakeFieldInfo("Sch Name", FieldType::Text, 20),
                                 MakeFieldInfo("PartsPerPkg", FieldType::Long, 4),
                                 MakeFieldInfo("PartsPerPkg2", FieldType::Long, 4)});
    });
}

void PartsDatabase::UpgradeDeviceFlagStep() {
    Database& db = *m_database;
    TableInfo info;
    if (!GetTableInfo(db, info, "Parts", false)) return;
    TableDef td(db);
    // Looking for the column first avoids beginning a transaction with nothing to do in the usual
    // case of a database that already has it.
    if (!OpenTableDef(db, td, "Parts") || IsExistentField(td, "IsNotDevice")) return;
    // AddMissingFields opens its own definition of "Parts", so this one is closed first.
    td.Close();
    InTransaction(db, [&] {
        return AddMissingFields(db, "Parts", {MakeFieldInfo("IsNotDevice", FieldType::Boolean, 1)});
    });
}

// The combined result is dropped here.
void PartsDatabase::UpgradePackageTables() { CreatePackageTables(*m_database); }

void PartsDatabase::UpgradeMapTables() {
    Database& db = *m_database;
    // Each of the three tables has its own transaction, so those already made stay when a later
    // one fails. Several table and column names contain blanks and must be quoted or bracketed in
    // SQL.
    CreateMissingTable(db, "Eagle Pin Map",
                       {MakeFieldInfo("id", FieldType::Long, 4, kAuto, true),
                        MakeFieldInfo("eagle part name", FieldType::Text, 50),
                        MakeFieldInfo("eagle pin name", FieldType::Text, 50),
                        MakeFieldInfo("qk part name", FieldType::Text, 50),
                        MakeFieldInfo("qk pin name", FieldType::Text, 50)},
                       {PrimaryIdIndex()});
    CreateMissingTable(db, "DevicePartMap",
                       {MakeFieldInfo("id", FieldType::Long, 4, kAuto, true),
                        MakeFieldInfo("Device ID", FieldType::Long, 4),
                        MakeFieldInfo("Part ID", FieldType::Long, 4),
                        MakeFieldInfo("Group Start", FieldType::Integer, 2),
                        MakeFieldInfo("nGroups", FieldType::Integer, 2)},
                       {PrimaryIdIndex()});
    CreateMissingTable(db, "AD Model Map",
                       {MakeFieldInfo("id", FieldType::Long, 4, kAuto, true),
                        MakeFieldInfo("Analog ID", FieldType::Long, 4),
                        MakeFieldInfo("Digital ID", FieldType::Long, 4),
                        MakeFieldInfo("Analog pin name", FieldType::Text, 10),
                        MakeFieldInfo("Digital pin name", FieldType::Text, 10)},
                       {PrimaryIdIndex()});
}
