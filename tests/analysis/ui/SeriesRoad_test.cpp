// Stepped sweeps and Monte Carlo runs as a user makes them on the RC
// low-pass example: the analyses ticked and filled in the set-up dialogs,
// a tolerance typed in the resistor's own dialog, Run, and the graph that
// opens read back as it is drawn, once per run of the series.
#include <QComboBox>
#include <QTextCursor>
#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdio>
#include <map>
#include <set>
#include <sstream>

#include "app/ui/LogView.h"
#include "app/ui/RoadSupport.h"
#include "app/ui/TabViewBar.h"
#include "app/ui/TreeViewWorkspace.h"
#include "grid/ui/TableWidget.h"
#include "model/RezerNumber.h"
#include "model/TextUtil.h"
#include "platform/RecordingDrawContext.h"
#include "results/SimResParent.h"
#include "results/VirtualExpression.h"

using namespace road;

namespace {

// The analyses of the example's set-up, by their boxes.
constexpr int kTransientBox = 2194;
constexpr int kAcBox = 2142;
constexpr int kParamTranBox = 2137;
constexpr int kParamTranButton = 2352;
constexpr int kMcTranBox = 2172;
constexpr int kMcTranButton = 2370;
constexpr int kOpBox = 2038;
constexpr int kAcButton = 2293;
constexpr int kParamAcBox = 2149;
constexpr int kParamAcButton = 2355;
constexpr int kMcAcBox = 2167;
constexpr int kMcAcButton = 2368;
constexpr int kMcOpBox = 2154;
constexpr int kMcOpButton = 2361;
// Every analysis the examples tick, cleared so that a road runs its own.
const std::map<int, bool> kExampleAnalysesOff = {
    {kOpBox, false}, {kTransientBox, false}, {kAcBox, false}};

// A curve as the window draws it: time and value read back through the
// graph's scales from the pixels of the curve's colour.
std::vector<std::pair<double, double>> DrawnCurve(GraphWidget& widget, const TSignal& curve) {
    CGraphView& view = widget.View();
    const QSize size = widget.viewport()->size();
    RecordingDrawContext dc(CSize(size.width(), size.height()));
    view.OnDraw(dc);
    const CRect area = view.GetPlotAreaRect(0);
    std::vector<std::pair<double, double>> points;
    for (const DrawRecord& r : dc.Records()) {
        if ((r.op != DrawOp::LineTo && r.op != DrawOp::Polyline) ||
            r.state.pen.color != curve.GetColor() || r.state.pen.style == PenStyle::Dot ||
            !r.state.clip || r.state.clip->bottom > area.bottom + 1)
            continue;
        for (const CPoint& p : r.points)
            if (p.x >= area.left && p.x <= area.right)
                points.emplace_back(view.PixelToX(p.x, 0), view.PixelToY(-1, p.y, 0));
    }
    std::sort(points.begin(), points.end());
    return points;
}

// The drawn value nearest the time.
double DrawnAt(const std::vector<std::pair<double, double>>& curve, double t) {
    double best = INFINITY, value = NAN;
    for (const auto& [x, y] : curve)
        if (std::fabs(x - t) < best) {
            best = std::fabs(x - t);
            value = y;
        }
    return value;
}

// The signal's value at the time, read between its points.
double ValueAt(TSignal& time, TSignal& v, double t) {
    for (int32_t p = 1; p < time.GetCount() && p < v.GetCount(); ++p) {
        if (time.GetReal(p) < t) continue;
        const double t0 = time.GetReal(p - 1), t1 = time.GetReal(p);
        return v.GetReal(p - 1) + (v.GetReal(p) - v.GetReal(p - 1)) * (t - t0) / (t1 - t0);
    }
    return NAN;
}

// The shown curves of a graph (no index vectors), in the graph's order.
std::vector<TSignal*> ShownCurves(CGraphDoc& graph) {
    std::vector<TSignal*> curves;
    for (TSignal* s : graph.GetSignals())
        if (s != nullptr && s->IsShown() && !s->IsIndex()) curves.push_back(s);
    return curves;
}

std::string Names(const std::vector<TSignal*>& curves) {
    std::string text;
    for (const TSignal* s : curves)
        if (s != nullptr) text += s->GetName() + " ";
    return text;
}

class SeriesRoad : public WorkbenchRoad {
public:
    // The program started with the example open: its circuit window.
    CktViewWidget* StartWith(const std::string& example) {
        Start();
        return OpenExample(example);
    }

    // Analysis Set Up from the circuit's right-button menu: the boxes set
    // as asked, then each form's dialog filled and closed with OK.
    void SetUp(Schematic& sheet, const std::map<int, bool>& boxes,
               const std::vector<AnalysisForm>& forms) {
        // The circuit's window is brought forward, as a user clicks it.
        for (QMdiSubWindow* window : frame->MdiArea()->subWindowList())
            if (window->widget() == sheet.Widget()) frame->MdiArea()->setActiveSubWindow(window);
        QApplication::processEvents();
        int filled = 0;
        QTimer::singleShot(0, [&] {
            QWidget* setup = QApplication::activeModalWidget();
            if (setup == nullptr) return;
            for (const auto& [id, on] : boxes) {
                auto* box = setup->findChild<QCheckBox*>(QString::number(id));
                ASSERT_NE(box, nullptr) << id;
                if (box->isChecked() != on) box->click();
            }
            for (const AnalysisForm& form : forms) {
                auto* box = setup->findChild<QCheckBox*>(QString::number(form.checkId));
                ASSERT_NE(box, nullptr) << form.checkId;
                if (!box->isChecked()) box->click();
                QTimer::singleShot(0, [&] {
                    QWidget* dialog = QApplication::activeModalWidget();
                    if (dialog == nullptr || dialog == setup) return;
                    Type(dialog, form.fields);
                    dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
                    ++filled;
                });
                setup->findChild<QPushButton*>(QString::number(form.buttonId))->click();
            }
            setup->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
        });
        ui.AnswerMenu(ID_SET_UP_SIMULATIONS_40041);
        sheet.Click({960, 768}, Qt::RightButton);
        EXPECT_EQ(filled, static_cast<int>(forms.size()));
    }

    // Fields typed as a user types them: a name box takes the text and is
    // left (so the next box's list follows it), a line takes its text.
    static void Type(QWidget* dialog, const std::vector<std::pair<QString, QString>>& fields) {
        for (const auto& [name, text] : fields) {
            if (auto* list = dialog->findChild<QComboBox*>(name);
                list != nullptr && list->isEditable()) {
                list->setFocus();
                list->setEditText(text);
                QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
                QApplication::sendEvent(list, &out);
            } else {
                FillFields(dialog, {{name, text}});
            }
        }
    }

    // R1's tolerance typed in its own dialog through Set Tolerance....
    void SetTolerance(Schematic& sheet, CPart& resistor, const QString& percent,
                      const QString& distribution) {
        UserHands hands(*frame, sheet);
        bool typed = false;
        hands.EditPart(resistor, ui, [&](QWidget* dialog) {
            QTimer::singleShot(0, [&] {
                QWidget* tolerance = QApplication::activeModalWidget();
                if (tolerance == nullptr || tolerance == dialog) return;
                typed = true;
                FillFields(tolerance, {{"2946", percent}, {"2954", "%"}, {"2944", distribution}});
                tolerance->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
            });
            dialog->findChild<QPushButton*>(QStringLiteral("501"))->click();
            dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
        });
        EXPECT_TRUE(typed) << "Set Tolerance... opened no dialog";
    }

    void SetResistance(Schematic& sheet, CPart& resistor, const QString& value) {
        UserHands(*frame, sheet).SetResistance(resistor, ui, value);
    }

    // Run until the engine is done and a graph more is open: the new graph.
    GraphWidget* Run(Schematic& sheet) {
        UserHands hands(*frame, sheet);
        frame->RefreshCommandUI();
        QAction* run = hands.RunButton();
        if (run == nullptr || !run->isEnabled()) {
            ADD_FAILURE() << "no Run button";
            return nullptr;
        }
        const NewWindows<GraphWidget> fresh(*frame);
        run->trigger();
        const bool done = PumpUntil([&] { return EngineDone() && fresh.Count() > 0; });
        PumpUntil([] { return false; }, 300);
        if (!done) {
            ADD_FAILURE() << ::testing::PrintToString(ui.Texts()) << DescribeWindows(*frame);
            return nullptr;
        }
        for (GraphWidget* graph : fresh.Found()) {
            auto* window = dynamic_cast<QMdiSubWindow*>(graph->parentWidget());
            frame->MdiArea()->setActiveSubWindow(window);
            window->showMaximized();
            PumpUntil([] { return false; }, 300);
            return graph;
        }
        return nullptr;
    }

    // The windows a Run opened, when the engine is done with it (however
    // many, none included).
    struct Opened {
        std::vector<GraphWidget*> graphs;
        std::vector<TableWidget*> tables;
    };
    Opened RunToEnd(Schematic& sheet) {
        UserHands hands(*frame, sheet);
        frame->RefreshCommandUI();
        QAction* run = hands.RunButton();
        if (run == nullptr || !run->isEnabled()) {
            ADD_FAILURE() << "no Run button";
            return {};
        }
        const NewWindows<GraphWidget> graphs(*frame);
        const NewWindows<TableWidget> tables(*frame);
        run->trigger();
        // A run the workbench refuses starts no session; one that starts
        // ends with the last session of its series.
        EXPECT_TRUE(PumpUntil(EngineDone));
        PumpUntil([] { return false; }, 500);
        return {graphs.Found(), tables.Found()};
    }

