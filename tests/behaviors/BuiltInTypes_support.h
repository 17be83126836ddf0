#pragma once
// Fills the application's type registry from the parameter tables of the
// source tree, as the program does at start-up from the copy beside it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "behaviors/PrimitiveModel.h"
#include "behaviors/PrimitiveModelType.h"
#include "behaviors/PrimitiveModelTypeRegistry.h"
#include "behaviors/PrimitiveModelTypeTables.h"
#include "platform/FileVersion.h"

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

// A model of a registered type with its default values, counted once.
inline CPrimitiveModel* NewBuiltInModel(const char* typeName, const std::string& name, int code) {
    auto* model = new CPrimitiveModel;
    model->SetModelType(CPrimitiveModelTypeRegistry::App().FindByName(typeName));
    model->InitValuesFromType();
    model->SetName(name);
    model->m_modelClassCode = static_cast<int16_t>(code);
    model->UpdateDeviceClass();
    model->AddRef();
    return model;
}

// The model's value of the definition of that name, null when it has none.
inline CValue* ParamValue(const CPrimitiveModel& model, const char* param) {
    const CPrimitiveModelType* type = model.GetModelType();
    return model.GetValue(type->SettablePositionOf(type->FindDefnIndex(param)));
}

inline void SetParam(CPrimitiveModel& model, const char* param, const char* text) {
    CValue* value = ParamValue(model, param);
    ASSERT_NE(value, nullptr) << param;
    value->Parse(text);
}

inline std::string ParamText(const CPrimitiveModel& model, const char* param) {
    const CValue* value = ParamValue(model, param);
    return value != nullptr ? value->GetText() : "<none>";
}

// Two objects stored one after the other at the current version; where the
// second one's record starts.
inline std::vector<uint8_t> StoredPair(const Persistent& first, const Persistent& second,
                                       size_t& secondStart) {
    FileVersionScope scope(156, 156);
    Archive out;
    out.WriteObject(&first);
    secondStart = out.Bytes().size();
    out.WriteObject(&second);
    return out.Bytes();
}

// Damages a record: the bytes from `at` up to the last `tail` ones become a
// back-reference to the object with that archive id.
inline void ReplaceByBackReference(std::vector<uint8_t>& bytes, size_t at, size_t tail,
                                   uint8_t objectId) {
    bytes.erase(bytes.begin() + static_cast<long>(at), bytes.end() - static_cast<long>(tail));
    bytes.insert(bytes.begin() + static_cast<long>(at), {objectId, 0x00});
}
