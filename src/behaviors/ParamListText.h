#pragma once
// The texts the parameter lists of the model dialogs show, shared by the
// process model and the primitive behavior.
#include <cstdint>
#include <string>

class CValue;

// The list line of one settable parameter: keyword, tab, description (one
// past 30 characters cut to 25 and "..."), tab, and the value's text, "x"
// when it is not given, "?" without a value.
std::string ParamListLineText(const std::string& keyword, const std::string& description,
                              const CValue* value);
// What an entry typed for a parameter of the given value type reads as:
// a boolean by the first letter of the choice, a number in short scaled
// notation, a text as typed; "x" for what is not given.
std::string ParamEntryReading(uint16_t valueType, const CValue& value, const std::string& typed,
                              bool given, const std::string& choice);
