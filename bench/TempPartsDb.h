#pragma once
// A parts database of the program's layout in a folder of its own under
// the temporary directory, removed with the object.
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "partsdb/PartsDbSchema.h"

class TempPartsDb {
public:
    TempPartsDb() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "z9partsdb.XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) return;
        m_folder = pattern;
        m_path = m_folder + "/parts.db";
        PartsDbSchema::CreateDatabase(m_path,
                                      std::string(Z9_SOURCE_DIR) + "/data/partsdb/schema.sql");
    }
    ~TempPartsDb() {
        std::error_code ignored;
        if (!m_folder.empty()) std::filesystem::remove_all(m_folder, ignored);
    }
    TempPartsDb(const TempPartsDb&) = delete;
    TempPartsDb& operator=(const TempPartsDb&) = delete;
    const std::string& Path() const { return m_path; }

private:
    std::string m_folder;
    std::string m_path;
};
