#pragma once
// Makes an empty digital model of the class that serves a digital type id.
#include <memory>

#include "digital/DigitalModel.h"

// The model class that serves the code; "CDigitalModel" for a code that no
// device model serves.
const char* DigitalModelClassOfCode(int code);

// A new model of the code's class with its type id set to the code (held
// in 16 bits) and no owner part; null when that class is not part of this
// build.
std::unique_ptr<CDigitalModel> CreateDigitalModelByClass(int code);
