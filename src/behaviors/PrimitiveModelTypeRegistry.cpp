/*
 * Keeps one shared object for each distinct process model type and finds it by identifier and
 * level, by name or by code. BuildBuiltIn fills the registry at start-up; later arrivals go
 * through Reconcile, which returns a type already held or takes the newcomer in. The list m_types
 * owns the references, while the name and code maps only point into it. Clear gives the references
 * up, so pointers kept elsewhere need a reference of their own.
 */
#include "behaviors/PrimitiveModelTypeRegistry.h"

#include <algorithm>

#include "behaviors/PrimitiveModelTypeTables.h"
#include "model/TextUtil.h"

namespace {

struct BuiltInCodeEntry {
    const char* tableName;
    int16_t code;
};

// In start-up order. The two types without a table take the codes left free
// between their neighbours.
const BuiltInCodeEntry kBuiltInCodes[] = {
    {"R", 0},    {"C", 1},     {"L", 19},    {"D", 2},     {"BJT", 3},    {"J", 4},    {"MOS1", 5},
    {"MOS2", 6}, {"MOS3", 7},  {"BSIM1", 8}, {"BSIM2", 9}, {"MOS6", 10},  {"MES", 11}, {"CSW", 12},
    {"SW", 13},  {"LTRA", 14}, {"TRA", 15},  {"URC", 16},  {"BSIM3", 17},
};

}  // namespace

CPrimitiveModelTypeRegistry::~CPrimitiveModelTypeRegistry() { Clear(); }

CPrimitiveModelTypeRegistry& CPrimitiveModelTypeRegistry::App() {
    static CPrimitiveModelTypeRegistry registry;
    return registry;
}

int16_t CPrimitiveModelTypeRegistry::BuiltInCode(std::string_view tableName) {
    for (const BuiltInCodeEntry& entry : kBuiltInCodes)
        if (EqualsNoCase(entry.tableName, tableName)) return entry.code;
    return -1;
}

const std::vector<std::string>& CPrimitiveModelTypeRegistry::BuiltInTableNames() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> list;
        for (const BuiltInCodeEntry& entry : kBuiltInCodes) list.emplace_back(entry.tableName);
        return list;
    }();
    return names;
}

// Codes come from kBuiltInCodes and not from the tables, so a missing table does not shift the
// codes of other types.
void CPrimitiveModelTypeRegistry::BuildBuiltIn(const ModelParamTables& tables) {
    Clear();
    for (const BuiltInCodeEntry& entry : kBuiltInCodes) {
        auto* type = new CPrimitiveModelType;
        type->InitBuiltIn(tables, entry.tableName);
        type->m_modelClassCode = entry.code;
        // Types without a table have an empty name and share one key here; m_byCode and m_types
        // still hold each of them.
        m_byName[ToUpper(type->m_name)] = type;
        m_byCode[entry.code] = type;
        m_types.push_back(type);
        type->AddRef();
    }
}

// The members are emptied before the first Release, so no map still points at a type that a
// Release may delete. In m_replaced only the newcomer carries a reference; the type used instead
// is held through m_types.
void CPrimitiveModelTypeRegistry::Clear() {
    std::vector<CPrimitiveModelType*> types;
    types.swap(m_types);
    std::map<CPrimitiveModelType*, CPrimitiveModelType*> replaced;
    replaced.swap(m_replaced);
    m_byName.clear();
    m_byCode.clear();
    for (CPrimitiveModelType* type : types) type->Release();
    for (auto& [newcomer, used] : replaced) newcomer->Release();
}

// Leaves m_byCode alone, so FindByCode answers with built-in types only.
void CPrimitiveModelTypeRegistry::Register(CPrimitiveModelType* type) {
    m_byName[ToUpper(type->m_name)] = type;
    m_types.push_back(type);
    type->AddRef();
}

CPrimitiveModelType* CPrimitiveModelTypeRegistry::Reconcile(CPrimitiveModelType* arrived) {
    if (arrived == nullptr) return nullptr;
    if (auto it = m_replaced.find(arrived); it != m_replaced.end()) return it->second;
    if (std::find(m_types.begin(), m_types.end(), arrived) != m_types.end()) return arrived;
    // Each pass tries one name. A different type named "D" becomes "D_"; if an equal "D_" was
    // registered earlier, that one is used, otherwise the newcomer is registered under it.
    while (true) {
        auto it = m_byName.find(ToUpper(arrived->m_name));
        if (it == m_byName.end()) {
            Register(arrived);
            return arrived;
        }
        if (!it->second->DiffersFrom(*arrived)) {
            m_replaced[arrived] = it->second;
            // The reference also keeps the newcomer's address from being reused while it is a key
            // in m_replaced.
            arrived->AddRef();
            return it->second;
        }
        // A registered type is never overwritten by a different newcomer.
        arrived->m_name += "_";
    }
}

CPrimitiveModelType* CPrimitiveModelTypeRegistry::Find(std::string_view identifier,
                                                       int level) const {
    for (CPrimitiveModelType* type : m_types) {
        if (!type->HasIdentifier(identifier)) continue;
        // "nmos" with level 2 gives MOS2. "npn" with level 0 gives BJT, whose level is -1, while
        // "npn" with level 1 finds no built-in type.
        if (type->m_level == level || (type->m_level == -1 && level == 0)) return type;
    }
    return nullptr;
}

CPrimitiveModelType* CPrimitiveModelTypeRegistry::FindByName(std::string_view name) const {
    auto it = m_byName.find(ToUpper(name));
    return it == m_byName.end() ? nullptr : it->second;
}

CPrimitiveModelType* CPrimitiveModelTypeRegistry::FindByCode(int code) const {
    auto it = m_byCode.find(code);
    return it == m_byCode.end() ? nullptr : it->second;
}
