#pragma once
// What a parameterized macro-model offers its brace expressions: its model
// type's parameter definitions and the values given for them. The
// macro-model behavior implements it.
#include <string>

class CParmDefn;

class CMacroModelContext {
public:
    virtual ~CMacroModelContext() = default;
    // The definition of the name in the behavior's model type, or null.
    virtual const CParmDefn* FindParmDefn(const std::string& name) const = 0;
    // The real value the behavior holds for the parameter; false when it
    // holds none.
    virtual bool GetParamReal(const std::string& name, double& value) const = 0;
};
