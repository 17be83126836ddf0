// Merging the models parts bring into the circuit with the models the
// circuit already shares: a new name is added, the same content is shared,
// and other content under a taken name is the user's choice.
#include "document/ModelMerge.h"

#include <functional>
#include <string>
#include <unordered_set>
#include <vector>

#include "behaviors/Behavior.h"
#include "behaviors/ModelClass.h"
#include "behaviors/PrimitiveBehavior.h"
#include "behaviors/PrimitiveModel.h"
#include "document/CircuitFileBody.h"
#include "document/CktDoc.h"
#include "model/TextUtil.h"
#include "parts/Part.h"
#include "parts/PartPackage.h"
#include "platform/DialogRegistry.h"
#include "platform/Ui.h"

const ModelConflictTexts& CMacromodelConflictDlgData::Texts() {
    static const ModelConflictTexts texts{
        "Macromodel Conflict",
        {"A macromodel with the same name but with different content is currently in use in this "
         "circuit.",
         "(You will lose changes you made to the behavior in this circuit.)"},
        {"Replace the existing macromodel in this circuit with this new macromodel.",
         "Make the new macromodel unique.  Don't change the existing macromodels in this circuit.",
         "Use the existing macromodel in this circuit.  Disregard the new macromodel."}};
    return texts;
}

const ModelConflictTexts& CProcessModelConflictDlgData::Texts() {
    static const ModelConflictTexts texts{
        "Process Model Conflict",
        {"A process model with the same name but with different content is currently in use in "
         "this circuit.  ",
         "(You will lose changes you made to the process model in this circuit.)"},
        {"Replace the existing process model in the this circuit with this new process model.",
         "Make the new process model unique.  Don't change the existing process models in this "
         "circuit",
         "Use the existing process model in this circuit.  Disregard the new process model."}};
    return texts;
}

bool PromptSetModelName(const std::string& name, std::string& newName) {
    CSetModelNameDlgData data;
    data.oldName = name;
    if (RunDialog(data) != DialogResult::Ok) return false;
    newName = data.name;
    return true;
}

