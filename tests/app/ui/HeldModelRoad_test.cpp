// A transistor given a process model of a name its circuit already holds,
// and the other commands that give a part a process model: the circuit's
// list holds every model a part has, the deck writes a card for each, and
// the run finds them.
#include <QListWidget>
#include <sstream>

#include "RoadSupport.h"
#include "app/ui/LogView.h"
#include "behaviors/PrimitiveBehavior.h"
#include "behaviors/PrimitiveModel.h"
#include "document/ModelMerge.h"
#include "document/PartCommands.h"
#include "document/ui/ModelConflictDialog.h"
#include "document/ui/SetModelNameDialog.h"
#include "editor/EditTextFieldDlg.h"
#include "model/TextUtil.h"
#include "modeldialogs/ModelEditing.h"
#include "modeldialogs/ParamSource.h"
#include "modeldialogs/ui/DeviceModelDialog.h"
#include "partsdb/SelectProcessModelDlg.h"
#include "partsdb/ui/ModelChoiceDialogs.h"

using namespace road;

namespace held_model_road {

const char* const kCloseToSelect =
    "This dialog must close itself before it allows you to select a new model.  OK?";

// The deck's card of the model of that name (any letter case) with its
// continuation lines, one text per card.
std::vector<std::string> CardsNamed(const std::string& deck, const std::string& name) {
    std::vector<std::string> cards;
    std::istringstream in(deck);
    std::string line;
    const std::string head = ToLower(".model " + name + " ");
    bool inCard = false;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const std::string lower = ToLower(line);
        if (lower.rfind(head, 0) == 0) {
            cards.push_back(lower);
            inCard = true;
        } else if (inCard && !lower.empty() && lower[0] == '+') {
            cards.back() += " " + lower;
        } else {
            inCard = false;
        }
    }
    return cards;
}

CPrimitiveBehavior* Transistor(CCktDoc& doc, const char* name) {
    auto* part = dynamic_cast<CPart*>(doc.FindPartByName(name));
    return part != nullptr ? dynamic_cast<CPrimitiveBehavior*>(part->GetBehavior()) : nullptr;
}

// Every process model a part holds is in the circuit's list, and the deck
// writes exactly one card for it.
void ExpectEveryModelListedAndWritten(CCktDoc& doc) {
    const std::string deck = doc.GenerateDeck(false, -1, 0, true);
    for (CElementInList* element : doc.GetParts()) {
        auto* part = dynamic_cast<CPart*>(element);
        CBehavior* behavior = part != nullptr ? part->GetBehavior() : nullptr;
        CPrimitiveModel* model = behavior != nullptr ? behavior->GetProcessModel() : nullptr;
        if (model == nullptr) continue;
        SCOPED_TRACE(part->GetInstanceName() + " holds " + model->GetName());
        EXPECT_GE(doc.GetProcessModels().FindElement(model), 0) << "beside the circuit's list";
        EXPECT_EQ(CardsNamed(deck, model->GetName()).size(), 1u) << deck;
    }
}

// The text of the circuit's run log.
std::string RunLogOf(CCktDoc& doc) {
    CCircuitProject* project = doc.m_pProject;
    auto* log = project != nullptr ? dynamic_cast<CLogView*>(project->GetLogView()) : nullptr;
    return log != nullptr ? std::string(log->Text().View()) : std::string();
}

// The circuit's own model of that name made to differ from the database's.
void MakeCircuitModelDiffer(CCktDoc& doc, const std::string& card) {
    CPrimitiveModel* held = nullptr;
    ASSERT_TRUE(doc.FindProcessModel("Q2N3904", held));
    CPrimitiveModel edited(*held);
    ASSERT_EQ(edited.ParseModelText(card), 1);
    held->AssignFrom(edited);
}

class HeldModelRoad : public WorkbenchRoad {
protected:
    void Open(const char* name) {
        Start();
        circuit = OpenExample("common-emitter.ckt", name);
        ASSERT_NE(circuit, nullptr);
    }

    CCktDoc& Doc() { return *circuit->View().GetDocument(); }

    // F5 in the circuit's window: true when the engine is done and a graph
    // window opened.
    bool RunWithF5() {
        Activate(circuit);
        frame->RefreshCommandUI();
        const NewWindows<GraphWidget> graphs(*frame);
        PressKey(*frame, circuit, Qt::Key_F5);
        const bool done = PumpUntil([&] { return EngineDone() && graphs.Count() >= 1; });
        QApplication::processEvents();
        return done;
    }

