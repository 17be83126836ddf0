// The process model editor, the MOSFET sheet, the defects dialogs behind
// the circuit's password, the non-linear table and the ROM's properties,
// driven through scripted dialog handlers.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "behaviors/DeviceDefects.h"
#include "behaviors/NonLinearBehavior.h"
#include "behaviors/ParmDefn.h"
#include "behaviors/PrimitiveModelType.h"
#include "behaviors/SemiconductorBehaviors.h"
#include "digital/DigitalModel.h"
#include "digitalmodels/Memories.h"
#include "digitalmodels/MemoryDialogs.h"
#include "digitalmodels/DigitalModelPin.h"
#include "editor/EditTextFieldDlg.h"
#include "model/Value.h"
#include "modeldialogs/MOSSheet.h"
#include "modeldialogs/OutputFaults.h"
#include "modeldialogs/ProcessModelEditor.h"
#include "modeldialogs_support.h"
#include "platform/DialogRegistry.h"
#include "platform/ScriptedUi.h"

namespace {

// Matches the name together with its tab, so "vt" does not find "vto". The result is -1 when no
// line starts that way, which LineValue must not be given.
int RowOf(const ParamListDlg& list, const std::string& name) {
    for (size_t k = 0; k < list.lines.size(); ++k)
        if (list.lines[k].rfind(name + "\t", 0) == 0) return static_cast<int>(k);
    return -1;
}

// Takes what follows the last tab, so it does not matter how many columns precede the value. The
// row must be valid, as it is used as an index unchecked.
std::string LineValue(const ParamListDlg& list, int row) {
    const std::string& line = list.lines[static_cast<size_t>(row)];
    return line.substr(line.rfind('\t') + 1);
}

// ---- the process model editor ----------------------------------------------------

class ProcessModelEditorTest : public BuiltInTypesTest {
protected:
    // The base set-up runs first, then one diode is given the model. "is" starts as a specified
    // "1f", the value the edits are compared with.
    void SetUp() override {
        BuiltInTypesTest::SetUp();
        model = AddModel(circuit.doc, "D", "DMOD", 6);
        PlaceWithModel<CDiodeBehavior>(circuit, "D1", 6, model);
        ParamValue(*model, "is")->Parse("1f");
        ParamValue(*model, "is")->SetSpecified(true);
    }