    // Each shown curve of the graph is drawn; the values each draws at the
    // times, in the graph's order.
    std::vector<std::vector<double>> DrawnValues(GraphWidget& graph,
                                                 const std::vector<double>& at) {
        std::vector<std::vector<double>> values;
        for (TSignal* curve : ShownCurves(*graph.View().GetGraphDoc())) {
            const auto drawn = DrawnCurve(graph, *curve);
            EXPECT_GT(drawn.size(), 5u) << curve->GetName() << " is not drawn";
            std::vector<double> row;
            for (double t : at) row.push_back(drawn.empty() ? NAN : DrawnAt(drawn, t));
            values.push_back(row);
        }
        return values;
    }
};

// The resistance stepped 1k, 2k, 3k: the graph draws three curves, each at
// the value its resistance gives, and a second and a third Run draw all of
// theirs again.
TEST_F(SeriesRoad, EveryStepOfASteppedTransientIsDrawnOnEveryRun) {
    CktViewWidget* widget = StartWith("rc-lowpass.ckt");
    ASSERT_NE(widget, nullptr);
    Schematic sheet(*widget);
    SetUp(sheet, {{kTransientBox, false}, {kAcBox, false}},
          {{kParamTranBox,
            kParamTranButton,
            {{"2058", "R1"},
             {"2072", "resistance"},
             {"2723", "1k"},
             {"2267", "3k"},
             {"2728", "1k"},
             {"2730", "0"},
             {"2271", "500u"},
             {"2733", "1u"}}}});
    for (int pass = 1; pass <= 3; ++pass) {
        SCOPED_TRACE("run " + std::to_string(pass));
        GraphWidget* graph = Run(sheet);
        ASSERT_NE(graph, nullptr);
        ScreenshotWindow(*frame, "stepped-run-" + std::to_string(pass));
        CGraphDoc& doc = *graph->View().GetGraphDoc();
        const std::vector<TSignal*> curves = ShownCurves(doc);
        ASSERT_EQ(curves.size(), 3u) << Names(curves);
        const std::vector<double> expected = {1 - std::exp(-5.0), 1 - std::exp(-2.5),
                                              1 - std::exp(-5.0 / 3)};
        const auto drawn = DrawnValues(*graph, {500e-6});
        ASSERT_EQ(drawn.size(), 3u);
        for (size_t k = 0; k < 3; ++k) EXPECT_NEAR(drawn[k][0], expected[k], 0.02) << k;
        // The values themselves, not only their pixels.
        CSimulationResult* result = doc.GetSimulationResult();
        ASSERT_NE(result, nullptr);
        TSignal* time = result->GetIndexVector();
        ASSERT_NE(time, nullptr);
        for (size_t k = 0; k < 3; ++k)
            EXPECT_NEAR(ValueAt(*time, *curves[k], 500e-6), expected[k], 0.002)
                << curves[k]->GetName();
    }
    EXPECT_TRUE(ui.Texts().empty()) << ::testing::PrintToString(ui.Texts());
}

// The Monte Carlo transient form, five runs (unless told) over the RC's
// settling.
AnalysisForm McTransient(int runs = 5) {
    return {kMcTranBox,
            kMcTranButton,
            {{"2781", QString::number(runs)}, {"2730", "0"}, {"2271", "500u"}, {"2733", "1u"}}};
}

// A 20 % uniform tolerance typed on R1: the deck carries it on the
// resistor's multiplier, and five curves are drawn, each its own and each
// inside what a resistor of 800 to 1200 ohms gives.
TEST_F(SeriesRoad, MonteCarloRunsSpreadAsTheToleranceAsks) {
    CktViewWidget* widget = StartWith("rc-lowpass.ckt");
    ASSERT_NE(widget, nullptr);
    Schematic sheet(*widget);
    CPart* r1 = nullptr;
    for (CElementInList* e : sheet.Doc().GetParts())
        if (auto* part = dynamic_cast<CPart*>(e);
            part != nullptr && part->GetInstanceName() == "R1")
            r1 = part;
    ASSERT_NE(r1, nullptr);
    SetTolerance(sheet, *r1, "20", "UNIFORM");
    SetUp(sheet, {{kTransientBox, false}, {kAcBox, false}}, {McTransient()});
    std::string deck = sheet.Doc().BuildEngineDeck(0, 0);
    for (char& c : deck) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    EXPECT_NE(deck.find(" res = 1 dev 20% /uniform"), std::string::npos) << deck;
    EXPECT_EQ(deck.find("tnom"), std::string::npos) << deck;

    GraphWidget* graph = Run(sheet);
    ASSERT_NE(graph, nullptr);
    ScreenshotWindow(*frame, "monte-carlo");
    CGraphDoc& doc = *graph->View().GetGraphDoc();
    const std::vector<TSignal*> curves = ShownCurves(doc);
    ASSERT_EQ(curves.size(), 5u) << Names(curves);
    CSimulationResult* result = doc.GetSimulationResult();
    ASSERT_NE(result, nullptr);
    TSignal* time = result->GetIndexVector();
    ASSERT_NE(time, nullptr);
    const std::vector<double> times = {50e-6, 100e-6, 200e-6};
    const auto bound = [](double r, double t) { return 1 - std::exp(-t / (r * 100e-9)); };
    std::vector<std::vector<double>> values;
    for (TSignal* curve : curves) {
        std::vector<double> row;
        for (double t : times) {
            const double v = ValueAt(*time, *curve, t);
            // The source rises over its first microsecond: a little below.
            EXPECT_GE(v, bound(1200, t) - 0.006) << curve->GetName() << " at " << t;
            EXPECT_LE(v, bound(800, t) + 0.002) << curve->GetName() << " at " << t;
            row.push_back(v);
        }
        values.push_back(row);
    }
    // The first run is the nominal circuit; the others drew their own values.
    for (size_t k = 0; k < times.size(); ++k)
        EXPECT_NEAR(values[0][k], bound(1000, times[k]), 0.006);
    for (size_t a = 0; a < values.size(); ++a)
        for (size_t b = a + 1; b < values.size(); ++b)
            EXPECT_GT(std::fabs(values[a][1] - values[b][1]), 1e-6)
                << curves[a]->GetName() << " and " << curves[b]->GetName() << " lie together "
                << ::testing::PrintToString(values) << "\n"
                << result->GetRun()->GetLog().ToString().substr(0, 2500);
    const auto drawn = DrawnValues(*graph, {100e-6});
    ASSERT_EQ(drawn.size(), 5u);
    for (size_t k = 0; k < 5; ++k) EXPECT_NEAR(drawn[k][0], values[k][1], 0.02) << k;
}

// The texts of an item's children, in the tree's order.
std::vector<std::string> ChildTexts(const QTreeWidgetItem& item) {
    std::vector<std::string> texts;
    for (int i = 0; i < item.childCount(); ++i)
        texts.push_back(item.child(i)->text(0).toStdString());
    return texts;
}

// The tree's item of that text under the item (a top-level item for none).
QTreeWidgetItem* ChildNamed(QTreeWidget& tree, QTreeWidgetItem* under, const std::string& text) {
    const int count = under != nullptr ? under->childCount() : tree.topLevelItemCount();
    for (int i = 0; i < count; ++i) {
        QTreeWidgetItem* item = under != nullptr ? under->child(i) : tree.topLevelItem(i);
        if (item->text(0).toStdString() == text) return item;
    }
    return nullptr;
}

// Whether the window's items are the core tree's, item for item.
bool ShowsCore(const QTreeWidgetItem& shown, const TreeItem& core) {
    if (shown.text(0).toStdString() != core.text || shown.childCount() != int(core.children.size()))
        return false;
    for (int i = 0; i < shown.childCount(); ++i)
        if (!ShowsCore(*shown.child(i), *core.Child(size_t(i)))) return false;
    return true;
}

std::string Lowered(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// A hundred Monte Carlo runs of the transient, R1 at 10 %: the workspace
// tree lists every signal of every run once, in the tree's order, under
// the run's own results, and every curve once under its graph; the window
// shows the core tree item for item. A series adds its signals one by one:
// the window is filled again as often for a hundred runs as for five.
TEST_F(SeriesRoad, EveryRunOfAHundredRunMonteCarloIsListedOnceInTheWorkspaceTree) {
    CktViewWidget* widget = StartWith("rc-lowpass.ckt");
    ASSERT_NE(widget, nullptr);
    Schematic sheet(*widget);
    CPart* r1 = sheet.PartNamed("R1");
    ASSERT_NE(r1, nullptr);
    SetTolerance(sheet, *r1, "10", "UNIFORM");
    CTreeViewWorkspace* tree = frame->TabViewBar()->WorkspaceTreeView();
    ASSERT_NE(tree, nullptr);
    std::map<int, int> refills;
    for (int runs : {5, 100}) {
        SCOPED_TRACE(std::to_string(runs) + " runs");
        SetUp(sheet, {{kTransientBox, false}, {kAcBox, false}, {kMcTranBox, false}},
              {McTransient(runs)});
        const int before = tree->RefillCount();
        GraphWidget* graph = Run(sheet);
        ASSERT_NE(graph, nullptr) << DescribeWindows(*frame);
        refills[runs] = tree->RefillCount() - before;
        CGraphDoc& graphDoc = *graph->View().GetGraphDoc();
        CSimulationResult* result = graphDoc.GetSimulationResult();
        ASSERT_NE(result, nullptr);
        ASSERT_NE(result->GetDocument(), nullptr);
        const std::string project = sheet.Doc().m_pProject->GetTitle();
        const std::string resultsTitle = result->GetDocument()->GetTitle();

        // The results item holds the result's signals, each once, sorted
        // as the tree sorts (letters without regard to case).
        QTreeWidgetItem* projectItem = nullptr;
        for (int i = 0; i < tree->topLevelItemCount() && projectItem == nullptr; ++i)
            projectItem = ChildNamed(*tree, tree->topLevelItem(i), project);
        ASSERT_NE(projectItem, nullptr) << project;
        QTreeWidgetItem* folder = ChildNamed(*tree, projectItem, project + " Simulation Results");
        ASSERT_NE(folder, nullptr);
        QTreeWidgetItem* resultsItem = ChildNamed(*tree, folder, resultsTitle);
        ASSERT_NE(resultsItem, nullptr) << ::testing::PrintToString(ChildTexts(*folder));
        std::vector<std::string> names;
        for (const TSignal* signal : result->GetSignals())
            if (signal != nullptr) names.push_back(signal->GetName());
        std::stable_sort(
            names.begin(), names.end(),
            [](const std::string& a, const std::string& b) { return Lowered(a) < Lowered(b); });
        const std::vector<std::string> listed = ChildTexts(*resultsItem);
        EXPECT_EQ(listed, names);
        for (int run = 1; run < runs; ++run) {
            const std::string name = "v(n1)[" + std::to_string(run) + "]";
            EXPECT_EQ(std::count(listed.begin(), listed.end(), name), 1) << name;
        }
        EXPECT_EQ(std::count(listed.begin(), listed.end(), "v(n1)"), 1);
        // No other results item took this series' last run.
        const std::string last = "v(n1)[" + std::to_string(runs - 1) + "]";
        for (int i = 0; i < folder->childCount(); ++i) {
            if (folder->child(i) == resultsItem) continue;
            const std::vector<std::string> other = ChildTexts(*folder->child(i));
            EXPECT_EQ(std::count(other.begin(), other.end(), last), 0)
                << folder->child(i)->text(0).toStdString();
        }

        // The graph's item lists no curve twice, and the runs the graph
        // took while the run went on are each there.
        QTreeWidgetItem* graphs = ChildNamed(*tree, projectItem, project + " Graphs");
        ASSERT_NE(graphs, nullptr);
        QTreeWidgetItem* graphItem = ChildNamed(*tree, graphs, graphDoc.GetTitle());
        ASSERT_NE(graphItem, nullptr) << ::testing::PrintToString(ChildTexts(*graphs));
        const std::vector<std::string> plots = ChildTexts(*graphItem);
        EXPECT_EQ(ShownCurves(graphDoc).size(), static_cast<size_t>(runs));
        for (const TSignal* curve : ShownCurves(graphDoc))
            EXPECT_LE(std::count(plots.begin(), plots.end(), curve->GetName()), 1)
                << curve->GetName() << " among " << ::testing::PrintToString(plots);
        for (int run = 5; run < runs; ++run) {
            const std::string name = "v(n1)[" + std::to_string(run) + "]";
            EXPECT_EQ(std::count(plots.begin(), plots.end(), name), 1) << name;
        }

        // Item for item what the core tree holds.
        const TreeItem* core = frame->Tree().Root();
        ASSERT_NE(core, nullptr);
        ASSERT_EQ(tree->topLevelItemCount(), 1);
        EXPECT_TRUE(ShowsCore(*tree->topLevelItem(0), *core));
    }
    EXPECT_LE(refills[100], refills[5]);
    EXPECT_TRUE(ui.Texts().empty()) << ::testing::PrintToString(ui.Texts());
}

// Monte Carlo without any tolerance warns that every run is the nominal
// one, and the graph shows those runs; a stepped run before it leaves its
// curve numbers behind, and the log's table keeps its time column.
TEST_F(SeriesRoad, MonteCarloWithoutTolerancesShowsTheNominalRuns) {
    CktViewWidget* widget = StartWith("rc-lowpass.ckt");
    ASSERT_NE(widget, nullptr);
    Schematic sheet(*widget);
    SetUp(sheet, {{kTransientBox, false}, {kAcBox, false}},
          {{kParamTranBox,
            kParamTranButton,
            {{"2058", "R1"},
             {"2072", "resistance"},
             {"2723", "1k"},
             {"2267", "2k"},
             {"2728", "1k"},
             {"2730", "0"},
             {"2271", "500u"},
             {"2733", "1u"}}}});
    ASSERT_NE(Run(sheet), nullptr);
    SetUp(sheet, {{kParamTranBox, false}}, {McTransient()});
    GraphWidget* graph = Run(sheet);
    ASSERT_NE(graph, nullptr);
    CGraphDoc& doc = *graph->View().GetGraphDoc();
    const std::vector<TSignal*> curves = ShownCurves(doc);
    ASSERT_EQ(curves.size(), 5u) << Names(curves);
    EXPECT_EQ(curves[0]->GetName(), "v(n1)");
    for (size_t k = 1; k < curves.size(); ++k)
        EXPECT_EQ(curves[k]->GetName(), "v(n1)[" + std::to_string(k) + "]");
    const auto drawn = DrawnValues(*graph, {500e-6});
    ASSERT_EQ(drawn.size(), 5u);
    for (size_t k = 0; k < 5; ++k) EXPECT_NEAR(drawn[k][0], 1 - std::exp(-5.0), 0.02) << k;

    // The run's log: the table's heading starts with the time column and
    // has as many cells as its rows.
    CSimulationResult* result = doc.GetSimulationResult();
    ASSERT_NE(result, nullptr);
    ASSERT_NE(result->GetRun(), nullptr);
    const std::string log = result->GetRun()->GetLog().ToString();
    EXPECT_NE(log.find("No value of the circuit has a tolerance"), std::string::npos) << log;
    const size_t heading = log.find("              time\t");
    ASSERT_NE(heading, std::string::npos) << log;
    const size_t rowStart = log.find('\n', heading) + 1;
    const auto cells = [&](size_t from) {
        const size_t end = log.find_first_of("\r\n", from);
        return std::count(log.begin() + static_cast<std::ptrdiff_t>(from),
                          log.begin() + static_cast<std::ptrdiff_t>(end), '\t');
    };
    EXPECT_EQ(cells(heading), cells(rowStart)) << log;
    EXPECT_EQ(log.find("[6]"), std::string::npos) << log;
}

// A dual DC sweep whose outer parameter is a resistor's resistance or the
// temperature: the deck gives the engine a sweep it runs, and the graph
// draws one curve per outer value (at DC the capacitor passes nothing, so
// each follows the source).
TEST_F(SeriesRoad, ADualDcSweepDrawsACurvePerOuterValue) {
    CktViewWidget* widget = StartWith("rc-lowpass.ckt");
    ASSERT_NE(widget, nullptr);
    Schematic sheet(*widget);
    const struct {
        const char* source;
        const char* property;
        const char *start, *stop, *step;
        const char* card;
    } cases[] = {
        {"R1", "resistance", "1k", "3k", "1k", "R1.resistance 1k 3k 1k"},
        {"temperature", "", "0", "100", "50", "temp 0 100 50"},
    };
    bool first = true;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.source);
        std::map<int, bool> boxes;
        if (first) boxes = {{kTransientBox, false}, {kAcBox, false}};
        first = false;
        SetUp(sheet, boxes,
              {{2045,
                2299,
                {{"2058", "V1"},
                 {"2072", ""},
                 {"2723", "0"},
                 {"2267", "1"},
                 {"2728", ".1"},
                 {"2085", c.source},
                 {"2094", c.property},
                 {"2726", c.start},
                 {"2272", c.stop},
                 {"2731", c.step}}}});
        const std::string deck = sheet.Doc().BuildEngineDeck(0, 0);
        EXPECT_NE(deck.find(std::string("V1 0 1 .1 ") + c.card), std::string::npos) << deck;
        GraphWidget* graph = Run(sheet);
        ASSERT_NE(graph, nullptr) << deck;
        ScreenshotWindow(*frame, std::string("dual-dc-") + c.source);
        CGraphDoc& doc = *graph->View().GetGraphDoc();
        const std::vector<TSignal*> curves = ShownCurves(doc);
        ASSERT_EQ(curves.size(), 3u) << Names(curves);
        const auto drawn = DrawnValues(*graph, {0.5});
        for (size_t k = 0; k < drawn.size(); ++k) EXPECT_NEAR(drawn[k][0], 0.5, 0.03) << k;
        for (const std::string& text : ui.Texts())
            EXPECT_EQ(text.find("not in the circuit"), std::string::npos) << text;
    }
}

