// The timing diagram's settings: the dialog's data filled from the graph,
// OK writing it back with the time window fitted to the view, the traces
// put in the dialog's order, and Cancel changing nothing.
#include <gtest/gtest.h>

#include "GraphDocTesting.h"
#include "graphdoc/DigitalTraceSettingsData.h"
#include "graphdoc/GraphDoc.h"
#include "platform/DialogRegistry.h"
#include "platform/ScriptedUi.h"
#include "results/Signal.h"

namespace {

// A timing view whose traces are drawn in a given width.
class TimingView : public RecordingGraphView {
public:
    explicit TimingView(int width) : RecordingGraphView("CDigitalGraphView"), m_width(width) {}
    int TraceAreaWidth() const override { return m_width; }

private:
    int m_width;
};

void AddTrace(CGraphDoc& g, const std::string& name, COLORREF color) {
    auto* trace = new TSignal(name, name);
    trace->SetColor(color);
    const int position = g.m_digitalTraces.Add(trace);
    trace->SetIndex(position);
    trace->AddRef();
    g.m_tracePositions[name] = position;
}

std::vector<std::string> TraceNames(const CGraphDoc& g) {
    std::vector<std::string> names;
    for (int i = 0; i < g.m_digitalTraces.GetSize(); ++i)
        if (auto* s = dynamic_cast<TSignal*>(g.m_digitalTraces.GetElement(i)))
            names.push_back(s->GetName());
    return names;
}

TSignal* Trace(const CGraphDoc& g, int i) {
    return dynamic_cast<TSignal*>(g.m_digitalTraces.GetElement(i));
}

}  // namespace

TEST(TraceSettings, TheDialogShowsWholeNanoseconds) {
    ScriptedUi ui;
    CGraphDoc g;
    g.m_traceStartTime = 12345;
    g.m_traceEndTime = 100009;
    g.m_traceInterval.SetReal(2.5e-8);
    g.m_defaultTraceColor = RGB(0, 255, 0);
    g.m_signalNameColor = RGB(1, 1, 1);
    AddTrace(g, "a", RGB(1, 2, 3));
    CDigitalTraceSettingsDlgData d;
    g.FillTraceSettings(d);
    EXPECT_EQ(d.m_startNs, 1234);
    EXPECT_EQ(d.m_lastNs, 10000);
    EXPECT_EQ(d.m_intervalNs, 25);
    // The signal-name colour starts as the default trace colour.
    EXPECT_EQ(d.m_fontColors[CDigitalTraceSettingsDlgData::kSignalName], RGB(0, 255, 0));
    ASSERT_EQ(d.m_traces.size(), 1u);
    EXPECT_NE(d.m_traces[0], g.m_digitalTraces.GetElement(0));
    for (CElementInList* copy : d.m_traces) copy->Delete();
}

TEST(TraceSettings, AnIntervalEnteredByHandIsKeptInSeconds) {
    ScriptedUi ui;
    CGraphDoc g;
    ScopedDialogHandler<CDigitalTraceSettingsDlgData> answer([](CDigitalTraceSettingsDlgData& d) {
        d.m_autoInterval = 0;
        d.m_intervalNs = 25;
        d.m_title = "clocks";
        return DialogResult::Ok;
    });
    g.EditDigitalTraceSettings();
    EXPECT_DOUBLE_EQ(g.m_traceInterval.GetReal(), 2.5e-8);
    EXPECT_EQ(g.m_autoTraceInterval, 0);
    EXPECT_EQ(g.m_graphTitle, "clocks");
    EXPECT_TRUE(g.IsModified());
}

