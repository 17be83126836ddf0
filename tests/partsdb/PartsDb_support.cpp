/*
 * Gives the parts database tests a private folder, settings directory and open database, and puts
 * the environment back afterwards. Database files are made from the schema text, optionally
 * altered by a fixture, then opened through the shared `parts` member; the statement helpers work
 * on it and so need a database opened first. Teardown detaches the database, lifts write
 * protection, restores Z9_CONFIG_DIR and deletes the folder, in that order.
 */
#include "PartsDb_support.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>

#include "behaviors/BuiltInTypes_support.h"
#include "partsdb/PartsDbSchema.h"
#include "platform/TableDef.h"
#include "symbols/symbol_with_pins.h"

namespace fs = std::filesystem;

namespace {

// Reads the flags first and changes just the immutable bit, so the file's other attributes
// survive. A read-only descriptor is enough for both requests, which matters once write permission
// is gone. Any failing step gives false.
bool SetImmutable(const std::string& path, bool on) {
    const int fd = ::open(path.c_str(), O_RDONLY);
    if (fd < 0) return false;
    int flags = 0;
    bool ok = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    if (ok) {
        flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
        ok = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    }
    ::close(fd);
    return ok;
}

}  // namespace

void PartsDbTest::SetUp() {
    // The process id keeps parallel runs apart and the test name keeps tests of one run apart. A
    // folder left by an earlier process with the same id is removed first.
    dir = fs::temp_directory_path() /
          (std::string("z9_partsdb_test_") + std::to_string(::getpid()) + "_" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir / "config");
    // The value is copied before setenv, which may invalidate the pointer, and the flag tells an
    // unset variable from an empty one.
    if (const char* old = std::getenv("Z9_CONFIG_DIR")) {
        hadConfigDir = true;
        oldConfigDir = old;
    }
    ::setenv("Z9_CONFIG_DIR", (dir / "config").c_str(), 1);
    ui.OnProblem([](const std::string& problem) { ADD_FAILURE() << problem; });
    parts.CreateRecordsets();
}

void PartsDbTest::TearDown() {
    parts.AttachDatabase(nullptr);
    for (const std::string& path : protectedFiles) {
        // The flag has to go first: an immutable file refuses a change of its permissions and
        // cannot be deleted.
        SetImmutable(path, false);
        fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write);
    }
    if (hadConfigDir) {
        ::setenv("Z9_CONFIG_DIR", oldConfigDir.c_str(), 1);
    } else {
        ::unsetenv("Z9_CONFIG_DIR");
    }
    std::error_code ec;
    fs::remove_all(dir, ec);
}

std::string PartsDbTest::SchemaPath() {
    return std::string(Z9_SOURCE_DIR) + "/data/partsdb/schema.sql";
}

std::string PartsDbTest::MakeDatabase(const std::string& fileName) {
    const std::string path = (dir / fileName).string();
    PartsDbSchema::CreateDatabase(path, SchemaPath());
    return path;
}

std::string PartsDbTest::MakeDatabaseFromFixture(const std::string& fixture,
                                                 const std::string& fileName) {
    const std::string path = MakeDatabase(fileName);
    Database db;
    db.Open(path);
    PartsDbSchema::Apply(
        db, PartsDbSchema::ReadSchemaFile(std::string(Z9_FIXTURES_DIR) + "/partsdb/" + fixture));
    return path;
}

void PartsDbTest::OpenParts(const std::string& path) {
    ASSERT_TRUE(parts.OpenDatabaseFile(path)) << path;
}

void PartsDbTest::OpenBuiltStarterCopy() {
    const std::string built = std::string(Z9_BINARY_DIR) + "/bin/parts.db";
    ASSERT_TRUE(std::filesystem::exists(built)) << built;
    const std::string copy = (dir / "starter.db").string();
    std::filesystem::copy_file(built, copy);
    OpenParts(copy);
}

void PartsDbTest::Exec(const std::string& sql, const std::vector<FieldValue>& params) {
    parts.GetDatabase()->Execute(sql, params);
}

std::vector<std::string> PartsDbTest::Texts(const std::string& sql,
                                            const std::vector<FieldValue>& params) {
    return parts.GetDatabase()->QueryTexts(sql, params);
}

bool PartsDbTest::WriteProtect(const std::string& path) {
    fs::permissions(path, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    // Recorded before the outcome is known, so teardown also restores a file whose protection
    // failed.
    protectedFiles.push_back(path);
    // Permission bits do not stop the superuser, who needs the immutable flag instead.
    if (::geteuid() != 0) return ::access(path.c_str(), W_OK) != 0;
    return SetImmutable(path, true);
}

std::vector<std::string> PartsDbTest::LayoutOf(Database& db) {
    std::vector<std::string> lines;
    for (const std::string& table : db.GetTableNames()) {
        std::vector<std::string> columns;
        for (const FieldInfo& f : TableDef::ListFields(db, table)) {
            columns.push_back(f.name + " " + std::to_string(static_cast<int>(f.type)) +
                              ((f.attributes & FieldInfo::kAutoIncrement) ? " auto" : ""));
        }
        // Sorting makes the result independent of column order: columns b and a with type codes 4
        // and 10 in table t give "t: a 10, b 4,".
        std::sort(columns.begin(), columns.end());
        std::string line = table + ":";
        for (const std::string& c : columns) line += " " + c + ",";
        lines.push_back(line);
    }
    std::sort(lines.begin(), lines.end());
    return lines;
}

void StoreRoadTest::SetUp() {
    PartsDbTest::SetUp();
    ui.OnProblem([](const std::string& problem) {
        // Unlike the base handler, this one lets problems that start with "no answer queued" pass.
        if (problem.rfind("no answer queued", 0) != 0) ADD_FAILURE() << problem;
    });
    CPrimitiveModelTypeRegistry::App().BuildBuiltIn(BuiltInTables());
    dbPath = MakeDatabase();
    OpenParts(dbPath);
}

void StoreRoadTest::TearDown() {
    PartsDbTest::TearDown();
    // Cleared last, so the registered types outlast the attached database and do not carry over to
    // the next test.
    CPrimitiveModelTypeRegistry::App().Clear();
}

std::vector<CRect> StoreRoadTest::StoreRaisedSymbol(const std::string& name) {
    auto symbol = SymbolWithPins({"A", "B", "Y"});
    symbol->SetName(name);
    symbol->MoveBy(32, 64);
    EXPECT_TRUE(symbol->StoreInDatabase(parts, CSymbol::kStoreNew)) << name;
    const std::unique_ptr<CSymbolTemplate> stored = parts.RestoreSymbolByName(name, true);
    if (stored == nullptr) {
        ADD_FAILURE() << name << " not read back";
        return {};
    }
    // At the origin it could not show a symbol moved by its preview.
    EXPECT_NE(stored->GetBoundingRect().TopLeft(), CPoint(0, 0)) << name;
    return GraphicPlaces(*stored);
}

std::vector<CRect> StoreRoadTest::GraphicPlaces(const CSymbolTemplate& symbol) {
    std::vector<CRect> places;
    for (const auto& graphic : symbol.GetGraphics()) {
        CRect r;
        // A null graphic still adds a default rectangle, so positions in the result match those in
        // the drawing.
        if (graphic) graphic->GetBoundingRect(r);
        places.push_back(r);
    }
    return places;
}