// The graphs an analysis opens, by their kind, after a Run.
std::vector<CGraphDoc*> GraphsOfKind(CMainFrame& frame, int kind) {
    std::vector<CGraphDoc*> graphs;
    for (GraphWidget* widget : Windows<GraphWidget>(frame))
        if (CGraphDoc* doc = widget->View().GetGraphDoc();
            doc != nullptr && doc->m_analysisKind == kind)
            graphs.push_back(doc);
    return graphs;
}

// The Fourier analysis of the transient, a noise analysis and a DC sweep,
// each asked for a graph and a table: the first run of the circuit shows
// the results in both windows without any plot chosen by hand.
TEST_F(SeriesRoad, AFirstRunShowsScalarResultsInItsGraphAndTable) {
    CktViewWidget* widget = StartWith("rc-lowpass.ckt");
    ASSERT_NE(widget, nullptr);
    Schematic sheet(*widget);
    const struct {
        const char* name;
        std::map<int, bool> boxes;
        AnalysisForm form;
        int kind;
        const char* card;
    } cases[] = {
        {"fourier",
         {{kAcBox, false}},
         {kTransientBox,
          2296,
          {{"2271", "2m"},
           {"2788", "1"},
           {"2787", "1k"},
           {"2762", "N1"},
           {"2759", "1"},
           {"2761", "1"}}},
         kAnalysisFourier,
         "1k V(N1)"},
        {"noise",
         {{kTransientBox, false}},
         {2197,
          2300,
          {{"2752", "10"},
           {"2751", "100k"},
           {"2749", "10"},
           {"2058", "V1"},
           {"2762", "N1"},
           {"2753", "1"},
           {"2754", "1"}}},
         kAnalysisNoise,
         "V(N1)  V1 Dec 10 10 100k"},
        {"dc-sweep",
         {{2197, false}},
         {2045,
          2299,
          {{"2058", "V1"},
           {"2072", ""},
           {"2723", "0"},
           {"2267", "1"},
           {"2728", ".1"},
           {"2753", "1"},
           {"2754", "1"}}},
         kAnalysisDcSweep,
         "V1 0 1 .1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp(sheet, c.boxes, {c.form});
        const std::string deck = sheet.Doc().BuildEngineDeck(0, 0);
        EXPECT_NE(deck.find(c.card), std::string::npos) << deck;
        ASSERT_NE(Run(sheet), nullptr) << deck;
        const std::vector<CGraphDoc*> drawn = GraphsOfKind(*frame, c.kind);
        ASSERT_EQ(drawn.size(), 1u) << DescribeWindows(*frame);
        // The graph and the table are the windows of the result.
        CSimulationResult* result = drawn[0]->GetSimulationResult();
        ASSERT_NE(result, nullptr);
        ASSERT_NE(result->GetDocument(), nullptr);
        const std::vector<CGraphDoc*> graphs = result->GetDocument()->GetGraphs();
        EXPECT_EQ(graphs.size(), 2u);
        for (CGraphDoc* graph : graphs) {
            SCOPED_TRACE(graph->m_graphKind == kGraphTable ? "table" : "graph");
            EXPECT_FALSE(ShownCurves(*graph).empty()) << Names(graph->GetSignals());
        }
        for (GraphWidget* widget : Windows<GraphWidget>(*frame))
            if (widget->View().GetGraphDoc() == drawn[0])
                if (auto* window = dynamic_cast<QMdiSubWindow*>(widget->parentWidget())) {
                    frame->MdiArea()->setActiveSubWindow(window);
                    window->showMaximized();
                }
        ScreenshotWindow(*frame, std::string("first-run-") + c.name);
    }
}

// The text without the blanks the log pads its cells with.
std::string Trimmed(const std::string& text) {
    const size_t first = text.find_first_not_of(" \r");
    const size_t last = text.find_last_not_of(" \r");
    return first == std::string::npos ? std::string() : text.substr(first, last - first + 1);
}

// The rows the run's log lists for the last analysis the engine named
// after ">BEGINANAL_": the cells of each line under its heading line, up to the
// first line that is no row of numbers. The heading's cells come first.
std::vector<std::vector<std::string>> LoggedTable(const std::string& log,
                                                  const std::string& analysis) {
    std::vector<std::vector<std::string>> rows;
    const size_t begin = log.rfind(">BEGINANAL_" + analysis);
    if (begin == std::string::npos) return rows;
    std::istringstream lines(log.substr(begin));
    std::string line;
    std::getline(lines, line);
    const auto cells = [](const std::string& text) {
        std::vector<std::string> found;
        std::string cell;
        std::istringstream in(text);
        while (std::getline(in, cell, '\t')) {
            const size_t first = cell.find_first_not_of(" \r");
            const size_t last = cell.find_last_not_of(" \r");
            found.push_back(first == std::string::npos ? "" : cell.substr(first, last - first + 1));
        }
        return found;
    };
    while (std::getline(lines, line) && line.find('\t') == std::string::npos) {
    }
    rows.push_back(cells(line));
    while (std::getline(lines, line)) {
        const std::vector<std::string> row = cells(line);
        char* end = nullptr;
        if (row.size() < 2 || row[0].empty()) break;
        std::strtod(row[0].c_str(), &end);
        if (end == row[0].c_str() || *end != '\0') break;
        rows.push_back(row);
    }
    return rows;
}

// The engine's first-column text of an index value.
std::string LoggedIndex(double x) {
    char text[32];
    std::snprintf(text, sizeof text, "%+12.6e", x);
    return text;
}

// Every row of a logged table against the result: its index value and the
// value of each heading's vector, as the log writes them.
void ExpectLoggedResult(const std::vector<std::vector<std::string>>& rows,
                        CSimulationResult& result) {
    ASSERT_FALSE(rows.empty()) << "no table in the log";
    TSignal* index = result.GetIndexVector();
    ASSERT_NE(index, nullptr);
    ASSERT_EQ(static_cast<int>(rows.size()) - 1, index->GetCount());
    const std::vector<std::string>& heading = rows[0];
    for (size_t r = 1; r < rows.size(); ++r) {
        SCOPED_TRACE("row " + std::to_string(r));
        ASSERT_EQ(rows[r].size(), heading.size());
        EXPECT_EQ(rows[r][0], Trimmed(LoggedIndex(index->GetReal(static_cast<int>(r) - 1))));
        for (size_t c = 1; c < heading.size(); ++c) {
            TSignal* vector = result.FindSignal(heading[c]);
            ASSERT_NE(vector, nullptr) << heading[c];
            EXPECT_EQ(rows[r][c], Trimmed(FormatWithScaleSuffixShort(
                                      vector->GetReal(static_cast<int>(r) - 1), false)))
                << heading[c];
        }
    }
}

// The table window of the results of the analysis kind.
TableWidget* TableOfKind(CMainFrame& frame, int kind) {
    for (TableWidget* table : Windows<TableWidget>(frame))
        if (CGraphDoc* doc = table->View().GraphDoc();
            doc != nullptr && doc->m_analysisKind == kind)
            return table;
    return nullptr;
}

// The log window's text.
std::string LogWindowText(CMainFrame& frame) {
    const std::vector<CLogView*> logs = Windows<CLogView>(frame);
    return logs.empty() ? std::string() : logs.front()->GetText();
}

// A DC sweep asked for a graph and a table: on the first run the table
// window lists, point by point, the sweep value and every vector the graph
// draws, each as the table's number format writes it, and the log lists
// every point of the sweep.
TEST_F(SeriesRoad, ADcSweepsFirstTableAndLogListEveryPoint) {
    CktViewWidget* widget = StartWith("rc-lowpass.ckt");
    ASSERT_NE(widget, nullptr);
    Schematic sheet(*widget);
    SetUp(sheet, {{kTransientBox, false}, {kAcBox, false}},
          {{2045,
            2299,
            {{"2058", "V1"},
             {"2072", ""},
             {"2723", "0"},
             {"2267", "1"},
             {"2728", ".1"},
             {"2753", "1"},
             {"2754", "1"}}}});
    GraphWidget* graph = Run(sheet);
    ASSERT_NE(graph, nullptr) << DescribeWindows(*frame);
    CGraphDoc& drawn = *graph->View().GetGraphDoc();
    ASSERT_EQ(drawn.m_analysisKind, kAnalysisDcSweep);
    CSimulationResult* result = drawn.GetSimulationResult();
    ASSERT_NE(result, nullptr);
    TSignal* sweep = result->GetIndexVector();
    ASSERT_NE(sweep, nullptr);
    ASSERT_EQ(sweep->GetCount(), 11);

    TableWidget* table = TableOfKind(*frame, kAnalysisDcSweep);
    ASSERT_NE(table, nullptr) << DescribeWindows(*frame);
    if (auto* window = dynamic_cast<QMdiSubWindow*>(table->parentWidget())) {
        frame->MdiArea()->setActiveSubWindow(window);
        window->showMaximized();
    }
    PumpUntil([] { return false; }, 300);
    ScreenshotWindow(*frame, "dc-sweep-table");
    CGraphDoc& doc = *table->View().GraphDoc();
    CGridCtrl& grid = table->View().Grid();
    std::vector<std::string> headings;
    for (int c = 0; c < grid.GetNumberCols(); ++c) headings.push_back(grid.QuickGetText(c, -1));
    // The sweep value, then what the graph draws.
    ASSERT_FALSE(headings.empty());
    EXPECT_EQ(ToLower(headings[0]), ToLower(sweep->GetName()));
    for (TSignal* curve : ShownCurves(drawn))
        EXPECT_NE(std::find(headings.begin(), headings.end(), curve->GetName()), headings.end())
            << curve->GetName() << " not among " << ::testing::PrintToString(headings);
    ASSERT_GE(headings.size(), 2u);
    ASSERT_EQ(grid.GetNumberRows(), sweep->GetCount());
    const unsigned digits = static_cast<unsigned>(doc.m_digits);
    for (int c = 0; c < grid.GetNumberCols(); ++c) {
        TSignal* s = doc.FindSignal(headings[c]);
        ASSERT_NE(s, nullptr) << headings[c];
        for (int r = 0; r < grid.GetNumberRows(); ++r)
            EXPECT_EQ(grid.QuickGetText(c, r), doc.FormatNumberE(s->GetReal(r), digits, false))
                << headings[c] << " @" << r;
    }

    ExpectLoggedResult(LoggedTable(LogWindowText(*frame), "DCTRCURVE"), *result);
}

// The Fourier analysis of a transient: the run's log window lists every
// harmonic the result holds, from the DC row up, each with the magnitude
// and phase of the vector.
TEST_F(SeriesRoad, AFourierRunsLogListsEveryHarmonic) {
    CktViewWidget* widget = StartWith("rc-lowpass.ckt");
    ASSERT_NE(widget, nullptr);
    Schematic sheet(*widget);
    for (const char* table : {"0", "1"}) {
        SCOPED_TRACE(std::string("table ") + table);
        SetUp(sheet, {{kAcBox, false}},
              {{kTransientBox,
                2296,
                {{"2271", "2m"},
                 {"2788", "1"},
                 {"2787", "1k"},
                 {"2762", "N1"},
                 {"2759", "1"},
                 {"2761", table}}}});
        ASSERT_NE(Run(sheet), nullptr) << DescribeWindows(*frame);
        CSimulationResult* result = nullptr;
        for (CGraphDoc* graph : GraphsOfKind(*frame, kAnalysisFourier))
            if (CSimulationResult* shown = graph->GetSimulationResult();
                shown != nullptr &&
                (result == nullptr || shown->GetRunNumber() > result->GetRunNumber()))
                result = shown;
        ASSERT_NE(result, nullptr) << DescribeWindows(*frame);
        ASSERT_NE(result->GetIndexVector(), nullptr);
        EXPECT_EQ(result->GetIndexVector()->GetCount(), 10);
        const std::string log = LogWindowText(*frame);
        const auto rows = LoggedTable(log, "FOURIER");
        ASSERT_FALSE(rows.empty()) << log;
        EXPECT_EQ(rows[0].size(), 5u) << ::testing::PrintToString(rows[0]);
        ExpectLoggedResult(rows, *result);
        EXPECT_EQ(rows.back()[0], Trimmed(LoggedIndex(9e3)));
        for (CLogView* view : Windows<CLogView>(*frame))
            if (auto* window = dynamic_cast<QMdiSubWindow*>(view->parentWidget())) {
                frame->MdiArea()->setActiveSubWindow(window);
                window->showMaximized();
                view->setFocus();
                view->ScrollToEnd();
            }
        PumpUntil([] { return false; }, 300);
        ScreenshotWindow(*frame, std::string("fourier-log-table-") + table);
    }
}

// The AC sweep of the amplifier's set-up: 1 Hz to 100 MHz, 20 points a
// decade.
const std::vector<std::pair<QString, QString>> kAmplifierSweep = {
    {"2752", "1"}, {"2751", "100Meg"}, {"2749", "20"}, {"2747", "Dec"}};

std::vector<std::pair<QString, QString>> WithDisplay(
    std::vector<std::pair<QString, QString>> fields) {
    fields.push_back({"2753", "1"});
    fields.push_back({"2754", "1"});
    return fields;
}

// R1's resistance stepped 1k, 2k, 3k in a parameter sweep of AC over the
// sweep, its graph and table shown.
std::vector<std::pair<QString, QString>> SteppedR1(
    const std::vector<std::pair<QString, QString>>& sweep) {
    std::vector<std::pair<QString, QString>> fields = {
        {"2058", "R1"}, {"2072", "resistance"}, {"2723", "1k"}, {"2267", "3k"}, {"2728", "1k"}};
    for (const auto& field : WithDisplay(sweep)) fields.push_back(field);
    return fields;
}

// The values of a curve, point by point.
std::vector<double> ValuesOf(TSignal& curve) {
    std::vector<double> values;
    for (int32_t p = 0; p < curve.GetCount(); ++p) values.push_back(curve.GetReal(p));
    return values;
}

// The headings of a table window's columns.
std::vector<std::string> Headings(TableWidget& table) {
    CGridCtrl& grid = table.View().Grid();
    std::vector<std::string> headings;
    for (int c = 0; c < grid.GetNumberCols(); ++c) headings.push_back(grid.QuickGetText(c, -1));
    return headings;
}

// R1 of the amplifier stepped 1k, 2k, 3k in a parameter sweep of AC: the
// graph draws three curves and the table lists three, and each curve holds
// what a plain AC run of the amplifier with that resistance gives.
TEST_F(SeriesRoad, EveryStepOfASteppedAcSweepIsDrawnAndEqualsItsPlainRun) {
    CktViewWidget* widget = StartWith("common-emitter.ckt");
    ASSERT_NE(widget, nullptr);
    Schematic sheet(*widget);
    SetUp(sheet, kExampleAnalysesOff, {{kParamAcBox, kParamAcButton, SteppedR1(kAmplifierSweep)}});
    GraphWidget* graph = Run(sheet);
    ASSERT_NE(graph, nullptr) << DescribeWindows(*frame);
    ScreenshotWindow(*frame, "stepped-ac");
    CGraphDoc& doc = *graph->View().GetGraphDoc();
    const std::vector<TSignal*> curves = ShownCurves(doc);
    ASSERT_EQ(curves.size(), 3u) << Names(curves);
    std::vector<std::vector<double>> steps;
    for (TSignal* curve : curves) {
        steps.push_back(ValuesOf(*curve));
        EXPECT_EQ(steps.back().size(), 161u) << curve->GetName();
    }
    const auto drawn = DrawnValues(*graph, {1e3});
    ASSERT_EQ(drawn.size(), 3u);
    TableWidget* table = TableOfKind(*frame, kAnalysisParamAc);
    ASSERT_NE(table, nullptr) << DescribeWindows(*frame);
    const std::vector<std::string> headings = Headings(*table);
    for (TSignal* curve : curves)
        EXPECT_NE(std::find(headings.begin(), headings.end(), curve->GetName()), headings.end())
            << curve->GetName() << " not among " << ::testing::PrintToString(headings);
    EXPECT_EQ(table->View().Grid().GetNumberRows(), 161);

    CPart* r1 = sheet.PartNamed("R1");
    ASSERT_NE(r1, nullptr);
    const char* resistances[] = {"1k", "2k", "3k"};
    bool first = true;
    for (size_t k = 0; k < 3; ++k) {
        SCOPED_TRACE(resistances[k]);
        SetResistance(sheet, *r1, resistances[k]);
        std::map<int, bool> boxes = {{kParamAcBox, false}};
        SetUp(sheet, boxes,
              first ? std::vector<AnalysisForm>{{kAcBox, kAcButton, kAmplifierSweep}}
                    : std::vector<AnalysisForm>{});
        first = false;
        GraphWidget* plain = Run(sheet);
        ASSERT_NE(plain, nullptr) << DescribeWindows(*frame);
        const std::vector<TSignal*> plainCurves = ShownCurves(*plain->View().GetGraphDoc());
        ASSERT_EQ(plainCurves.size(), 1u) << Names(plainCurves);
        const std::vector<double> values = ValuesOf(*plainCurves[0]);
        ASSERT_EQ(values.size(), steps[k].size());
        for (size_t p = 0; p < values.size(); ++p)
            ASSERT_NEAR(steps[k][p], values[p], 1e-6 + 1e-6 * std::fabs(values[p])) << "@" << p;
    }
    EXPECT_TRUE(ui.Texts().empty()) << ::testing::PrintToString(ui.Texts());
}

// The graph's shown curves, each as it holds its values and as its own data
// give them, computed afresh from its expression.
struct CurveValues {
    std::string name;
    std::vector<double> held, own;
};
std::vector<CurveValues> HeldAndOwnValues(CGraphDoc& graph) {
    std::vector<CurveValues> out;
    for (TSignal* curve : ShownCurves(graph)) {
        Ref<TSignal> fresh(static_cast<TSignal*>(curve->Clone()));
        fresh->EvaluateAgain();
        out.push_back({curve->GetName(), ValuesOf(*curve), ValuesOf(*fresh)});
    }
    return out;
}

// Whether a shown curve's data has not all come: a run of the series still
// to arrive, or arriving.
bool SomeRunShort(CGraphDoc& graph) {
    const TSignal* index = graph.GetIndexSignal();
    if (index == nullptr) return false;
    for (TSignal* curve : ShownCurves(graph))
        if (const CVirtualExpression* e = curve->GetExpression();
            e != nullptr && e->GetSourceCount() < index->GetCount())
            return true;
    return false;
}

// R1 of the RC low-pass stepped 1k, 2k, 3k over a long AC sweep, with
// presses of the measuring crosshair across the graph while the runs
// arrive: when the series ends, every run's curve holds what its own data
// give, as the curves of the same series run without a press do. Before, a
// press read the runs not yet come past their points, stored the decibels
// of the missing mark there, and kept flat lines and spikes for good.
TEST_F(SeriesRoad, PressesWhileASteppedAcSweepArrivesLeaveEveryRunsCurveItsOwn) {
    CktViewWidget* widget = StartWith("rc-lowpass.ckt");
    ASSERT_NE(widget, nullptr);
    Schematic sheet(*widget);
    SetUp(sheet, kExampleAnalysesOff,
          {{kParamAcBox, kParamAcButton,
            SteppedR1({{"2752", "10"}, {"2751", "1Meg"}, {"2749", "5000"}, {"2747", "Dec"}})}});

    // Run, and press in the graph as soon as it opens, until the series
    // ends.
    UserHands hands(*frame, sheet);
    frame->RefreshCommandUI();
    QAction* run = hands.RunButton();
    ASSERT_TRUE(run != nullptr && run->isEnabled());
    const NewWindows<GraphWidget> fresh(*frame);
    run->trigger();
    ASSERT_TRUE(PumpUntil([&] { return fresh.Count() > 0 || EngineDone(); }));
    ASSERT_GT(fresh.Count(), 0u) << DescribeWindows(*frame);
    GraphWidget* graph = fresh.Found().front();
    auto* window = dynamic_cast<QMdiSubWindow*>(graph->parentWidget());
    frame->MdiArea()->setActiveSubWindow(window);
    window->showMaximized();
    CGraphDoc& doc = *graph->View().GetGraphDoc();
    int presses = 0, pressesWhileShort = 0;
    const bool done = WaitUntil(EngineDone, [&] {
        QWidget* port = graph->viewport();
        const CRect area = graph->View().GetPlotAreaRect(0);
        const QPoint at(area.left + area.Width() * (2 + presses % 7) / 10,
                        area.top + area.Height() / 3);
        const bool whileShort = SomeRunShort(doc);
        SendMouse(port, QEvent::MouseButtonPress, at, Qt::LeftButton);
        SendMouse(port, QEvent::MouseButtonRelease, at, Qt::LeftButton);
        ++presses;
        if (whileShort && ++pressesWhileShort == 1)
            ScreenshotWindow(*frame, "stepped-ac-pressed-mid-series");
        PumpUntil([] { return false; }, 40);
    });
    ASSERT_TRUE(done) << ::testing::PrintToString(ui.Texts()) << DescribeWindows(*frame);
    PumpUntil([] { return false; }, 300);
    ScreenshotWindow(*frame, "stepped-ac-pressed-while-arriving");
    EXPECT_GT(pressesWhileShort, 0) << "no press came while a run was still to come";
    const std::vector<CurveValues> pressed = HeldAndOwnValues(doc);
    ASSERT_EQ(pressed.size(), 3u);

    // The control: the same series without a press.
    GraphWidget* control = Run(sheet);
    ASSERT_NE(control, nullptr) << DescribeWindows(*frame);
    const std::vector<CurveValues> plain = HeldAndOwnValues(*control->View().GetGraphDoc());
    ASSERT_EQ(plain.size(), 3u);
    for (size_t k = 0; k < 3; ++k) {
        SCOPED_TRACE(pressed[k].name);
        ASSERT_EQ(pressed[k].held.size(), 25001u);
        ASSERT_EQ(pressed[k].own.size(), pressed[k].held.size());
        ASSERT_EQ(plain[k].held.size(), pressed[k].held.size());
        for (size_t p = 0; p < pressed[k].held.size(); ++p) {
            ASSERT_NEAR(pressed[k].held[p], pressed[k].own[p], 1e-9) << "@" << p;
            ASSERT_NEAR(pressed[k].held[p], plain[k].held[p], 1e-9) << "@" << p;
        }
    }
    // The three curves differ: the corner falls with R1.
    EXPECT_GT(std::fabs(pressed[0].held[15000] - pressed[2].held[15000]), 1.0);
    EXPECT_TRUE(ui.Texts().empty()) << ::testing::PrintToString(ui.Texts());
}

// The network analysis's form: S parameters from 1 kHz to 1 MHz, in
// decibels, in a graph.
const AnalysisForm kNetworkSParameters = {2177,
                                          2376,
                                          {{"2752", "1k"},
                                           {"2751", "1Meg"},
                                           {"2749", "10"},
                                           {"2747", "Dec"},
                                           {"2988", "50"},
                                           {"2753", "1"},
                                           {"2976", "1"},
                                           {"2758", "1"},
                                           {"2979", "1"}}};

// A network analyzer drawn onto the common-emitter amplifier, as a user
// draws one with the tools: port 1 from the transistor's base to ground,
// port 2 from its collector to ground. The wire tool is still in hand.
CPart* WireNetworkAnalyzer(CMainFrame& frame, Schematic& sheet) {
    UserHands hands(frame, sheet);
    CPart* r1 = sheet.PartNamed("R1");
    CPart* r2 = sheet.PartNamed("R2");
    if (r1 == nullptr || r2 == nullptr) return nullptr;
    // The collector's end of R1 and the base's end of R2: their right ends.
    const auto rightEnd = [](CPart& r) {
        const CPoint a = PinAt(r, 0), b = PinAt(r, 1);
        return a.x > b.x ? a : b;
    };
    const CPoint collector = rightEnd(*r1), base = rightEnd(*r2);
    const QString analog = QStringLiteral("Analog");
    CPart* na = hands.Place({analog, "Meters and Markers", "Network Analyzer"},
                            {collector.x + 576, base.y + 576});
    if (na == nullptr) return nullptr;
    const CPoint n2 = PinAt(*na, 3);
    CPart* ground = hands.Place({analog, "Meters and Markers", "GROUND"},
                                {(PinAt(*na, 0).x + n2.x) / 2, n2.y + 384});
    if (ground == nullptr) return nullptr;
    hands.Wire(base, PinAt(*na, 0));
    hands.Wire(collector, PinAt(*na, 2), false);
    hands.Wire(PinAt(*na, 1), PinAt(*ground, 0));
    hands.Wire(PinAt(*na, 3), PinAt(*ground, 0));
    return na;
}

// The network analysis's graph among the windows, or null.
GraphWidget* NetworkGraph(const std::vector<GraphWidget*>& graphs) {
    GraphWidget* graph = nullptr;
    for (GraphWidget* g : graphs)
        if (g->View().GetGraphDoc()->m_analysisKind == kAnalysisNetwork) graph = g;
    return graph;
}

// The graph is titled as every result's graph: after the circuit and its
// result, the title line drawn over the graph, and its window listed in the
// Window menu by that title.
void ExpectTitledAfterTheCircuit(CMainFrame& frame, GraphWidget& graph) {
    CGraphView& view = graph.View();
    const std::string title = view.GetGraphDoc()->GetTitle();
    EXPECT_TRUE(title.starts_with("common-emitter-")) << title;
    EXPECT_TRUE(title.ends_with("-Graph")) << title;
    EXPECT_EQ(view.GetGraphTitle(), title);
    QMdiSubWindow* window = WindowOf(frame, &graph);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->windowTitle().toStdString(), title);
    const QSize size = graph.viewport()->size();
    RecordingDrawContext dc(CSize(size.width(), size.height()));
    view.OnDraw(dc);
    bool drawn = false;
    for (const DrawRecord& r : dc.Records())
        drawn = drawn || (r.op == DrawOp::TextOut && r.text == title);
    EXPECT_TRUE(drawn) << "no title line " << title;
    const std::vector<std::string> entries = WindowMenuEntries(frame);
    EXPECT_EQ(std::ranges::count_if(entries,
                                    [&](const std::string& e) { return e.ends_with(" " + title); }),
              1)
        << ::testing::PrintToString(entries);
}

