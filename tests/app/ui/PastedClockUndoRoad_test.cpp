// A block holding a second clock pasted into a digital circuit through the
// clipboard commands, then taken back with Undo: the run and Show Trace
// after it list no trace of the pasted clock, nor does the saved file's
// list of traced signals, as when the clock had been deleted. Redo brings
// the clock and its trace back as the paste did, and an Undo with the
// timing diagram open takes the trace out of the diagram again.
#include <fstream>
#include <iterator>
#include <set>

#include "RoadSupport.h"
#include "digital/DigitalSignal.h"
#include "digital/DigitalSimResDoc.h"
#include "digital/ui/DigitalGraphWidget.h"
#include "document/circuitfile/circuit_file_support.h"
#include "graphdoc/GraphDoc.h"

using namespace road;

namespace pasted_clock_undo_road {

using Names = std::set<std::string>;

// The names of the traces a list holds.
Names NamesIn(const CMyObArray& traces) {
    Names names;
    for (CElementInList* e : traces)
        if (auto* trace = dynamic_cast<TDigitalSignal*>(e)) names.insert(trace->GetName());
    return names;
}

// The traces of the circuit's digital results, and of each timing diagram
// on them.
Names ResultNames(CCktDoc& doc) { return NamesIn(doc.GetDigitalResults()->GetTraces()); }
Names DiagramNames(CCktDoc& doc) {
    Names names;
    for (CGraphDoc* graph : doc.GetDigitalResults()->GetGraphDocs())
        if (graph != nullptr) names.merge(NamesIn(graph->m_digitalTraces));
    return names;
}

// The recorded values of the results' trace of that name.
std::vector<int64_t> Values(CCktDoc& doc, const std::string& name) {
    std::vector<int64_t> values;
    if (TDigitalSignal* trace = doc.GetDigitalResults()->FindSignal(name))
        for (const auto& change : trace->History().GetEntries()) values.push_back(change->value);
    return values;
}

class PastedClockUndoRoad : public WorkbenchRoad {
protected:
    // A new digital circuit, its window maximized.
    Schematic NewCircuit() { return NewCircuitWindow(*frame, ID_NEW_DIGITAL_CIRCUIT); }

    void ActivateCircuit(Schematic& sheet) {
        frame->MdiArea()->setActiveSubWindow(
            dynamic_cast<QMdiSubWindow*>(sheet.Widget()->parentWidget()));
        QApplication::processEvents();
        sheet.Widget()->setFocus();
        QApplication::processEvents();
    }

    // Do Command File with a reset and a run of 1000 ns, then Show Trace.
    bool RunAndShow() {
        const std::string path = work.Path("run.txt");
        std::ofstream(path) << "Reset\nGo 1000\n";
        return RunDigital(path);
    }

    // The circuit saved with File > Save, read back: its traced signals.
    Names SavedTraceNames(Schematic& sheet) {
        ActivateCircuit(sheet);
        const std::string path = work.Path("clocks.ckt");
        // Only the first save asks where.
        if (sheet.Doc().GetPathName().empty()) ui.AnswerFile(path);
        CommandAction(*frame, ID_FILE_SAVE)->trigger();
        QApplication::processEvents();
        std::ifstream in(path, std::ios::binary);
        const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
        EXPECT_FALSE(bytes.empty()) << "nothing saved at " << path;
        CCktDoc read;
        if (!circuitfile::Open(read, bytes) || read.GetTraceTemplate() == nullptr) {
            ADD_FAILURE() << "the saved circuit does not read back";
            return {};
        }
        return NamesIn(read.GetTraceTemplate()->GetTraces());
    }
};

}  // namespace pasted_clock_undo_road

using namespace pasted_clock_undo_road;

