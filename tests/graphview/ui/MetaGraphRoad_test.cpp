// The meta graph of a Monte Carlo DC sweep, as a user asks for it: a divider
// of two 1K resistors, each with a 10 % uniform tolerance typed in its own
// dialog; the Monte Carlo form with twenty runs, a meta graph and (or not) a
// histogram; max(v(n1)) chosen in the meta-plot list the form's
// "Pre-specify Meta-Plots" opens; Run. The meta graph that opens is read
// back as it draws.
#include <QListWidget>
#include <algorithm>
#include <cmath>
#include <numeric>

#include "analysis/Simulation.h"
#include "app/ui/RoadSupport.h"
#include "platform/RecordingDrawContext.h"
#include "results/SimResParent.h"

// Inside the road helpers' namespace rather than under a using-directive:
// the unity build joins this file with tests that have helpers of these
// names.
namespace road {
namespace {

const QString kAnalog = QStringLiteral("Analog");
// The Monte Carlo of DC Sweep box of the set-up and its form's button.
constexpr int kMcDcBox = 2162;
constexpr int kMcDcButton = 2366;
constexpr int kRuns = 20;
constexpr int kIntervals = 10;
// The midpoint of 10 V over 900 to 1100 ohms on either side.
constexpr double kLowest = 10.0 * 900 / (900 + 1100);
constexpr double kHighest = 10.0 * 1100 / (1100 + 900);

// Which Monte Carlo the analysis set-up is asked for: its box and form
// button, and a spot of the sheet where no part stands.
struct MonteCarloOf {
    int box = kMcDcBox;
    int button = kMcDcButton;
    CPoint empty{2400, 1600};
};

class MetaGraphRoad : public WorkbenchRoad {
public:
    // A new mixed circuit: V1 over R1 and R2 in series, the marker on
    // their midpoint; both resistors toleranced.
    Schematic DrawDivider() {
        CommandAction(*frame, ID_NEW_MIXED_CIRCUIT)->trigger();
        QApplication::processEvents();
        QMdiSubWindow* window = frame->MdiArea()->activeSubWindow();
        window->showMaximized();
        QApplication::processEvents();
        Schematic sheet(*dynamic_cast<CktViewWidget*>(window->widget()));
        UserHands hands(*frame, sheet);
        CPart* v1 = hands.Place({kAnalog, "Sources", "Voltage Sources", "VDC"}, {192, 576});
        CPart* r1 = hands.Place({kAnalog, "Passive", "Resistors", "1K"}, {768, 384});
        CPart* r2 = hands.Place({kAnalog, "Passive", "Resistors", "1K"}, {1536, 384});
        CPart* g1 = hands.Place({kAnalog, "Meters and Markers", "GROUND"}, {2208, 960});
        CPart* m1 = hands.Place({kAnalog, "Meters and Markers", "MARKER"}, {1152, 192});
        if (!(v1 && r1 && r2 && g1 && m1)) {
            ADD_FAILURE() << "the divider's parts are not all placed";
            return sheet;
        }
        hands.Wire(PinAt(*v1, 0), PinAt(*r1, 0));
        hands.Wire(PinAt(*r1, 1), PinAt(*r2, 0));
        hands.Wire(PinAt(*r2, 1), PinAt(*g1, 0), false);
        hands.Wire(PinAt(*v1, 1), PinAt(*g1, 0));
        hands.Wire(PinAt(*m1, 0), PinAt(*r1, 1));
        hands.Arrow();
        for (CPart* r : {r1, r2}) SetTolerance(sheet, *r, "10", "UNIFORM");
        return sheet;
    }