// A network analyzer drawn onto the common-emitter amplifier, as a user
// draws one; a network analysis of the S parameters in decibels.
// The graph opens with every shown curve inside its scales. Before, its Y
// scale was fitted to S11 alone and left the other curves off the graph.
TEST_F(SeriesRoad, TheNetworkGraphOpensWithEveryCurveInView) {
    CktViewWidget* widget = StartWith("common-emitter.ckt");
    ASSERT_NE(widget, nullptr);
    Schematic sheet(*widget);
    ASSERT_NE(WireNetworkAnalyzer(*frame, sheet), nullptr);
    UserHands(*frame, sheet).Arrow();
    ScreenshotWindow(*frame, "network-common-emitter");
    SetUp(sheet, kExampleAnalysesOff, {kNetworkSParameters});
    const Opened opened = RunToEnd(sheet);
    EXPECT_TRUE(ui.Texts().empty()) << ::testing::PrintToString(ui.Texts());
    GraphWidget* graph = NetworkGraph(opened.graphs);
    ASSERT_NE(graph, nullptr) << DescribeWindows(*frame);
    frame->MdiArea()->setActiveSubWindow(dynamic_cast<QMdiSubWindow*>(graph->parentWidget()));
    PumpUntil([] { return false; }, 300);
    ScreenshotWindow(*frame, "network-graph-opened");

    CGraphView& view = graph->View();
    CGraphDoc& doc = *view.GetGraphDoc();
    const std::vector<TSignal*> curves = ShownCurves(doc);
    ASSERT_EQ(curves.size(), 4u) << Names(curves);
    double lowest = INFINITY, highest = -INFINITY;
    for (TSignal* curve : curves) {
        SCOPED_TRACE(curve->GetName());
        const std::vector<double> values = ValuesOf(*curve);
        ASSERT_FALSE(values.empty());
        const auto [low, high] = std::minmax_element(values.begin(), values.end());
        lowest = std::min(lowest, *low);
        highest = std::max(highest, *high);
        // The scale the curve is drawn against holds all of it.
        const double top = doc.m_sharedYScale != 0 ? view.m_yTop : curve->GetAxisUpper();
        const double bottom = doc.m_sharedYScale != 0 ? view.m_yBottom : curve->GetAxisLower();
        EXPECT_LE(*high, top);
        EXPECT_GE(*low, bottom);
    }
    // The curves lie far apart: S11 and S22 near 0 dB, S21 and S12 tens of
    // decibels down.
    EXPECT_GT(highest - lowest, 10.0) << Names(curves);
    // The frequency axis spans the sweep.
    TSignal* frequency = doc.GetIndexSignal();
    ASSERT_NE(frequency, nullptr);
    EXPECT_LE(view.m_xLeft, frequency->GetMin() * (1 + 1e-9));
    EXPECT_GE(view.m_xRight, frequency->GetMax() * (1 - 1e-9));
}