    ScriptedUi ui;
    DeviceCircuit circuit;
    CPrimitiveModel* model = nullptr;
};

TEST_F(ProcessModelEditorTest, WithoutAModelItSaysSo) {
    // Without a model no dialog is opened: the call returns false and leaves just the message.
    EXPECT_FALSE(EditProcessModel(&circuit.doc, nullptr));
    EXPECT_EQ(ui.Texts(),
              std::vector<std::string>{"You must select a process model before editing it."});
}

// Each case edits "is" through the dialog's steps and answers OK or Cancel.
struct EditCase {
    const char* name;
    const char* typed;
    // True sends the typed value through ToggleGiven instead of AcceptValue.
    bool toggleGiven;
    DialogResult answer;
    const char* stored;  // the model's text of "is" afterwards
    bool specified;
};

TEST_F(ProcessModelEditorTest, OkTakesTheEditsAndKeepsTheCountCancelNothing) {
    // The last row shows that text and given mark are stored apart: OK keeps the typed "4p"
    // although the parameter ends up unspecified.
    const EditCase cases[] = {
        {"cancel", "3p", false, DialogResult::Cancel, "1f", true},
        {"ok", "3p", false, DialogResult::Ok, "3p", true},
        {"given off", "4p", true, DialogResult::Ok, "4p", false},
    };
    for (const EditCase& c : cases) {
        SCOPED_TRACE(c.name);
        // An earlier row may have stored its own value, so the start value is put back each time.
        ParamValue(*model, "is")->Parse("1f");
        ParamValue(*model, "is")->SetSpecified(true);
        // The dialog works on a copy. Whatever references it takes or copies must be back to this
        // count afterwards, on OK as well as on Cancel.
        const int count = model->GetRefCount();
        circuit.doc.SetModifiedFlag(false);
        ScopedDialogHandler<CTechModelEditDlg> run([&](CTechModelEditDlg& d) {
            EXPECT_NE(d.WorkingCopy(), d.EditedModel());
            EXPECT_EQ(d.modelName, "DMOD");
            EXPECT_FALSE(d.list.sharedShown);
            ParamListDlg& list = d.list;
            const int row = RowOf(list, "is");
            list.Select(row);
            list.OnValueEdited(c.typed);
            if (c.toggleGiven) {
                list.ToggleGiven();
                // The list shows "x" for a parameter that is not given, even though its typed text
                // is kept.
                EXPECT_EQ(LineValue(list, row), "x");
            } else {
                list.AcceptValue();
                EXPECT_EQ(LineValue(list, row), c.typed);
            }
            // The model itself is untouched while the dialog runs.
            EXPECT_EQ(ParamValue(*model, "is")->GetRawText(), "1f");
            return c.answer;
        });
        // The return value says whether the edits were taken, and the document is marked modified
        // in the same case only.
        EXPECT_EQ(EditProcessModel(&circuit.doc, model), c.answer == DialogResult::Ok);
        EXPECT_EQ(ParamValue(*model, "is")->GetRawText(), c.stored);
        EXPECT_EQ(ParamValue(*model, "is")->IsSpecified(), c.specified);
        EXPECT_EQ(model->GetRefCount(), count);
        EXPECT_EQ(circuit.doc.IsModified(), c.answer == DialogResult::Ok);
    }
}

TEST_F(ProcessModelEditorTest, TheSharedNoticeCountsThePartsOfTheEditedModel) {
    for (int parts = 1; parts <= 2; ++parts) {
        if (parts == 2) PlaceWithModel<CDiodeBehavior>(circuit, "D2", 6, model);
        // Built directly instead of through the opener, so Init has to be called by hand before
        // the list is read.
        CTechModelEditDlg dlg(&circuit.doc, model);
        dlg.Init();
        EXPECT_EQ(dlg.list.sharedShown, parts >= 2) << parts;
        // The working copy's count is one above the model's, yet with a single diode no notice
        // appears: the notice follows the parts and not the copy's count.
        EXPECT_EQ(dlg.WorkingCopy()->GetRefCount(), model->GetRefCount() + 1);
    }
}

TEST_F(ProcessModelEditorTest, EnterMovesOnAndWrapsTypingTicksGiven) {
    CTechModelEditDlg dlg(&circuit.doc, model);
    dlg.Init();
    ParamListDlg& list = dlg.list;
    // Moving on and wrapping round can only be told apart with at least two lines.
    ASSERT_GT(list.lines.size(), 1u);
    EXPECT_EQ(list.comboItems, (std::vector<std::string>{"True", "False", "x"}));
    list.AcceptValue();
    // Init leaves the first row selected, so accepting its value moves to row 1.
    EXPECT_EQ(list.currentRow, 1);
    const int last = static_cast<int>(list.lines.size()) - 1;
    list.Select(last);
    list.AcceptValue();
    EXPECT_EQ(list.currentRow, 0);
    // An unspecified number becomes given at the first keystroke.
    const int rs = RowOf(list, "rs");
    list.Select(rs);
    // Clears the mark on the value itself, so the row must be selected again for the dialog's own
    // "given" to follow it.
    list.Current()->SetSpecified(false);
    list.Select(rs);
    EXPECT_FALSE(list.given);
    list.OnValueEdited("5");
    EXPECT_TRUE(list.given);
    EXPECT_EQ(list.actualValue, "5");
}

TEST_F(ProcessModelEditorTest, AVectorParameterKeepsEachLineOnItsOwnDefinition) {
    // The model's reference keeps the type and frees it with the model.
    auto* type = new CPrimitiveModelType;
    const char* names[] = {"a", "vec", "b"};
    // The definition with 0x8000 gets no line of its own, so three definitions make two lines. Row
    // 1 must then reach value 2 ("b") and not value 1 ("vec"); counting rows as value indices
    // would edit the wrong one.
    const uint32_t flags[] = {0x2004, 0x2004 | 0x8000, 0x2004};
    for (int k = 0; k < 3; ++k) {
        auto defn = std::make_unique<CParmDefn>();
        defn->m_name = names[k];
        defn->m_flags = flags[k];
        type->AddDefn(std::move(defn));
    }
    // A local model that belongs to no document, which is why the editor is later called with a
    // null document.
    CPrimitiveModel own;
    own.SetModelType(type);
    own.InitValuesFromType();
    own.SetName("VEC");
    own.GetValue(2)->Parse("7");
    ScopedDialogHandler<CTechModelEditDlg> run([](CTechModelEditDlg& d) {
        EXPECT_EQ(d.list.lines.size(), 2u);
        d.list.Select(1);
        EXPECT_EQ(d.list.paramName, "b");
        EXPECT_EQ(d.list.valueText, "7");
        d.list.OnValueEdited("9");
        // Takes the typed "9" without an AcceptValue before it.
        d.list.OnOk();
        return DialogResult::Ok;
    });
    EXPECT_TRUE(EditProcessModel(nullptr, &own));
    EXPECT_EQ(own.GetValue(2)->GetRawText(), "9");
}

// ---- the MOSFET sheet --------------------------------------------------------------------

class MOSSheetTest : public BuiltInTypesTest {
protected:
    // One transistor uses the model, so tests that need a shared model place a second one
    // themselves.
    void SetUp() override {
        BuiltInTypesTest::SetUp();
        model = AddModel(circuit.doc, "Mos1", "NMOD", 27);
        m1 = PlaceWithModel<CMOSBehavior>(circuit, "M1", 27, model);
        ParamValue(*model, "vto")->Parse("0.7");
        ParamValue(*model, "vto")->SetSpecified(true);
    }
    // Returns "x" when the width is missing or not specified, the same mark the parameter lists
    // show.
    std::string W() const {
        const CValue* w = m1->FindSettableParam(1);
        return w != nullptr && w->IsSpecified() ? w->GetRawText() : "x";
    }

