// .model cards: the text of one card read into a process model of the
// built-in types, then written back as deck text.
#include <cstdint>
#include <string>

#include "behaviors/ModelCardText.h"
#include "behaviors/PrimitiveModel.h"
#include "behaviors/PrimitiveModelTypeRegistry.h"
#include "behaviors/PrimitiveModelTypeTables.h"
#include "fuzz/fuzz_entry.h"
#include "platform/ScriptedUi.h"

namespace {

bool LoadBuiltInTypes() {
    static const ModelParamTables tables = [] {
        ModelParamTables loaded;
        std::string error;
        loaded.LoadFile(std::string(Z9_SOURCE_DIR) + "/data/paramdefs/builtin-types.tsv", error);
        return loaded;
    }();
    CPrimitiveModelTypeRegistry::App().BuildBuiltIn(tables);
    return true;
}

}  // namespace

Z9_FUZZ_ENTRY(modelcard)(const uint8_t* data, size_t size) {
    static const bool types = LoadBuiltInTypes();
    (void)types;
    ScriptedUi ui;
    CPrimitiveModel model;
    const std::string text(reinterpret_cast<const char*>(data), size);
    if (model.ParseModelText(text) == 1 && model.GetModelType() != nullptr)
        model.WriteDeckModelText(false, 0);
    GlobalErrorFlag = 0;
    return 0;
}