namespace {

// The array takes the model into its highest hole (or at the end), the
// model learns its slot and the array holds one reference.
void AddToArray(CMyObArray& array, CElementInList* model) {
    model->AddToList(array);
    model->AddRef();
}

std::vector<CBehavior*> BehaviorsOf(const CMyObArray& array) {
    std::vector<CBehavior*> list;
    list.reserve(static_cast<size_t>(array.GetSize()));
    for (CElementInList* element : array) list.push_back(dynamic_cast<CBehavior*>(element));
    return list;
}

// One conflict between a new model N and the model E of the same name the
// circuit has, and how its outcomes act on whoever brought N in.
template <class Model>
struct Conflict {
    Model* n;
    Model* e;
    // The user of N takes `model` (one reference) and lets N go.
    std::function<void(Model* model)> use;
    // E takes N's content.
    std::function<void(Model& e, const Model& n)> copy;
    std::function<std::string()> getName;
    std::function<void(const std::string&)> setName;
    // After N took a typed name: whether another model of the circuit has it.
    std::function<bool()> nameTaken;
    // N was renamed from the old name: it joins the circuit's models.
    std::function<void(const std::string& oldName)> accept;
};

// Asks for a new name until one is accepted: there is no way out without
// one, since N may not stay under a name the circuit uses for other content.
template <class Model>
void RenameUntilAccepted(Conflict<Model>& c) {
    for (;;) {
        const std::string present = c.getName();
        std::string typed;
        if (!PromptSetModelName(present, typed) || EqualsNoCase(typed, present)) {
            ShowMessage("You must choose a new name.");
            continue;
        }
        c.setName(typed);
        if (c.nameTaken()) {
            ShowMessage("Model name already in use.  Try again.");
            c.setName(present);
            continue;
        }
        if (typed.empty()) {
            ShowMessage("Invalid Model Name");
            c.setName(present);
            continue;
        }
        c.accept(present);
        return;
    }
}

// E copies N and keeps its place and its users; the users of N join them,
// each with a reference of its own.
template <class Model>
void Replace(Conflict<Model>& c) {
    const int count = c.e->GetRefCount();
    const int index = c.e->GetIndex();
    c.copy(*c.e, *c.n);
    c.e->SetIndex(index);
    c.e->SetRefCount(count);
    c.use(c.e);
}

// Shows the conflict dialog and acts on the choice; a dialog closed without
// OK answers `closedChoice`.
template <class Dialog, class Model>
void Resolve(Conflict<Model>& c, int closedChoice) {
    if (!c.n->DiffersFrom(*c.e)) {
        c.use(c.e);
        return;
    }
    Dialog data;
    data.modelName = c.getName();
    data.choice = kConflictReplace;
    int choice = closedChoice;
    if (RunDialog(data) == DialogResult::Ok) choice = data.choice;
    switch (choice) {
        case kConflictMakeUnique:
            RenameUntilAccepted(c);
            return;
        case kConflictUseExisting:
            c.use(c.e);
            return;
        default:
            Replace(c);
            return;
    }
}

void CopyBehavior(CBehavior& e, const CBehavior& n) {
    // The copy is the kind's own; its pins then name it as their owner.
    e.CopyFrom(n);
    e.RelinkPins();
}

void CopyProcessModel(CPrimitiveModel& e, const CPrimitiveModel& n) { e.CopyFrom(n); }

// The conflict of a behaviour, resolved on the circuit's behaviours.
Conflict<CBehavior> BehaviorConflict(CCktDoc& doc, CBehavior* n, CBehavior* e,
                                     std::function<void(CBehavior*)> use, bool otherSameNamed) {
    Conflict<CBehavior> c;
    c.n = n;
    c.e = e;
    c.use = std::move(use);
    c.copy = &CopyBehavior;
    c.getName = [n] { return n->GetModelName(); };
    c.setName = [n](const std::string& name) { n->SetModelName(name); };
    c.nameTaken = [&doc, n, otherSameNamed] {
        CBehavior* found = nullptr;
        const auto list = BehaviorsOf(doc.GetBehaviors());
        return (otherSameNamed ? n->FindOtherSameNamed(list, found)
                               : n->FindSameNamed(list, found)) != 0;
    };
    c.accept = [&doc, n](const std::string& oldName) {
        n->RenameSubcktInText(oldName, n->GetModelName());
        AddToArray(doc.GetBehaviors(), n);
    };
    return c;
}

// The first model of the circuit other than `model` whose name is the
// model's, ignoring case; null when none.
CPrimitiveModel* OtherSameNamed(CCktDoc& doc, const CPrimitiveModel* model) {
    for (CElementInList* element : doc.GetProcessModels()) {
        auto* other = static_cast<CPrimitiveModel*>(element);
        if (other != nullptr && other != model && EqualsNoCase(other->GetName(), model->GetName()))
            return other;
    }
    return nullptr;
}

Conflict<CPrimitiveModel> ProcessModelConflict(CCktDoc& doc, CPrimitiveModel* n, CPrimitiveModel* e,
                                               std::function<void(CPrimitiveModel*)> use) {
    Conflict<CPrimitiveModel> c;
    c.n = n;
    c.e = e;
    c.use = std::move(use);
    c.copy = &CopyProcessModel;
    c.getName = [n] { return n->GetName(); };
    c.setName = [n](const std::string& name) { n->SetName(name); };
    // N may be one of the circuit's models already (edited in place).
    c.nameTaken = [&doc, n] { return OtherSameNamed(doc, n) != nullptr; };
    c.accept = [&doc, n](const std::string&) {
        if (doc.GetProcessModels().FindElement(n) < 0) AddToArray(doc.GetProcessModels(), n);
    };
    return c;
}

// A read model's use: the read's slot of N takes the model.
template <class Model>
std::function<void(Model*)> ReadSlotUse(std::vector<Model*>& read, Model* n) {
    return [&read, n](Model* model) {
        const int index = n->GetIndex();
        model->AddRef();
        if (index >= 0 && static_cast<size_t>(index) < read.size()) read[index] = model;
        n->Release();
    };
}

bool SkipsMerging(const CPart* part) { return part == nullptr || part->m_useExternalModel != 0; }

}  // namespace

// ---- entry points -------------------------------------------------------------------

