// Builds the parts database the program ships with: the layout, then the
// starter rows. Run by the build; a database left from an earlier build is
// replaced.
//
//     make-partsdb OUTPUT SCHEMA.sql [ROWS.sql ...]

#include <cstdio>
#include <filesystem>
#include <string>

#include "partsdb/PartsDbSchema.h"
#include "platform/Database.h"

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s OUTPUT SCHEMA.sql [ROWS.sql ...]\n", argv[0]);
        return 2;
    }
    const std::string output = argv[1];
    try {
        std::filesystem::remove(output);
        PartsDbSchema::CreateDatabase(output, argv[2]);
        Database db;
        db.Open(output);
        for (int i = 3; i < argc; ++i)
            PartsDbSchema::Apply(db, PartsDbSchema::ReadSchemaFile(argv[i]));
    } catch (const std::exception& e) {
        std::error_code ignored;
        std::filesystem::remove(output, ignored);
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
