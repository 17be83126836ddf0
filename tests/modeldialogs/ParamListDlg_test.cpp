// The shared parameter list of the model dialogs, the tolerance routine and
// the device dialogs' openers, driven through scripted dialog handlers.
#include "modeldialogs/ParamListDlg.h"

#include <gtest/gtest.h>

#include "behaviors/LineBehaviors.h"
#include "behaviors/ParmDefn.h"
#include "behaviors/PrimitiveModelType.h"
#include "behaviors/SemiconductorBehaviors.h"
#include "editor/EditTextFieldDlg.h"
#include "model/Value.h"
#include "modeldialogs/DeviceModelDlgs.h"
#include "modeldialogs/ToleranceDlg.h"
#include "modeldialogs_support.h"
#include "platform/DialogRegistry.h"
#include "platform/ScriptedUi.h"

namespace {

// Fixture with one diode, D1, placed on the process model DMOD in a fresh document. Tests either
// build a ParamListDlg straight on that model or open the device dialog through EditProperties,
// with handlers and queued answers playing the user.
class ModelDialogTest : public BuiltInTypesTest {
protected:
    void SetUp() override {
        BuiltInTypesTest::SetUp();
        model = AddModel(circuit.doc, "D", "DMOD", 6);
        d1 = PlaceWithModel<CDiodeBehavior>(circuit, "D1", 6, model);
    }
    // Each call builds a new list over the same model. Selection and request flags start afresh,
    // but values an earlier list stored in the model are still there.
    ParamListDlg DiodeList() {
        ParamListDlg list(std::make_unique<ProcessModelSource>(&circuit.doc, model));
        list.Init("D1");
        return list;
    }
    // Finds a row by parameter name. A row's text begins with the name and a tab, and the tab is
    // part of the match, so "is" does not hit a longer name that starts with the same letters.
    // Returns -1 when no row matches.
    int RowOf(const ParamListDlg& list, const std::string& name) {
        for (size_t k = 0; k < list.lines.size(); ++k)
            if (list.lines[k].rfind(name + "\t", 0) == 0) return static_cast<int>(k);
        return -1;
    }

