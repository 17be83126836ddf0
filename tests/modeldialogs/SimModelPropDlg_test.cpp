// "Simulation Model Properties": the behavior's list lines and readings, the
// dialog's value editing and process-model commands through scripted
// dialogs, and the whole road of a transformer edited and run.
#include "modeldialogs/SimModelPropDlg.h"

#include <gtest/gtest.h>

#include <typeinfo>

#include "behaviors/Engine_support.h"
#include "behaviors/SimModelParams.h"
#include "behaviors/TransformerBehaviors.h"
#include "editor/EditTextFieldDlg.h"
#include "model/Value.h"
#include "modeldialogs_support.h"
#include "platform/DialogRegistry.h"
#include "platform/ScriptedUi.h"

namespace {

// A behavior on a descriptor of the test's own.
class OwnDescriptorBehavior : public CPrimitiveBehavior {
public:
    explicit OwnDescriptorBehavior(const DevInfo* info) { m_devInfo = info; }
};

const DevInfo kListInfo{"LISTDEV",
                        "list device",
                        {"a", "b"},
                        {{"thirty", 1, 0x2004, "a description thirty chars, ok"},
                         {"thirtyone", 2, 0x2004, "a description of 31 characters."},
                         {"vec", 3, 0x2004 | 0x8000, "a vector"},
                         {"flag", 4, 0x2001, "a flag"},
                         {"alias", 4, 0x2001 | 0x10000, "alias of flag"},
                         {"last", 5, 0x2004, "after the vector"}},
                        0,
                        0,
                        {}};

TEST(CPrimitiveBehaviorParamList, LinesPairWithTheirParameters) {
    ASSERT_EQ(std::string(kListInfo.instanceRows[0].description).size(), 30u);
    OwnDescriptorBehavior b(&kListInfo);
    b.InitParams();
    ASSERT_EQ(b.GetParamCount(), 5);
    b.GetParam(0)->Parse("1k");
    b.GetParam(4)->Parse("7");
    struct Case {
        int n;
        const char* line;
    };
    const Case cases[] = {
        {0, "thirty\ta description thirty chars, ok\t1k"},
        {1, "thirtyone\ta description of 31 chara...\tx"},
        {2, "vec\ta vector\tx"},
        {3, "flag\ta flag\tx"},
        {4, "last\tafter the vector\t7"},
        {5, ""},
    };
    for (const Case& c : cases) EXPECT_EQ(GetParamListLine(b, c.n), c.line) << c.n;
    b.m_params.resize(4);
    EXPECT_EQ(GetParamListLine(b, 4), "last\tafter the vector\t?");

    OwnDescriptorBehavior full(&kListInfo);
    full.InitParams();
    full.GetParam(4)->Parse("7");
    const auto entries = FillParamList(full);
    ASSERT_EQ(entries.size(), 4u) << "the vector gets no line";
    const int positions[] = {0, 1, 3, 4};
    for (size_t k = 0; k < entries.size(); ++k) {
        EXPECT_EQ(entries[k].position, positions[k]);
        EXPECT_EQ(entries[k].line, GetParamListLine(full, positions[k]));
    }
    EXPECT_EQ(GetParamListLine(OwnDescriptorBehavior(nullptr), 0), "");
}

TEST(CPrimitiveBehaviorParamList, ReadingsOfTypedEntries) {
    OwnDescriptorBehavior b(&kListInfo);
    b.InitParams();
    b.GetParam(3)->Parse("T");
    struct Case {
        int n;
        const char* typed;
        bool given;
        const char* choice;
        const char* reading;
    };
    const Case cases[] = {
        {0, "1000", true, "", "1000"},
        {0, "2.2meg", true, "", "22E-1MEG"},
        {0, "10000u", true, "", "10000U"},
        {0, "1000", false, "", "x"},
        {3, "", true, "  true", "True"},
        {3, "", true, "False", "False"},
        {3, "", true, "maybe", "x"},
        {3, "", true, "", "x"},
        {9, "1", true, "", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GetParamValueText(b, c.n, c.typed, c.given, c.choice), c.reading) << c.typed;
    b.GetParam(3)->SetSpecified(false);
    EXPECT_EQ(GetParamValueText(b, 3, "", true, "True"), "x") << "a flag not given";
}

class SimModelPropTest : public BuiltInTypesTest {
protected:
    void SetUp() override {
        BuiltInTypesTest::SetUp();
        model = AddModel(circuit.doc, "D", "DMOD", 6);
        d1 = Place("D1", model);
    }
    // A diode part edited through the generic dialog.
    CPrimitiveBehavior* Place(const std::string& name, CPrimitiveModel* with) {
        return PlaceWithModel<CPrimitiveBehavior>(circuit, name, 6, with);
    }
    int RowOf(const ParamListDlg& list, const std::string& name) {
        for (size_t k = 0; k < list.lines.size(); ++k)
            if (list.lines[k].rfind(name + "\t", 0) == 0) return static_cast<int>(k);
        return -1;
    }

    ScriptedUi ui;
    DeviceCircuit circuit;
    CPrimitiveModel* model = nullptr;
    CPrimitiveBehavior* d1 = nullptr;
};

TEST_F(SimModelPropTest, OpensOnACloneWithTitleModelAndFirstLine) {
    CSimModelPropDlg dlg(&circuit.doc, *d1);
    dlg.OnInitDialog();
    EXPECT_NE(&dlg.Clone(), d1);
    EXPECT_EQ(dlg.list.partTitle, "D1");
    EXPECT_EQ(dlg.modelName, "DMOD");
    EXPECT_FALSE(dlg.externalModel);
    ASSERT_FALSE(dlg.list.lines.empty());
    EXPECT_EQ(dlg.list.currentRow, 0);
    const auto entries = FillParamList(*d1);
    ASSERT_EQ(entries.size(), dlg.list.lines.size());
    for (size_t k = 0; k < entries.size(); ++k) EXPECT_EQ(dlg.list.lines[k], entries[k].line);
}

TEST_F(SimModelPropTest, AcceptWrapsAndEnterStopsAtTheEnd) {
    CSimModelPropDlg dlg(&circuit.doc, *d1);
    dlg.OnInitDialog();
    const int last = static_cast<int>(dlg.list.lines.size()) - 1;
    dlg.list.Select(last);
    dlg.NextLine();
    EXPECT_EQ(dlg.list.currentRow, last) << "Enter does not wrap";
    dlg.list.AcceptValue();
    EXPECT_EQ(dlg.list.currentRow, 0) << "Accept Value wraps";
    dlg.NextLine();
    EXPECT_EQ(dlg.list.currentRow, 1);
}

TEST_F(SimModelPropTest, ProcessModelCommandsRefuseWithTheirMessages) {
    d1->SetProcessModel(nullptr);
    CSimModelPropDlg dlg(&circuit.doc, *d1);
    dlg.OnInitDialog();
    EXPECT_EQ(dlg.modelName, "");
    dlg.OnEditFromTable();
    dlg.OnEditAsText();
    dlg.OnMakeUnique();
    EXPECT_EQ(ui.Texts(),
              (std::vector<std::string>{"You must select a process model before editing it.",
                                        "You must select a process model before editing it."}));

    CPart* r = circuit.Place<CPrimitiveBehavior>("R1", kClassResistor);
    auto& resistor = BehaviorOf<CPrimitiveBehavior>(r);
    if (!resistor.IsModelAllowed()) {
        CSimModelPropDlg plain(&circuit.doc, resistor);
        plain.OnInitDialog();
        plain.OnSelectProcess();
        EXPECT_EQ(ui.Texts().back(), "Models not allowed for this type of device");
    }
}

TEST_F(SimModelPropTest, EditAsTextTakesAGoodCardAndIgnoresABadOne) {
    struct Case {
        const char* text;
        const char* name;
        const char* is;
    };
    const Case cases[] = {
        {".model DNEW D(is=3e-15)", "dnew", "3e-15"},
        {"this is no model card", "dnew", "3e-15"},
    };
    CSimModelPropDlg dlg(&circuit.doc, *d1);
    dlg.OnInitDialog();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::string shown;
        ScopedDialogHandler<CEditTextFieldDlg> edit([&](CEditTextFieldDlg& d) {
            shown = d.text;
            d.text = c.text;
            return DialogResult::Ok;
        });
        dlg.OnEditAsText();
        EXPECT_NE(shown.find(".model"), std::string::npos) << shown;
        EXPECT_EQ(model->GetName(), c.name);
        EXPECT_EQ(dlg.modelName, c.name);
        EXPECT_EQ(ParamText(*model, "is"), c.is);
    }
}

TEST_F(SimModelPropTest, MakeUniqueNeedsTwoUsersAndANewName) {
    int asked = 0;
    std::string offered;
    ScopedDialogHandler<CChangeModelNameData> rename([&](CChangeModelNameData& d) {
        ++asked;
        offered = d.oldName;
        d.name = "DOWN";
        return DialogResult::Ok;
    });
    {
        CSimModelPropDlg dlg(&circuit.doc, *d1);
        dlg.OnInitDialog();
        dlg.OnMakeUnique();
        EXPECT_EQ(asked, 0) << "one user: nothing to do";
        EXPECT_EQ(dlg.Clone().GetProcessModel(), model);
    }
    Place("D2", model);
    CSimModelPropDlg dlg(&circuit.doc, *d1);
    dlg.OnInitDialog();
    dlg.OnMakeUnique();
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(offered, "DMOD");
    ASSERT_NE(dlg.Clone().GetProcessModel(), model);
    EXPECT_EQ(dlg.Clone().GetProcessModel()->GetName(), "DOWN");
    EXPECT_EQ(dlg.modelName, "DOWN");
    EXPECT_EQ(circuit.doc.GetProcessModels().GetCount(), 2);
}

TEST_F(SimModelPropTest, ClearProcessAndOkCopyTheCloneBack) {
    ScopedDialogHandler<CSimModelPropDlg> answer([this](CSimModelPropDlg& d) {
        d.OnClearProcess();
        const int is = RowOf(d.list, "area");
        if (is >= 0) {
            d.list.Select(is);
            d.list.OnValueEdited("2");
        }
        d.list.partTitle = "DX";
        d.OnOk();
        return DialogResult::Ok;
    });
    circuit.doc.SetModifiedFlag(false);
    EditSimModelProperties(*d1, &circuit.doc, d1->GetOwnerPart());
    EXPECT_EQ(d1->GetProcessModel(), nullptr);
    EXPECT_EQ(d1->GetOwnerPart()->GetInstanceName(), "DX");
    EXPECT_TRUE(circuit.doc.IsModified());
    EXPECT_TRUE(circuit.doc.modelsChangedSinceRun);
    EXPECT_EQ(d1->m_edited, 1);
}

TEST_F(SimModelPropTest, CancelLeavesTheBehaviorAlone) {
    ScopedDialogHandler<CSimModelPropDlg> answer([](CSimModelPropDlg& d) {
        d.OnClearProcess();
        d.list.partTitle = "DX";
        return DialogResult::Cancel;
    });
    circuit.doc.SetModifiedFlag(false);
    EditSimModelProperties(*d1, &circuit.doc, d1->GetOwnerPart());
    EXPECT_EQ(d1->GetProcessModel(), model);
    EXPECT_EQ(d1->GetOwnerPart()->GetInstanceName(), "D1");
    EXPECT_FALSE(circuit.doc.IsModified());
}

// A part whose behavior is a plain primitive one (a lossless line has no
// dialog of its own) opens the generic dialog from the part's model
// command; OK keeps what was typed, Cancel nothing.
TEST_F(SimModelPropTest, APlainPrimitivePartOpensTheDialogFromItsModelCommand) {
    CPart* part = circuit.Place<CPrimitiveBehavior>("T1", 38);
    auto& line = BehaviorOf<CPrimitiveBehavior>(part);
    ASSERT_EQ(typeid(line), typeid(CPrimitiveBehavior));
    struct Case {
        DialogResult answer;
        std::string title;
        bool changed;
    };
    for (const Case& c :
         {Case{DialogResult::Cancel, "T1", false}, Case{DialogResult::Ok, "TX", true}}) {
        int opened = 0;
        std::string shownTitle;
        ScopedDialogHandler<CSimModelPropDlg> answer([&](CSimModelPropDlg& d) {
            ++opened;
            shownTitle = d.list.partTitle;
            d.list.partTitle = "TX";
            d.OnOk();
            return c.answer;
        });
        line.m_edited = 0;
        circuit.doc.SetModifiedFlag(false);
        part->EditModel(nullptr, 0);
        EXPECT_EQ(opened, 1);
        EXPECT_EQ(shownTitle, "T1");
        EXPECT_EQ(part->GetInstanceName(), c.title);
        EXPECT_EQ(circuit.doc.IsModified(), c.changed);
        EXPECT_EQ(line.m_edited, c.changed ? 1 : 0);
    }
}

TEST(SimModelPropRoad, ATransformerEditedInTheDialogRunsInTheEngine) {
    ScriptedUi ui;
    DeviceCircuit circuit;
    CPart* t =
        circuit.Place<CTransformerBehavior>("T1", kClassTransformer, {"in", "0", "out", "0"});
    auto& b = BehaviorOf<CTransformerBehavior>(t);
    std::string actual;
    ScopedDialogHandler<CSimModelPropDlg> answer([&](CSimModelPropDlg& d) {
        d.list.Select(0);
        d.list.OnValueEdited("10000u");
        actual = d.list.actualValue;
        d.list.AcceptValue();
        d.list.partTitle = "T7";
        d.OnOk();
        return DialogResult::Ok;
    });
    b.EditProperties(&circuit.doc, t, nullptr);
    EXPECT_EQ(actual, "10000U") << "REZER notation";
    EXPECT_EQ(b.GetParamText(11), "10000u");
    EXPECT_EQ(t->GetInstanceName(), "KT7") << "a transformer's name starts with its letter";
    EXPECT_TRUE(circuit.doc.IsModified());
    const std::string lines = t->WriteRezerLines(0, 0, 1);
    EXPECT_EQ(lines, "L0KT7 in 0 10000u\r\nL1KT7 out 0 1\r\nKT7 L0KT7  L1KT7  1");
    const std::string deck = "transformer\r\nV1 in 0 AC 1 SIN(0 1 1k)\r\n" + lines +
                             "\r\nR1 out 0 1k\r\n.tran 10u 2m\r\n.print tran v(out)\r\n.end\r\n";
    const BatchRun run = RunEngineBatch(deck, "transformer");
    EXPECT_EQ(run.output.find("error"), std::string::npos) << deck << run.output;
    EXPECT_TRUE(run.exitedCleanly) << deck << run.output;
}

}  // namespace