void CCktDoc::AddPartModels(CPart* part) {
    if (SkipsMerging(part)) return;
    const int group = part->GetModelGroup();
    if (group == kGroupSubckt || group == kGroupParamMacro || group == kGroupParamSubckt)
        MergeMacroModel(part, part->GetBehavior());
    CBehavior* behavior = part->GetBehavior();
    if (part->GetModelGroup() == kGroupPrimitive && behavior->GetProcessModel() != nullptr)
        MergeProcessModel(behavior, behavior->GetProcessModel());
}

void CCktDoc::MergePartModels(CPart* part) {
    if (SkipsMerging(part)) return;
    if (part->GetModelGroup() == kGroupSubckt) MergeSubcktModel(part, part->GetBehavior());
    const int group = part->GetModelGroup();
    if (group == kGroupParamMacro || group == kGroupParamSubckt)
        MergeParamModel(part, part->GetBehavior());
    CBehavior* behavior = part->GetBehavior();
    if (part->GetModelGroup() == kGroupPrimitive && behavior->GetProcessModel() != nullptr)
        MergeProcessModel(behavior, behavior->GetProcessModel());
}

// ---- behaviours -----------------------------------------------------------------------

void CCktDoc::MergeMacroModel(CPart* part, CBehavior* behavior) {
    if (part == nullptr || behavior == nullptr) return;
    CBehavior* same = nullptr;
    behavior->FindSameNamed(BehaviorsOf(m_behaviors), same);
    MergeBehaviorInto(part, behavior, same);
}

void CCktDoc::MergeSubcktModel(CPart* part, CBehavior* behavior) {
    if (part == nullptr || behavior == nullptr) return;
    CBehavior* same = nullptr;
    behavior->FindPartUsingSame(part, m_parts, same);
    MergeBehaviorInto(part, behavior, same);
}

void CCktDoc::MergeBehaviorInto(CPart* part, CBehavior* behavior, CBehavior* same) {
    if (same == behavior) return;  // already the circuit's
    if (same == nullptr) {
        AddToArray(m_behaviors, behavior);
        return;
    }
    auto conflict = BehaviorConflict(
        *this, behavior, same, [part](CBehavior* model) { part->SetBehavior(model); }, true);
    Resolve<CMacromodelConflictDlgData>(conflict, kConflictReplace);
}

void CCktDoc::MergeParamModel(CPart* part, CBehavior* behavior) {
    if (part == nullptr || behavior == nullptr) return;
    if (!behavior->IsParamMacroModel() && !behavior->IsParamSubckt()) return;
    if (m_behaviors.FindElement(behavior) >= 0) return;
    CBehavior* other = nullptr;
    if (behavior->FindPartUsingSame(part, m_parts, other) == 0) {
        AddToArray(m_behaviors, behavior);
        return;
    }
    // Another part has a model of this name: parameterised models differ by
    // their parameters, so this part gets a copy of its own.
    auto* clone = static_cast<CBehavior*>(behavior->Clone());
    const std::string oldName = clone->GetModelName();
    clone->MakeUniqueName(part->m_instanceName, this);
    clone->RenameSubcktInText(oldName, clone->GetModelName());
    AddToArray(m_behaviors, clone);
    part->SetBehavior(clone);
}

void CCktDoc::MergeLoadedBehavior(CBehavior* behavior, std::vector<CBehavior*>& read) {
    if (behavior == nullptr) return;
    CBehavior* same = nullptr;
    behavior->FindSameNamed(BehaviorsOf(m_behaviors), same);
    if (same == behavior) return;
    if (same == nullptr) {
        AddToArray(m_behaviors, behavior);
        return;
    }
    auto conflict = BehaviorConflict(*this, behavior, same, ReadSlotUse(read, behavior), false);
    Resolve<CMacromodelConflictDlgData>(conflict, kConflictReplace);
}

// ---- process models ------------------------------------------------------------------

