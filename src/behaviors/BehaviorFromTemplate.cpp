// Behaviors made from the parts database's behavior templates, and how a
// behavior compares with the template it could be made from again.
#include "behaviors/BehPin.h"
#include "behaviors/Behavior.h"
#include "behaviors/MacroBehavior.h"
#include "behaviors/PrimitiveBehavior.h"
#include "behaviors/PrimitiveModel.h"
#include "model/TextUtil.h"
#include "partsdb/BehaviorTemplate.h"
#include "partsdb/PrimitiveModelTemplate.h"

// Copies the template's fields and clones its pins, so later pin edits don't reach the template;
// the template itself is only pointed at and must outlive that use. A null template pin becomes a
// blank one, which keeps pin indexes aligned. Port names list active pins only: with A and C
// active and B not, there are three pins but two ports.
CBehavior::CBehavior(const CBehaviorTemplate& source) {
    m_template = const_cast<CBehaviorTemplate*>(&source);
    m_group = source.m_modelGroup;
    m_modelName = source.m_modelName;
    m_savedModelName = source.m_modelName;
    m_modelFilePath = source.m_sourcePath;
    m_origin = 3;
    m_modelAllowed = source.m_processAllowed;
    m_modelRequired = source.m_processRequired;
    m_subcktName = source.m_secondName;
    m_dbId = source.m_modelId;
    for (const CBehPin* pin : source.GetPins()) {
        CBehPin* copy = pin != nullptr ? pin->Clone() : new CBehPin;
        AdoptPin(copy);
        if (pin != nullptr && pin->m_active != 0) m_portNames.push_back(pin->GetName());
    }
    m_processFromDb = source.m_processRestored;
}

CPrimitiveBehavior::CPrimitiveBehavior(const CPrimitiveBehaviorTemplate& source)
    : CBehavior(source) {
    // Null values are kept as null, so a parameter's index is the same in both lists.
    for (const auto& value : source.m_params)
        m_params.push_back(value ? std::make_unique<CValue>(*value) : nullptr);
    m_devInfo = source.GetDevInfo();
    m_group = source.m_modelGroup;
    m_modelClass = source.m_modelClass;
    if (const CPrimitiveModelTemplate* process = source.GetProcessTemplate())
        SetProcessModel(new CPrimitiveModel(*process));
    m_primitiveTemplate = const_cast<CPrimitiveBehaviorTemplate*>(&source);
}

CMacroBehavior::CMacroBehavior(const CMacroBehaviorTemplate& source) : CBehavior(source) {
    m_subcktText = source.m_subcktText;
    SetModelClass(35);
    m_modelName = source.m_modelName;
    m_subcktName = source.m_secondName;
    m_dbId = source.m_modelId;
    m_textRowId = source.m_rowId;
    for (const auto& d : source.m_dependencies)
        m_dependencies.push_back(std::make_unique<CDependency>(*d));
    // Runs last, when the subcircuit text and the template's own dependencies are in place.
    ScanSubcktDependencies();
}

// Compares from this behavior's side: an unset value of its own is skipped, and extra template
// values are ignored. Own {1k, null} against {1k, 5} gives 0, while own {1k, 5} against {1k} gives
// 1. Process models count only when both sides have one.
int CPrimitiveBehavior::DiffersFromTemplate(const CBehaviorTemplate& source) const {
    if (m_modelClass != source.m_modelClass) return 1;
    for (size_t i = 0; i < m_params.size(); ++i) {
        const CValue* own = m_params[i].get();
        if (own == nullptr) continue;
        if (i >= source.m_params.size() || source.m_params[i] == nullptr) return 1;
        if (own->IsDifferent(*source.m_params[i]) != 0) return 1;
    }
    const CPrimitiveModelTemplate* process = source.GetProcessTemplate();
    if (m_processModel != nullptr && process != nullptr &&
        m_processModel->DiffersFromTemplate(*process))
        return 1;
    return 0;
}

// Only a template of group 2 can match. The text is compared without regard to case, and the pins
// are looked at only when the text agrees.
int CMacroBehavior::DiffersFromTemplate(const CBehaviorTemplate& source) const {
    if (source.m_modelGroup != 2) return 1;
    if (!EqualsNoCase(source.m_subcktText, m_subcktText)) return 1;
    return PinsDiffer(source.GetPins()) ? 1 : 0;
}