// The amplifier without its AC source (V2 deleted), the network analysis
// set up beside the operating point, then the analyzer drawn with the tools
// and, right after the last wire, Simulation > Run Network Analysis; then
// Run. Both runs measure the two-port, the analyzer's own sources driving
// it, and open the S parameters' graph titled after the circuit. Before,
// the menu's command found the analyzer's pins unwired, Run refused for
// want of an AC source, and the graph opened untitled as "Graph<n>".
TEST_F(SeriesRoad, ANetworkAnalysisNeedsNoAcSourceAndIsTitled) {
    CktViewWidget* widget = StartWith("common-emitter.ckt");
    ASSERT_NE(widget, nullptr);
    Schematic sheet(*widget);
    SetUp(sheet, {{kOpBox, true}, {kTransientBox, false}, {kAcBox, false}}, {kNetworkSParameters});
    CPart* v2 = sheet.PartNamed("V2");
    ASSERT_NE(v2, nullptr);
    const int parts = sheet.Doc().GetParts().GetLiveCount();
    const CRect body = v2->GetSymbolRect();
    sheet.Click(body.CenterPoint());
    sheet.Widget()->setFocus();
    PressKey(*frame, sheet.Widget(), Qt::Key_Delete);
    ASSERT_EQ(sheet.Doc().GetParts().GetLiveCount(), parts - 1) << "V2 not deleted";
    ASSERT_NE(WireNetworkAnalyzer(*frame, sheet), nullptr);

    QAction* menu = MenuBarItem(*frame, ID_SIMULATION_RUN_NETWORK_ANALYSIS);
    ASSERT_NE(menu, nullptr);
    ASSERT_TRUE(menu->isEnabled());
    const NewWindows<GraphWidget> fresh(*frame);
    menu->trigger();
    EXPECT_TRUE(PumpUntil([&] { return EngineDone() && NetworkGraph(fresh.Found()) != nullptr; }))
        << ::testing::PrintToString(ui.Texts()) << DescribeWindows(*frame);
    PumpUntil([] { return false; }, 300);
    EXPECT_TRUE(ui.Texts().empty()) << ::testing::PrintToString(ui.Texts());
    GraphWidget* graph = NetworkGraph(fresh.Found());
    ASSERT_NE(graph, nullptr) << DescribeWindows(*frame);
    ScreenshotWindow(*frame, "network-from-its-menu");
    ExpectTitledAfterTheCircuit(*frame, *graph);
    EXPECT_EQ(ShownCurves(*graph->View().GetGraphDoc()).size(), 4u);

    // Run from the graph's window, once no run goes any more: the schematic
    // may still run its operating point for its display after the menu's.
    frame->MdiArea()->setActiveSubWindow(WindowOf(*frame, graph));
    for (int quiet = 0; quiet < 3;) {
        EXPECT_TRUE(PumpUntil(EngineDone));
        PumpFor(200);
        quiet = EngineDone() ? quiet + 1 : 0;
    }
    const Opened opened = RunToEnd(sheet);
    EXPECT_TRUE(ui.Texts().empty()) << ::testing::PrintToString(ui.Texts());
    graph = NetworkGraph(opened.graphs);
    ASSERT_NE(graph, nullptr) << DescribeWindows(*frame);
    ScreenshotWindow(*frame, "network-from-run");
    ExpectTitledAfterTheCircuit(*frame, *graph);
    EXPECT_EQ(ShownCurves(*graph->View().GetGraphDoc()).size(), 4u);
}

