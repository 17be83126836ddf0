// View > Show Op Point Values on a circuit: the workbench runs the
// operating point the schematic needs, asking nothing when no run goes,
// without the analyses of the set-up and without opening a result window;
// the values stand on the schematic. The run's own settings are given back
// however it ends, and one refused before it started (a question answered
// No, a value that cannot be evaluated) leaves the circuit as it was: Stop
// is off in its windows and the next Run runs its set-up unasked.
#include <QLineEdit>
#include <fstream>

#include "RoadSupport.h"
#include "app/ui/LogView.h"
#include "grid/ui/TableWidget.h"
#include "model/Wire.h"

using namespace road;

namespace {

class OpPointValuesRoad : public WorkbenchRoad {
protected:
    // The circuit's window active and View > Show Op Point Values given from
    // the menu bar, then the events handled until no run goes.
    bool ShowOpPointValues(CktViewWidget& widget) {
        Activate(&widget);
        frame->RefreshCommandUI();
        QAction* item = MenuBarItem(*frame, ID_SHOW_OP_POINT_VALUES);
        if (item == nullptr || !item->isEnabled()) {
            ADD_FAILURE() << "no Show Op Point Values";
            return false;
        }
        item->trigger();
        const bool done = PumpUntil(EngineDone);
        PumpFor(200);
        return done;
    }

    // The circuit's latest run record.
    static SimRun* LatestRun(CCktDoc& circuit) {
        const std::vector<SimRun*>& runs = circuit.GetSimIF()->GetRunList();
        return runs.empty() ? nullptr : runs.back();
    }

    // Whether the command is offered with the window active: on the
    // simulation toolbar or in the menu bar.
    bool Offered(QWidget* window, int command) {
        Activate(window);
        frame->RefreshCommandUI();
        bool offered = false;
        for (QAction* action : frame->SimToolBar()->actions())
            if (action->data().toInt() == command) offered = offered || action->isEnabled();
        if (QAction* item = MenuBarItem(*frame, command)) offered = offered || item->isEnabled();
        return offered;
    }

    // The circuit's windows: its schematic, its graphs and its log.
    std::vector<QWidget*> WindowsOf(CktViewWidget& widget) {
        CCktDoc& circuit = *widget.View().GetDocument();
        std::vector<QWidget*> windows{&widget};
        for (GraphWidget* graph : Windows<GraphWidget>(*frame)) {
            CGraphDoc* doc = graph->View().GetGraphDoc();
            if (doc != nullptr && doc->GetCircuitDoc() == &circuit) windows.push_back(graph);
        }
        CCircuitProject* project = circuit.m_pProject;
        if (auto* log =
                project != nullptr ? dynamic_cast<CLogView*>(project->GetLogView()) : nullptr)
            windows.push_back(log);
        return windows;
    }

    // No run goes, as the status bar says: every window of the circuit
    // offers Run and not Stop.
    void ExpectIdle(CktViewWidget& widget) {
        EXPECT_EQ(frame->SimToolBar()->m_stateField->text(), QStringLiteral("Idle"));
        for (QWidget* window : WindowsOf(widget)) {
            QMdiSubWindow* framed = WindowOf(*frame, window);
            SCOPED_TRACE(framed != nullptr ? framed->windowTitle().toStdString() : "?");
            EXPECT_FALSE(Offered(window, ID_STOP_40247));
            EXPECT_TRUE(Offered(window, ID_RUN));
        }
    }

    // The Custom Simulation Options of the circuit with its runs
    // interactive or in batch, closed with OK: the engine's data folder.
    std::string SetInteractive(CktViewWidget& widget, bool interactive) {
        Activate(&widget);
        std::string folder;
        QTimer::singleShot(0, [&] {
            QWidget* dialog = QApplication::activeModalWidget();
            if (dialog == nullptr) return;
            for (QCheckBox* box : dialog->findChildren<QCheckBox*>())
                if (box->text() == QStringLiteral("Run Simulation with interactive communications"))
                    box->setChecked(interactive);
            folder = dialog->findChild<QLineEdit*>("dataDirectory")->text().toStdString();
            dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
        });
        frame->RefreshCommandUI();
        QAction* item = MenuBarItem(*frame, ID_SET_MORE_SIMULATION_OPTIONS);
        if (item != nullptr) item->trigger();
        QApplication::processEvents();
        EXPECT_FALSE(folder.empty()) << "no options dialog";
        return folder;
    }

