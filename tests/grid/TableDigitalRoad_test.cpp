// Whole road of a digital run's table: a clocked counter with probes, its
// Show Timing Table opened before the run, the run stepped from a command
// file. The table follows the run as it steps and ends as a table built
// afresh from the finished traces; each line holds the traces' values at
// its time.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include "app/CommandIds.h"
#include "digital/TraceWindow.h"
#include "digital/port_support.h"
#include "graphdoc/GraphDoc.h"
#include "grid/TableView.h"
#include "platform/ScriptedUi.h"

namespace {

namespace fs = std::filesystem;

const PinSetup k161Pins{{"CARRY", "QA", "QB", "QC", "QD"}, {"CLR", "LOAD"}, {}};

std::vector<std::vector<std::string>> Cells(CGridCtrl& grid) {
    std::vector<std::vector<std::string>> out;
    for (int r = -1; r < grid.GetNumberRows(); ++r) {
        std::vector<std::string> line;
        for (int c = -1; c < grid.GetNumberCols(); ++c)
            line.push_back(r < 0 && c < 0 ? "" : grid.QuickGetText(c, r));
        out.push_back(line);
    }
    return out;
}

// The windows' side: each new graph gets a table view, as template 741's
// frame would give it.
class TableHost : public TraceWindowHost {
public:
    ~TableHost() override {
        for (auto& view : views) view->AttachDocument(nullptr);
        views.clear();
        for (CGraphDoc* doc : docs) doc->Release();
    }
    CGraphDoc* NewGraphDocument(int templateId) override {
        lastTemplate = templateId;
        auto* doc = new CGraphDoc;
        doc->AddRef();
        docs.push_back(doc);
        // A diagram's window draws; only a table's is wanted here.
        if (templateId != 741) return doc;
        auto view = std::make_unique<CTableView>();
        view->AttachDocument(doc);
        view->OnInitialUpdate();
        views.push_back(std::move(view));
        return doc;
    }
    void RaiseFrame(CView&) override { ++raised; }