// Five Monte Carlo runs of the amplifier's AC sweep: five curves, and
// without tolerances each is the nominal one.
TEST_F(SeriesRoad, EveryRunOfAMonteCarloAcSweepIsDrawn) {
    CktViewWidget* widget = StartWith("common-emitter.ckt");
    ASSERT_NE(widget, nullptr);
    Schematic sheet(*widget);
    std::vector<std::pair<QString, QString>> fields = {{"2781", "5"}};
    for (const auto& field : WithDisplay(kAmplifierSweep)) fields.push_back(field);
    SetUp(sheet, kExampleAnalysesOff, {{kMcAcBox, kMcAcButton, fields}});
    GraphWidget* graph = Run(sheet);
    ASSERT_NE(graph, nullptr) << DescribeWindows(*frame);
    ScreenshotWindow(*frame, "monte-carlo-ac");
    const std::vector<TSignal*> curves = ShownCurves(*graph->View().GetGraphDoc());
    ASSERT_EQ(curves.size(), 5u) << Names(curves);
    const std::vector<double> nominal = ValuesOf(*curves[0]);
    ASSERT_EQ(nominal.size(), 161u);
    for (TSignal* curve : curves) {
        const std::vector<double> values = ValuesOf(*curve);
        ASSERT_EQ(values.size(), nominal.size()) << curve->GetName();
        for (size_t p = 0; p < values.size(); ++p)
            ASSERT_NEAR(values[p], nominal[p], 1e-6 + 1e-6 * std::fabs(nominal[p]))
                << curve->GetName() << " @" << p;
    }
    EXPECT_EQ(DrawnValues(*graph, {1e3}).size(), 5u);
}

