// Model-parameter tables: the bytes as the tables file read at start-up;
// tables that read make the built-in process model types, and a card of
// each table's type naming every parameter is read and written back.
#include <cstdint>
#include <filesystem>
#include <string>

#include "behaviors/ModelCardText.h"
#include "behaviors/PrimitiveModel.h"
#include "behaviors/PrimitiveModelTypeRegistry.h"
#include "behaviors/PrimitiveModelTypeTables.h"
#include "fuzz/fuzz_entry.h"
#include "fuzz_scratch.h"
#include "platform/ScriptedUi.h"

Z9_FUZZ_ENTRY(paramtable)(const uint8_t* data, size_t size) {
    static const std::filesystem::path file = FuzzScratchFile("z9-paramtable", "types.tsv");
    WriteFuzzInput(file, data, size);
    ScriptedUi ui;
    ModelParamTables tables;
    std::string error;
    if (!tables.LoadFile(file.string(), error)) return 0;
    CPrimitiveModelTypeRegistry& registry = CPrimitiveModelTypeRegistry::App();
    registry.BuildBuiltIn(tables);
    for (const ModelParamTable& table : tables.Tables()) {
        std::string card = ".model fz " + table.tableName + " (";
        for (const ModelParamRow& row : table.rows) card += row.name + "=1 ";
        card += ")";
        CPrimitiveModel model;
        if (model.ParseModelText(card) == 1 && model.GetModelType() != nullptr)
            model.WriteDeckModelText(false, 0);
    }
    GlobalErrorFlag = 0;
    registry.Clear();
    return 0;
}