    CktViewWidget* circuit = nullptr;
};

// ---- the road of the issue: Select Model on Q1, its own name from the database ----

struct HeldNameCase {
    const char* name;
    // The circuit's Q2N3904 is first made this card; null: left as the
    // database has it.
    const char* circuitCard;
    // The conflict dialog's answer; -1: no dialog is expected.
    int choice;
    // Typed in "Set Model Name" when the new model is made unique.
    const char* typed;
    // Q1's model afterwards and a value of its card.
    const char* heldName;
    const char* bf;
};

class HeldNameRoad : public HeldModelRoad, public ::testing::WithParamInterface<HeldNameCase> {};

// Q1, Select Model, Database models, Q2N3904, Select, F5: the AC graph
// opens, the log names no missing model, the deck holds one card for Q1's
// model.
TEST_P(HeldNameRoad, SelectingTheNameTheCircuitHoldsRuns) {
    const HeldNameCase& k = GetParam();
    Open("ce.ckt");
    if (k.circuitCard != nullptr) MakeCircuitModelDiffer(Doc(), k.circuitCard);
    CPrimitiveBehavior* bjt = Transistor(Doc(), "Q1");
    ASSERT_NE(bjt, nullptr);
    ASSERT_NE(bjt->GetProcessModel(), nullptr);
    ASSERT_TRUE(EqualsNoCase(bjt->GetProcessModel()->GetName(), "Q2N3904"));

    bool conflictShown = false;
    bool nameAsked = false;
    ui.Answer(MsgAnswer::Yes);
    WhenUp<DeviceModelDialog>([&](DeviceModelDialog& dialog) {
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("BJT Simulation Properties"));
        WhenUp<SelectProcessModelDialog>([&](SelectProcessModelDialog& select) {
            for (QRadioButton* mode : select.findChildren<QRadioButton*>())
                if (mode->text() == QStringLiteral("Database models")) mode->click();
            const auto rows = select.List()->findItems(QStringLiteral("Q2N3904"), Qt::MatchExactly);
            if (rows.isEmpty()) {
                ADD_FAILURE() << "no Q2N3904 in the database";
                select.reject();
                return;
            }
            select.List()->setCurrentItem(rows.front());
            if (k.choice >= 0) {
                WhenUp<ModelConflictDialog>([&](ModelConflictDialog& conflict) {
                    conflictShown = true;
                    EXPECT_EQ(conflict.windowTitle(), QStringLiteral("Process Model Conflict"));
                    const auto radios = conflict.findChildren<QRadioButton*>();
                    ASSERT_EQ(radios.size(), 3);
                    EXPECT_TRUE(radios[0]->isChecked()) << "Replace comes chosen";
                    radios[k.choice]->click();
                    if (k.typed != nullptr) {
                        WhenUp<SetModelNameDialog>([&](SetModelNameDialog& naming) {
                            nameAsked = true;
                            naming.findChild<QLineEdit*>(QStringLiteral("name"))
                                ->setText(QString::fromLatin1(k.typed));
                            naming.findChild<QDialogButtonBox*>()
                                ->button(QDialogButtonBox::Ok)
                                ->click();
                        });
                    }
                    ScreenshotWindow(*frame, std::string("process-model-conflict-") + k.name);
                    conflict.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
                });
            }
            ButtonTexted(select, QStringLiteral("Select"))->click();
        });
        dialog.findChild<QPushButton*>(QStringLiteral("2468"))->click();
    });
    Doc().SelectPart(dynamic_cast<CPart*>(Doc().FindPartByName("Q1")));
    circuit->View().OnCommand(kEditSimulationModel);
    PumpUntil([] { return false; }, 200);
    EXPECT_EQ(ui.Texts(), std::vector<std::string>{kCloseToSelect});
    EXPECT_EQ(conflictShown, k.choice >= 0);
    EXPECT_EQ(nameAsked, k.typed != nullptr);
    ui.Clear();

    ASSERT_NE(bjt->GetProcessModel(), nullptr);
    EXPECT_TRUE(EqualsNoCase(bjt->GetProcessModel()->GetName(), k.heldName))
        << bjt->GetProcessModel()->GetName();
    ExpectEveryModelListedAndWritten(Doc());
    const std::vector<std::string> cards =
        CardsNamed(Doc().GenerateDeck(false, -1, 0, true), k.heldName);
    ASSERT_EQ(cards.size(), 1u);
    std::string squeezed = cards[0];
    squeezed.erase(std::remove(squeezed.begin(), squeezed.end(), ' '), squeezed.end());
    EXPECT_NE(squeezed.find(std::string("bf=") + k.bf), std::string::npos) << cards[0];

    ASSERT_TRUE(RunWithF5()) << ::testing::PrintToString(ui.Texts()) << DescribeWindows(*frame);
    EXPECT_TRUE(ui.Texts().empty()) << ::testing::PrintToString(ui.Texts());
    const std::string log = RunLogOf(Doc());
    EXPECT_FALSE(log.empty());
    EXPECT_EQ(log.find("can't find model"), std::string::npos) << log;
    EXPECT_EQ(log.find("could not find a valid modelname"), std::string::npos) << log;
    CSimulationResult* ac = Doc().GetSimIF()->FindResult(kAnalysisAc);
    ASSERT_NE(ac, nullptr);
    ASSERT_NE(ac->GetIndexVector(), nullptr);
    EXPECT_GT(ac->GetIndexVector()->GetCount(), 10);
    ScreenshotWindow(*frame, std::string("held-model-run-") + k.name);
}