TEST(TraceSettings, TheWindowIsFittedToTheView) {
    struct Case {
        double start;
        int64_t end;
        int32_t autoStart;
        double expectedStart;
    };
    const Case cases[] = {
        // 800 pixels at 50 per 100 ns show 1.6 us, so a start of 9 us moves
        // to 8.4 us.
        {90000, 100000, 1, 84000},
        // A fixed start stays.
        {90000, 100000, 0, 90000},
        // A window longer than the data starts at 0.
        {5000, 10000, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.start);
        ScriptedUi ui;
        CGraphDoc g;
        TimingView view(800);
        g.AddView(&view);
        g.m_useTraceInterval = 1;
        g.m_pixelsPerInterval = 50;
        g.m_traceInterval.SetReal(1e-7);
        g.m_traceStartTime = c.start;
        g.m_traceEndTime = c.end;
        g.m_autoTraceStart = c.autoStart;
        CDigitalTraceSettingsDlgData d;
        g.FillTraceSettings(d);
        for (CElementInList* copy : d.m_traces) copy->Delete();
        d.m_traces.clear();
        g.ApplyTraceSettings(d);
        EXPECT_DOUBLE_EQ(g.m_traceStartTime, c.expectedStart);
        g.RemoveView(&view);
    }
}

TEST(TraceSettings, UsingTheLastTimeSetsTheInterval) {
    ScriptedUi ui;
    CGraphDoc g;
    g.m_useTraceInterval = 0;
    g.m_pixelsPerInterval = 50;
    g.m_traceStartTime = 0;
    g.m_traceEndTime = 16000;
    g.FitTraceWindow(800);
    // 1.6 us over 800 pixels, 50 pixels an interval: 100 ns.
    EXPECT_DOUBLE_EQ(g.m_traceInterval.GetReal(), 1e-7);
}

TEST(TraceSettings, TracesTakeTheOrderAndLooksOfTheirCopies) {
    ScriptedUi ui;
    CGraphDoc g;
    AddTrace(g, "a", RGB(1, 0, 0));
    AddTrace(g, "b", RGB(2, 0, 0));
    AddTrace(g, "c", RGB(3, 0, 0));
    TSignal* a = Trace(g, 0);
    ScopedDialogHandler<CDigitalTraceSettingsDlgData> answer([](CDigitalTraceSettingsDlgData& d) {
        // The list editor put c first, recoloured a and dropped b.
        std::vector<CElementInList*> order = {d.m_traces[2], d.m_traces[0]};
        dynamic_cast<TSignal*>(d.m_traces[0])->SetColor(RGB(9, 9, 9));
        d.m_traces[1]->Delete();
        d.m_traces = order;
        return DialogResult::Ok;
    });
    g.EditDigitalTraceSettings();
    // b had no copy: it keeps its own looks and goes after the others.
    EXPECT_EQ(TraceNames(g), (std::vector<std::string>{"c", "a", "b"}));
    EXPECT_EQ(Trace(g, 1), a);
    EXPECT_EQ(a->GetColor(), RGB(9, 9, 9));
    EXPECT_EQ(Trace(g, 2)->GetColor(), RGB(2, 0, 0));
    EXPECT_EQ(Trace(g, 0)->GetColor(), RGB(3, 0, 0));
    EXPECT_EQ(g.m_tracePositions.at("c"), 0);
    EXPECT_EQ(g.m_tracePositions.at("b"), 2);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(Trace(g, i)->GetIndex(), i);
}

TEST(TraceSettings, CancelChangesNothing) {
    ScriptedUi ui;
    CGraphDoc g;
    AddTrace(g, "a", RGB(1, 0, 0));
    AddTrace(g, "b", RGB(2, 0, 0));
    g.m_graphTitle = "kept";
    g.SetModifiedFlag(false);
    const std::vector<uint8_t> before = g.SaveToBytes();
    ScopedDialogHandler<CDigitalTraceSettingsDlgData> answer([](CDigitalTraceSettingsDlgData& d) {
        d.m_title = "changed";
        d.m_autoInterval = 0;
        d.m_intervalNs = 99;
        std::swap(d.m_traces[0], d.m_traces[1]);
        return DialogResult::Cancel;
    });
    g.EditDigitalTraceSettings();
    EXPECT_EQ(g.SaveToBytes(), before);
    EXPECT_EQ(TraceNames(g), (std::vector<std::string>{"a", "b"}));
    EXPECT_FALSE(g.IsModified());
}
