#pragma once
// The rule for the names the user gives new parts, models and symbols:
// at least one character, each a letter, a digit, a blank or one of
// "$", "(", ")" and "_". A refused name is explained in a message box.
#include <string_view>

bool ValidateName(std::string_view name);
