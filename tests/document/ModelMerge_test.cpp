// Merging the models parts bring in with the circuit's shared models:
// reference counts, the conflict dialogs' choices, the rename loop, models
// read from a file and device instances made from the database.
#include "document/ModelMerge.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "behaviors/ModelClass.h"
#include "behaviors/PrimitiveBehavior.h"
#include "behaviors/PrimitiveModel.h"
#include "document/connectivity_support.h"
#include "model/TextUtil.h"
#include "parts/PartPackage.h"
#include "platform/DialogRegistry.h"

using conn::Circuit;

namespace modelmerge_test {

// The constructor of Macro casts these codes to ModelClass. They decide how a model is merged:
// MergePartModels passes over the first kind but takes the other two.
constexpr int kClassMacro = 28;        // op-amp and macro models
constexpr int kClassSubckt = 35;       // subcircuits
constexpr int kClassParamSubckt = 57;  // parameterised subcircuits

// A shared behaviour whose content is one text.
class Macro : public CBehavior {
public:
    // The model name and the subcircuit name start out equal, and MakeUniqueName keeps them so.
    Macro(int code, const std::string& name, const std::string& text) : content(text) {
        SetModelClass(static_cast<ModelClass>(code));
        SetModelName(name);
        m_subcktName = name;
    }
    Macro(const Macro&) = default;
    CElementInList* Clone() const override { return new Macro(*this); }
    // Zero means the same. Names are not compared, so two models called OPA and opa with one text
    // count as equal; a behaviour of another type always differs.
    int DiffersFrom(const CBehavior& other) const override {
        auto* macro = dynamic_cast<const Macro*>(&other);
        return macro == nullptr || macro->content != content;
    }
    // This is how a replacement reaches parts that already share a model: the object stays and its
    // content changes. The list of renames is not copied.
    void CopyFrom(const CBehavior& other) override {
        CBehavior::CopyFrom(other);
        if (auto* macro = dynamic_cast<const Macro*>(&other)) content = macro->content;
    }
    bool IsParamSubckt() const override { return GetModelClass() == kClassParamSubckt; }
    // The suffix is fixed and no list is searched, which makes the result predictable: PSUB with
    // prefix X2 becomes PSUB_X2_1.
    void MakeUniqueName(const std::string& prefix, CCktDoc*) override {
        SetModelName(GetModelName() + "_" + prefix + "_1");
        m_subcktName = GetModelName();
    }
    bool RenameSubcktInText(const std::string& oldName, const std::string& newName) override {
        // The request is recorded and the content left alone, so a test can check which names were
        // passed and how often.
        renames.push_back(oldName + "->" + newName);
        return true;
    }

