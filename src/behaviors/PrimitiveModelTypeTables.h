#pragma once
// The model-parameter tables of the built-in process model types, read at
// run time from the data file that scripts/gen-paramdefs makes from the
// engine's own device tables, so parameter names match the engine we run.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct ModelParamRow {
    std::string name;
    int32_t paramId = 0;
    uint32_t flags = 0;
    std::string description;
    std::string units;
    std::string defaultValue;
};

struct ModelParamTable {
    std::string tableName;  // "R", "BJT", "MOS1" ...
    std::string name;       // type name: "R", "BJT", "Mos1" ...
    std::string device;     // the engine's device name
    std::string description;
    std::vector<ModelParamRow> rows;
};

class ModelParamTables {
public:
    // Replaces the tables by the file's; false with a message naming the
    // file and line when it cannot be read, and then no table is kept.
    bool LoadFile(const std::string& path, std::string& error);
    bool Parse(std::string_view text, std::string& error);

    // The table of that name (ignoring case), null when there is none.
    const ModelParamTable* Find(std::string_view tableName) const;
    const std::vector<ModelParamTable>& Tables() const { return m_tables; }

    // $Z9_DATA_DIR/paramdefs/builtin-types.tsv when the variable is set,
    // else data/paramdefs/builtin-types.tsv beside the program.
    static std::string DefaultPath();

private:
    std::vector<ModelParamTable> m_tables;
};
