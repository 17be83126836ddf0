#pragma once
// Circuits for the model dialog tests: placed device parts whose behaviors
// share process models of the built-in types, held by the circuit as the
// program holds them.
#include <string>

#include "behaviors/BuiltInTypes_support.h"
#include "behaviors/Devices_support.h"
#include "behaviors/PrimitiveBehavior.h"
#include "behaviors/PrimitiveModel.h"
#include "document/CktDoc.h"
#include "model/MyObArray.h"

// A process model of the type, in the circuit's list with the list's
// reference.
inline CPrimitiveModel* AddModel(CCktDoc& doc, const char* type, const std::string& name,
                                 int code) {
    CPrimitiveModel* model = NewBuiltInModel(type, name, code);
    int slot = 0;
    doc.GetProcessModels().AddElement(model, slot);
    model->SetIndex(slot);
    return model;
}

// Places a device part whose behavior uses the model.
template <class T>
T* PlaceWithModel(DeviceCircuit& circuit, const std::string& name, ModelClass code,
                  CPrimitiveModel* model) {
    CPart* part = circuit.Place<T>(name, code);
    auto* behavior = dynamic_cast<T*>(part->GetBehavior());
    behavior->SetProcessModel(model);
    return behavior;
}