constexpr const char* kOtherCard = ".model Q2N3904 NPN (IS=6f BF=120)";

INSTANTIATE_TEST_SUITE_P(
    DatabaseModels, HeldNameRoad,
    ::testing::Values(
        HeldNameCase{"identical", nullptr, -1, nullptr, "Q2N3904", "200"},
        HeldNameCase{"replace", kOtherCard, kConflictReplace, nullptr, "Q2N3904", "200"},
        HeldNameCase{"unique", kOtherCard, kConflictMakeUnique, "QDB", "QDB", "200"},
        HeldNameCase{"existing", kOtherCard, kConflictUseExisting, nullptr, "Q2N3904", "120"}),
    [](const ::testing::TestParamInfo<HeldNameCase>& info) { return info.param.name; });

// ---- every command that gives a part a process model ----

// "Select Process Model" answered as the user would: that mode, that name.
class SelectModelAnswer {
public:
    SelectModelAnswer(int mode, std::string name)
        : m_handler([mode, name](CSelectProcessModelDlg& d) {
              d.OnInitDialog();
              d.mode = mode;
              d.ApplyFilter();
              d.selectedName = name;
              d.OnPreview();
              return d.OnOk() ? DialogResult::Ok : DialogResult::Cancel;
          }) {}

private:
    ScopedDialogHandler<CSelectProcessModelDlg> m_handler;
};

template <class Dialog>
class Answer {
public:
    explicit Answer(std::function<void(Dialog&)> fill)
        : m_handler([fill](Dialog& d) {
              fill(d);
              return DialogResult::Ok;
          }) {}

private:
    ScopedDialogHandler<Dialog> m_handler;
};

