// Which shared models a circuit really needs: the subcircuits and process
// models its parts use, the dependencies of those subcircuits read from the
// parts database, and the models nobody needs any more let go.
#include <string>

#include "analysis/CircuitDeck.h"
#include "behaviors/Behavior.h"
#include "behaviors/MacroBehavior.h"
#include "behaviors/ModelClass.h"
#include "behaviors/PrimitiveModel.h"
#include "document/CktDoc.h"
#include "model/TextUtil.h"
#include "parts/Part.h"
#include "partsdb/BehaviorTemplate.h"
#include "partsdb/PrimitiveModelTemplate.h"
#include "platform/Ui.h"

namespace {

// Subcircuits, parameterized macro-models and parameterized subcircuits are
// shared through the document's list; a behavior read from a file answers
// by its model group before its class is known.
bool IsSharedModel(const CBehavior& behavior) {
    if (behavior.IsMacro() || behavior.IsParamMacroModel() || behavior.IsParamSubckt()) return true;
    if (behavior.IsDigitalModel()) return false;
    const ModelGroup group = ModelClassToGroup(behavior.GetModelClass());
    return group == kGroupSubckt || group == kGroupParamMacro || group == kGroupParamSubckt;
}

// The group-2 behavior of the list defining that subcircuit, letter case
// counting; null when none.
CBehavior* FindSubcircuit(CMyObArray& list, const std::string& name) {
    for (int i = 0; i < list.GetSize(); ++i) {
        auto* behavior = dynamic_cast<CBehavior*>(list.GetAt(i));
        if (behavior != nullptr && behavior->GetModelGroup() == kGroupSubckt &&
            behavior->m_subcktName == name)
            return behavior;
    }
    return nullptr;
}

}  // namespace

void CCktDoc::ClearModelsInUse() {
    for (CElementInList* element : m_behaviors)
        if (auto* model = dynamic_cast<CBehavior*>(element)) model->SetInUse(false);
    for (CElementInList* element : m_processModels)
        if (auto* model = dynamic_cast<CPrimitiveModel*>(element)) model->SetInUse(false);
    // Models a part holds outside the lists keep no mark of an earlier deck.
    for (CElementInList* element : m_parts) {
        auto* part = dynamic_cast<CPart*>(element);
        CBehavior* model = part != nullptr ? part->GetBehavior() : nullptr;
        if (model == nullptr) continue;
        model->SetInUse(false);
        if (CPrimitiveModel* process = model->GetProcessModel()) process->SetInUse(false);
    }
}

void CCktDoc::MarkModelsInUse(bool asSubckt, bool includeFlagged) {
    for (int i = 0; i < m_parts.GetSize(); ++i) {
        auto* part = dynamic_cast<CPart*>(m_parts.GetAt(i));
        if (part == nullptr || part->IsGround()) continue;
        if (part->m_useExternalModel != 0 && !includeFlagged) continue;
        CBehavior* behavior = part->GetBehavior();
        if (behavior == nullptr) continue;
        if (asSubckt && behavior->IsSubcktPort()) continue;
        if (IsSharedModel(*behavior)) {
            behavior->SetInUse(true);
        } else if (CPrimitiveModel* model = behavior->GetProcessModel()) {
            model->SetInUse(true);
        }
    }
}

void CCktDoc::LoadMissingDependencies() {
    PartsDatabase* database = DeckHooks::Get().Database();
    // A fresh copy of a stored subcircuit, count 0; null when the database
    // has none.
    auto restore = [database](const std::string& name) -> CMacroBehavior* {
        if (database == nullptr) return nullptr;
        CMacroBehaviorTemplate source(database);
        if (!source.RestoreByModelName(name, false)) return nullptr;
        return new CMacroBehavior(source);
    };
    // Subcircuits appended on the way are walked too, so the whole tree of
    // dependencies is loaded.
    for (int i = 0; i < m_behaviors.GetSize(); ++i) {
        auto* behavior = dynamic_cast<CMacroBehavior*>(m_behaviors.GetAt(i));
        if (behavior == nullptr || behavior->GetModelGroup() != kGroupSubckt ||
            !behavior->IsMarkedInUse())
            continue;
        DependencyList& dependencies = behavior->Dependencies();
        for (size_t d = 0; d < dependencies.size(); ++d) {
            // A copy: resolving may rebuild the list it came from.
            const CDependency need = *dependencies[d];
            if (need.IsSubckt()) {
                if (CBehavior* found = FindSubcircuit(m_behaviors, need.m_childName)) {
                    if (!found->IsMarkedInUse()) {
                        if (CMacroBehavior* fresh = restore(need.m_childName)) {
                            fresh->AddRef();
                            const std::string text = fresh->GetSubcktText(0);
                            if (!EqualsNoCase(text, found->GetSubcktText(0)))
                                found->SetSubcktText(text);
                            fresh->Release();
                        }
                    }
                    found->SetInUse(true);
                    if (auto* macro = dynamic_cast<CMacroBehavior*>(found))
                        macro->ResolveDependencies(*this, database);
                } else if (CMacroBehavior* fresh = restore(need.m_childName)) {
                    fresh->SetDocument(this);
                    fresh->AddToList(m_behaviors);
                    fresh->AddRef();
                    fresh->SetInUse(true);
                    fresh->ResolveDependencies(*this, database);
                } else {
                    AskAboutMissingDependency(need.m_childName);
                }
                continue;
            }
            CPrimitiveModel* model = nullptr;
            if (FindProcessModel(need.m_childName, model) && model != nullptr) {
                dependencies[d]->m_link = model;
                model->SetInUse(true);
                continue;
            }
            CPrimitiveModelTemplate source(database);
            if (database != nullptr && source.RestoreByName(need.m_childName)) {
                auto* loaded = new CPrimitiveModel(source);
                loaded->SetDocument(this);
                loaded->AddToList(m_processModels);
                loaded->AddRef();
                loaded->SetInUse(true);
            } else {
                AskAboutMissingDependency(need.m_childName);
            }
        }
    }
}

void CCktDoc::ReleaseUnusedModels() {
    // Each goes from the slot it was found in: a saved file numbers the
    // models by their place in the file, so a model's index need not be its
    // slot, and clearing by index would drop another model from the list.
    for (int i = 0; i < m_behaviors.GetSize(); ++i) {
        auto* behavior = dynamic_cast<CBehavior*>(m_behaviors.GetAt(i));
        if (behavior == nullptr || behavior->IsMarkedInUse() || behavior->GetRefCount() > 1)
            continue;
        m_behaviors.ClearSlot(i);
        behavior->Release();
    }
    for (int i = 0; i < m_processModels.GetSize(); ++i) {
        auto* model = dynamic_cast<CPrimitiveModel*>(m_processModels.GetAt(i));
        if (model == nullptr || model->IsInUse() || model->GetRefCount() > 1) continue;
        m_processModels.ClearSlot(i);
        model->Release();
    }
}
