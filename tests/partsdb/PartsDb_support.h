#pragma once
// A temporary folder with its own settings and a parts database made from
// the program's layout, for the parts database tests.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "partsdb/PartsDatabase.h"
#include "partsdb/SymbolTemplate.h"
#include "platform/ScriptedUi.h"

class PartsDbTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // The layout file of the source tree.
    static std::string SchemaPath();
    // A new database file in the temporary folder with the current layout.
    std::string MakeDatabase(const std::string& fileName = "parts.db");
    // A database file of the current layout changed by the statements of a
    // fixture.
    std::string MakeDatabaseFromFixture(const std::string& fixture, const std::string& fileName);
    // Opens `path` as the program's database (recordsets made and attached).
    void OpenParts(const std::string& path);
    // Opens a copy of the starter database the build made, so a test may
    // change it.
    void OpenBuiltStarterCopy();
    // Makes the file unwritable, even for the superuser (as an immutable
    // file); false when this system cannot. TearDown undoes it.
    bool WriteProtect(const std::string& path);
    // Every table's columns as "table: name type, ..." lines, sorted.
    std::vector<std::string> Layout() { return LayoutOf(*parts.GetDatabase()); }
    static std::vector<std::string> LayoutOf(Database& db);
    // Runs a statement of the test's own on the open database.
    void Exec(const std::string& sql, const std::vector<FieldValue>& params = {});
    // The first column of every row of a query on the open database.
    std::vector<std::string> Texts(const std::string& sql,
                                   const std::vector<FieldValue>& params = {});

    std::filesystem::path dir;
    std::vector<std::string> protectedFiles;
    std::string oldConfigDir;
    bool hadConfigDir = false;
    ScriptedUi ui;
    PartsDatabase parts;
};

// A database of the current layout, open, with the built-in model types
// registered: what the storing and restoring roads start from. Messages are
// answered and checked by each test.
class StoreRoadTest : public PartsDbTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // A symbol of three pins stored under that name with its drawing away
    // from the origin, as most digital symbols stand below their name:
    // where each of its graphics stands as the database holds it.
    std::vector<CRect> StoreRaisedSymbol(const std::string& name);
    // Where each graphic of the template stands, in drawing order.
    static std::vector<CRect> GraphicPlaces(const CSymbolTemplate& symbol);

    std::string dbPath;
};
