#include "PartsDb_support.h"

#include <unistd.h>

#include <cstdlib>

#include "partsdb/PartsDbSchema.h"

namespace fs = std::filesystem;

void PartsDbTest::SetUp() {
    dir = fs::temp_directory_path() /
          (std::string("z9_partsdb_test_") + std::to_string(::getpid()) + "_" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir / "config");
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
    const std::string path = (dir / fileName).string();
    PartsDbSchema::CreateDatabase(path, std::string(Z9_FIXTURES_DIR) + "/partsdb/" + fixture);
    return path;
}

void PartsDbTest::OpenParts(const std::string& path) {
    ASSERT_TRUE(parts.OpenDatabaseFile(path)) << path;
}

void PartsDbTest::Exec(const std::string& sql, const std::vector<FieldValue>& params) {
    parts.GetDatabase()->Execute(sql, params);
}

std::vector<std::string> PartsDbTest::Texts(const std::string& sql,
                                            const std::vector<FieldValue>& params) {
    return parts.GetDatabase()->QueryTexts(sql, params);
}