    int lastTemplate = 0, raised = 0;
    std::vector<CGraphDoc*> docs;
    std::vector<std::unique_ptr<CTableView>> views;
};

struct Counter {
    Counter() {
        CCktDoc& doc = c.doc;
        doc.SetCircuitMode(0);
        doc.SetTitle("counter.ckt");
        CWire* clk = c.Wire("clk");
        CWire* clrn = c.Wire("clrn");
        CWire* en = c.Wire("en");
        CWire* ldn = c.Wire("ldn");
        ports::Clock(c, "CLK", clk);
        ports::Input(c, "CLRN", {clrn});
        ports::Input(c, "EN", {en});
        ports::Input(c, "LDN", {ldn});
        CDigitalModel* u1 = c.Add("U1", 6, k161Pins);
        std::vector<CWire*> q;
        for (const char* pin : {"QA", "QB", "QC", "QD"})
            q.push_back(c.Join(std::string("u1") + pin, {{u1, pin}}));
        CWire* carry = c.Wire("carry");
        const auto on = [u1](const char* pin, CWire* w) { u1->FindModelPin(pin)->ConnectWire(w); };
        on("CK", clk);
        on("CLR", clrn);
        on("LOAD", ldn);
        on("ENT", en);
        on("ENP", en);
        on("CARRY", carry);
        ports::Probe(c, "Q", q);
        ports::Probe(c, "CARRY", {carry});
        doc.LinkPartTraces();
        doc.ResetDigitalSim(1);
    }
    DigitalCircuit c;
};

TEST(TableDigitalRoad, ACountersTimingTableFollowsTheRun) {
    ScriptedUi ui;
    Counter counter;
    CCktDoc& doc = counter.c.doc;
    TableHost host;
    TraceWindowHost* previous = TraceWindowHost::Install(&host);

    doc.OnCommand(ID_VIEW_SHOW_TIMING_TABLE);
    ASSERT_EQ(host.lastTemplate, 741);
    ASSERT_EQ(host.views.size(), 1u);
    CTableView& table = *host.views[0];
    CGraphDoc& graph = *host.docs[0];
    EXPECT_EQ(graph.GetTitle(), "counter-Table");
    EXPECT_EQ(graph.m_graphKind, kGraphTable);

    const fs::path file =
        fs::temp_directory_path() / ("z9table_" + std::to_string(::getpid()) + ".txt");
    std::ofstream(file) << "Reset\nSet clrn 0\nSet en 1\nSet ldn 1\nSet clrn 1 120\nGo 2400\n";
    ui.AnswerFile(file.string());
    doc.OnCommand(ID_DO_COMMAND_FILE);
    fs::remove(file);
    ASSERT_TRUE(ui.Texts().empty()) << testing::PrintToString(ui.Texts());
    ASSERT_EQ(doc.digitalTime, 24000);

    // Drawn, the table's settings become the circuit's for its next table.
    graph.m_backColor = 0x123456;
    table.OnDraw();
    ASSERT_NE(doc.GetGraphSettings(), nullptr);
    EXPECT_EQ(doc.GetGraphSettings()->m_backColor, 0x123456u);

    // The counter counted: the table has a line for each of its changes.
    ASSERT_GT(table.Grid().GetNumberRows(), 20);
    EXPECT_EQ(table.Grid().QuickGetText(0, -1), "Time");
    const auto live = Cells(table.Grid());

    CTableView fresh;
    fresh.SetGraphDoc(&graph);
    fresh.RebuildTable();
    EXPECT_EQ(live, Cells(fresh.Grid()));

    // Each change of the count shows on the line of its time.
    int q = -1;
    for (int col = 0; col < fresh.Grid().GetNumberCols(); ++col)
        if (fresh.Grid().QuickGetText(col, -1) == "Q") q = col;
    ASSERT_GE(q, 0);
    TDigitalSignal* trace = nullptr;
    for (int i = 0; i < doc.GetDigitalResults()->GetTraceCount(); ++i) {
        TDigitalSignal* t = doc.GetDigitalResults()->TraceAt(i);
        if (t && t->GetName() == "Q") trace = t;
    }
    ASSERT_NE(trace, nullptr);
    int checked = 0;
    const auto& changes = trace->History().GetEntries();
    for (auto it = changes.begin(); it != changes.end(); ++it) {
        // Of several changes at one time the last is what the line shows.
        if (std::next(it) != changes.end() && (*std::next(it))->time == (*it)->time) continue;
        const CPortChange* change = it->get();
        const std::string time = graph.FormatNumberE(change->time * 1e-10, graph.m_digits, false);
        for (int row = 0; row < fresh.Grid().GetNumberRows(); ++row) {
            if (fresh.Grid().QuickGetText(0, row) != time) continue;
            EXPECT_EQ(
                fresh.Grid().QuickGetText(q, row),
                trace->FormatValue(change->value, change->strength, false, graph.m_levelsAsHL != 0))
                << time;
            ++checked;
        }
    }
    EXPECT_GT(checked, 10);
    fresh.SetGraphDoc(nullptr);
    graph.m_tableView = &table;
    TraceWindowHost::Install(previous);
}

// ---- the texts a table and a diagram write ---------------------------------------------------

std::vector<std::string> Split(const std::string& text, const std::string& separator) {
    std::vector<std::string> out;
    size_t start = 0;
    for (;;) {
        const size_t end = text.find(separator, start);
        out.push_back(text.substr(start, end - start));
        if (end == std::string::npos) return out;
        start = end + separator.size();
    }
}

std::string ReadWhole(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Two inputs into a NAND gate of 10 ns and its output port: the output is
// unknown until the gate first answers. The inputs change at 100 and 250 ns.
struct NandRun {
    NandRun() {
        CCktDoc& doc = c.doc;
        doc.SetCircuitMode(0);
        doc.SetTitle("r2-nand.ckt");
        CWire* a = c.Wire("a");
        CWire* b = c.Wire("b");
        ports::Input(c, "IN1", {a});
        ports::Input(c, "IN2", {b});
        CDigitalModel* u1 = c.Add("U1", 58, kNandPins);
        u1->FindModelPin("A")->ConnectWire(a);
        u1->FindModelPin("B")->ConnectWire(b);
        ports::Output(c, "OUT1", {c.Join("y", {{u1, "Y"}})});
        doc.LinkPartTraces();
        doc.ResetDigitalSim(1);
        previous = TraceWindowHost::Install(&host);
    }
    ~NandRun() { TraceWindowHost::Install(previous); }

    void Run(ScriptedUi& ui) {
        const fs::path file = Temp("run.txt");
        std::ofstream(file)
            << "Reset\nSet in1 0\nSet in2 1\nSet in1 1 100\nSet in2 0 250\nGo 400\n";
        ui.AnswerFile(file.string());
        c.doc.OnCommand(ID_DO_COMMAND_FILE);
        fs::remove(file);
    }

    static fs::path Temp(const std::string& name) {
        return fs::temp_directory_path() / ("z9nand_" + std::to_string(::getpid()) + "_" + name);
    }

    // The text a command of the graph writes to the file it is given.
    static std::string Written(ScriptedUi& ui, CGraphDoc& graph, int command) {
        const fs::path file = Temp("out.txt");
        ui.AnswerFile(file.string());
        graph.OnCommand(command);
        const std::string text = ReadWhole(file);
        fs::remove(file);
        return text;
    }

    DigitalCircuit c;
    TableHost host;
    TraceWindowHost* previous = nullptr;
};

// Save As Text of the timing table writes what its window shows: the time
// and every shown trace, a line per time at which one of them changes.
TEST(TableDigitalRoad, ATimingTablesTextHoldsALinePerChangeWithEveryShownTrace) {
    ScriptedUi ui;
    NandRun nand;
    nand.Run(ui);
    ASSERT_TRUE(ui.Texts().empty()) << testing::PrintToString(ui.Texts());
    nand.c.doc.OnCommand(ID_VIEW_SHOW_TIMING_TABLE);
    ASSERT_EQ(nand.host.views.size(), 1u);
    CTableView& table = *nand.host.views[0];
    CGraphDoc& graph = *nand.host.docs[0];
    CGridCtrl& grid = table.Grid();

    const std::vector<std::string> lines =
        Split(NandRun::Written(ui, graph, ID_SAVE_AS_TEXT), "\r\n");
    ASSERT_TRUE(ui.Texts().empty()) << testing::PrintToString(ui.Texts());
    ASSERT_EQ(grid.GetNumberCols(), 4);
    // Title, names, units, a line per point line of the window, and the
    // empty rest after the last line end.
    ASSERT_EQ(lines.size(), 3u + grid.GetNumberRows() + 1u) << testing::PrintToString(lines);
    EXPECT_EQ(lines[0], "r2-nand-Table");
    EXPECT_EQ(lines[1], "Time\tIN1\tIN2\tOUT1\t");
    EXPECT_EQ(lines[2], "(s)\t\t\t\t");
    EXPECT_EQ(lines.back(), "");
    // 0, 10 (the gate answers), 100, 110, 250 and 260 ns.
    EXPECT_EQ(grid.GetNumberRows(), 6);
    for (int row = 0; row < grid.GetNumberRows(); ++row) {
        // Each field ends with a tab: the last one is followed by nothing.
        std::vector<std::string> shown;
        for (int col = 0; col < grid.GetNumberCols(); ++col)
            shown.push_back(grid.QuickGetText(col, row));
        shown.push_back("");
        EXPECT_EQ(Split(lines[3 + row], "\t"), shown) << "line " << row;
    }
    // The gate's answers are there, as the window shows them.
    EXPECT_EQ(Split(lines[3], "\t")[3], grid.QuickGetText(3, 0));
    EXPECT_NE(lines[4].find("\tH"), std::string::npos) << lines[4];
}

// Store to text file... of the timing diagram: at time 0 the gate has not
// answered, and its output is written unknown as the timing table shows it,
// not as a level it never had.
TEST(TableDigitalRoad, TheDiagramsTraceTextShowsUnknownsAsTheTableDoes) {
    ScriptedUi ui;
    NandRun nand;
    nand.Run(ui);
    nand.c.doc.OnCommand(ID_SHOW_TRACE);
    nand.c.doc.OnCommand(ID_VIEW_SHOW_TIMING_TABLE);
    ASSERT_EQ(nand.host.docs.size(), 2u);
    CGraphDoc& diagram = *nand.host.docs[0];
    ASSERT_EQ(diagram.m_graphKind, kGraphTiming);
    ASSERT_EQ(nand.host.views.size(), 1u);
    CGridCtrl& table = nand.host.views[0]->Grid();
    ASSERT_EQ(table.QuickGetText(3, -1), "OUT1");
    ASSERT_EQ(table.QuickGetText(3, 0).substr(0, 1), "X") << "unknown until the gate answers";

    const std::vector<std::string> lines =
        Split(NandRun::Written(ui, diagram, ID_STORE_TRACE_TEXT), "\r\n");
    ASSERT_TRUE(ui.Texts().empty()) << testing::PrintToString(ui.Texts());
    ASSERT_GE(lines.size(), 4u) << testing::PrintToString(lines);
    EXPECT_EQ(lines[1], "Time     IN1     IN2    OUT1");
    EXPECT_EQ(lines[2], "");
    // Eight characters a field: the time, IN1, IN2, OUT1.
    ASSERT_EQ(lines[3].size(), 32u) << lines[3];
    EXPECT_EQ(lines[3].substr(0, 8), "       0");
    std::string out1 = lines[3].substr(24);
    out1.erase(0, out1.find_first_not_of(' '));
    EXPECT_EQ(out1, table.QuickGetText(3, 0));
    // The known levels of the inputs are letters; at 10 ns the gate answers.
    EXPECT_EQ(lines[3].substr(8, 16), "       L       H");
    ASSERT_GE(lines.size(), 5u);
    EXPECT_EQ(lines[4], "      10       L       H       H");
}

}  // namespace
