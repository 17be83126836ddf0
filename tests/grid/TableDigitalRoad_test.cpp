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

}  // namespace
