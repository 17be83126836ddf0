// The common-emitter example run with a distortion and a noise analysis, as
// an engineer adds them in the set-up (with a distortion input typed on the
// AC source's sheet): the graphs they open are read through what their
// windows draw. The Y axis of each harmonic labels its grid lines with
// numbers, each once.
#include <QMdiSubWindow>
#include <QTabWidget>

#include "app/ui/RoadSupport.h"
#include "platform/RecordingDrawContext.h"

// Inside the road helpers' namespace rather than under a using-directive:
// the unity build joins this file with tests that have helpers of these
// names.
namespace road {
namespace {

class ReadableChartsRoad : public WorkbenchRoad {
public:
    // The run's graph window of an analysis kind.
    GraphWidget* GraphOf(int32_t kind) {
        for (GraphWidget* graph : Windows<GraphWidget>(*frame)) {
            const CGraphDoc* doc = graph->View().GetGraphDoc();
            if (doc != nullptr && doc->m_analysisKind == kind) return graph;
        }
        ADD_FAILURE() << "no graph of kind " << kind << " " << DescribeWindows(*frame);
        return nullptr;
    }

    // What the window draws at a size: every text with where it starts.
    struct Text {
        std::string text;
        int left = 0;
    };
    static std::vector<Text> Texts(GraphWidget& graph, QSize frameSize) {
        graph.parentWidget()->resize(frameSize);
        QApplication::processEvents();
        const QSize size = graph.viewport()->size();
        RecordingDrawContext dc(CSize(size.width(), size.height()));
        graph.View().OnDraw(dc);
        std::vector<Text> texts;
        for (const DrawRecord& r : dc.Records()) {
            if (r.op == DrawOp::TextOut && !r.points.empty())
                texts.push_back({r.text, r.points[0].x});
            // Measuring draws too, with DT_CALCRECT; it shows nothing.
            if (r.op == DrawOp::DrawText && (r.value & DT_CALCRECT) == 0)
                texts.push_back({r.text, r.rect.left});
        }
        return texts;
    }

    // Runs the example with both analyses added to what it runs already,
    // after the AC source is given a distortion input on its sheet.
    bool RunWithDistortionAndNoise(Schematic& sheet) {
        UserHands hands(*frame, sheet);
        CPart* source = nullptr;
        for (CElementInList* e : sheet.Doc().GetParts())
            if (auto* part = dynamic_cast<CPart*>(e);
                part != nullptr && part->GetInstanceName() == "V2")
                source = part;
        if (source == nullptr) return false;
        hands.EditPart(*source, ui, [&](QWidget* dialog) {
            auto* tabs = dialog->findChild<QTabWidget*>();
            if (tabs == nullptr) {
                ADD_FAILURE() << "not the source sheet: " << dialog->windowTitle().toStdString();
                dialog->close();
                return;
            }
            for (int i = 0; i < tabs->count(); ++i)
                if (tabs->tabText(i).startsWith("Small Signal AC")) tabs->setCurrentIndex(i);
            FillFields(dialog, {{"distof1Mag", "0.01"}, {"distof1Use", "1"}});
            dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
        });
        hands.SetUpAnalyses(ui, {960, 576},
                            {{2201, 2294, {{"2752", "1k"}, {"2751", "10Meg"}, {"2749", "10"}}},
                             {2197,
                              2300,
                              {{"2752", "10"},
                               {"2751", "10Meg"},
                               {"2749", "10"},
                               {"2058", "V2"},
                               {"2762", "N1"},
                               {"2764", "0"},
                               {"2753", "1"}}}});
        // The operating point's table and the AC, two distortion and noise
        // graphs.
        const NewWindows<GraphWidget> fresh(*frame);
        if (!Run(hands, 1)) return false;
        return PumpUntil([&] { return fresh.Count() >= 4; });
    }
};

TEST_F(ReadableChartsRoad, DistortionAxesReadAsNumbersAndNoiseLegendNamesClearTheirValues) {
    Start();
    CktViewWidget* widget = OpenExample("common-emitter.ckt", "amp.ckt");
    ASSERT_NE(widget, nullptr);
    Schematic sheet(*widget);
    ASSERT_TRUE(RunWithDistortionAndNoise(sheet))
        << ::testing::PrintToString(ui.Texts()) << DescribeWindows(*frame);

    // Both harmonics, at window heights that space the grid lines apart by
    // several steps.
    for (int32_t kind : {kAnalysisDisto2H, kAnalysisDisto3H}) {
        GraphWidget* graph = GraphOf(kind);
        ASSERT_NE(graph, nullptr);
        for (int height : {300, 500, 800}) {
            SCOPED_TRACE(std::to_string(kind) + " at " + std::to_string(height));
            const std::vector<Text> texts = Texts(*graph, QSize(700, height));
            // The Y labels stand at the client's left.
            std::vector<std::string> yLabels;
            for (const Text& t : texts)
                if (t.left <= 12 && !t.text.empty()) yLabels.push_back(t.text);
            ASSERT_GE(yLabels.size(), 2u) << ::testing::PrintToString(yLabels);
            std::vector<std::string> sorted = yLabels;
            std::sort(sorted.begin(), sorted.end());
            EXPECT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end())
                << "a label repeats: " << ::testing::PrintToString(yLabels);
            EXPECT_EQ(std::count(yLabels.begin(), yLabels.end(), std::string("Invalid")), 0)
                << ::testing::PrintToString(yLabels);
        }
        frame->MdiArea()->setActiveSubWindow(dynamic_cast<QMdiSubWindow*>(graph->parentWidget()));
        ScreenshotWindow(*frame, "distortion-" + std::to_string(kind));
    }

    // The noise legend: each plot's name box ends before its value begins.
    GraphWidget* noise = GraphOf(kAnalysisNoise);
    ASSERT_NE(noise, nullptr);
    const std::vector<Text> texts = Texts(*noise, QSize(1000, 600));
    CGraphDoc& doc = *noise->View().GetGraphDoc();
    RecordingDrawContext measure;
    int checked = 0;
    for (TSignal* s : doc.GetSignals()) {
        if (s == nullptr || !s->IsShown() || s->IsIndex()) continue;
        const std::string label = CGraphView::LegendLabel(*s);
        for (size_t i = 0; i + 1 < texts.size(); ++i) {
            if (texts[i].text != label) continue;
            // The value is the next text drawn, on the same row.
            const int nameRight = texts[i].left + noise->View().MeasureText(label, &measure, 0).cx;
            EXPECT_LT(nameRight, texts[i + 1].left) << label << " runs into " << texts[i + 1].text;
            ++checked;
        }
    }
    EXPECT_GE(checked, 2) << "no legend names found";
    frame->MdiArea()->setActiveSubWindow(dynamic_cast<QMdiSubWindow*>(noise->parentWidget()));
    ScreenshotWindow(*frame, "noise-legend");
}

}  // namespace
}  // namespace road