// Five Monte Carlo runs of an operating point, with a graph and a table:
// the table has a row per run, the graph draws a point per run; on the
// amplifier without tolerances, and on the RC with a 10 % tolerance on R1
// (its node voltages do not move: no current flows at the operating point).
TEST_F(SeriesRoad, AMonteCarloOperatingPointListsAndDrawsEveryRun) {
    Start();
    for (const char* example : {"common-emitter.ckt", "rc-lowpass.ckt"}) {
        SCOPED_TRACE(example);
        CktViewWidget* widget = OpenExample(example);
        ASSERT_NE(widget, nullptr);
        Schematic sheet(*widget);
        if (std::string(example) == "rc-lowpass.ckt") {
            CPart* r1 = sheet.PartNamed("R1");
            ASSERT_NE(r1, nullptr);
            SetTolerance(sheet, *r1, "10", "UNIFORM");
        }
        SetUp(sheet, kExampleAnalysesOff,
              {{kMcOpBox, kMcOpButton, {{"2781", "5"}, {"2753", "1"}, {"2754", "1"}}}});
        GraphWidget* graph = Run(sheet);
        ASSERT_NE(graph, nullptr) << DescribeWindows(*frame);
        ScreenshotWindow(*frame, std::string("monte-carlo-op-") + example);
        CGraphDoc& doc = *graph->View().GetGraphDoc();
        EXPECT_EQ(doc.m_analysisKind, kAnalysisMcOp);
        const std::vector<TSignal*> curves = ShownCurves(doc);
        ASSERT_FALSE(curves.empty()) << Names(doc.GetSignals());
        for (TSignal* curve : curves) EXPECT_EQ(curve->GetCount(), 5) << curve->GetName();
        TableWidget* table = nullptr;
        for (TableWidget* t : Windows<TableWidget>(*frame))
            if (t->View().GraphDoc() != nullptr &&
                t->View().GraphDoc()->GetSimulationResult() == doc.GetSimulationResult())
                table = t;
        ASSERT_NE(table, nullptr) << DescribeWindows(*frame);
        CGridCtrl& grid = table->View().Grid();
        EXPECT_EQ(grid.GetNumberRows(), 5);
        EXPECT_GE(grid.GetNumberCols(), 2) << ::testing::PrintToString(Headings(*table));
        // A row per run: the run's number, then what the graph draws.
        const std::vector<std::string> headings = Headings(*table);
        CGraphDoc& listed = *table->View().GraphDoc();
        const unsigned digits = static_cast<unsigned>(listed.m_digits);
        for (int r = 0; r < grid.GetNumberRows(); ++r)
            EXPECT_EQ(grid.QuickGetText(0, r), listed.FormatNumberE(r, digits, false)) << r;
        for (TSignal* curve : curves) {
            const auto column = std::find(headings.begin(), headings.end(), curve->GetName());
            ASSERT_NE(column, headings.end())
                << curve->GetName() << " not among " << ::testing::PrintToString(headings);
            const int c = static_cast<int>(column - headings.begin());
            for (int r = 0; r < grid.GetNumberRows(); ++r)
                EXPECT_EQ(grid.QuickGetText(c, r),
                          listed.FormatNumberE(curve->GetReal(r), digits, false))
                    << curve->GetName() << " @" << r;
        }
        // Each shown curve is drawn through its points.
        for (TSignal* curve : curves)
            EXPECT_FALSE(DrawnCurve(*graph, *curve).empty()) << curve->GetName() << " is not drawn";
    }
}

// A resistance typed as a name that means nothing: the run stops at the
// first message that says so, shown once, and opens no window of values a
// circuit without that resistance would give.
TEST_F(SeriesRoad, AValueThatCannotBeEvaluatedStopsTheRun) {
    CktViewWidget* widget = StartWith("rc-lowpass.ckt");
    ASSERT_NE(widget, nullptr);
    Schematic sheet(*widget);
    CPart* r1 = sheet.PartNamed("R1");
    ASSERT_NE(r1, nullptr);
    SetResistance(sheet, *r1, "abc");
    ui.Clear();
    const Opened opened = RunToEnd(sheet);
    std::vector<std::string> told;
    for (const std::string& text : ui.Texts())
        if (text.find("abc") != std::string::npos) told.push_back(text);
    ASSERT_EQ(told.size(), 1u) << ::testing::PrintToString(ui.Texts());
    EXPECT_NE(told[0].find("Illegal type for token... abc"), std::string::npos) << told[0];
    EXPECT_TRUE(opened.graphs.empty()) << DescribeWindows(*frame);
    EXPECT_TRUE(opened.tables.empty()) << DescribeWindows(*frame);
    EXPECT_GE(EngineRun.runIndex, EngineRun.runTotal);

    // The value typed again as a number: the next Run runs every analysis.
    SetResistance(sheet, *r1, "1k");
    ui.Clear();
    EXPECT_EQ(RunToEnd(sheet).graphs.size(), 2u) << DescribeWindows(*frame);
    EXPECT_TRUE(ui.Texts().empty()) << ::testing::PrintToString(ui.Texts());
}