    // The resistance typed into the resistor's dialog: the one it replaced.
    QString TypeResistance(UserHands& hands, CPart& resistor, const QString& value) {
        QString before;
        hands.EditPart(resistor, ui, [&](QWidget* dialog) {
            auto* line = dialog->findChild<QLineEdit*>("2025");
            ASSERT_NE(line, nullptr);
            before = line->text();
            line->setText(value);
            dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
        });
        return before;
    }
};

TEST_F(OpPointValuesRoad, AFreshCircuitShowsItsValuesAskingNothingAndRunsItsSetUpAfter) {
    Start();
    CktViewWidget* widget = OpenExample("common-emitter.ckt", "values.ckt");
    ASSERT_NE(widget, nullptr);
    Schematic sheet(*widget);
    UserHands hands(*frame, sheet);
    CCktDoc& circuit = sheet.Doc();
    CSimIF& simIF = *circuit.GetSimIF();
    ASSERT_TRUE(simIF.IsAcSelected()) << "the example's set-up sweeps AC";
    ASSERT_EQ(simIF.m_replaceResults, 1);
    const NewWindows<GraphWidget> graphs(*frame);
    const NewWindows<TableWidget> tables(*frame);
    ui.Clear();

    ASSERT_TRUE(ShowOpPointValues(*widget));
    EXPECT_TRUE(ui.Texts().empty()) << ::testing::PrintToString(ui.Texts());
    EXPECT_EQ(graphs.Count(), 0u) << DescribeWindows(*frame);
    EXPECT_EQ(tables.Count(), 0u) << DescribeWindows(*frame);
    // The run held the operating point alone: none of the set-up's
    // analyses.
    SimRun* run = LatestRun(circuit);
    ASSERT_NE(run, nullptr);
    CSimulationResult* op = run->FindResult(kAnalysisDcOp);
    ASSERT_NE(op, nullptr);
    EXPECT_EQ(op->m_hasData, 1);
    EXPECT_EQ(run->FindResult(kAnalysisAc), nullptr);
    // Every net shows its voltage from that result, and the menu says the
    // values are on.
    EXPECT_TRUE(circuit.m_voltageTextShown);
    Activate(widget);
    frame->RefreshCommandUI();
    QAction* item = MenuBarItem(*frame, ID_SHOW_OP_POINT_VALUES);
    ASSERT_NE(item, nullptr);
    EXPECT_TRUE(item->isChecked());
    int shown = 0;
    for (CElementInList* e : circuit.GetWires()) {
        auto* wire = dynamic_cast<CWire*>(e);
        if (wire == nullptr || wire->name == "0" || wire->GetPinCount() < 2) continue;
        TSignal* v = op->FindSignal("v(" + wire->name + ")");
        ASSERT_NE(v, nullptr) << wire->name;
        EXPECT_DOUBLE_EQ(wire->analogValue, v->GetReal(v->GetCount() - 1)) << wire->name;
        ++shown;
    }
    EXPECT_GE(shown, 3);
    EXPECT_EQ(simIF.m_stateDisplayRun, 0);
    EXPECT_EQ(simIF.m_replaceResults, 1);
    EXPECT_EQ(simIF.m_simRunning, 0);
    ExpectIdle(*widget);

    // The Run button: the set-up runs, unasked, and its AC sweep opens its
    // graph.
    ui.Clear();
    std::vector<GraphWidget*> opened;
    ASSERT_TRUE(Run(hands, 1, &opened)) << DescribeWindows(*frame);
    EXPECT_TRUE(ui.Texts().empty()) << ::testing::PrintToString(ui.Texts());
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened.front()->View().GetGraphDoc()->m_analysisKind, kAnalysisAc);
}