void CCktDoc::MergeProcessModel(CBehavior* behavior, CPrimitiveModel* model) {
    auto* primitive = dynamic_cast<CPrimitiveBehavior*>(behavior);
    if (primitive == nullptr || model == nullptr) return;
    CPrimitiveModel* same = nullptr;
    FindProcessModel(model->GetName(), same);
    if (same == model) return;
    if (same != nullptr) {
        if (ProfileCircuitDefaults.UniqueModels) {
            CPartBase* owner = behavior->GetOwnerPart();
            model->MakeNameUnique(
                owner != nullptr ? owner->GetInstanceName() : behavior->GetModelName(),
                m_processModels);
        } else {
            auto conflict = ProcessModelConflict(
                *this, model, same,
                [primitive](CPrimitiveModel* m) { primitive->SetProcessModel(m); });
            // Closed without OK: nothing of the circuit changes, and the
            // behaviour may not keep a model of the circuit's name that no
            // deck would write, so it takes the circuit's.
            Resolve<CProcessModelConflictDlgData>(conflict, kConflictUseExisting);
            return;
        }
    }
    AddToArray(m_processModels, model);
}

void CCktDoc::MergeLoadedProcessModel(CPrimitiveModel* model, std::vector<CPrimitiveModel*>& read) {
    if (model == nullptr) return;
    CPrimitiveModel* same = nullptr;
    FindProcessModel(model->GetName(), same);
    if (same == model) return;
    if (same == nullptr) {
        AddToArray(m_processModels, model);
        return;
    }
    auto conflict = ProcessModelConflict(*this, model, same, ReadSlotUse(read, model));
    Resolve<CProcessModelConflictDlgData>(conflict, kConflictReplace);
}

void CCktDoc::MergeEditedProcessModel(CPrimitiveModel* model, CPrimitiveBehavior* alsoUsing) {
    if (model == nullptr) return;
    CPrimitiveModel* same = OtherSameNamed(*this, model);
    if (same == nullptr) return;
    // Every user of the edited model takes the model chosen; the edited one
    // then leaves the circuit's list.
    const auto useForAll = [this, model, alsoUsing](CPrimitiveModel* chosen) {
        model->AddRef();  // alive until its last user has moved
        for (CPart* part : CircuitParts(*this)) {
            auto* primitive = dynamic_cast<CPrimitiveBehavior*>(part->GetBehavior());
            if (primitive != nullptr && primitive->GetProcessModel() == model)
                primitive->SetProcessModel(chosen);
        }
        if (alsoUsing != nullptr && alsoUsing->GetProcessModel() == model)
            alsoUsing->SetProcessModel(chosen);
        // By its slot: an index a save gave the model need not be its slot.
        if (const int slot = m_processModels.FindElement(model); slot >= 0) {
            m_processModels.ClearSlot(slot);
            model->Release();
        }
        model->Release();
    };
    auto conflict = ProcessModelConflict(*this, model, same, useForAll);
    Resolve<CProcessModelConflictDlgData>(conflict, kConflictUseExisting);
    SetModifiedFlag(true);
    modelsChangedSinceRun = true;
}

void CCktDoc::MergeSameNamedProcessModels() {
    // One pass over the names: a circuit whose every part has a model of
    // its own holds thousands. A settled model leaves a hole or takes a new
    // name, and the slots after it are still walked.
    std::unordered_set<std::string> seen;
    for (int slot = 0; slot < m_processModels.GetSize(); ++slot) {
        auto* model = static_cast<CPrimitiveModel*>(m_processModels.GetAt(slot));
        if (model == nullptr || seen.insert(ToLower(model->GetName())).second) continue;
        MergeEditedProcessModel(model);
        if (m_processModels.GetAt(slot) == model) seen.insert(ToLower(model->GetName()));
    }
}

// ---- part packages ---------------------------------------------------------------------

void CCktDoc::ResolvePackageConflict(CPartPackage* package) {
    if (package == nullptr) return;
    for (CElementInList* element : m_partPackages) {
        auto* existing = dynamic_cast<CPartPackage*>(element);
        if (existing == nullptr || existing == package ||
            !EqualsNoCase(existing->m_packageName, package->m_packageName) ||
            package->IsEqual(*existing))
            continue;
        if (ShowMessage("Problem-  new package not identical to existing packages.  Use already "
                        "existing package data in place of new?",
                        MsgButtons::YesNo, MsgIcon::Question) == MsgAnswer::Yes) {
            package->CopyPackageData(*existing);
        } else if (ShowMessage("Problem-  new package not identical to existing packages.  Use "
                               "new package data in place of existing?",
                               MsgButtons::YesNo, MsgIcon::Question) == MsgAnswer::Yes) {
            existing->CopyPackageData(*package);
        }
    }
}
