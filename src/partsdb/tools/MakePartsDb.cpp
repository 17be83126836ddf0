// Builds the parts database the program ships with from the readable
// sources in data/partsdb/. Run by the build; a database left from an
// earlier build is replaced. A source the compiler cannot use stops it with
// the file, the line and the reason, and leaves no database behind.
//
//     make-partsdb OUTPUT SCHEMA.sql SOURCE_DIR TYPE_TABLES.tsv

#include <cstdio>
#include <filesystem>
#include <string>

#include "partsdb/tools/StarterDatabase.h"

int main(int argc, char** argv) {
    if (argc != 5) {
        std::fprintf(stderr, "usage: %s OUTPUT SCHEMA.sql SOURCE_DIR TYPE_TABLES.tsv\n", argv[0]);
        return 2;
    }
    const std::string output = argv[1];
    try {
        std::filesystem::remove(output);
        CompileStarterDatabase(output, {argv[2], argv[3], argv[4]});
    } catch (const std::exception& e) {
        std::error_code ignored;
        std::filesystem::remove(output, ignored);
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