// Each run refused before it started, by a question answered No or by a
// value the workbench cannot evaluate, whether Show Op Point Values or the
// Run button asked for it: nothing runs, the circuit is left as it was,
// and once the cause is gone the Run button runs the set-up unasked.
enum class Way { ShowOpPointValues, RunButton };
enum class Refusal { No, Value };

struct RefusalCase {
    const char* name;
    Way way;
    Refusal refusal;
};

const RefusalCase kRefusals[] = {
    {"ShowOpPointValuesAnsweredNo", Way::ShowOpPointValues, Refusal::No},
    {"ShowOpPointValuesWithAValueRefused", Way::ShowOpPointValues, Refusal::Value},
    {"RunAnsweredNo", Way::RunButton, Refusal::No},
    {"RunWithAValueRefused", Way::RunButton, Refusal::Value},
};

constexpr const char* kAnotherSimulation =
    "Another Simulation may be Running.  Try to run this one anyway?";

class RefusedRun : public OpPointValuesRoad, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(RefusedRun, LeavesTheCircuitAsItWasAndTheNextRunGoesUnasked) {
    const RefusalCase& c = GetParam();
    Start();
    CktViewWidget* widget = OpenExample("common-emitter.ckt", "refused.ckt");
    ASSERT_NE(widget, nullptr);
    Schematic sheet(*widget);
    UserHands hands(*frame, sheet);
    CCktDoc& circuit = sheet.Doc();
    CSimIF& simIF = *circuit.GetSimIF();
    // A run of the set-up first: its graph is one of the circuit's windows.
    ASSERT_TRUE(Run(hands, 1)) << DescribeWindows(*frame);
    CPart* r1 = sheet.PartNamed("R1");
    ASSERT_NE(r1, nullptr);

    // The cause of the refusal.
    QString resistance;
    if (c.refusal == Refusal::No) {
        // Batch runs, and the data folder says another run goes.
        const std::string folder = SetInteractive(*widget, false);
        std::ofstream(folder + "status.txt") << "Running\n";
    } else {
        resistance = TypeResistance(hands, *r1, "abc");
        ASSERT_FALSE(resistance.isEmpty());
    }
    ui.Clear();
    if (c.refusal == Refusal::No) ui.Answer(MsgAnswer::No);
    if (c.way == Way::ShowOpPointValues) {
        ASSERT_TRUE(ShowOpPointValues(*widget));
    } else {
        Activate(widget);
        frame->RefreshCommandUI();
        ASSERT_TRUE(hands.RunButton()->isEnabled());
        hands.RunButton()->trigger();
        PumpUntil(EngineDone);
        PumpFor(200);
    }
    const std::vector<std::string> texts = ui.Texts();
    if (c.refusal == Refusal::No) {
        EXPECT_EQ(texts, std::vector<std::string>{kAnotherSimulation});
    } else {
        ASSERT_EQ(texts.size(), 1u) << ::testing::PrintToString(texts);
        EXPECT_NE(texts[0].find("abc"), std::string::npos) << texts[0];
    }
    EXPECT_EQ(EngineRun.currentSession, nullptr);
    EXPECT_EQ(EngineRun.running, 0);
    EXPECT_EQ(simIF.m_simRunning, 0);
    EXPECT_EQ(simIF.m_stateDisplayRun, 0);
    EXPECT_EQ(simIF.m_replaceResults, 1);
    ExpectIdle(*widget);
    if (c.way == Way::ShowOpPointValues)
        EXPECT_GT(WindowsOf(*widget).size(), 1u) << "the set-up's graph stays open";

    // The cause gone: the Run button runs the set-up, asking nothing.
    if (c.refusal == Refusal::No)
        SetInteractive(*widget, true);
    else
        TypeResistance(hands, *r1, resistance);
    ui.Clear();
    std::vector<GraphWidget*> opened;
    ASSERT_TRUE(Run(hands, 1, &opened)) << DescribeWindows(*frame);
    EXPECT_TRUE(ui.Texts().empty()) << ::testing::PrintToString(ui.Texts());
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened.front()->View().GetGraphDoc()->m_analysisKind, kAnalysisAc);
    ExpectIdle(*widget);
}

INSTANTIATE_TEST_SUITE_P(Ways, RefusedRun, ::testing::ValuesIn(kRefusals),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