    ScriptedUi ui;
    DeviceCircuit circuit;
    CPrimitiveModel* model = nullptr;
    CMOSBehavior* m1 = nullptr;
};

TEST_F(MOSSheetTest, InstanceFirstSharedSecondOkKeepsBothCancelNeither) {
    // A null width stands for "as before". Cancel comes first, so its check is made against
    // untouched values.
    const struct {
        DialogResult answer;
        const char* w;
        const char* vto;
    } cases[] = {{DialogResult::Cancel, nullptr, "0.7"}, {DialogResult::Ok, "20u", "1.1"}};
    const std::string before = W();
    // If the transistor already had this width, the check after OK would prove nothing.
    ASSERT_NE(before, "20u");
    for (const auto& c : cases) {
        ScopedDialogHandler<CMOSSheet> run([&](CMOSSheet& sheet) {
            EXPECT_EQ(sheet.caption, "MOSFET properties");
            EXPECT_EQ(sheet.instancePage.partTitle, "M1");
            EXPECT_EQ(sheet.sharedPage.modelTitle, "NMOD");
            ParamListDlg& inst = sheet.instancePage;
            inst.Select(RowOf(inst, "w"));
            inst.OnValueEdited("20u");
            inst.AcceptValue();
            ParamListDlg& shared = sheet.sharedPage;
            // The two pages write to different places: the width belongs to this transistor, the
            // threshold to the model that others may share. Cancel has to take back both.
            shared.Select(RowOf(shared, "vto"));
            shared.OnValueEdited("1.1");
            shared.AcceptValue();
            // Instance values stay on the copy until OK.
            EXPECT_EQ(W(), before);
            return c.answer;
        });
        m1->EditProperties(&circuit.doc, m1->m_ownerPart, nullptr);
        EXPECT_EQ(W(), c.w != nullptr ? std::string(c.w) : before);
        EXPECT_EQ(ParamValue(*model, "vto")->GetRawText(), c.vto);
        // The edits go into the existing model, so the transistor must still point to the same
        // object after either answer.
        EXPECT_EQ(m1->GetProcessModel(), model);
    }
}

TEST_F(MOSSheetTest, AModelOfOnePartIsAlreadyUnique) {
    // The sheet is built on its own here; its pages can be read without a handler.
    CMOSSheet sheet(&circuit.doc, *m1, "M1");
    EXPECT_FALSE(sheet.sharedPage.sharedShown);
    EXPECT_FALSE(sheet.sharedPage.MakeModelUnique());
    EXPECT_EQ(ui.Texts(), std::vector<std::string>{"This model is already unique."});
}

TEST_F(MOSSheetTest, MakeUniqueOnASharedModelGivesThePartItsOwn) {
    // The second transistor makes the model shared, so making it unique is a real split.
    PlaceWithModel<CMOSBehavior>(circuit, "M2", 27, model);
    ScopedDialogHandler<CChangeModelNameData> rename([](CChangeModelNameData& d) {
        d.name = "NMOD2";
        return DialogResult::Ok;
    });
    ScopedDialogHandler<CMOSSheet> run([&](CMOSSheet& sheet) {
        EXPECT_TRUE(sheet.sharedPage.sharedShown);
        // The question is asked inside MakeModelUnique, so the answer must be queued before the
        // call. The new name then comes from the rename handler.
        ui.Answer(MsgAnswer::Yes);
        EXPECT_TRUE(sheet.sharedPage.MakeModelUnique());
        return DialogResult::Ok;
    });
    m1->EditProperties(&circuit.doc, m1->m_ownerPart, nullptr);
    ASSERT_NE(m1->GetProcessModel(), nullptr);
    // The transistor has moved to another model object, not just seen its old one renamed.
    EXPECT_NE(m1->GetProcessModel(), model);
    EXPECT_EQ(m1->GetProcessModel()->GetName(), "NMOD2");
}

TEST_F(MOSSheetTest, RenamingToATakenOrEmptyNameIsRefused) {
    // Typing "OTHER" against this name shows that taken names are compared without regard to case.
    AddModel(circuit.doc, "Mos1", "Other", 27);
    const struct {
        const char* typed;
        const char* message;
    } cases[] = {{"OTHER", "That name is already in use.  You must enter an unused name."},
                 {"", "Invalid Model Name"}};
    for (const auto& c : cases) {
        ScopedDialogHandler<CChangeModelNameData> rename([&](CChangeModelNameData& d) {
            d.name = c.typed;
            return DialogResult::Ok;
        });
        CMOSSheet sheet(&circuit.doc, *m1, "M1");
        // The rename is refused after its dialog has answered OK, so the old name must survive the
        // typed one.
        sheet.sharedPage.RenameModel();
        EXPECT_EQ(ui.Texts().back(), c.message);
        EXPECT_EQ(model->GetName(), "NMOD");
    }
}

// ---- the password and the defects dialogs -------------------------------------------------

TEST(SetPasswordDlg, OnlyEqualEntriesAreTaken) {
    // Two empty entries count as equal and are taken, while "abc" and "ABC" are not: the
    // confirmation is compared with case.
    const struct {
        const char* password;
        const char* confirm;
        bool taken;
    } cases[] = {{"abc", "abc", true}, {"", "", true},     {"abc", "abd", false},
                 {"abc", "", false},   {"", "abc", false}, {"abc", "ABC", false}};
    for (const auto& c : cases) {
        ScriptedUi ui;
        CSetPasswordDlg dlg;
        dlg.password = c.password;
        dlg.confirm = c.confirm;
        EXPECT_EQ(dlg.OnOk(), c.taken) << c.password << "/" << c.confirm;
        EXPECT_EQ(ui.Texts().empty(), c.taken);
        if (!c.taken)
            EXPECT_EQ(ui.Texts().back(),
                      "Password confirmation doesn't match original.  Please try again.");
    }
}

// A digital model of one input and one output pin in a circuit.
struct GateFixture {
    CCktDoc doc;
    // The fixture holds a reference to the model, taken in the constructor and released in the
    // destructor. The destructor body runs before the members are destroyed, so the model is let
    // go while its document still exists.
    CDigitalModel* model = new CDigitalModel;
    GateFixture() {
        model->AddRef();
        model->SetDocument(&doc);
        // The order fixes the pin numbers used by the tests: A is pin 0 and Y is pin 1.
        model->AddModelPin("A", kDirectionInput);
        model->AddModelPin("Y", kDirectionOutput);
    }
    ~GateFixture() { model->Release(); }
};

TEST(OutputFaultsDlg, InputsCannotBeForcedOutputsTakeTheTypedValue) {
    ScriptedUi ui;
    GateFixture gate;
    // Counts the openings and also picks what the handler types: a fault the first time, an empty
    // text the second.
    int shown = 0;
    ScopedDialogHandler<COutputFaultsDlg> run([&](COutputFaultsDlg& d) {
        ++shown;
        EXPECT_EQ(d.PinNames(), (std::vector<std::string>{"A", "Y"}));
        EXPECT_EQ(d.pinName, "A");
        EXPECT_EQ(d.pinType, "Input");
        EXPECT_FALSE(d.forcedEnabled);
        EXPECT_EQ(d.forcedText, "");
        d.Select(1);
        EXPECT_EQ(d.pinType, "Output");
        EXPECT_TRUE(d.forcedEnabled);
        // The blanks are trimmed and the letter lowered on the way in, so " 0,S " reads back as
        // "0,s".
        d.forcedText = shown == 1 ? " 0,S " : "";
        d.useFaults = 1;
        d.OnOk();
        return DialogResult::Ok;
    });
    gate.model->EditDefects();
    const TModelPin* y = gate.model->GetModelPin(1);
    EXPECT_EQ(y->defectValue.valid, 1);
    EXPECT_EQ(y->defectValue.GetText(), "0,s");
    EXPECT_EQ(gate.model->m_defectsEnabled, 1);
    // The input pin must stay without a fault even though the faults as a whole were switched on.
    EXPECT_EQ(gate.model->GetModelPin(0)->defectValue.valid, 0);
    // Clearing the text removes the fault.
    gate.model->EditDefects();
    EXPECT_EQ(y->defectValue.valid, 0);
    EXPECT_EQ(shown, 2);
}

// The gate every guarded editor goes through, on both defects dialogs.
struct GateCase {
    const char* name;
    bool enabled;
    bool unlocked;
    const char* typed;  // null: Cancel in "Get Password"
    // Whether the defects dialog opens, on each of the two tries.
    bool opens;
    // The messages of a single try; the test doubles them for its two rounds.
    std::vector<std::string> messages;
};

TEST(PasswordGate, GuardsBothDefectsDialogs) {
    // The document has a password in every row, so the first shows that it guards nothing unless
    // enabled. "sECRET" opens "Secret", so the case of a typed password does not matter here.
    const GateCase cases[] = {
        {"no protection", false, false, nullptr, true, {}},
        {"wrong", true, false, "nope", false, {"Password is incorrect."}},
        {"other case", true, false, "sECRET", true, {}},
        {"cancel", true, false, nullptr, false, {}},
        {"unlocked before", true, true, nullptr, true, {}},
    };
    for (const GateCase& c : cases) {
        for (int digital = 0; digital < 2; ++digital) {
            SCOPED_TRACE(std::string(c.name) + (digital ? " digital" : " analog"));
            ScriptedUi ui;
            GateFixture gate;
            DeviceCircuit circuit;
            CPart* part = circuit.Place<CDiodeBehavior>("D1", 6);
            // Both circuits are built in each pass; this picks the one whose model or part is
            // opened below, so the password is set on the right document.
            CCktDoc& doc = digital ? gate.doc : circuit.doc;
            doc.m_password = "Secret";
            doc.m_passwordEnabled = c.enabled;
            doc.m_passwordUnlocked = c.unlocked;
            int prompts = 0, opened = 0;
            ScopedDialogHandler<CGetPasswordDlg> prompt([&](CGetPasswordDlg& d) {
                ++prompts;
                if (c.typed == nullptr) return DialogResult::Cancel;
                d.password = c.typed;
                return DialogResult::Ok;
            });
            ScopedDialogHandler<CEditDefectsDlg> analog([&](CEditDefectsDlg&) {
                ++opened;
                return DialogResult::Cancel;
            });
            ScopedDialogHandler<COutputFaultsDlg> outputs([&](COutputFaultsDlg&) {
                ++opened;
                return DialogResult::Cancel;
            });
            // Opening twice shows whether a right password is remembered.
            for (int round = 0; round < 2; ++round) {
                if (digital)
                    gate.model->EditDefects();
                else
                    part->GetBehavior()->EditDefects();
            }
            EXPECT_EQ(opened, c.opens ? 2 : 0);
            // A right password is asked once while the circuit stays open.
            const bool asks = c.enabled && !c.unlocked;
            // The wrong password is asked for in both rounds, giving 2; the right one unlocks the
            // circuit, giving 1; rows without protection or already unlocked give 0.
            EXPECT_EQ(prompts, !asks ? 0 : c.opens ? 1 : 2);
            std::vector<std::string> messages = c.messages;
            // A refused password is reported again in the second round.
            if (!messages.empty()) messages.push_back(messages.front());
            EXPECT_EQ(ui.Texts(), messages);
        }
    }
}

TEST(PasswordGate, SetPasswordInTheDefectsDialogsTakesEffectOnlyOnOk) {
    for (int digital = 0; digital < 2; ++digital) {
        for (DialogResult answer : {DialogResult::Ok, DialogResult::Cancel}) {
            ScriptedUi ui;
            GateFixture gate;
            DeviceCircuit circuit;
            CPart* part = circuit.Place<CDiodeBehavior>("D1", 6);
            CCktDoc& doc = digital ? gate.doc : circuit.doc;
            ScopedDialogHandler<CSetPasswordDlg> set([](CSetPasswordDlg& d) {
                // The document has no password yet, so the dialog opens with protection off.
                EXPECT_EQ(d.enabled, 0);
                d.password = d.confirm = "Pw";
                return DialogResult::Ok;
            });
            ScopedDialogHandler<CEditDefectsDlg> analog([&](CEditDefectsDlg& d) {
                // The password dialog itself is answered OK both times. What varies is the answer
                // of the defects dialog around it, and that alone decides whether the document
                // gets the password.
                d.SetPassword();
                return answer;
            });
            ScopedDialogHandler<COutputFaultsDlg> outputs([&](COutputFaultsDlg& d) {
                d.SetPassword();
                return answer;
            });
            if (digital)
                gate.model->EditDefects();
            else
                part->GetBehavior()->EditDefects();
            const bool ok = answer == DialogResult::Ok;
            EXPECT_EQ(doc.m_password, ok ? "Pw" : "");
            EXPECT_EQ(doc.m_passwordEnabled, ok);
            // Taking a new password also leaves the circuit unlocked, so the guarded dialogs do
            // not ask for it straight away.
            EXPECT_EQ(doc.m_passwordUnlocked, ok);
        }
    }
}

TEST(PasswordGate, OkWithoutSetPasswordKeepsTheCircuitsPassword) {
    ScriptedUi ui;
    GateFixture gate;
    gate.doc.m_password = "Keep";
    gate.doc.m_passwordEnabled = true;
    gate.doc.m_passwordUnlocked = true;
    // Answers OK without touching the password, which must not write an empty one back over
    // "Keep".
    ScopedDialogHandler<COutputFaultsDlg> outputs(
        [](COutputFaultsDlg&) { return DialogResult::Ok; });
    gate.model->EditDefects();
    EXPECT_EQ(gate.doc.m_password, "Keep");
    EXPECT_TRUE(gate.doc.m_passwordEnabled);
}

// ---- the non-linear table -------------------------------------------------------------------

TEST(NonLinearDlg, LimitsReopenAsTheSameNumbers) {
    // Six decimals where they read back as the number, else a form that
    // does; a limit nobody edited is kept as it was either way.
    const struct {
        double value;
        // Null where the form of the text is left open and only the number's return is checked.
        // For 1e-9 six decimals would give 0.000000 and lose the number, hence the exponent form.
        const char* shown;
    } cases[] = {{1.5, "1.500000"},    {-2e-3, "-0.002000"}, {1e-9, "1e-09"},
                 {2.5e-12, "2.5e-12"}, {123456.75, nullptr}, {1.0 / 3.0, nullptr}};
    for (const auto& c : cases) {
        ScriptedUi ui;
        DeviceCircuit circuit;
        CPart* part = circuit.Place<CPrimitiveBehaviorNL>("C1", kClassCapacitorNL, {"a", "0"});
        auto* nl = dynamic_cast<CPrimitiveBehaviorNL*>(part->GetBehavior());
        // Both limits start equal, and only the lower one is edited, so one dialog run shows a
        // kept limit beside a changed one.
        nl->m_table.m_above = c.value;
        nl->m_table.m_below = c.value;
        std::string seen;
        ScopedDialogHandler<CNonLinearPropDlg> ok([&](CNonLinearPropDlg& d) {
            seen = d.aboveText;
            EXPECT_EQ(d.nameLabel, "Capacitor Name");
            EXPECT_EQ(d.nameRule, "Name must start with 'C'");
            EXPECT_EQ(d.tableHeading, "V  Q");
            d.belowText = "2m";
            return DialogResult::Ok;
        });
        nl->EditProperties(&circuit.doc, part, nullptr);
        if (c.shown != nullptr) EXPECT_EQ(seen, c.shown);
        // Compared exactly, since an unedited limit must not be rounded by its text: one third has
        // no exact decimal form. The edited limit is parsed from "2m" and only needs to be equal
        // within rounding.
        EXPECT_EQ(nl->m_table.m_above, c.value) << seen;
        EXPECT_DOUBLE_EQ(nl->m_table.m_below, 2e-3) << "an edited limit is read";
    }
}

TEST(NonLinearDlg, TheHiddenTableNameComesBackAndTheKindIsTheDevices) {
    const struct {
        ModelClass kind;
        const char* name;
        const char* label;
    } cases[] = {{kClassResistorNL, "R1", "Resistor Name"},
                 {kClassConductorNL, "R2", "Conductor Name"},
                 {kClassCapacitorNL, "C1", "Capacitor Name"},
                 {kClassInductorNL, "L1", "Inductor Name"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        for (const DialogResult answer : {DialogResult::Cancel, DialogResult::Ok}) {
            ScriptedUi ui;
            DeviceCircuit circuit;
            CPart* part = circuit.Place<CPrimitiveBehaviorNL>(c.name, c.kind, {"a", "0"});
            auto* nl = dynamic_cast<CPrimitiveBehaviorNL*>(part->GetBehavior());
            // The title has no visible place in the dialog but passes through it as tableName, so
            // it must survive either answer.
            nl->m_table.m_title = "curve7";
            ScopedDialogHandler<CNonLinearPropDlg> run([&](CNonLinearPropDlg& d) {
                EXPECT_EQ(d.tableName, "curve7");
                // The table's kind is the device's class code, which also decides the label of the
                // name field.
                EXPECT_EQ(d.tableKind, static_cast<int32_t>(c.kind));
                EXPECT_EQ(d.nameLabel, c.label);
                return answer;
            });
            nl->EditProperties(&circuit.doc, part, nullptr);
            EXPECT_EQ(nl->m_table.m_title, "curve7");
            // The circuit is new in each pass, so the flag can only have been set by this dialog.
            EXPECT_EQ(circuit.doc.IsModified(), answer == DialogResult::Ok);
        }
    }
}

// ---- the ROM's properties ---------------------------------------------------------------------

TEST(ROMPropertiesDlg, OkWithoutChangesKeepsTheCatalogueFields) {
    ScriptedUi ui;
    CCktDoc doc;
    TROM32 rom;
    // The ROM is a local object and holds a reference for itself, so paired AddRef and Release
    // calls during the edit do not bring its count to zero.
    rom.AddRef();
    rom.SetModelName("ROM_A");
    rom.m_description = "lookup";
    rom.m_categoryName = "Memory";
    rom.m_manufacturerName = "Acme";
    rom.m_text3 = "ROMCELL";
    // Changes nothing, so what the edited ROM carries afterwards was copied from the original,
    // including m_description and m_text3, which are not checked in the dialog.
    ScopedDialogHandler<CRomPropertiesDlgData> run([](CRomPropertiesDlgData& d) {
        EXPECT_EQ(d.modelName, "ROM_A");
        EXPECT_EQ(d.category, "Memory");
        EXPECT_EQ(d.manufacturer, "Acme");
        return DialogResult::Ok;
    });
    CBehavior* made = nullptr;
    // On OK the result comes back as a separate behavior through the last argument.
    rom.EditProperties(&doc, nullptr, &made);
    ASSERT_NE(made, nullptr);
    auto* edited = dynamic_cast<TROM*>(made);
    ASSERT_NE(edited, nullptr);
    EXPECT_EQ(edited->GetModelName(), "ROM_A");
    EXPECT_EQ(edited->m_description, "lookup");
    EXPECT_EQ(edited->m_categoryName, "Memory");
    EXPECT_EQ(edited->m_manufacturerName, "Acme");
    EXPECT_EQ(edited->m_text3, "ROMCELL");
    // Taking a reference and releasing it disposes of the returned behavior, which the test does
    // not hand to a part.
    made->AddRef();
    made->Release();
}

TEST(ROMPropertiesDlg, SetDataFileLoadsAtOnceAndEditDataFileOpensTheEditor) {
    ScriptedUi ui;
    CCktDoc doc;
    TROM32 rom;
    rom.AddRef();
    const std::string path =
        (std::filesystem::temp_directory_path() / "z9_rom_contents.txt").string();
    {
        std::ofstream out(path);
        // An address and a hexadecimal word on each line: "0 12" is expected as 0x12 in word 0.
        out << "0 12\n1 34\n";
    }
    ui.AnswerFile(path);
    std::string edited;
    ScopedDialogHandler<CEditTextFieldDlg> editor([&](CEditTextFieldDlg& d) {
        edited = d.text;
        d.text = "2 56\n";
        return DialogResult::Ok;
    });
    ScopedDialogHandler<CRomPropertiesDlgData> run([&](CRomPropertiesDlgData& d) {
        // Left pending in the dialog, to show that loading a file does not depend on the typed
        // fields having been applied.
        d.refName = "typed but not applied";
        EXPECT_TRUE(d.ChooseDataFile());
        EXPECT_EQ(d.fileName, path);
        // The dialog's own ROM, not the local one. It already holds the words here, before any OK.
        auto* work = dynamic_cast<TROM*>(d.model);
        EXPECT_EQ(work->words[0], 0x12);
        EXPECT_EQ(work->words[1], 0x34);
        // Opens the text editor handled above. It receives the current contents as text, and the
        // line it returns is read into word 2 at once.
        EXPECT_TRUE(d.EditContentsText());
        EXPECT_EQ(work->words[2], 0x56);
        return DialogResult::Cancel;
    });
    rom.EditProperties(&doc, nullptr, nullptr);
    // Carriage returns are removed so that the comparison concerns the contents and not the
    // editor's line ends.
    edited.erase(std::remove(edited.begin(), edited.end(), '\r'), edited.end());
    EXPECT_EQ(edited, "0 12\n1 34\n");
    // Cancel: the ROM itself never saw the file.
    EXPECT_NE(rom.dataFileName, path);
    std::remove(path.c_str());
}

}  // namespace
