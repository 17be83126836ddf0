#pragma once
// The parameter list a primitive behavior shows in "Simulation Model
// Properties": one line per settable parameter that is not a vector, each
// paired with the settable position it was built from, so lines, selection
// and values agree when a vector parameter is left out.
#include <string>
#include <vector>

class CCktDoc;
class CPartBase;
class CPrimitiveBehavior;

struct ParamListEntry {
    int position = 0;
    std::string line;
};

// Keyword, tab, description, tab and value text of the n-th settable
// parameter; empty without a descriptor or such a parameter.
std::string GetParamListLine(const CPrimitiveBehavior& behavior, int n);
std::vector<ParamListEntry> FillParamList(const CPrimitiveBehavior& behavior);
// What the entry typed for the n-th settable parameter reads as; empty
// when there is no such parameter or no value for it.
std::string GetParamValueText(const CPrimitiveBehavior& behavior, int n, const std::string& typed,
                              bool given, const std::string& choice);