// After each command in turn on one circuit: every part's model is in the
// circuit's list and the deck has its card, up to the circuit saved and
// read again.
TEST_F(HeldModelRoad, EveryCommandThatGivesAModelKeepsItInTheCircuitsList) {
    Open("table.ckt");
    // A second circuit to paste from, whose Q2N3904 differs from ours.
    CktViewWidget* other = OpenExample("common-emitter.ckt", "other.ckt");
    ASSERT_NE(other, nullptr);
    MakeCircuitModelDiffer(*other->View().GetDocument(), ".model Q2N3904 NPN (IS=7f BF=90)");

    const auto select = [this](const char* part, int mode, const std::string& name) {
        SelectModelAnswer answer(mode, name);
        Transistor(Doc(), part)->SelectProcessModel();
    };
    struct Row {
        const char* command;
        std::function<void()> give;
        // Q1's and Q2's model names afterwards.
        const char* q1;
        const char* q2;
    };
    const Row rows[] = {
        {"a part placed from the Devices tab",
         [&] {
             Activate(circuit);
             Schematic sheet(*circuit);
             UserHands hands(*frame, sheet);
             CPart* q2 = hands.Place({"Analog", "Transistors", "Bipolar", "2N3904"}, {2304, 1600});
             ASSERT_NE(q2, nullptr);
             hands.Arrow();
             ASSERT_EQ(q2->GetInstanceName(), "Q2");
         },
         "Q2N3904", "Q2N3904"},
        {"Select Model, Database models, the name the circuit holds",
         [&] { select("Q1", CSelectProcessModelDlg::kDatabase, "Q2N3904"); }, "Q2N3904", "Q2N3904"},
        {"Select Model, Database models, another name",
         [&] { select("Q2", CSelectProcessModelDlg::kDatabase, "QNGEN"); }, "Q2N3904", "QNGEN"},
        {"Select Model, Local models",
         [&] {
             CPrimitiveModel* held = nullptr;
             ASSERT_TRUE(Doc().FindProcessModel("Q2N3904", held));
             select("Q2", CSelectProcessModelDlg::kLocal, held->GetName());
         },
         "Q2N3904", "Q2N3904"},
        {"Make Model Unique",
         [&] {
             Answer<CChangeModelNameData> naming([](CChangeModelNameData& d) { d.name = "QMINE"; });
             RunModelRequests(*Transistor(Doc(), "Q1"), &Doc(), true, false);
         },
         "QMINE", "Q2N3904"},
        {"Rename Model",
         [&] {
             Answer<CChangeModelNameData> naming([](CChangeModelNameData& d) { d.name = "QOWN"; });
             ProcessModelSource(&Doc(), Transistor(Doc(), "Q1")->GetProcessModel()).Rename();
         },
         "QOWN", "Q2N3904"},
        {"Edit Process (shared) Model As Text, the name of another model",
         [&] {
             Answer<CEditTextFieldDlg> card(
                 [](CEditTextFieldDlg& d) { d.text = ".model Q2N3904 NPN (IS=6f BF=150)"; });
             Answer<CProcessModelConflictDlgData> replace(
                 [](CProcessModelConflictDlgData& d) { d.choice = kConflictReplace; });
             Doc().SelectPart(dynamic_cast<CPart*>(Doc().FindPartByName("Q1")));
             OnEditProcessModelText(Doc());
         },
         "Q2N3904", "Q2N3904"},
        {"Select Model, Database models, a different model of a name the circuit holds",
         [&] {
             Answer<CProcessModelConflictDlgData> unique(
                 [](CProcessModelConflictDlgData& d) { d.choice = kConflictMakeUnique; });
             Answer<CSetModelNameDlgData> naming([](CSetModelNameDlgData& d) { d.name = "QDB"; });
             select("Q1", CSelectProcessModelDlg::kDatabase, "Q2N3904");
         },
         "QDB", "Q2N3904"},
        {"a paste from another circuit",
         [&] {
             CCktDoc& from = *other->View().GetDocument();
             Activate(other);
             from.SelectPart(dynamic_cast<CPart*>(from.FindPartByName("Q1")));
             Command(ID_EDIT_COPY);
             Activate(circuit);
             Command(ID_EDIT_PASTE);
             Schematic sheet(*circuit);
             const CPoint drop(3200, 1600);
             sheet.Move({drop.x - 96, drop.y});
             sheet.Move(drop);
             sheet.Click(drop);
             QApplication::processEvents();
             ASSERT_NE(Transistor(Doc(), "Q3"), nullptr);
         },
         "QDB", "Q2N3904"},
        {"Update Part From Database",
         [&] {
             Activate(circuit);
             Doc().SelectPart(dynamic_cast<CPart*>(Doc().FindPartByName("Q1")));
             // On the part's right-button menu: the view hands it on.
             circuit->View().OnCommand(ID_UPDATE_PART_FROM_DATABASE);
             QApplication::processEvents();
         },
         "QDB", "Q2N3904"},
        {"a circuit read from a file",
         [&] {
             circuit = SaveAndReopen(*circuit);
             ASSERT_NE(circuit, nullptr);
         },
         "QDB", "Q2N3904"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.command);
        ui.Clear();
        row.give();
        if (::testing::Test::HasFatalFailure()) return;
        EXPECT_TRUE(ui.Texts().empty()) << ::testing::PrintToString(ui.Texts());
        ExpectEveryModelListedAndWritten(Doc());
        EXPECT_TRUE(EqualsNoCase(Transistor(Doc(), "Q1")->GetProcessModel()->GetName(), row.q1));
        if (CPrimitiveBehavior* q2 = Transistor(Doc(), "Q2"))
            EXPECT_TRUE(EqualsNoCase(q2->GetProcessModel()->GetName(), row.q2));
    }
    // The pasted transistor keeps the other circuit's content under a name
    // of its own.
    CPrimitiveModel* pasted = Transistor(Doc(), "Q3")->GetProcessModel();
    CPrimitiveModel* ours = Transistor(Doc(), "Q2")->GetProcessModel();
    EXPECT_NE(pasted, ours);
    EXPECT_FALSE(EqualsNoCase(pasted->GetName(), ours->GetName()));
}

}  // namespace held_model_road