    // Declared before the circuit, so it is destroyed after it.
    ScriptedUi ui;
    DeviceCircuit circuit;
    // Both pointers are set in SetUp and never deleted by the fixture.
    CPrimitiveModel* model = nullptr;
    CDiodeBehavior* d1 = nullptr;
};

TEST_F(ModelDialogTest, ListsTheSettableParametersAndSelectsTheFirst) {
    ParamListDlg list = DiodeList();
    ASSERT_FALSE(list.lines.empty());
    EXPECT_EQ(list.currentRow, 0);
    EXPECT_EQ(list.modelTitle, "DMOD");
    EXPECT_EQ(list.partTitle, "D1");
    EXPECT_FALSE(list.sharedShown);
    const int is = RowOf(list, "is");
    ASSERT_GE(is, 0);
    list.Select(is);
    EXPECT_EQ(list.paramName, "is");
    EXPECT_EQ(list.valueControl, ValueControl::Edit);
    EXPECT_TRUE(list.editShown);
    EXPECT_FALSE(list.comboShown);
}

TEST_F(ModelDialogTest, TypingGivesTheValueAndAcceptStoresItAndMovesOn) {
    ParamListDlg list = DiodeList();
    const int is = RowOf(list, "is");
    list.Select(is);
    CValue* value = list.Current();
    ASSERT_NE(value, nullptr);
    // The value's specified flag and the dialog's given box are separate states, so both are
    // cleared by hand. Typing must then turn both on.
    value->SetSpecified(false);
    list.given = false;
    list.OnValueEdited("1");
    EXPECT_TRUE(list.given);
    EXPECT_TRUE(value->IsSpecified());
    // Typing updates only the preview. The CValue keeps its old raw text until AcceptValue, which
    // is why the same text is checked before and after the call.
    list.OnValueEdited("1.5f");
    EXPECT_EQ(list.actualValue, ScaledNumberPreview("1.5f"));
    EXPECT_NE(value->GetRawText(), "1.5f") << "stored only on commit";
    list.AcceptValue();
    EXPECT_EQ(value->GetRawText(), "1.5f");
    // The value is the last tab-separated column of the row, so the text after the final tab is
    // compared.
    EXPECT_EQ(list.lines[static_cast<size_t>(is)].substr(list.lines[is].rfind('\t') + 1), "1.5f");
    // The modulo covers the case where "is" is the last row: with 10 rows, row 9 moves on to row
    // 0.
    EXPECT_EQ(list.currentRow, (is + 1) % static_cast<int>(list.lines.size()));
}

TEST_F(ModelDialogTest, AcceptOnTheLastRowWrapsToTheFirst) {
    ParamListDlg list = DiodeList();
    const int last = static_cast<int>(list.lines.size()) - 1;
    list.Select(last);
    list.AcceptValue();
    EXPECT_EQ(list.currentRow, 0);
}

TEST_F(ModelDialogTest, GivenOffShowsTheRowAsX) {
    ParamListDlg list = DiodeList();
    const int is = RowOf(list, "is");
    list.Select(is);
    // Set directly on the value behind the row, so there is a real text that the x must replace
    // once the parameter is no longer given.
    list.Current()->Parse("2f");
    list.Current()->SetSpecified(true);
    list.ToggleGiven();
    EXPECT_FALSE(list.Current()->IsSpecified());
    EXPECT_EQ(list.lines[static_cast<size_t>(is)].back(), 'x');
}

struct BoolCase {
    const char* text;
    bool given;
    const char* actual;
};

TEST_F(ModelDialogTest, ABooleanShowsItsLetter) {
    // When not given, the text does not matter: "true" shows a lower-case x, as does an empty text
    // that is marked given. The upper-case X comes from the text "xyz", and a text that is not
    // recognised, such as "maybe", shows a question mark.
    const BoolCase cases[] = {{"true", true, "T"},  {"False", true, "F"}, {"xyz", true, "X"},
                              {"maybe", true, "?"}, {"true", false, "x"}, {"", true, "x"}};
    ParamListDlg list = DiodeList();
    int row = -1;
    // Current() follows the selection, so each row has to be selected to learn its kind. The loop
    // ends as soon as a boolean is found, which leaves that row selected for the cases below.
    for (int k = 0; k < static_cast<int>(list.lines.size()) && row < 0; ++k) {
        list.Select(k);
        if (list.Current() != nullptr && list.Current()->GetKind() == kValueBool) row = k;
    }
    if (row < 0) GTEST_SKIP() << "no boolean diode parameter";
    for (const BoolCase& c : cases) {
        SCOPED_TRACE(c.text);
        list.Current()->SetText(c.text);
        // Set after the text, so the flag under test is the one that stands.
        list.Current()->SetSpecified(c.given);
        // The value was changed behind the dialog's back; selecting the row again makes the list
        // work out actualValue anew.
        list.Select(row);
        EXPECT_EQ(list.actualValue, c.actual);
        EXPECT_EQ(list.valueControl, ValueControl::Combo);
    }
}

TEST_F(ModelDialogTest, ModelCommands) {
    // Used by one part: already unique, the dialog stays.
    {
        ParamListDlg list = DiodeList();
        EXPECT_FALSE(list.MakeModelUnique());
        EXPECT_EQ(ui.Texts().back(), "This model is already unique.");
        EXPECT_FALSE(list.makeUniqueRequested);
    }
    // Shared by two parts: the notice shows and the question closes it.
    PlaceWithModel<CDiodeBehavior>(circuit, "D2", 6, model);
    {
        // A new list is needed here, because the first one was built while D1 was the only user of
        // the model.
        ParamListDlg list = DiodeList();
        EXPECT_TRUE(list.sharedShown);
        // Answers are queued before the call that asks the question. Yes makes the command return
        // true and set its request flag; No, further down, leaves both false.
        ui.Answer(MsgAnswer::Yes);
        EXPECT_TRUE(list.MakeModelUnique());
        EXPECT_TRUE(list.makeUniqueRequested);
        ui.Answer(MsgAnswer::No);
        EXPECT_FALSE(list.SelectModel());
        EXPECT_FALSE(list.selectModelRequested);
    }
    // Renaming to another model's name in another case is refused.
    AddModel(circuit.doc, "D", "Other", 6);
    // The handler stays registered until the end of the test. "OTHER" differs from the existing
    // "Other" only in case, so a case-sensitive comparison would let it through.
    ScopedDialogHandler<CChangeModelNameData> rename([](CChangeModelNameData& d) {
        d.name = "OTHER";
        return DialogResult::Ok;
    });
    ParamListDlg list = DiodeList();
    list.RenameModel();
    EXPECT_EQ(ui.Texts().back(), "That name is already in use.  You must enter an unused name.");
    EXPECT_EQ(model->GetName(), "DMOD");
    EXPECT_EQ(list.modelTitle, "DMOD");
}

TEST_F(ModelDialogTest, AVectorParameterDoesNotShiftTheRowsAfterIt) {
    // The model's reference keeps the type and frees it with the model.
    auto* type = new CPrimitiveModelType;
    const char* names[] = {"a", "vec", "b"};
    // Only the middle entry has the extra 0x8000 bit, and it is the one expected to be left out of
    // the list.
    const uint32_t flags[] = {0x2004, 0x2004 | 0x8000, 0x2004};
    for (int k = 0; k < 3; ++k) {
        auto defn = std::make_unique<CParmDefn>();
        defn->m_name = names[k];
        defn->m_description = std::string("param ") + names[k];
        defn->m_flags = flags[k];
        type->AddDefn(std::move(defn));
    }
    CPrimitiveModel own;
    own.SetModelType(type);
    // The values are created from the type's definitions, so the type must be complete and
    // attached first. Value 0 is then "a", 1 is "vec" and 2 is "b".
    own.InitValuesFromType();
    own.GetValue(2)->Parse("7");
    // The list works on a model that belongs to no document. The model is declared before the list
    // and so outlives it.
    ParamListDlg list(std::make_unique<ProcessModelSource>(nullptr, &own));
    list.Init("X1");
    ASSERT_EQ(list.lines.size(), 2u);
    // Row 1 stands for value 2, since "vec" has no row. Using the row number as the value index
    // would read and overwrite "vec" instead of "b".
    list.Select(1);
    EXPECT_EQ(list.paramName, "b");
    EXPECT_EQ(list.valueText, "7");
    list.OnValueEdited("9");
    list.Commit();
    EXPECT_EQ(own.GetValue(2)->GetRawText(), "9");
}

// ---- tolerance ---------------------------------------------------------------

struct ToleranceCase {
    const char* dev;
    const char* lot;
    // -1 means no group.
    int32_t devGroup;
    // What the dialog is expected to show.
    const char* shownDev;
    const char* shownDevPercent;
    const char* shownLot;
    const char* shownLotPercent;
    const char* shownDevGroup;
};

TEST(EditValueTolerance, FillsTheDialogAndGivesTheSameTextsBack) {
    // The number and the percent sign are shown in separate fields: "5 % " is split into "5" and
    // "%" with the blanks dropped. An empty tolerance opens with "%" preset, while a plain "0.1"
    // opens with no sign.
    const ToleranceCase cases[] = {
        {"5%", "", -1, "5", "%", "", "", "-1"},
        {"5 % ", "10%", 3, "5", "%", "10", "%", "3"},
        {"", "", -1, "", "%", "", "", "-1"},
        {"0.1", "2", 12, "0.1", "", "2", "", "12"},
    };
    for (const ToleranceCase& c : cases) {
        SCOPED_TRACE(c.dev);
        CValue value;
        value.SetDevValue(c.dev);
        value.SetLotValue(c.lot);
        value.SetDevGroup(c.devGroup);
        value.SetDevDistribution("GAUSSIAN");
        CToleranceDlg seen;
        ScopedDialogHandler<CToleranceDlg> handler([&seen](CToleranceDlg& d) {
            // Copies the dialog as it was opened, so its fields can be checked after it has
            // closed. Nothing is edited, which makes the Ok a plain confirmation.
            seen = d;
            return DialogResult::Ok;
        });
        ASSERT_TRUE(EditValueTolerance(value));
        EXPECT_EQ(seen.devTolerance, c.shownDev);
        EXPECT_EQ(seen.devPercent, c.shownDevPercent);
        EXPECT_EQ(seen.lotTolerance, c.shownLot);
        EXPECT_EQ(seen.lotPercent, c.shownLotPercent);
        EXPECT_EQ(seen.devGroup, c.shownDevGroup);
        EXPECT_EQ(seen.devDistribution, "GAUSSIAN");
        // Confirmed unchanged: the percent sign comes back, the group stays.
        const std::string devBack =
            std::string(c.shownDev) +
            (std::string(c.shownDevPercent) == "%" && *c.shownDev ? "%" : "");
        // "5 % " comes back as "5%", without its blanks. An empty number stays empty even though
        // "%" was showing, so no lone percent sign is stored.
        EXPECT_EQ(value.GetDevValue(), devBack);
        EXPECT_EQ(value.GetDevGroup(), c.devGroup);
    }
}

TEST(EditValueTolerance, CancelLeavesTheValueAsItWas) {
    CValue value;
    value.SetDevValue("5%");
    value.SetLotGroup(4);
    ScopedDialogHandler<CToleranceDlg> handler([](CToleranceDlg& d) {
        // The fields are changed before cancelling, so the checks show that edits are dropped. If
        // the emptied lot group were taken over, it would turn 4 into -1.
        d.devTolerance = "20";
        d.lotGroup = "";
        return DialogResult::Cancel;
    });
    EXPECT_FALSE(EditValueTolerance(value));
    EXPECT_EQ(value.GetDevValue(), "5%");
    EXPECT_EQ(value.GetLotGroup(), 4);
}

TEST(EditValueTolerance, EmptyGroupsBecomeNone) {
    CValue value;
    // Starts from a real group, so the -1 checked below can only come from the emptied field.
    value.SetDevGroup(2);
    ScopedDialogHandler<CToleranceDlg> handler([](CToleranceDlg& d) {
        d.devGroup = "";
        d.lotGroup = "7";
        d.devTolerance = "10";
        // A blank percent choice adds nothing to the number: "10" is stored as "10".
        d.devPercent = " ";
        return DialogResult::Ok;
    });
    EXPECT_TRUE(EditValueTolerance(value));
    EXPECT_EQ(value.GetDevGroup(), -1);
    EXPECT_EQ(value.GetLotGroup(), 7);
    EXPECT_EQ(value.GetDevValue(), "10");
}

// ---- device dialogs -----------------------------------------------------------

TEST_F(ModelDialogTest, DiodeDialogOkStoresModelInstanceAndTitle) {
    // Runs inside EditProperties in place of the user. It changes three things that are stored in
    // different places: a model parameter through the list, instance parameters through the
    // fields, and the part's name through partTitle.
    ScopedDialogHandler<CDeviceModelDlg> handler([this](CDeviceModelDlg& d) {
        EXPECT_EQ(d.caption, "Diode Simulation Properties");
        EXPECT_EQ(d.selectButton, "Select Process");
        EXPECT_EQ(d.fields.size(), 4u);
        d.list.Select(RowOf(d.list, "is"));
        d.list.OnValueEdited("2e-15");
        d.list.AcceptValue();
        // The number passed to Field is the same one used to read the instance parameter back from
        // the behavior afterwards.
        d.Field(1)->text = "3";
        d.Field(3)->checked = true;
        d.list.partTitle = "D7";
        d.list.OnOk();
        return DialogResult::Ok;
    });
    d1->EditProperties(&circuit.doc, d1->GetOwnerPart(), nullptr);
    EXPECT_EQ(ParamText(*model, "is"), "2e-15");
    EXPECT_EQ(d1->GetParamText(1), "3");
    EXPECT_TRUE(d1->FindSettableParam(3)->IsTrue());
    EXPECT_EQ(d1->GetOwnerPart()->GetInstanceName(), "D7");
    EXPECT_TRUE(circuit.doc.IsModified());
}

TEST_F(ModelDialogTest, DiodeDialogCancelPutsTheModelBack) {
    SetParam(*model, "is", "1e-14");
    ScopedDialogHandler<CDeviceModelDlg> handler([this](CDeviceModelDlg& d) {
        d.list.Select(RowOf(d.list, "is"));
        d.list.OnValueEdited("5e-9");
        // AcceptValue writes to the shared model at once and moves to the next row, so "77" lands
        // in a different parameter. Cancel therefore has to undo values already stored in the
        // model, not just drop pending text.
        d.list.AcceptValue();
        d.list.OnValueEdited("77");
        d.list.AcceptValue();
        d.Field(1)->text = "9";
        return DialogResult::Cancel;
    });
    d1->EditProperties(&circuit.doc, d1->GetOwnerPart(), nullptr);
    EXPECT_EQ(ParamText(*model, "is"), "1e-14");
    // The field's "9" never reached the instance parameter, which is still empty.
    EXPECT_EQ(d1->GetParamText(1), "");
    EXPECT_EQ(d1->GetOwnerPart()->GetInstanceName(), "D1");
}

TEST_F(ModelDialogTest, MakeUniqueGivesThePartItsOwnModel) {
    CDiodeBehavior* d2 = PlaceWithModel<CDiodeBehavior>(circuit, "D2", 6, model);
    ScopedDialogHandler<CChangeModelNameData> rename([](CChangeModelNameData& d) {
        d.name = "DMOD2";
        return DialogResult::Ok;
    });
    // The dialog closes with Ok only if the command was accepted; the Yes queued below answers its
    // question.
    ScopedDialogHandler<CDeviceModelDlg> handler([](CDeviceModelDlg& d) {
        return d.list.MakeModelUnique() ? DialogResult::Ok : DialogResult::Cancel;
    });
    ui.Answer(MsgAnswer::Yes);
    d2->EditProperties(&circuit.doc, d2->GetOwnerPart(), nullptr);
    // An assertion, because the name check that follows is only meaningful on a model other than
    // the shared one.
    ASSERT_NE(d2->GetProcessModel(), model);
    EXPECT_EQ(d2->GetProcessModel()->GetName(), "DMOD2");
    // The part that was not edited keeps the shared model, so the document ends up with two: DMOD
    // and DMOD2.
    EXPECT_EQ(d1->GetProcessModel(), model);
    EXPECT_EQ(circuit.doc.GetProcessModels().GetCount(), 2);
}

TEST_F(ModelDialogTest, BJTOffNeverSetIsStoredAsExplicitFalse) {
    CPrimitiveModel* npn = AddModel(circuit.doc, "NPN", "Q2N", 26);
    CBJTBehavior* q = PlaceWithModel<CBJTBehavior>(circuit, "Q1", 26, npn);
    // Precondition: without it, the specified flag checked at the end could have been set before
    // the dialog opened.
    ASSERT_FALSE(q->FindSettableParam(2)->IsSpecified());
    ScopedDialogHandler<CDeviceModelDlg> handler([](CDeviceModelDlg& d) {
        EXPECT_EQ(d.caption, "BJT Simulation Properties");
        EXPECT_FALSE(d.Field(2)->checked);
        return DialogResult::Ok;
    });
    q->EditProperties(&circuit.doc, q->GetOwnerPart(), nullptr);
    // Confirming the untouched, unchecked box is enough to turn "not given" into a given false.
    EXPECT_TRUE(q->FindSettableParam(2)->IsSpecified());
    EXPECT_FALSE(q->FindSettableParam(2)->IsTrue());
}

TEST_F(ModelDialogTest, URCLumpsNotGivenOpenAsXAndStayUnspecified) {
    CPrimitiveModel* urc = AddModel(circuit.doc, "URC", "URC1", 40);
    CURCBehavior* line = PlaceWithModel<CURCBehavior>(circuit, "U1", 40, urc);
    ScopedDialogHandler<CDeviceModelDlg> handler([](CDeviceModelDlg& d) {
        EXPECT_EQ(d.Field(2)->text, "X");
        EXPECT_FALSE(d.Field(2)->givenChecked);
        // Text is typed while the given box stays off. The box decides, so the "12" is not taken
        // as a specified value, while field 1 is stored as usual.
        d.Field(2)->text = "12";
        d.Field(1)->text = "1m";
        return DialogResult::Ok;
    });
    line->EditProperties(&circuit.doc, line->GetOwnerPart(), nullptr);
    EXPECT_FALSE(line->FindSettableParam(2)->IsSpecified());
    EXPECT_EQ(line->GetParamText(1), "1m");
}

TEST_F(ModelDialogTest, TableRowsAreEditedAsText) {
    ParamListDlg list = DiodeList();
    ScopedDialogHandler<CEditTextFieldDlg> edit([](CEditTextFieldDlg& d) {
        d.text = "1 2 3";
        return DialogResult::Ok;
    });
    list.Select(0);
    // Keeps the value itself rather than the row, so the later checks do not depend on what is
    // selected by then.
    CValue* first = list.Current();
    ASSERT_NE(first, nullptr);
    list.EditTable();
    EXPECT_EQ(first->GetRawText(), "1 2 3");
    EXPECT_TRUE(first->IsSpecified());
    // A file that cannot be read is named and the value stays.
    ui.AnswerFile("/nonexistent/table.txt");
    list.LoadFromFile();
    EXPECT_EQ(first->GetRawText(), "1 2 3");
    // The message only has to contain the path; its wording is left open.
    EXPECT_NE(ui.Texts().back().find("/nonexistent/table.txt"), std::string::npos);
}

}  // namespace
