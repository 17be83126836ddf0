#pragma once
// Fills the application's type registry from the parameter tables of the
// source tree, as the program does at start-up from the copy beside it.
#include <gtest/gtest.h>

#include <string>

#include "behaviors/PrimitiveModelTypeRegistry.h"
#include "behaviors/PrimitiveModelTypeTables.h"

inline std::string BuiltInTablesPath() {
    return std::string(Z9_SOURCE_DIR) + "/data/paramdefs/builtin-types.tsv";
}

inline const ModelParamTables& BuiltInTables() {
    static const ModelParamTables tables = [] {
        ModelParamTables loaded;
        std::string error;
        if (!loaded.LoadFile(BuiltInTablesPath(), error)) ADD_FAILURE() << error;
        return loaded;
    }();
    return tables;
}

// Rebuilds the registry for each test so types one test registers do not
// leak into the next.
class BuiltInTypesTest : public ::testing::Test {
protected:
    void SetUp() override { CPrimitiveModelTypeRegistry::App().BuildBuiltIn(BuiltInTables()); }
    void TearDown() override { CPrimitiveModelTypeRegistry::App().Clear(); }
    CPrimitiveModelTypeRegistry& Registry() { return CPrimitiveModelTypeRegistry::App(); }
};