// Runs that give no values: the DC and AC sensitivities of the amplifier,
// which the engine library gives up on, and a distortion analysis of a
// circuit without a distortion input. No window opens for values that do
// not exist, and the log says why.
TEST_F(SeriesRoad, RunsThatGiveNoValuesOpenNoWindows) {
    CktViewWidget* widget = StartWith("common-emitter.ckt");
    ASSERT_NE(widget, nullptr);
    Schematic sheet(*widget);
    const std::vector<std::pair<QString, QString>> output = {
        {"2769", "1"}, {"2762", "N1"}, {"2764", "0"}};
    std::vector<std::pair<QString, QString>> acSens = output;
    for (const auto& field : kAmplifierSweep) acSens.push_back(field);
    const struct {
        const char* name;
        AnalysisForm form;
    } cases[] = {
        {"dc-sensitivity", {2054, 2292, output}},
        {"ac-sensitivity", {2207, 2303, acSens}},
        {"distortion",
         {2201,
          2294,
          {{"2752", "1k"}, {"2751", "10Meg"}, {"2749", "10"}, {"2753", "1"}, {"2754", "1"}}}},
    };
    std::map<int, bool> boxes = kExampleAnalysesOff;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp(sheet, boxes, {c.form});
        boxes = {{c.form.checkId, false}};
        ui.Clear();
        const Opened opened = RunToEnd(sheet);
        EXPECT_TRUE(opened.graphs.empty()) << DescribeWindows(*frame);
        EXPECT_TRUE(opened.tables.empty()) << DescribeWindows(*frame);
        // The log says why: the engine's own error, or the analysis that
        // gave nothing to show.
        const std::string log = LogWindowText(*frame);
        if (std::string(c.name) == "distortion") {
            // A line for each harmonic, under its own title.
            std::vector<std::string> told;
            std::istringstream lines(log);
            for (std::string line; std::getline(lines, line);)
                if (line.find("no source of the circuit has a distortion input") !=
                    std::string::npos)
                    told.push_back(line.substr(0, line.find(':')));
            ASSERT_EQ(told.size(), 2u) << log;
            EXPECT_EQ(told[0].rfind("Distortion 2nd Harmonic-", 0), 0u) << told[0];
            EXPECT_EQ(told[1].rfind("Distortion 3rd Harmonic-", 0), 0u) << told[1];
        } else {
            EXPECT_NE(log.find(">ERR The ngspice library failed"), std::string::npos) << log;
        }
    }
}

// Every value the engine gave in the circuit's last series of runs, by
// result kind and signal name.
using RunValues = std::map<int, std::map<std::string, std::vector<std::complex<double>>>>;

RunValues ValuesOfLastRun(CCktDoc& circuit) {
    RunValues values;
    CSimIF* simIF = circuit.GetSimIF();
    if (simIF == nullptr || simIF->GetRunList().empty()) return values;
    for (CSimulationResult* result : simIF->GetRunList().back()->GetResults()) {
        auto& byName = values[result->GetKind()];
        for (TSignal* s : result->GetSignals()) {
            if (s == nullptr) continue;
            // What the engine gave, not the display functions over it (the
            // second run of a distortion set-up lacks the phase of the first).
            std::string argument, word;
            SplitFunctionCall(ToUpper(s->GetName()), argument, word);
            if (!word.empty()) continue;
            std::vector<std::complex<double>> points;
            for (int32_t p = 0; p < s->GetCount(); ++p)
                points.emplace_back(s->GetReal(p), p < s->GetImagCount() ? s->GetImag(p) : 0.0);
            byName[s->GetName()] = points;
        }
    }
    return values;
}

void ExpectSameValues(const RunValues& got, const RunValues& expected) {
    std::vector<int> gotKinds, expectedKinds;
    for (const auto& [kind, values] : got) gotKinds.push_back(kind);
    for (const auto& [kind, values] : expected) expectedKinds.push_back(kind);
    ASSERT_EQ(gotKinds, expectedKinds);
    for (const auto& [kind, wanted] : expected) {
        SCOPED_TRACE("kind " + std::to_string(kind));
        const auto& gotSignals = got.at(kind);
        std::vector<std::string> gotNames, expectedNames;
        for (const auto& [name, points] : gotSignals) gotNames.push_back(name);
        for (const auto& [name, points] : wanted) expectedNames.push_back(name);
        ASSERT_EQ(gotNames, expectedNames);
        for (const auto& [name, points] : wanted) {
            const auto& gotPoints = gotSignals.at(name);
            ASSERT_EQ(gotPoints.size(), points.size()) << name;
            for (size_t p = 0; p < points.size(); ++p)
                ASSERT_EQ(gotPoints[p], points[p]) << name << " @" << p;
        }
    }
}

// The windows a run opened, by the kind of their result, graphs and
// tables apart.
std::multiset<std::string> KindsOf(const SeriesRoad::Opened& opened) {
    std::multiset<std::string> kinds;
    for (GraphWidget* graph : opened.graphs)
        kinds.insert("graph " + std::to_string(graph->View().GetGraphDoc()->m_analysisKind));
    for (TableWidget* table : opened.tables)
        kinds.insert("table " + std::to_string(table->View().GraphDoc()->m_analysisKind));
    return kinds;
}

// The text in capitals, each run of blanks one blank.
std::string Words(const std::string& text) {
    std::string words;
    for (char c : ToUpper(text))
        if (c != ' ' || (!words.empty() && words.back() != ' ')) words.push_back(c);
    return words;
}

// The lines of the text that hold the words.
std::vector<std::string> LinesWith(const std::string& text, const std::string& words) {
    std::vector<std::string> found;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);)
        if (line.find(words) != std::string::npos) found.push_back(line);
    return found;
}

// The amplifier's AC sensitivity, which the engine library dies in, ticked
// with transient and Fourier, transfer function, pole-zero, noise and
// distortion. It rides with every run of the series and dies in each, but
// takes no other analysis along: every one gives the windows and the values
// it gives without the AC sensitivity, and each run's log names the lost
// analysis once.
TEST_F(SeriesRoad, AnAnalysisTheLibraryDiesInTakesNoOtherAlong) {
    CktViewWidget* widget = StartWith("common-emitter.ckt");
    ASSERT_NE(widget, nullptr);
    Schematic sheet(*widget);
    const std::vector<std::pair<QString, QString>> output = {
        {"2769", "1"}, {"2762", "N1"}, {"2764", "0"}};
    std::vector<std::pair<QString, QString>> acSens = output;
    for (const auto& field : std::vector<std::pair<QString, QString>>{
             {"2752", "1k"}, {"2751", "1k"}, {"2749", "1"}, {"2747", "Dec"}})
        acSens.push_back(field);
    const std::vector<AnalysisForm> others = {
        {kTransientBox,
         2296,
         {{"2271", "2m"},
          {"2788", "1"},
          {"2787", "1k"},
          {"2762", "N1"},
          {"2759", "1"},
          {"2761", "1"}}},
        {2049, 2291, {{"2059", "V2"}, {"2769", "1"}, {"2762", "N1"}, {"2764", "0"}}},
        {2110,
         2295,
         {{"2776", "1"},
          {"2778", "1"},
          {"2779", "4"},
          {"2780", "0"},
          {"2767", "N1"},
          {"2770", "0"}}},
        {2197,
         2300,
         {{"2752", "10"},
          {"2751", "100k"},
          {"2749", "10"},
          {"2058", "V2"},
          {"2762", "N1"},
          {"2753", "1"},
          {"2754", "1"}}},
        {2201,
         2294,
         {{"2752", "1k"}, {"2751", "10Meg"}, {"2749", "10"}, {"2753", "1"}, {"2754", "1"}}},
    };
    std::map<int, bool> boxes = kExampleAnalysesOff;
    boxes[2207] = false;
    SetUp(sheet, boxes, others);
    ui.Clear();
    // Read now: the next run's windows take the place of these.
    const std::multiset<std::string> plainWindows = KindsOf(RunToEnd(sheet));
    const RunValues expected = ValuesOfLastRun(sheet.Doc());
    const std::string plainLog = LogWindowText(*frame);
    const int runs = EngineRun.runTotal;
    EXPECT_GE(runs, 5);
    // Transient, Fourier, transfer function, pole-zero, noise at least.
    EXPECT_GE(expected.size(), 5u) << plainLog;
    EXPECT_TRUE(LinesWith(plainLog, "library failed").empty()) << plainLog;

    SetUp(sheet, {}, {{2207, 2303, acSens}});
    const std::string deck = sheet.Doc().BuildEngineDeck(0, 0);
    const std::string card = ".SENS V(N1) AC DEC 1 1K 1K";
    ASSERT_NE(Words(deck).find(card), std::string::npos) << deck;
    ui.Clear();
    const Opened withSens = RunToEnd(sheet);
    EXPECT_EQ(EngineRun.runTotal, runs);
    EXPECT_EQ(KindsOf(withSens), plainWindows) << DescribeWindows(*frame);
    RunValues got = ValuesOfLastRun(sheet.Doc());
    // The lost analysis may leave a result the library began, without a value.
    if (auto lost = got.find(kAnalysisAcSens); lost != got.end()) {
        for (const auto& [name, points] : lost->second) EXPECT_TRUE(points.empty()) << name;
        got.erase(lost);
    }
    ExpectSameValues(got, expected);
    const std::string log = LogWindowText(*frame);
    const std::vector<std::string> told = LinesWith(log, "library failed");
    EXPECT_EQ(told.size(), static_cast<size_t>(runs)) << log;
    for (const std::string& line : told)
        EXPECT_NE(Words(line).find("IN THE ANALYSIS " + card), std::string::npos) << line;
    EXPECT_TRUE(LinesWith(log, "ABORTED").empty()) << log;
    for (GraphWidget* graph : withSens.graphs)
        if (graph->View().GetGraphDoc()->m_analysisKind == kAnalysisTran)
            if (auto* window = dynamic_cast<QMdiSubWindow*>(graph->parentWidget())) {
                frame->MdiArea()->setActiveSubWindow(window);
                window->showMaximized();
            }
    ScreenshotWindow(*frame, "lost-ac-sensitivity");
}

}  // namespace
