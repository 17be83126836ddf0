// The first ten minutes of a new user, through the real main window: a new
// circuit, parts from the Devices tab placed and wired with the mouse, an
// analysis set up in its dialog, a run on the engine program and the curve
// in the graph window; then saved, closed, opened again and run again.
#include "RoadSupport.h"

using namespace road;

namespace {
using FirstRoad = RoadTest;
}  // namespace

TEST_F(FirstRoad, NewCircuitPartsWiresSetUpRunAndGraph) {
    Workbench workbench;
    ASSERT_TRUE(workbench.Start({}));
    CMainFrame& frame = *workbench.Frame();
    frame.resize(1280, 900);
    frame.show();
    QApplication::processEvents();
    ASSERT_TRUE(ui.Texts().empty()) << ::testing::PrintToString(ui.Texts());

    // File/New/New Mixed circuit.
    CommandAction(frame, ID_NEW_MIXED_CIRCUIT)->trigger();
    QApplication::processEvents();
    // The start's own empty circuit stays behind the new one.
    QMdiSubWindow* circuitWindow = frame.MdiArea()->activeSubWindow();
    ASSERT_NE(circuitWindow, nullptr);
    auto* schematic = dynamic_cast<CktViewWidget*>(circuitWindow->widget());
    ASSERT_NE(schematic, nullptr);
    EXPECT_EQ(Windows<CktViewWidget>(frame).size(), 2u);
    circuitWindow->showMaximized();
    QApplication::processEvents();
    Schematic sheet(*schematic);
    CCktDoc& doc = sheet.Doc();

    // Five parts from the Devices tab, each dropped with a click.
    UserHands hands(frame, sheet);
    const QString analog = QStringLiteral("Analog");
    const std::vector<std::pair<QStringList, CPoint>> drops = {
        {{analog, "Sources", "Voltage Sources", "VPULSE"}, {192, 768}},
        {{analog, "Passive", "Resistors", "1K"}, {576, 480}},
        {{analog, "Passive", "Capacitors", "100N"}, {1152, 480}},
        {{analog, "Meters and Markers", "GROUND"}, {1440, 1248}},
        // What a graph shows of a run: its markers and meters.
        {{analog, "Meters and Markers", "MARKER"}, {960, 288}}};
    std::vector<CPart*> parts;
    for (const auto& [path, at] : drops) {
        CPart* placed = hands.Place(path, at);
        ASSERT_NE(placed, nullptr) << path.back().toStdString();
        parts.push_back(placed);
        EXPECT_EQ(doc.editorState, 4) << path.back().toStdString();
    }
    EXPECT_TRUE(ui.Texts().empty()) << ::testing::PrintToString(ui.Texts());
    CPart& source = *parts[0];
    CPart& resistor = *parts[1];
    CPart& capacitor = *parts[2];
    CPart& ground = *parts[3];
    CPart& marker = *parts[4];

    // The wires, each with the wire tool.
    const std::vector<std::pair<CPoint, CPoint>> wires = {{PinAt(source, 0), PinAt(resistor, 0)},
                                                          {PinAt(resistor, 1), PinAt(capacitor, 0)},
                                                          {PinAt(capacitor, 1), PinAt(ground, 0)},
                                                          {PinAt(source, 1), PinAt(ground, 0)},
                                                          {PinAt(marker, 0), PinAt(capacitor, 0)}};
    for (const auto& [from, to] : wires) {
        hands.Wire(from, to);
        EXPECT_EQ(doc.editorState, 4);
    }
    hands.Arrow();
    EXPECT_TRUE(ui.Texts().empty()) << ::testing::PrintToString(ui.Texts());

    // Analysis Set Up: a transient of five time constants (1k, 100n).
    hands.SetUpAnalyses(ui, {2400, 1600}, {{2194, 2296, {{"2271", "500u"}}}});
    ASSERT_TRUE(doc.GetSimIF()->IsTranSelected());

    // Run: the engine program runs the transient and a graph window opens.
    QAction* run = hands.RunButton();
    ASSERT_NE(run, nullptr);
    EXPECT_TRUE(frame.SimToolBar()->isVisible());
    frame.RefreshCommandUI();
    EXPECT_TRUE(run->isEnabled());

    EXPECT_EQ(frame.GetActiveView(), &sheet.View());
    run->trigger();

    ASSERT_TRUE(PumpUntil([&] { return EngineDone() && !Windows<GraphWidget>(frame).empty(); }))
        << ::testing::PrintToString(ui.Texts()) << " running " << EngineRun.running << " session "
        << (EngineRun.currentSession != nullptr) << " " << DescribeWindows(frame);
    EXPECT_TRUE(ui.Texts().empty()) << ::testing::PrintToString(ui.Texts());
    GraphWidget* graph = Windows<GraphWidget>(frame).front();
    CGraphDoc* plotted = graph->View().GetGraphDoc();
    ASSERT_NE(plotted, nullptr);
    // The run's result holds the capacitor's node.
    // Vectors carry the node's name in lower case (a marker names it "N1").
    std::string node = static_cast<CIntPin*>(capacitor.GetIntPins()->Group(0).GetAt(0))->nodeName;
    std::transform(node.begin(), node.end(), node.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    CSimulationResult* result = doc.GetSimIF()->FindResult(kAnalysisTran);
    ASSERT_NE(result, nullptr);
    TSignal* time = result->GetIndexVector();
    TSignal* vc = result->FindSignal("v(" + node + ")");
    ASSERT_NE(time, nullptr);
    ASSERT_NE(vc, nullptr) << node << "\n" << doc.BuildEngineDeck(0, 0);
    ASSERT_GT(vc->GetCount(), 10);
    // The marker asks to see it, and the graph window plots it against time.
    EXPECT_TRUE(vc->IsShown());
    TSignal* curve = plotted->FindSignal("v(" + node + ")");
    ASSERT_NE(curve, nullptr) << "the graph shows the marker's node";
    EXPECT_TRUE(curve->IsShown());
    EXPECT_EQ(curve->GetCount(), vc->GetCount());
    ASSERT_NE(curve->GetIndexSignal(), nullptr);
    EXPECT_EQ(curve->GetIndexSignal(), plotted->GetIndexSignal());
    EXPECT_EQ(curve->GetIndexSignal()->GetCount(), time->GetCount());
    EXPECT_DOUBLE_EQ(curve->GetReal(vc->GetCount() - 1), vc->GetReal(vc->GetCount() - 1));
    // The session's last posted calls end before the windows go.
    PumpUntil([] { return false; }, 300);
    // Window > Tile puts the schematic and its graph side by side, as a user
    // looks at them.
    CommandAction(frame, ID_WINDOW_TILE_HORZ)->trigger();
    PumpUntil([] { return false; }, 300);
    // The graph spans the whole run.
    EXPECT_NEAR(graph->View().m_xRight, 5 * 1e3 * 100e-9, 1e-9);
    // Drawn at the sheet's first zoom the parts are small: zoomed in, and
    // the scroll bars dragged back to the corner the circuit was drawn in.
    hands.Zoom(QStringLiteral("2"));
    schematic->horizontalScrollBar()->setValue(schematic->horizontalScrollBar()->minimum());
    schematic->verticalScrollBar()->setValue(schematic->verticalScrollBar()->minimum());
    PumpUntil([] { return false; }, 300);
    ScreenshotWindow(frame, "first-road");

    const std::string deck = doc.BuildEngineDeck(0, 0);
    ASSERT_NE(deck.find("PULSE"), std::string::npos) << deck;
    const double rc = 1e3 * 100e-9;
    const std::vector<double> first = ValuesAtTimeConstants(*time, *vc, rc);
    ASSERT_EQ(first.size(), 10u);
    for (size_t k = 0; k < first.size(); ++k) {
        const double t = (k + 1) * 0.5 * rc;
        EXPECT_NEAR(first[k], 1.0 - std::exp(-t / rc), 0.01) << "t=" << t;
    }

    // File > Save names the new circuit; the window closes; File > Open
    // brings it back and Run gives the same curve.
    const std::string saved = work.Path("rc-road.ckt");
    // The user clicks on the schematic: the graph window had the focus.
    frame.MdiArea()->setActiveSubWindow(circuitWindow);
    QApplication::processEvents();
    ui.AnswerFile(saved);
    CommandAction(frame, ID_FILE_SAVE)->trigger();
    QApplication::processEvents();
    ASSERT_TRUE(std::filesystem::exists(saved)) << ::testing::PrintToString(ui.Texts());
    EXPECT_FALSE(doc.IsModified());
    const std::string node0 = node;
    // The graph belongs to the circuit's project: closing asks to close both.
    ui.Answer(MsgAnswer::Yes);
    circuitWindow->close();
    // A window on its way out may already have let its document go.
    const auto savedOpen = [&](bool orClosing) {
        for (CktViewWidget* open : Windows<CktViewWidget>(frame)) {
            const CDocument* shown = open->View().GetDocument();
            if (shown == nullptr ? orClosing : shown->GetPathName() == saved) return true;
        }
        return false;
    };
    PumpUntil([&] { return !savedOpen(true) && Windows<GraphWidget>(frame).empty(); });
    EXPECT_FALSE(savedOpen(true)) << DescribeWindows(frame);
    EXPECT_TRUE(Windows<GraphWidget>(frame).empty()) << DescribeWindows(frame);
    EXPECT_EQ(ui.Texts(),
              std::vector<std::string>{"There are still graphs and/or text windows open for this "
                                       "project.  Would you like to close the entire project?"});
    ui.Clear();

    ui.AnswerFile(saved);
    CommandAction(frame, ID_FILE_OPEN)->trigger();
    PumpUntil([&] { return savedOpen(false); });
    CCktDoc* reopened = nullptr;
    for (CktViewWidget* open : Windows<CktViewWidget>(frame))
        if (CCktDoc* shown = open->View().GetDocument();
            shown != nullptr && shown->GetPathName() == saved)
            reopened = shown;
    ASSERT_NE(reopened, nullptr) << DescribeWindows(frame) << ::testing::PrintToString(ui.Texts());
    EXPECT_EQ(reopened->GetParts().GetSize(), 5);
    EXPECT_TRUE(reopened->GetSimIF()->IsTranSelected());
    frame.RefreshCommandUI();
    ASSERT_TRUE(run->isEnabled());
    const NewWindows<GraphWidget> freshGraphs(frame);
    run->trigger();
    ASSERT_TRUE(PumpUntil([&] { return EngineDone() && freshGraphs.Count() > 0; }))
        << ::testing::PrintToString(ui.Texts()) << " " << DescribeWindows(frame);
    EXPECT_TRUE(ui.Texts().empty()) << ::testing::PrintToString(ui.Texts());
    CSimulationResult* again = reopened->GetSimIF()->FindResult(kAnalysisTran);
    ASSERT_NE(again, nullptr);
    TSignal* vcAgain = again->FindSignal("v(" + node0 + ")");
    ASSERT_NE(vcAgain, nullptr);
    const std::vector<double> second =
        ValuesAtTimeConstants(*again->GetIndexVector(), *vcAgain, rc);
    ASSERT_EQ(second.size(), first.size());
    for (size_t k = 0; k < first.size(); ++k) EXPECT_NEAR(second[k], first[k], 1e-9) << k;
    PumpUntil([] { return false; }, 300);
}
