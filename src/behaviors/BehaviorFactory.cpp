/*
 * Builds behaviors, their default pins and their default process models from a numeric class code.
 * CreateBehavior goes from the code through the registry entry to a class name and its runtime
 * creator, then attaches the descriptor that CreateDefaultPins reads later, so pins can only be
 * made once the behavior has one. CreateDefaultProcessModel works apart from both, from a fixed
 * table of names and type codes. The public functions return null for what they can't make, and
 * the caller takes over what they return.
 */
#include "behaviors/BehaviorFactory.h"

#include "behaviors/BehPin.h"
#include "behaviors/Behavior.h"
#include "behaviors/PassiveBehaviors.h"
#include "behaviors/PrimitiveModel.h"
#include "behaviors/PrimitiveModelTypeRegistry.h"
#include "model/TextUtil.h"

namespace {

// True when one of the words occurs in the text after its first character.
bool MentionsAfterStart(const std::string& lowerText, std::initializer_list<const char*> words) {
    for (const char* word : words) {
        // The search starts at index 1, so the text "semi" does not match itself but "rsemi" does.
        // An empty text simply finds nothing.
        const size_t at = lowerText.find(word, 1);
        if (at != std::string::npos) return true;
    }
    return false;
}

struct DefaultModel {
    ModelClass code;
    const char* name;
    // A negative code means the entry has no model type to look up.
    int typeCode;
};

const DefaultModel kDefaultModels[] = {
    {4, "model_res", 0},       {5, "model_cap", 1},     {6, "model_diode", 2},
    {10, "model_ind", 19},     {26, "model_bjt", 3},    {27, "model_mos", 6},
    {30, "model_jfet", 4},     {32, "model_mes", 11},   {33, "model_switch", 13},
    {34, "model_cswitch", 12}, {37, "model_ltra", 14},  {38, "model_tra", 15},
    {40, "model_urc", 16},     {72, "model_bsim4", -1}, {73, "model_bsim3soi", -1},
};

}  // namespace

CBehavior* CreateBehavior(ModelClass code, const std::string& modelText) {
    const ModelClassEntry* entry = FindModelClassEntry(code);
    if (entry == nullptr || entry->className == nullptr) return nullptr;
    const ClassRecord* record = ClassRecord::Find(entry->className);
    if (record == nullptr || record->create == nullptr) return nullptr;
    // The pointer holds the new object until the cast has succeeded, so an object of another class
    // is deleted on the early return.
    std::unique_ptr<Persistent> object(record->create());
    auto* behavior = dynamic_cast<CBehavior*>(object.get());
    if (behavior == nullptr) return nullptr;
    object.release();

    behavior->AttachDevInfo(entry->devInfo, entry->modelAllowed, entry->modelRequired);
    behavior->SetModelClass(code);

    const std::string lower = ToLower(modelText);
    if (code == kClassResistor || code == kClassCapacitor) {
        if (MentionsAfterStart(lower, {"semi", "temperature"})) {
            // This branch serves two classes, and only the cast that fits the object gives a
            // pointer.
            if (auto* r = dynamic_cast<CResistorBehavior*>(behavior)) r->m_detailedModel = 1;
            if (auto* c = dynamic_cast<CCapacitorBehavior*>(behavior)) c->m_detailedModel = 1;
        }
    } else if (code == kClassInductor) {
        if (MentionsAfterStart(lower, {"semi", "model"})) {
            if (auto* l = dynamic_cast<CInductorBehavior*>(behavior)) l->m_detailedModel = 1;
        }
    }
    return behavior;
}

std::unique_ptr<std::vector<CBehPin*>> CreateDefaultPins(CBehavior& behavior) {
    const DevInfo* info = behavior.GetDevInfo();
    if (info == nullptr) return nullptr;
    auto pins = std::make_unique<std::vector<CBehPin*>>();
    for (int i = 0; i < info->TerminalCount(); ++i) {
        auto* pin = new CBehPin(info->terminalNames[static_cast<size_t>(i)], i, behavior.m_dbId, i);
        pin->m_owner = &behavior;
        pins->push_back(pin);
    }
    return pins;
}

CPrimitiveModel* CreateDefaultProcessModel(ModelClass code) {
    for (const DefaultModel& entry : kDefaultModels) {
        if (entry.code != code) continue;
        auto* model = new CPrimitiveModel;
        model->SetName(entry.name);
        model->m_deviceClass = code;
        if (entry.typeCode >= 0) {
            model->m_modelClassCode = static_cast<int16_t>(entry.typeCode);
            model->SetModelType(CPrimitiveModelTypeRegistry::App().FindByCode(entry.typeCode));
        } else {
            model->m_modelClassCode = -1;
        }
        // Runs after the type is set, because the initial values come from it.
        model->InitValuesFromType();
        // The engine refuses a lossy line without its length and per-unit
        // values; the default is a short, nearly lossless 50-ohm line.
        if (code == kClassLossyLine) {
            CPrimitiveModel line;
            if (line.ParseModelText(".model model_ltra LTRA len = 1 r = 0.1 l = 250n c = 100p") ==
                1) {
                model->AssignFrom(line);
                // Both codes are written again after the assignment, so they hold whatever the
                // parsed line carried.
                model->m_deviceClass = code;
                model->m_modelClassCode = static_cast<int16_t>(entry.typeCode);
            }
        }
        return model;
    }
    return nullptr;
}