    // The resistor's tolerance typed in its own dialog through Set
    // Tolerance....
    void SetTolerance(Schematic& sheet, CPart& resistor, const QString& percent,
                      const QString& distribution) {
        bool typed = false;
        UserHands(*frame, sheet).EditPart(resistor, ui, [&](QWidget* dialog) {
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

    // The meta-plot list that opens next (over `under`, when given): the
    // vector picked from its signal list, "Max", OK. `picked` is left false
    // when the list did not offer the vector.
    static void AnswerMetaPlotListWithMax(const QString& vector, bool& picked,
                                          QWidget* under = nullptr) {
        QTimer::singleShot(0, [&picked, vector, under] {
            QWidget* list = QApplication::activeModalWidget();
            if (list == nullptr || list == under) return;
            auto* signals_ = list->findChild<QListWidget*>(QStringLiteral("2886"));
            if (signals_ != nullptr)
                for (int row = 0; row < signals_->count(); ++row)
                    if (signals_->item(row)->text() == vector) {
                        signals_->setCurrentRow(row);
                        list->findChild<QPushButton*>(QStringLiteral("2939"))->click();
                        picked = true;
                    }
            list->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
        });
    }

    // The meta-plot list that opens next (over `under`): every measure it
    // holds chosen and deleted with "Delete Plot", OK. `deleted` is left
    // false when it held none.
    static void AnswerMetaPlotListDeletingAll(bool& deleted, QWidget* under) {
        QTimer::singleShot(0, [&deleted, under] {
            QWidget* list = QApplication::activeModalWidget();
            if (list == nullptr || list == under) return;
            auto* measures = list->findChild<QListWidget*>(QStringLiteral("2260"));
            for (int left = measures->count(); left > 0 && measures->count() == left; --left) {
                measures->setCurrentRow(0);
                list->findChild<QPushButton*>(QStringLiteral("2576"))->click();
                deleted = true;
            }
            if (measures->count() != 0) deleted = false;
            list->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
        });
    }

    // What the Monte Carlo form's "Pre-specify Meta-Plots" is used for.
    enum class Prespecify { Nothing, MaxOfTheMarker, DeleteAll };

    // The meta-plot list the form's "Pre-specify Meta-Plots" opens,
    // answered as asked; false when it did not do so.
    static bool Prespecified(QWidget* form, Prespecify what) {
        bool done = false;
        if (what == Prespecify::MaxOfTheMarker)
            AnswerMetaPlotListWithMax(QStringLiteral("v(n1)"), done, form);
        else
            AnswerMetaPlotListDeletingAll(done, form);
        form->findChild<QPushButton*>(QStringLiteral("prespecifyMetaPlots"))->click();
        return done;
    }

    // The graph's window brought forward and one of its commands chosen;
    // `answer` is called once the window is in front, before the command,
    // to answer the dialog the command opens.
    void GraphCommand(GraphWidget& graph, int command, const std::function<void()>& answer = {}) {
        frame->MdiArea()->setActiveSubWindow(dynamic_cast<QMdiSubWindow*>(graph.parentWidget()));
        QApplication::processEvents();
        frame->RefreshCommandUI();
        if (answer) answer();
        CommandAction(*frame, command)->trigger();
        PumpUntil([] { return false; }, 200);
    }

    // Edit Graph Settings... with "Graph is Histogram" and the number of
    // intervals as given, closed with OK.
    void SetHistogram(GraphWidget& graph, bool histogram, int intervals) {
        bool filled = false;
        GraphCommand(graph, ID_EDIT_GRAPH_SETTINGS, [&] {
            QTimer::singleShot(0, [&] {
                QWidget* sheet = QApplication::activeModalWidget();
                if (sheet == nullptr) return;
                FillFields(sheet,
                           {{"2959", histogram ? "1" : "0"}, {"2958", QString::number(intervals)}});
                sheet->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
                filled = true;
            });
        });
        EXPECT_TRUE(filled) << "the graph's settings did not open";
    }

    // Analysis Set Up from the circuit's right-button menu: Monte Carlo of
    // DC Sweep (or the one given) alone, its form filled, and its meta-plot
    // list answered as asked.
    void SetUpMonteCarlo(Schematic& sheet, const std::vector<std::pair<QString, QString>>& fields,
                         Prespecify prespecify, const MonteCarloOf& of = {}) {
        // The circuit's window brought forward, as a user clicks it.
        frame->MdiArea()->setActiveSubWindow(
            dynamic_cast<QMdiSubWindow*>(sheet.Widget()->parentWidget()));
        QApplication::processEvents();
        bool filled = false, picked = false;
        QTimer::singleShot(0, [&] {
            QWidget* setup = QApplication::activeModalWidget();
            if (setup == nullptr) return;
            for (QCheckBox* box : setup->findChildren<QCheckBox*>())
                if (box->isChecked() && box->objectName() != QString::number(of.box)) box->click();
            auto* box = setup->findChild<QCheckBox*>(QString::number(of.box));
            if (!box->isChecked()) box->click();
            QTimer::singleShot(0, [&] {
                QWidget* form = QApplication::activeModalWidget();
                if (form == nullptr || form == setup) return;
                FillFields(form, fields);
                if (prespecify != Prespecify::Nothing) picked = Prespecified(form, prespecify);
                form->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
                filled = true;
            });
            setup->findChild<QPushButton*>(QString::number(of.button))->click();
            setup->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
        });
        ui.AnswerMenu(ID_SET_UP_SIMULATIONS_40041);
        sheet.Click(of.empty, Qt::RightButton);
        EXPECT_TRUE(filled) << "the Monte Carlo form did not open";
        if (prespecify == Prespecify::MaxOfTheMarker) {
            EXPECT_TRUE(picked) << "the meta-plot list offered no v(n1)";
        } else if (prespecify == Prespecify::DeleteAll) {
            EXPECT_TRUE(picked) << "the meta-plot list held no measure to delete";
        }
    }

    // Run until the engine is done; the meta graph that opened (and the
    // run's DC-sweep graph, when asked).
    GraphWidget* RunForMetaGraph(Schematic& sheet, GraphWidget** sweep = nullptr) {
        UserHands hands(*frame, sheet);
        std::vector<GraphWidget*> opened;
        if (!Run(hands, 2, &opened)) {
            ADD_FAILURE() << ::testing::PrintToString(ui.Texts()) << DescribeWindows(*frame);
            return nullptr;
        }
        if (sweep != nullptr)
            for (GraphWidget* graph : opened)
                if (graph->View().GetGraphDoc()->m_graphKind == kGraphCartesian) *sweep = graph;
        for (GraphWidget* graph : opened)
            if (graph->View().GetGraphDoc()->m_graphKind == kGraphMeta) {
                auto* window = dynamic_cast<QMdiSubWindow*>(graph->parentWidget());
                frame->MdiArea()->setActiveSubWindow(window);
                window->showMaximized();
                PumpUntil([] { return false; }, 300);
                return graph;
            }
        ADD_FAILURE() << "no meta graph " << DescribeWindows(*frame);
        return nullptr;
    }

    // "Zoom to rectangle" dragged over the middle half of the graph's plot
    // area; its X range afterwards.
    std::pair<double, double> ZoomIn(GraphWidget& graph) {
        GraphCommand(graph, ID_ZOOM_TO_RECTANGLE_TOOL);
        const CRect area = graph.View().GetPlotAreaRect(0);
        const QPoint from(area.left + area.Width() / 4, area.top + area.Height() / 4);
        const QPoint to(area.left + area.Width() * 3 / 4, area.top + area.Height() * 3 / 4);
        SendMouse(graph.viewport(), QEvent::MouseButtonPress, from, Qt::LeftButton);
        SendMouse(graph.viewport(), QEvent::MouseMove, to, Qt::LeftButton);
        SendMouse(graph.viewport(), QEvent::MouseButtonRelease, to, Qt::LeftButton);
        PumpUntil([] { return false; }, 100);
        GraphCommand(graph, ID_MEASURING_CROSSHAIR);
        return {graph.View().m_xLeft, graph.View().m_xRight};
    }

    // The graph's window closed: the result's document no longer lists it.
    void CloseGraph(GraphWidget* graph) {
        CGraphDoc* doc = graph->View().GetGraphDoc();
        ASSERT_NE(doc->GetSimulationResult(), nullptr);
        CSimResParent* results = doc->GetSimulationResult()->GetDocument();
        ASSERT_NE(results, nullptr);
        EXPECT_TRUE(results->HasGraph(doc));
        QPointer<GraphWidget> window(graph);
        // Its plots and settings are not kept in a file.
        ui.Answer(MsgAnswer::No);
        dynamic_cast<QMdiSubWindow*>(graph->parentWidget())->close();
        EXPECT_TRUE(PumpUntil([&] { return window.isNull() && !results->HasGraph(doc); }))
            << DescribeWindows(*frame) << ::testing::PrintToString(ui.Texts());
    }
};

// What the form gets: the sweep of V1, twenty runs, the run graph and
// table, the meta graph unless told, and the histogram choice.
std::vector<std::pair<QString, QString>> MonteCarloFields(bool histogram, bool meta = true) {
    return {{"2781", QString::number(kRuns)},
            {"2058", "V1"},
            {"2723", "0"},
            {"2267", "10"},
            {"2728", "1"},
            {"2753", "1"},
            {"2754", "1"},
            {"2955", meta ? "1" : "0"},
            {"2953", histogram ? "1" : "0"},
            {"2958", QString::number(kIntervals)}};
}

// The plot's own values, whatever it draws.
std::vector<double> MeasuredValues(const TSignal& plot) {
    std::vector<double> values;
    if (const CVirtualData* data = plot.GetData())
        for (int32_t i = 0; i < data->GetCount(); ++i) values.push_back(data->GetReal(i));
    return values;
}

RecordingDrawContext Drawing(GraphWidget& graph) {
    const QSize size = graph.viewport()->size();
    RecordingDrawContext dc(CSize(size.width(), size.height()));
    graph.View().OnDraw(dc);
    return dc;
}

// The drawing calls in the plot's colour inside the plot area (its legend
// cell stays out).
std::vector<DrawRecord> PlotRecords(const RecordingDrawContext& dc, CGraphView& view,
                                    const TSignal& plot, DrawOp op) {
    const CRect area = view.GetPlotAreaRect(0);
    std::vector<DrawRecord> found;
    for (const DrawRecord& r : dc.Drawn())
        if (r.op == op && r.state.pen.color == plot.GetColor() && r.state.clip &&
            r.state.clip->bottom <= area.bottom + 1)
            found.push_back(r);
    return found;
}

void ExpectTwentyRunsWithinTolerance(const TSignal& plot) {
    const std::vector<double> values = MeasuredValues(plot);
    ASSERT_EQ(values.size(), static_cast<size_t>(kRuns)) << ::testing::PrintToString(values);
    for (double v : values) {
        EXPECT_TRUE(std::isfinite(v)) << ::testing::PrintToString(values);
        EXPECT_GE(v, kLowest - 1e-6);
        EXPECT_LE(v, kHighest + 1e-6);
    }
    // The runs drew their own resistances.
    EXPECT_GT(*std::max_element(values.begin(), values.end()) -
                  *std::min_element(values.begin(), values.end()),
              0.01)
        << ::testing::PrintToString(values);
}

// The meta graph draws max(v(n1)) of every run as that many bars, whose
// counts add up to the runs, over an X axis that spans the intervals and a
// Y axis that holds the tallest bar.
void ExpectHistogram(GraphWidget& graph, int intervals) {
    CGraphView& view = graph.View();
    CGraphDoc& doc = *view.GetGraphDoc();
    EXPECT_EQ(doc.m_histogram, 1);
    EXPECT_EQ(doc.m_histogramBins, intervals);
    TSignal* plot = doc.FindSignal("max(v(n1))");
    ASSERT_NE(plot, nullptr);
    ExpectTwentyRunsWithinTolerance(*plot);
    const std::vector<double> values = MeasuredValues(*plot);

    // The intervals' edges over the values' range widened by 5 %.
    TSignal* index = doc.GetIndexSignal();
    ASSERT_NE(index, nullptr);
    ASSERT_EQ(index->GetIndexCount(), intervals + 1);
    const double lo = *std::min_element(values.begin(), values.end());
    const double hi = *std::max_element(values.begin(), values.end());
    EXPECT_NEAR(index->GetIndexReal(0), lo - 0.05 * (hi - lo), 1e-9);
    EXPECT_NEAR(index->GetIndexReal(intervals), hi + 0.05 * (hi - lo), 1e-9);
    // A count per interval; every run counted once.
    ASSERT_GE(plot->GetIndexCount(), intervals);
    std::vector<double> counts;
    for (int k = 0; k < intervals; ++k) counts.push_back(plot->GetIndexReal(k));
    EXPECT_EQ(std::accumulate(counts.begin(), counts.end(), 0.0), kRuns)
        << ::testing::PrintToString(counts);

    // Drawn: one bar per interval, each from the zero row up to its count.
    RecordingDrawContext dc = Drawing(graph);
    // The axes fit the intervals and the tallest bar.
    EXPECT_NEAR(view.m_xLeft, index->GetIndexReal(0), 1e-6);
    EXPECT_NEAR(view.m_xRight, index->GetIndexReal(intervals), 1e-6);
    const double tallest = *std::max_element(counts.begin(), counts.end());
    EXPECT_GE(view.m_yTop, tallest);
    EXPECT_LT(view.m_yTop, 2 * tallest + 1);
    EXPECT_LE(view.m_yBottom, 1e-9);
    const std::vector<DrawRecord> bars = PlotRecords(dc, view, *plot, DrawOp::Rectangle);
    ASSERT_EQ(bars.size(), static_cast<size_t>(intervals)) << dc.Dump();
    const CRect area = view.GetPlotAreaRect(0);
    for (int k = 0; k < intervals; ++k) {
        const CRect& bar = bars[static_cast<size_t>(k)].rect;
        EXPECT_EQ(bar.left, view.XToPixel(index->GetIndexReal(k), 0)) << k;
        EXPECT_EQ(bar.top, view.YToPixel(-1, counts[static_cast<size_t>(k)], 0)) << k;
        EXPECT_EQ(bar.bottom, view.YToPixel(-1, 0, 0)) << k;
        EXPECT_GE(bar.left, area.left) << k;
        EXPECT_LE(bar.right, area.right) << k;
    }
    // No line joins the runs' values.
    EXPECT_TRUE(PlotRecords(dc, view, *plot, DrawOp::LineTo).empty());
    EXPECT_TRUE(PlotRecords(dc, view, *plot, DrawOp::Polyline).empty());

    // A press anywhere across a bar reads that bar's count.
    for (int k = 0; k < intervals; ++k) {
        const CRect& bar = bars[static_cast<size_t>(k)].rect;
        for (const int at : {bar.left + 1, (bar.left + bar.right) / 2, bar.right - 1}) {
            const QPoint point(at, (area.top + area.bottom) / 2);
            SendMouse(graph.viewport(), QEvent::MouseButtonPress, point, Qt::LeftButton);
            SendMouse(graph.viewport(), QEvent::MouseButtonRelease, point, Qt::LeftButton);
            EXPECT_EQ(view.GetReadout(plot), counts[static_cast<size_t>(k)])
                << "interval " << k << " at column " << at;
        }
    }
}

// The meta graph draws max(v(n1)) as a line through every run's value, on
// an X axis that spans the run numbers.
void ExpectLineOverTheRuns(GraphWidget& graph) {
    CGraphView& view = graph.View();
    CGraphDoc& doc = *view.GetGraphDoc();
    EXPECT_EQ(doc.m_histogram, 0);
    TSignal* plot = doc.FindSignal("max(v(n1))");
    ASSERT_NE(plot, nullptr);
    EXPECT_FALSE(plot->IsIndexValuesMode());
    EXPECT_EQ(plot->GetPlotStyle(), 0);
    ExpectTwentyRunsWithinTolerance(*plot);
    const std::vector<double> values = MeasuredValues(*plot);
    // The index numbers the runs.
    TSignal* index = doc.GetIndexSignal();
    ASSERT_NE(index, nullptr);
    EXPECT_FALSE(index->IsIndexValuesMode());
    ASSERT_EQ(index->GetCount(), kRuns);
    for (int k = 0; k < kRuns; ++k) EXPECT_DOUBLE_EQ(index->GetReal(k), k);

    RecordingDrawContext dc = Drawing(graph);
    EXPECT_NEAR(view.m_xLeft, 0, 1e-9);
    EXPECT_NEAR(view.m_xRight, kRuns - 1, 1e-9);
    EXPECT_LT(view.m_yBottom, *std::min_element(values.begin(), values.end()));
    EXPECT_GT(view.m_yTop, *std::max_element(values.begin(), values.end()));
    EXPECT_TRUE(PlotRecords(dc, view, *plot, DrawOp::Rectangle).empty());
    std::vector<std::pair<double, double>> points;
    for (DrawOp op : {DrawOp::LineTo, DrawOp::Polyline})
        for (const DrawRecord& r : PlotRecords(dc, view, *plot, op))
            for (const CPoint& p : r.points)
                points.emplace_back(view.PixelToX(p.x, 0), view.PixelToY(-1, p.y, 0));
    ASSERT_FALSE(points.empty()) << dc.Dump();
    const CRect area = view.GetPlotAreaRect(0);
    const double xPixel = (view.m_xRight - view.m_xLeft) / area.Width();
    const double yPixel = (view.m_yTop - view.m_yBottom) / area.Height();
    for (int run = 0; run < kRuns; ++run) {
        const double value = values[static_cast<size_t>(run)];
        bool seen = false;
        for (const auto& [x, y] : points)
            if (std::fabs(x - run) <= 2 * xPixel && std::fabs(y - value) <= 2 * yPixel) seen = true;
        EXPECT_TRUE(seen) << "run " << run << " at " << value;
    }
}

// Every text the drawing wrote: legend, axis titles, numbers, messages.
std::vector<std::string> DrawnTexts(const RecordingDrawContext& dc) {
    std::vector<std::string> texts;
    for (const DrawRecord& r : dc.Drawn())
        if (r.op == DrawOp::TextOut || r.op == DrawOp::DrawText) texts.push_back(r.text);
    return texts;
}

bool HasText(const std::vector<std::string>& texts, const std::string& wanted) {
    return std::ranges::any_of(
        texts, [&](const std::string& t) { return t.find(wanted) != std::string::npos; });
}

// A meta graph without a measure spans the runs: its index holds one point
// per run, and its window is filled with its background and says how to add
// a plot.
void ExpectNoPlotsOverTheRuns(GraphWidget& graph) {
    CGraphView& view = graph.View();
    CGraphDoc& doc = *view.GetGraphDoc();
    TSignal* index = doc.GetIndexSignal();
    ASSERT_NE(index, nullptr);
    EXPECT_FALSE(index->IsIndexValuesMode());
    ASSERT_EQ(index->GetCount(), kRuns);
    for (int k = 0; k < kRuns; ++k) EXPECT_DOUBLE_EQ(index->GetReal(k), k);
    for (TSignal* s : doc.GetSignals())
        if (s != nullptr && s != index) EXPECT_FALSE(s->IsShown()) << s->GetName();
    const RecordingDrawContext dc = Drawing(graph);
    const QSize size = graph.viewport()->size();
    bool filled = false;
    for (const DrawRecord& r : dc.Drawn())
        if (r.op == DrawOp::FillSolidRect && r.color == doc.m_backColor &&
            r.rect.Width() >= size.width() && r.rect.Height() >= size.height())
            filled = true;
    EXPECT_TRUE(filled) << dc.Dump();
    const std::vector<std::string> texts = DrawnTexts(dc);
    EXPECT_TRUE(HasText(texts, "There are no active plots.")) << ::testing::PrintToString(texts);
    EXPECT_TRUE(HasText(texts, "Choose Edit Plots from the Edit menu."))
        << ::testing::PrintToString(texts);
}

// The meta graph holds the runs' index and the measure, nothing of the
// sweep the runs made: no plot, legend entry or axis title names it.
void ExpectOnlyTheMeasure(GraphWidget& graph) {
    CGraphView& view = graph.View();
    CGraphDoc& doc = *view.GetGraphDoc();
    std::vector<std::string> names;
    for (TSignal* s : doc.GetSignals())
        if (s != nullptr) names.push_back(s->GetName());
    EXPECT_EQ(names, (std::vector<std::string>{"meta_index", "max(v(n1))"}));
    const std::vector<std::string> texts = DrawnTexts(Drawing(graph));
    EXPECT_TRUE(HasText(texts, "max(v(n1))")) << ::testing::PrintToString(texts);
    EXPECT_FALSE(HasText(texts, "Volt/Curr")) << ::testing::PrintToString(texts);
    EXPECT_EQ(view.GetXAxisLabel().find("Volt/Curr"), std::string::npos) << view.GetXAxisLabel();
}

// "Display as Histogram" with ten intervals: the meta graph opens as the
// histogram of the measure.
TEST_F(MetaGraphRoad, AMonteCarloHistogramOfAPrespecifiedMeasureIsDrawn) {
    Start();
    Schematic sheet = DrawDivider();
    // A first run gives the meta-plot list the vectors to offer.
    SetUpMonteCarlo(sheet, MonteCarloFields(false, false), Prespecify::Nothing);
    UserHands hands(*frame, sheet);
    ASSERT_TRUE(Run(hands, 1)) << ::testing::PrintToString(ui.Texts()) << DescribeWindows(*frame);
    SetUpMonteCarlo(sheet, MonteCarloFields(true), Prespecify::MaxOfTheMarker);
    CSimulation* analysis = sheet.Doc().GetSimIF()->GetAnalysis(kAnalysisMcDc);
    ASSERT_NE(analysis, nullptr);
    EXPECT_EQ(analysis->m_histogram, 1);
    EXPECT_EQ(analysis->m_histogramIntervals, kIntervals);
    EXPECT_EQ(analysis->m_metaGraph, 1);
    ui.Clear();

    GraphWidget* graph = RunForMetaGraph(sheet);
    ASSERT_NE(graph, nullptr);
    ScreenshotWindow(*frame, "monte-carlo-histogram");
    EXPECT_TRUE(ui.Texts().empty()) << ::testing::PrintToString(ui.Texts());
    ExpectHistogram(*graph, kIntervals);
    CloseGraph(graph);
}

// Without the histogram the measure is a line over the run numbers.
TEST_F(MetaGraphRoad, AMonteCarloMeasureWithoutHistogramIsALineOverTheRuns) {
    Start();
    Schematic sheet = DrawDivider();
    SetUpMonteCarlo(sheet, MonteCarloFields(false, false), Prespecify::Nothing);
    UserHands hands(*frame, sheet);
    ASSERT_TRUE(Run(hands, 1)) << ::testing::PrintToString(ui.Texts()) << DescribeWindows(*frame);
    SetUpMonteCarlo(sheet, MonteCarloFields(false), Prespecify::MaxOfTheMarker);
    ui.Clear();

    GraphWidget* graph = RunForMetaGraph(sheet);
    ASSERT_NE(graph, nullptr);
    ScreenshotWindow(*frame, "monte-carlo-meta-line");
    ExpectLineOverTheRuns(*graph);
    EXPECT_TRUE(ui.Texts().empty()) << ::testing::PrintToString(ui.Texts());
    CloseGraph(graph);
}

// On a circuit that never ran, "Pre-specify Meta-Plots" offers the
// marker's vector; the histogram switched off and on again in the graph's
// settings, with other intervals, keeps to the measure: a line over the
// runs fitted to it, then bars that count the twenty runs.
TEST_F(MetaGraphRoad, TheHistogramSwitchedInTheGraphSettingsCountsOnlyTheMeasure) {
    Start();
    Schematic sheet = DrawDivider();
    SetUpMonteCarlo(sheet, MonteCarloFields(true), Prespecify::MaxOfTheMarker);
    ui.Clear();
    GraphWidget* graph = RunForMetaGraph(sheet);
    ASSERT_NE(graph, nullptr);
    ExpectHistogram(*graph, kIntervals);
    ExpectOnlyTheMeasure(*graph);
    CSimIF& simIF = *sheet.Doc().GetSimIF();
    ASSERT_EQ(simIF.FindGraph(kAnalysisMcDc, kGraphMeta), nullptr);

    SetHistogram(*graph, false, kIntervals);
    ScreenshotWindow(*frame, "monte-carlo-histogram-off");
    ExpectLineOverTheRuns(*graph);
    ExpectOnlyTheMeasure(*graph);
    // What OK set is kept with the circuit while the graph stays open: in a
    // copy made for it, then in that copy.
    const CGraphDoc* kept = simIF.FindGraph(kAnalysisMcDc, kGraphMeta);
    ASSERT_NE(kept, nullptr) << "OK kept no copy of the graph's settings";
    EXPECT_EQ(kept->m_histogram, 0);
    // The Y axis holds the measure's spread, not the sweep's 0 to 10 V.
    CGraphView& view = graph->View();
    EXPECT_LT(view.m_yTop - view.m_yBottom, 2 * (kHighest - kLowest))
        << view.m_yBottom << " .. " << view.m_yTop;

    SetHistogram(*graph, true, 5);
    ScreenshotWindow(*frame, "monte-carlo-histogram-five");
    ExpectHistogram(*graph, 5);
    ExpectOnlyTheMeasure(*graph);
    EXPECT_EQ(simIF.FindGraph(kAnalysisMcDc, kGraphMeta), kept);
    EXPECT_EQ(kept->m_histogram, 1);
    EXPECT_EQ(kept->m_histogramBins, 5);
    EXPECT_TRUE(ui.Texts().empty()) << ::testing::PrintToString(ui.Texts());
    CloseGraph(graph);
}

// A meta graph asked for without a measure says how to add one; Max of the
// marker's vector added through Edit Plots is drawn over the runs at once,
// as a line or as the histogram the form asked for, fitted to what it
// draws; the run's DC-sweep graph keeps the zoom the user gave it.
TEST_F(MetaGraphRoad, AMetaGraphWithoutAMeasureSaysSoAndDrawsOneAddedLater) {
    Start();
    for (const bool histogram : {false, true}) {
        SCOPED_TRACE(histogram ? "histogram" : "line");
        Schematic sheet = DrawDivider();
        SetUpMonteCarlo(sheet, MonteCarloFields(histogram), Prespecify::Nothing);
        ui.Clear();
        GraphWidget* sweep = nullptr;
        GraphWidget* graph = RunForMetaGraph(sheet, &sweep);
        ASSERT_NE(graph, nullptr);
        ASSERT_NE(sweep, nullptr);
        ScreenshotWindow(*frame,
                         histogram ? "monte-carlo-histogram-empty" : "monte-carlo-meta-empty");
        ExpectNoPlotsOverTheRuns(*graph);
        const auto zoomed = ZoomIn(*sweep);
        ASSERT_GT(zoomed.first, 0.5);
        ASSERT_LT(zoomed.second, 9.5);

        bool picked = false;
        GraphCommand(*graph, ID_EDIT_PLOTS,
                     [&] { AnswerMetaPlotListWithMax(QStringLiteral("v(n1)"), picked); });
        EXPECT_TRUE(picked) << "Edit Plots offered no v(n1)";
        ScreenshotWindow(*frame,
                         histogram ? "monte-carlo-histogram-added" : "monte-carlo-meta-added");
        if (histogram)
            ExpectHistogram(*graph, kIntervals);
        else
            ExpectLineOverTheRuns(*graph);
        const std::vector<std::string> texts = DrawnTexts(Drawing(*graph));
        EXPECT_FALSE(HasText(texts, "There are no active plots."))
            << ::testing::PrintToString(texts);
        EXPECT_DOUBLE_EQ(sweep->View().m_xLeft, zoomed.first);
        EXPECT_DOUBLE_EQ(sweep->View().m_xRight, zoomed.second);
        EXPECT_TRUE(ui.Texts().empty()) << ::testing::PrintToString(ui.Texts());
        CloseGraph(graph);
    }
}

// The circuit keeps a closed histogram meta graph as the template of the
// next one, and saves it. With the measure deleted from the form, the next
// run's meta graph still spans the runs and says it has no plot, whatever
// the template counted: the template the reopened circuit read, and the
// one a closed graph of the session left. A measure added through Edit
// Plots is counted at once.
TEST_F(MetaGraphRoad, AHistogramTemplateLeavesAMetaGraphWithoutAMeasureItsRuns) {
    Start();
    Schematic first = DrawDivider();
    SetUpMonteCarlo(first, MonteCarloFields(true), Prespecify::MaxOfTheMarker);
    ui.Clear();
    GraphWidget* graph = RunForMetaGraph(first);
    ASSERT_NE(graph, nullptr);
    ExpectHistogram(*graph, kIntervals);
    CloseGraph(graph);
    CktViewWidget* reopened = SaveAndReopen(*first.Widget(), work.Path("divider.ckt"));
    ASSERT_NE(reopened, nullptr);
    Schematic sheet(*reopened);
    const CGraphDoc* kept = sheet.Doc().GetSimIF()->FindGraph(kAnalysisMcDc, kGraphMeta);
    ASSERT_NE(kept, nullptr) << "the circuit file kept no meta graph";
    EXPECT_EQ(kept->m_histogram, 1);

    SetUpMonteCarlo(sheet, MonteCarloFields(true), Prespecify::DeleteAll);
    ui.Clear();
    graph = RunForMetaGraph(sheet);
    ASSERT_NE(graph, nullptr);
    ScreenshotWindow(*frame, "monte-carlo-measure-deleted");
    {
        SCOPED_TRACE("after the template the circuit file kept");
        ExpectNoPlotsOverTheRuns(*graph);
    }
    bool picked = false;
    GraphCommand(*graph, ID_EDIT_PLOTS,
                 [&] { AnswerMetaPlotListWithMax(QStringLiteral("v(n1)"), picked); });
    EXPECT_TRUE(picked) << "Edit Plots offered no v(n1)";
    ExpectHistogram(*graph, kIntervals);
    EXPECT_TRUE(ui.Texts().empty()) << ::testing::PrintToString(ui.Texts());
    // Closed, the histogram it drew is the template of the next run.
    CloseGraph(graph);
    ui.Clear();

    graph = RunForMetaGraph(sheet);
    ASSERT_NE(graph, nullptr);
    {
        SCOPED_TRACE("after the template the closed graph left");
        ExpectNoPlotsOverTheRuns(*graph);
    }
    EXPECT_TRUE(ui.Texts().empty()) << ::testing::PrintToString(ui.Texts());
    CloseGraph(graph);
}

// The RC low-pass example with R1 given a 10 % uniform tolerance, and the
// Monte Carlo of its AC sweep alone: twenty runs from 10 Hz to 1 MHz at
// twenty points a decade, a meta graph displayed as a histogram of ten
// intervals. With Max of the marker's vector pre-specified the meta graph
// draws the bars that count the twenty runs; with the measure deleted it
// says how to add a plot. Neither stays white.
TEST_F(MetaGraphRoad, AnAcMonteCarloHistogramOfTheLowPassIsDrawn) {
    Start();
    CktViewWidget* circuit = OpenExample("rc-lowpass.ckt", "mc-ac.ckt");
    ASSERT_NE(circuit, nullptr) << DescribeWindows(*frame);
    circuit->parentWidget()->showMaximized();
    QApplication::processEvents();
    Schematic sheet(*circuit);
    CPart* r1 = sheet.PartNamed("R1");
    ASSERT_NE(r1, nullptr);
    SetTolerance(sheet, *r1, "10", "UNIFORM");
    const std::vector<std::pair<QString, QString>> fields = {{"2781", QString::number(kRuns)},
                                                             {"2752", "10"},
                                                             {"2751", "1Meg"},
                                                             {"2749", "20"},
                                                             {"2747", "Decade"},
                                                             {"2753", "1"},
                                                             {"2754", "0"},
                                                             {"2955", "1"},
                                                             {"2956", "0"},
                                                             {"2953", "1"},
                                                             {"2958", QString::number(kIntervals)}};
    // The Monte Carlo of AC Sweep box and its form's button; the sheet's
    // empty spot.
    const MonteCarloOf ac{2167, 2368, {960, 768}};
    for (const Prespecify measure : {Prespecify::MaxOfTheMarker, Prespecify::DeleteAll}) {
        const bool withMeasure = measure == Prespecify::MaxOfTheMarker;
        SCOPED_TRACE(withMeasure ? "Max of v(n1)" : "no measure");
        SetUpMonteCarlo(sheet, fields, measure, ac);
        CSimulation* analysis = sheet.Doc().GetSimIF()->GetAnalysis(kAnalysisMcAc);
        ASSERT_NE(analysis, nullptr);
        EXPECT_EQ(analysis->m_histogram, 1);
        EXPECT_EQ(analysis->m_metaGraph, 1);
        ui.Clear();
        GraphWidget* graph = RunForMetaGraph(sheet);
        ASSERT_NE(graph, nullptr);
        ScreenshotWindow(
            *frame, withMeasure ? "ac-monte-carlo-histogram" : "ac-monte-carlo-histogram-empty");
        CGraphView& view = graph->View();
        CGraphDoc& doc = *view.GetGraphDoc();
        ASSERT_NE(doc.GetSimulationResult(), nullptr);
        EXPECT_FALSE(doc.GetSimulationResult()->IsReceiving());
        EXPECT_EQ(doc.m_histogram, 1);
        if (withMeasure) {
            TSignal* plot = doc.FindSignal("max(v(n1))");
            ASSERT_NE(plot, nullptr);
            EXPECT_EQ(MeasuredValues(*plot).size(), static_cast<size_t>(kRuns));
            std::vector<double> counts;
            for (int k = 0; k < kIntervals && k < plot->GetIndexCount(); ++k)
                counts.push_back(plot->GetIndexReal(k));
            EXPECT_EQ(std::accumulate(counts.begin(), counts.end(), 0.0), kRuns)
                << ::testing::PrintToString(counts);
            const RecordingDrawContext dc = Drawing(*graph);
            EXPECT_EQ(PlotRecords(dc, view, *plot, DrawOp::Rectangle).size(),
                      static_cast<size_t>(kIntervals))
                << dc.Dump();
            EXPECT_TRUE(HasText(DrawnTexts(dc), "max(v(n1))"))
                << ::testing::PrintToString(DrawnTexts(dc));
        } else {
            ExpectNoPlotsOverTheRuns(*graph);
        }
        EXPECT_TRUE(ui.Texts().empty()) << ::testing::PrintToString(ui.Texts());
        CloseGraph(graph);
    }
}

}  // namespace
}  // namespace road
