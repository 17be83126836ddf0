#pragma once
// Parameterized subcircuit types and behaviors made by hand for the tests.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "behaviors/ParamSubBehavior.h"
#include "behaviors/ParamSubModelType.h"
#include "behaviors/ParmDefn.h"

// An input definition of a real parameter with its default text.
inline std::unique_ptr<CParmDefn> InputDefn(const std::string& name, const std::string& value,
                                            const std::string& description = "") {
    auto defn = std::make_unique<CParmDefn>();
    defn->m_name = name;
    defn->m_defaultValue = value;
    defn->m_description = description;
    defn->m_flags = CParmDefn::kSettable | 4;
    defn->m_isInput = 1;
    defn->m_modelType = "ParamSub";
    return defn;
}

// A new type (count 0) with that text and those parameters.
inline CParamSubModelType* MakeParamSubType(
    const std::string& name, const std::string& text,
    const std::vector<std::pair<std::string, std::string>>& parameters) {
    auto* type = new CParamSubModelType();
    type->m_name = name;
    type->m_modelText = text;
    for (const auto& [parameter, value] : parameters) type->AddDefn(InputDefn(parameter, value));
    return type;
}

// A new behavior (count 0) over a new type, its values made, its names the
// type's.
inline CParamSubBehavior* MakeParamSub(
    const std::string& name, const std::string& text,
    const std::vector<std::pair<std::string, std::string>>& parameters) {
    auto* behavior = new CParamSubBehavior();
    behavior->SetModelType(MakeParamSubType(name, text, parameters));
    behavior->InitParams();
    behavior->m_subcktName = name;
    behavior->m_modelName = name;
    return behavior;
}
