#pragma once
// Making behaviors by device kind: the behavior of the right class with its
// descriptor and model flags, the default pins of a descriptor, and the
// default process model of a device kind.
#include <memory>
#include <string>
#include <vector>

#include "behaviors/ModelClass.h"

class CBehavior;
class CBehPin;
class CPrimitiveModel;

// A new behavior (count 0) of the class the code names, or null for a code
// that makes none. The model text is the model's stored name; a resistor's
// or capacitor's text with "semi" or "temperature" after its first
// character, an inductor's with "semi" or "model", asks for the detailed
// model. A class the code names that is not part of the program yet makes
// nothing either.
CBehavior* CreateBehavior(ModelClass code, const std::string& modelText);

// One pin per terminal of the behavior's descriptor (name, number and
// position the index, parent id the behavior's database id, owner the
// behavior; count 0, so the caller adopts or releases each); null without a
// descriptor.
std::unique_ptr<std::vector<CBehPin*>> CreateDefaultPins(CBehavior& behavior);

// A new process model (count 0) named after the device kind, of the kind's
// model type with its values initialised; null for a kind without one.
CPrimitiveModel* CreateDefaultProcessModel(ModelClass code);