    std::string content;
    std::vector<std::string> renames;
};

// A part placed with the given model, which it holds alone.
CPart* PlaceWith(Circuit& c, CBehavior* model, const std::string& name) {
    // The temporary reference keeps the model alive while the part is built and takes its own. The
    // count goes from 0 to 1, then 2, and back to 1, the part's.
    model->AddRef();
    auto* part = new CPart(conn::SymbolWithPins({"1", "2"}), model, &c.doc);
    model->Release();
    return c.Place(part, name);
}

CPart* PlaceMacro(Circuit& c, const std::string& name, int code, const std::string& model,
                  const std::string& text) {
    return PlaceWith(c, new Macro(code, model, text), name);
}

// The cast is unchecked, so this may be used on parts placed with a Macro and not on those from
// PlaceTransistor.
Macro& MacroOf(CPart* part) { return *static_cast<Macro*>(part->GetBehavior()); }

// The model is returned without a reference. Whoever keeps it must take one, as the behaviour or
// the read list in the tests does.
CPrimitiveModel* NewProcessModel(const std::string& name, const std::string& value) {
    auto* model = new CPrimitiveModel;
    model->SetName(name);
    model->m_modelClassCode = 3;
    auto v = std::make_unique<CValue>();
    v->Parse(value.c_str());
    model->AddValue(std::move(v));
    return model;
}

// A transistor-like part: a primitive behaviour holding a process model.
CPart* PlaceTransistor(Circuit& c, const std::string& name, CPrimitiveModel* model) {
    auto* behavior = new CPrimitiveBehavior;
    behavior->SetModelClass(kClassDiode);
    // The process model hangs on the behaviour, not on the part, so ProcessModelOf goes through
    // both.
    behavior->SetProcessModel(model);
    return PlaceWith(c, behavior, name);
}

CPrimitiveModel* ProcessModelOf(CPart* part) { return part->GetBehavior()->GetProcessModel(); }

int Live(CMyObArray& array) {
    int n = 0;
    // Lists may contain empty slots, so the filled ones are counted instead of taking the size.
    for (CElementInList* e : array) n += e != nullptr;
    return n;
}

// Answers the conflict dialog of the given type: OK with a choice, or a
// close without OK (-1). Records the name it was shown and the preset choice.
template <class Dialog>
class ConflictAnswer {
public:
    explicit ConflictAnswer(int choice)
        : m_handler([this, choice](Dialog& data) {
              shown.push_back(data.modelName);
              // The preset must be recorded before the answer overwrites it. On a cancel the
              // choice is left as the dialog was given it.
              preset.push_back(data.choice);
              if (choice < 0) return DialogResult::Cancel;
              data.choice = choice;
              return DialogResult::Ok;
          }) {}
    std::vector<std::string> shown;
    std::vector<int> preset;

private:
    // Declared last, so the handler is registered after the vectors exist and removed before they
    // are destroyed. It captures this, so the object must stay where it was made.
    ScopedDialogHandler<Dialog> m_handler;
};

// Types the names in order into "Set Model Name"; null cancels.
class NameAnswers {
public:
    explicit NameAnswers(std::vector<const char*> typed)
        : m_typed(std::move(typed)), m_handler([this](CSetModelNameDlgData& data) {
              shown.push_back(data.oldName);
              if (m_next >= m_typed.size()) {
                  // A loop that asks too often would otherwise never end. The test is marked as
                  // failed and a new name is supplied on each further call, such as fallback_5
                  // then fallback_6, to let the loop finish.
                  ADD_FAILURE() << "the rename loop asked once too often";
                  data.name = "fallback_" + std::to_string(m_next++);
                  return DialogResult::Ok;
              }
              const char* typed = m_typed[m_next++];
              if (typed == nullptr) return DialogResult::Cancel;
              data.name = typed;
              return DialogResult::Ok;
          }) {}
    std::vector<std::string> shown;

private:
    std::vector<const char*> m_typed;
    size_t m_next = 0;
    // The handler reads the typed names and the position, so it has to come after both in the
    // declaration order.
    ScopedDialogHandler<CSetModelNameDlgData> m_handler;
};

TEST(ModelMerge, ANewNameIsAddedAndTheSameContentShared) {
    ScriptedUi ui;
    Circuit c;
    CPart* u1 = PlaceMacro(c, "U1", kClassMacro, "OPA", "gain 1e5");
    c.doc.MergePartModels(u1);  // placing merges only parameterised macros ...
    EXPECT_EQ(Live(c.doc.GetBehaviors()), 0);
    c.doc.AddPartModels(u1);  // ... an edited model merges whatever its kind
    Macro* shared = &MacroOf(u1);
    EXPECT_EQ(Live(c.doc.GetBehaviors()), 1);
    EXPECT_EQ(shared->GetRefCount(), 2) << "the list and the part";

    // The name differs from the first in case alone and the content is equal, so the part is
    // switched to the shared model without a dialog.
    CPart* u2 = PlaceMacro(c, "U2", kClassMacro, "opa", "gain 1e5");
    c.doc.AddPartModels(u2);
    EXPECT_EQ(u2->GetBehavior(), shared);
    EXPECT_EQ(shared->GetRefCount(), 3);
    EXPECT_EQ(Live(c.doc.GetBehaviors()), 1);
    c.doc.AddPartModels(u2);
    EXPECT_EQ(shared->GetRefCount(), 3) << "a model already the circuit's is left alone";
    EXPECT_TRUE(ui.Texts().empty());
}

TEST(ModelMerge, ConflictChoicesOfABehaviour) {
    const struct {
        const char* name;
        int choice;  // -1: closed without OK
        const char* firstContent;
        bool secondShares;
    } cases[] = {
        {"replace", kConflictReplace, "gain 2e5", true},
        {"closed without OK replaces too", -1, "gain 2e5", true},
        {"use the existing", kConflictUseExisting, "gain 1e5", true},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        ScriptedUi ui;
        Circuit c;
        CPart* u1 = PlaceMacro(c, "U1", kClassMacro, "OPA", "gain 1e5");
        c.doc.AddPartModels(u1);
        Macro* existing = &MacroOf(u1);
        // The slot is noted because a replacement must happen in place: other parts hold pointers
        // to this object, and its index must still lead to it.
        const int index = existing->GetIndex();
        CPart* u2 = PlaceMacro(c, "U2", kClassMacro, "OPA", "gain 2e5");
        // Set up after the first merge, so the one recorded name and preset belong to the second.
        ConflictAnswer<CMacromodelConflictDlgData> answer(k.choice);
        c.doc.AddPartModels(u2);
        EXPECT_EQ(answer.shown, std::vector<std::string>{"OPA"});
        // The dialog opens with Replace selected and a close leaves that as it is, which fits the
        // second row ending like the first.
        EXPECT_EQ(answer.preset, std::vector<int>{kConflictReplace});
        EXPECT_EQ(&MacroOf(u1), existing);
        EXPECT_EQ(existing->content, k.firstContent) << "the first part sees the change";
        EXPECT_EQ(u2->GetBehavior(), existing);
        // The three references are those of the circuit's list, U1 and U2.
        EXPECT_EQ(existing->GetRefCount(), 3);
        EXPECT_EQ(existing->GetIndex(), index);
        EXPECT_EQ(Live(c.doc.GetBehaviors()), 1);
    }
}

TEST(ModelMerge, TheRenameLoopEndsOnlyOnAFreeNewName) {
    ScriptedUi ui;
    Circuit c;
    CPart* u1 = PlaceMacro(c, "U1", kClassMacro, "OPA", "gain 1e5");
    c.doc.AddPartModels(u1);
    CPart* u3 = PlaceMacro(c, "U3", kClassMacro, "TAKEN", "gain 3");
    c.doc.AddPartModels(u3);
    CPart* u2 = PlaceMacro(c, "U2", kClassMacro, "OPA", "gain 2e5");
    Macro* fresh = &MacroOf(u2);

    ConflictAnswer<CMacromodelConflictDlgData> unique(kConflictMakeUnique);
    // The null cancels and opa is the present name in other case, so both bring the demand for a
    // new name. The name taken matches TAKEN in the circuit, the empty text is invalid, and OPA2
    // is free and ends the loop.
    NameAnswers names({nullptr, "opa", "taken", "", "OPA2"});
    c.doc.AddPartModels(u2);

    EXPECT_EQ(ui.Texts(), (std::vector<std::string>{
                              "You must choose a new name.", "You must choose a new name.",
                              "Model name already in use.  Try again.", "Invalid Model Name"}));
    EXPECT_EQ(names.shown, std::vector<std::string>(5, "OPA")) << "a refused name is taken back";
    // Making the model unique keeps the part's own object and enters it in the list, while the
    // model of U1 stays untouched.
    EXPECT_EQ(u2->GetBehavior(), fresh);
    EXPECT_EQ(fresh->GetModelName(), "OPA2");
    // A single entry shows that the text is renamed once, after a name is accepted, and not for
    // the refused ones.
    EXPECT_EQ(fresh->renames, std::vector<std::string>{"OPA->OPA2"});
    EXPECT_EQ(fresh->GetRefCount(), 2);
    EXPECT_EQ(c.doc.GetBehaviors().GetAt(fresh->GetIndex()), fresh);
    EXPECT_EQ(MacroOf(u1).content, "gain 1e5");
    EXPECT_EQ(MacroOf(u1).GetRefCount(), 2);
    EXPECT_EQ(Live(c.doc.GetBehaviors()), 3);
}

TEST(ModelMerge, SubcircuitsAreLookedUpAmongTheOtherParts) {
    ScriptedUi ui;
    Circuit c;
    CPart* x1 = PlaceMacro(c, "X1", kClassSubckt, "AMP", "a");
    c.doc.MergePartModels(x1);
    Macro* amp = &MacroOf(x1);
    // One reference is the part's and the other came with the merge. MergePartModels is enough
    // here, whereas it left the kClassMacro part in the first test alone.
    EXPECT_EQ(amp->GetRefCount(), 2);
    CPart* x2 = PlaceMacro(c, "X2", kClassSubckt, "AMP", "a");
    c.doc.MergePartModels(x2);
    EXPECT_EQ(x2->GetBehavior(), amp);
    EXPECT_EQ(amp->GetRefCount(), 3);

    CPart* x3 = PlaceMacro(c, "X3", kClassSubckt, "AMP", "b");
    // The handler is set up only now because X2 had the same content and needed no question; X3
    // brings a different text under the same name.
    ConflictAnswer<CMacromodelConflictDlgData> replace(kConflictReplace);
    c.doc.MergePartModels(x3);
    EXPECT_EQ(x3->GetBehavior(), amp);
    // X1 and X2 point to the same object, so they see the new text as well.
    EXPECT_EQ(amp->content, "b");
    EXPECT_EQ(amp->GetRefCount(), 4);
}

TEST(ModelMerge, AParameterisedModelInUseGivesThePartACopy) {
    ScriptedUi ui;
    Circuit c;
    CPart* x1 = PlaceMacro(c, "X1", kClassParamSubckt, "PSUB", "r=1");
    c.doc.MergePartModels(x1);
    Macro* first = &MacroOf(x1);
    EXPECT_EQ(first->GetRefCount(), 2);

    CPart* x2 = PlaceMacro(c, "X2", kClassParamSubckt, "PSUB", "r=2");
    c.doc.MergePartModels(x2);
    Macro& copy = MacroOf(x2);
    // Sharing is not wanted for this class: a name already in use leads to a separate model for
    // the second part, without asking the user.
    EXPECT_NE(&copy, first);
    EXPECT_EQ(copy.GetModelName(), "PSUB_X2_1");
    // Both names are needed for the text, so the old one has to be kept before MakeUniqueName
    // overwrites it.
    EXPECT_EQ(copy.renames, std::vector<std::string>{"PSUB->PSUB_X2_1"});
    EXPECT_EQ(copy.content, "r=2");
    EXPECT_EQ(copy.GetRefCount(), 2);
    EXPECT_EQ(first->GetRefCount(), 2);
    EXPECT_EQ(Live(c.doc.GetBehaviors()), 2);
    EXPECT_TRUE(ui.Texts().empty()) << "no dialog";
}

TEST(ModelMerge, ExcludedAndMissingPartsAreSkipped) {
    ScriptedUi ui;
    Circuit c;
    CPart* u1 = PlaceMacro(c, "U1", kClassMacro, "OPA", "x");
    // A part marked this way is passed over by both merge calls, so its model stays out of the
    // list and keeps the part's single reference.
    u1->m_useExternalModel = 1;
    c.doc.AddPartModels(u1);
    c.doc.MergePartModels(u1);
    c.doc.AddPartModels(nullptr);
    c.doc.MergePartModels(nullptr);
    EXPECT_EQ(Live(c.doc.GetBehaviors()), 0);
    EXPECT_EQ(MacroOf(u1).GetRefCount(), 1);
}

TEST(ModelMerge, ProcessModelsOfTwoTransistors) {
    const struct {
        const char* name;
        const char* secondValue;
        // The outcome of a close without OK, -1, is the opposite of that for behaviours: here the
        // circuit's model wins and the new values are dropped.
        int choice;  // -2: no dialog expected
        bool uniqueModels;
        int models;
        const char* firstValue;
        bool shared;
    } cases[] = {
        {"same values: one model", "100", -2, false, 1, "100", true},
        {"other values, replace", "200", kConflictReplace, false, 1, "200", true},
        {"other values, use existing", "200", kConflictUseExisting, false, 1, "100", true},
        {"closed without OK: the circuit's model", "200", -1, false, 1, "100", true},
        {"unique models: a renamed copy", "100", -2, true, 2, "100", false},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        ScriptedUi ui;
        // The setting is global and outlives the circuit, so it is put back at the end of each
        // row. An ASSERT in this loop would return before that; the EXPECT checks carry on.
        const bool unique = ProfileCircuitDefaults.UniqueModels;
        ProfileCircuitDefaults.UniqueModels = k.uniqueModels;
        Circuit c;
        CPart* q1 = PlaceTransistor(c, "Q1", NewProcessModel("q2n", "100"));
        c.doc.MergePartModels(q1);
        CPrimitiveModel* first = ProcessModelOf(q1);
        EXPECT_EQ(first->GetRefCount(), 2);
        CPart* q2 = PlaceTransistor(c, "Q2", NewProcessModel("Q2N", k.secondValue));
        // In the rows that share, the merge takes this model from its holder, so the pointer may
        // be stale afterwards. It is used again only in the row where Q2 keeps its own.
        CPrimitiveModel* second = ProcessModelOf(q2);
        {
            // The pointer lets a row go without a handler, and the block removes the handler
            // before the next row sets up another.
            std::unique_ptr<ConflictAnswer<CProcessModelConflictDlgData>> answer;
            if (k.choice != -2)
                answer = std::make_unique<ConflictAnswer<CProcessModelConflictDlgData>>(k.choice);
            c.doc.MergePartModels(q2);
            if (answer) EXPECT_EQ(answer->shown, std::vector<std::string>{"Q2N"});
        }
        EXPECT_EQ(Live(c.doc.GetProcessModels()), k.models);
        // Replacing writes the new value into the first model itself, so Q1 changes too: 100
        // becomes 200 in that row.
        EXPECT_EQ(first->GetValue(0)->GetText(), k.firstValue);
        if (k.shared) {
            EXPECT_EQ(ProcessModelOf(q2), first);
            // The circuit's list and the behaviours of Q1 and Q2 hold one reference each.
            EXPECT_EQ(first->GetRefCount(), 3);
        } else {
            EXPECT_EQ(ProcessModelOf(q2), second);
            EXPECT_EQ(first->GetRefCount(), 2);
        }
        if (k.uniqueModels) {
            // The new name must differ by more than case, since q2n and Q2N count as the same name
            // when merging.
            EXPECT_FALSE(EqualsNoCase(second->GetName(), "q2n"));
            EXPECT_EQ(second->GetRefCount(), 2);
        }
        EXPECT_TRUE(ui.Texts().empty());
        ProfileCircuitDefaults.UniqueModels = unique;
    }
}

TEST(ModelMerge, ProcessModelRenameRefusesThePresentNameInOtherCase) {
    ScriptedUi ui;
    Circuit c;
    CPart* q1 = PlaceTransistor(c, "Q1", NewProcessModel("q2n", "100"));
    c.doc.MergePartModels(q1);
    CPart* q2 = PlaceTransistor(c, "Q2", NewProcessModel("q2n", "200"));
    ConflictAnswer<CProcessModelConflictDlgData> unique(kConflictMakeUnique);
    // Q2N is the present name q2n in other case and is refused with a message; Q1N is free, so the
    // loop asks twice in all.
    NameAnswers names({"Q2N", "Q1N"});
    c.doc.MergePartModels(q2);
    EXPECT_EQ(ui.Texts(), std::vector<std::string>{"You must choose a new name."});
    EXPECT_EQ(ProcessModelOf(q2)->GetName(), "Q1N");
    EXPECT_EQ(ProcessModelOf(q2)->GetRefCount(), 2);
    EXPECT_EQ(Live(c.doc.GetProcessModels()), 2);
}

TEST(ModelMerge, ReadModelsMapOntoTheCircuitsInTheirReadSlots) {
    ScriptedUi ui;
    CCktDoc doc;
    // As a reader holds them: one reference per slot, the index from the file.
    std::vector<CBehavior*> read;
    for (const char* text : {"same", "same", "other"}) {
        auto* b = new Macro(kClassMacro, "OPA", text);
        // The index is the position in the read list, so a merge can tell which entry to redirect
        // to the circuit's model.
        b->SetIndex(static_cast<int>(read.size()));
        b->AddRef();
        read.push_back(b);
    }
    // The pointer is kept aside because merging may change the entries of the list.
    CBehavior* first = read[0];
    doc.MergeLoadedBehavior(read[0], read);
    doc.MergeLoadedBehavior(read[1], read);
    EXPECT_EQ(read[1], first) << "same name and content: one behaviour";
    {
        ConflictAnswer<CMacromodelConflictDlgData> closed(-1);
        doc.MergeLoadedBehavior(read[2], read);
    }
    EXPECT_EQ(read[2], first) << "closed without OK: replaced";
    EXPECT_EQ(static_cast<Macro*>(first)->content, "other");
    // All three entries now point to this behaviour with a reference each, and the circuit's list
    // holds the fourth.
    EXPECT_EQ(first->GetRefCount(), 4);
    EXPECT_EQ(Live(doc.GetBehaviors()), 1);

    std::vector<CPrimitiveModel*> models;
    for (const char* value : {"1", "2"}) {
        CPrimitiveModel* m = NewProcessModel("d1n", value);
        m->SetIndex(static_cast<int>(models.size()));
        m->AddRef();
        models.push_back(m);
    }
    // Both pointers are saved before merging, to tell afterwards whether an entry was redirected
    // or left.
    CPrimitiveModel* kept = models[0];
    CPrimitiveModel* renamed = models[1];
    doc.MergeLoadedProcessModel(models[0], models);
    {
        ConflictAnswer<CProcessModelConflictDlgData> unique(kConflictMakeUnique);
        NameAnswers names({"d2n"});
        doc.MergeLoadedProcessModel(models[1], models);
    }
    EXPECT_EQ(models[1], renamed) << "a renamed model stays in its read slot";
    EXPECT_EQ(renamed->GetName(), "d2n");
    EXPECT_EQ(Live(doc.GetProcessModels()), 2);
    // The circuit's list and read slot 0 hold it. The renamed model went its own way and took no
    // reference to this one.
    EXPECT_EQ(kept->GetRefCount(), 2);

    // References are given back per entry, not per model: the one behaviour appears three times,
    // so its count falls from 4 to 1, the circuit's own.
    for (CBehavior* b : read) b->Release();
    for (CPrimitiveModel* m : models) m->Release();
}

TEST(ModelMerge, PackageConflictAsksWhichDataWin) {
    const struct {
        const char* name;
        // The first question offers to put the existing data in the new package; Yes settles it.
        // Only after No does the second ask the reverse, so a second No leaves both as they were.
        std::vector<MsgAnswer> answers;
        int questions;
        const char* newInfo;
        const char* existingInfo;
    } cases[] = {
        {"existing data in place of the new", {MsgAnswer::Yes}, 1, "DIP", "DIP"},
        {"new data in place of the existing", {MsgAnswer::No, MsgAnswer::Yes}, 2, "SO", "SO"},
        {"neither", {MsgAnswer::No, MsgAnswer::No}, 2, "SO", "DIP"},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        ScriptedUi ui;
        for (MsgAnswer a : k.answers) ui.Answer(a);
        CCktDoc doc;
        auto add = [&doc](const char* package, const char* info) {
            auto* p = new CPartPackage;
            p->m_packageName = package;
            p->m_packageInfo = info;
            p->AddToList(doc.GetPartPackages());
            // Being in the list is set up separately from the reference, so the helper takes one
            // on the document's behalf.
            p->AddRef();
            return p;
        };
        add("Dip14", "SO");  // identical to the new one: no question
        // DIP14 and Dip14 count as the same package despite the case, and the info differs, so
        // this is the entry the questions are about.
        CPartPackage* differing = add("DIP14", "DIP");
        add("DIP16", "XX");  // another package
        auto* fresh = new CPartPackage;
        fresh->AddRef();
        fresh->m_packageName = "Dip14";
        fresh->m_packageInfo = "SO";
        doc.ResolvePackageConflict(fresh);
        // The count also shows that the identical package and the one of another name raised no
        // question.
        EXPECT_EQ(static_cast<int>(ui.Texts().size()), k.questions);
        EXPECT_EQ(fresh->m_packageInfo, k.newInfo);
        EXPECT_EQ(differing->m_packageInfo, k.existingInfo);
        EXPECT_TRUE(ui.Problems().empty());
        // The new package is not handed to the document; the data are settled in place and the
        // test gives up the reference it took.
        fresh->Release();
    }
}

TEST(ModelMerge, DialogTexts) {
    EXPECT_STREQ(CMacromodelConflictDlgData::Texts().caption, "Macromodel Conflict");
    EXPECT_STREQ(CProcessModelConflictDlgData::Texts().caption, "Process Model Conflict");
    CMacromodelConflictDlgData macro;
    // A fresh dialog has no choice made. The Replace seen as preset in the conflict tests is put
    // in by the merge before showing it.
    EXPECT_EQ(macro.choice, -1);
    ScopedDialogHandler<CSetModelNameDlgData> cancel(
        [](CSetModelNameDlgData&) { return DialogResult::Cancel; });
    std::string typed = "unchanged";
    // A cancel is reported by the result and leaves the caller's text alone, so the rename loop
    // can tell it from an empty name.
    EXPECT_FALSE(PromptSetModelName("m", typed));
    EXPECT_EQ(typed, "unchanged");
}

}  // namespace modelmerge_test