TEST_F(PastedClockUndoRoad, AnUndonePasteLeavesNoTraceOfItsClockAndRedoBringsItBack) {
    Start();
    Schematic sheet = NewCircuit();
    UserHands hands(*frame, sheet);
    CCktDoc& doc = sheet.Doc();
    CPart* clk = hands.Place({"Sources and Ports", "Clock"}, {384, 192});
    ASSERT_NE(clk, nullptr);
    const CPoint c = PinAt(*clk, 0);
    CPart* out = hands.Place({"Sources and Ports", "Output_Port"}, {c.x + 768, c.y});
    ASSERT_NE(out, nullptr);
    hands.Wire(PinAt(*clk, 0), PinAt(*out, 0));
    hands.Arrow();
    ASSERT_EQ(clk->GetInstanceName(), "CLK1");
    ASSERT_EQ(out->GetInstanceName(), "OUT1");

    // The whole block copied and pasted below: a second clock on a second
    // output port.
    ActivateCircuit(sheet);
    Command(ID_SELECT_ALL_40047);
    Command(ID_EDIT_COPY);
    Command(ID_EDIT_PASTE);
    const CPoint drop(384, 1152);
    sheet.Move({drop.x - 96, drop.y});
    sheet.Move(drop);
    sheet.Click(drop);
    QApplication::processEvents();
    ASSERT_NE(doc.FindPartByName("CLK2"), nullptr) << ::testing::PrintToString(ui.Texts());
    ASSERT_NE(doc.FindPartByName("OUT2"), nullptr);
    EXPECT_EQ(ResultNames(doc), (Names{"CLK1", "OUT1", "CLK2", "OUT2"}));
    const std::vector<int64_t> pastedValues = Values(doc, "CLK2");
    EXPECT_EQ(pastedValues.size(), 1u) << "the pasted clock's present value";

    // Undo: the pasted parts go, and what their paste brought with them.
    ActivateCircuit(sheet);
    Command(ID_EDIT_UNDO);
    EXPECT_EQ(doc.FindPartByName("CLK2"), nullptr);
    EXPECT_EQ(doc.FindPartByName("OUT2"), nullptr);
    EXPECT_EQ(ResultNames(doc), (Names{"CLK1", "OUT1"}));

    ASSERT_TRUE(RunAndShow()) << ::testing::PrintToString(ui.Texts());
    EXPECT_TRUE(ui.Texts().empty()) << ::testing::PrintToString(ui.Texts());
    EXPECT_EQ(ResultNames(doc), (Names{"CLK1", "OUT1"}));
    EXPECT_EQ(DiagramNames(doc), (Names{"CLK1", "OUT1"}));
    ScreenshotWindow(*frame, "pasted-clock-undone");
    EXPECT_EQ(SavedTraceNames(sheet), (Names{"CLK1", "OUT1"}));

    // Redo, with the diagram open: the clock and its trace come back as the
    // paste brought them, its present value recorded once, and join the
    // diagram.
    ActivateCircuit(sheet);
    Command(ID_EDIT_REDO);
    ASSERT_NE(doc.FindPartByName("CLK2"), nullptr);
    ASSERT_NE(doc.FindPartByName("OUT2"), nullptr);
    EXPECT_EQ(ResultNames(doc), (Names{"CLK1", "OUT1", "CLK2", "OUT2"}));
    EXPECT_EQ(DiagramNames(doc), (Names{"CLK1", "OUT1", "CLK2", "OUT2"}));
    EXPECT_EQ(Values(doc, "CLK2"), pastedValues);
    // A run now drives it: both levels, not a flat unknown.
    RunAndShow();
    const std::vector<int64_t> run = Values(doc, "CLK2");
    EXPECT_NE(std::find(run.begin(), run.end(), 0), run.end()) << ::testing::PrintToString(run);
    EXPECT_NE(std::find(run.begin(), run.end(), 1), run.end()) << ::testing::PrintToString(run);
    ScreenshotWindow(*frame, "pasted-clock-redone");
    EXPECT_EQ(SavedTraceNames(sheet), (Names{"CLK1", "OUT1", "CLK2", "OUT2"}));

    // Undo again with the diagram open: the trace leaves the diagram too.
    ActivateCircuit(sheet);
    Command(ID_EDIT_UNDO);
    EXPECT_EQ(doc.FindPartByName("CLK2"), nullptr);
    EXPECT_EQ(ResultNames(doc), (Names{"CLK1", "OUT1"}));
    EXPECT_EQ(DiagramNames(doc), (Names{"CLK1", "OUT1"}));
    EXPECT_TRUE(ui.Texts().empty()) << ::testing::PrintToString(ui.Texts());
}
