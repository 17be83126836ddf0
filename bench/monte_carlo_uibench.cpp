// A Monte Carlo AC sweep of the RC low-pass, R1 at a 10 % tolerance, run
// through the whole workbench (the real engine, the real windows offscreen)
// from the Run button to the series' end, beside the same AC analyses in
// one control loop of ngspice's batch program. Goal: under twice the peer
// for 80 runs, and a cost in proportion to the runs (runs10_ms is the same
// series of 10 runs; scale is 80 runs over 10, about 8 when the cost per
// run does not grow with the runs before it). The engine runs the whole
// series in one session; engine_ms is the engine by itself on the deck the
// workbench sends, the part of the series that is the engine's own.
//   taskset -c 4-7 z9uibench --benchmark_filter='MonteCarloAc'
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

// clang-format off
// The core headers before Qt's: one of them names a parameter as Qt names
// a keyword.
#include "NgspiceBatch.h"
#include "PeerComparison.h"
#include "WorkbenchHands.h"
#include "app/CommandIds.h"
#include "app/ui/AllDialogs.h"
#include "app/ui/MainFrame.h"
#include "app/ui/SimToolBar.h"
#include "app/ui/TabViewBar.h"
#include "app/ui/TreeViewWorkspace.h"
#include "app/ui/Workbench.h"
#include "app/ui/qt_services_support.h"
#include "document/CktDoc.h"
#include "editor/CktView.h"
#include "editor/ui/CktViewWidget.h"
#include "engine/EngineRunState.h"
#include "parts/Part.h"
#include "partsdb/PartsDatabase.h"
#include "platform/Idle.h"
#include "platform/PipeWatch.h"
#include "platform/PostedCalls.h"
#include "platform/Process.h"
#include "platform/Profile.h"
#include "platform/ScriptedUi.h"
#include "platform/Timers.h"
#include "platform/ui/QtIdle.h"
#include "platform/ui/QtPipeWatch.h"
#include "platform/ui/QtTimers.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QThread>
#include <QTimer>
#include <QTreeWidgetItemIterator>
// clang-format on

namespace {

// The analyses of the example's set-up, by their boxes.
constexpr int kOpBox = 2038;
constexpr int kTransientBox = 2194;
constexpr int kAcBox = 2142;
constexpr int kMcAcBox = 2167;
constexpr int kMcAcButton = 2368;
constexpr int kEditSimulationModel = 527;

// The same circuit and sweep for the peer: R1 drawn uniformly within 10 %
// before each AC analysis.
std::string PeerDeck(int runs) {
    return "RC low-pass, Monte Carlo AC\n"
           "V1 in 0 DC 0 AC 1\n"
           "R1 in out 1k\n"
           "C1 out 0 100n\n"
           ".control\n"
           "let run = 0\n"
           "while run < " +
           std::to_string(runs) +
           "\n"
           "  alter R1 = 1k * (1 + 0.1 * sunif(0))\n"
           "  ac dec 20 1 100Meg\n"
           "  let run = run + 1\n"
           "end\n"
           ".endc\n"
           ".end\n";
}

using namespace benchhands;

// The program as its start puts it together, offscreen, with the example
// open, R1 at 10 % and the Monte Carlo AC sweep the only analysis.
class Bench {
public:
    bool Start() {
        if (!m_open.Start("rc-lowpass.ckt")) return false;
        m_frame = &m_open.Frame();
        m_sheet = &m_open.Sheet();
        return SetTolerance();
    }

    // R1's tolerance typed in its own dialog through Set Tolerance....
    bool SetTolerance() {
        CPart* r1 = nullptr;
        for (CElementInList* e : m_sheet->View().GetDocument()->GetParts())
            if (auto* part = dynamic_cast<CPart*>(e);
                part != nullptr && part->GetInstanceName() == "R1")
                r1 = part;
        if (r1 == nullptr) return false;
        const CRect box = r1->GetSymbolRect();
        const CPoint centre((box.left + box.right) / 2, (box.top + box.bottom) / 2);
        bool typed = false;
        QTimer::singleShot(0, [&] {
            QWidget* dialog = QApplication::activeModalWidget();
            if (dialog == nullptr) return;
            QTimer::singleShot(0, [&, dialog] {
                QWidget* tolerance = QApplication::activeModalWidget();
                if (tolerance == nullptr || tolerance == dialog) return;
                typed = true;
                Fill(tolerance, {{"2946", "10"}, {"2954", "%"}, {"2944", "UNIFORM"}});
                Ok(tolerance);
            });
            dialog->findChild<QPushButton*>(QStringLiteral("501"))->click();
            Ok(dialog);
        });
        Click(*m_sheet, centre);
        m_ui.AnswerMenu(kEditSimulationModel);
        Click(*m_sheet, centre, Qt::RightButton);
        return typed;
    }

    // The Monte Carlo AC sweep of that many runs the only analysis ticked.
    bool SetRuns(int runs) {
        // The circuit's window brought forward, as a user clicks it.
        for (QMdiSubWindow* window : m_frame->MdiArea()->subWindowList())
            if (window->widget() == m_sheet) m_frame->MdiArea()->setActiveSubWindow(window);
        Pump(50);
        bool filled = false;
        QTimer::singleShot(0, [&] {
            QWidget* setup = QApplication::activeModalWidget();
            if (setup == nullptr) return;
            for (int id : {kOpBox, kTransientBox, kAcBox})
                if (auto* box = setup->findChild<QCheckBox*>(QString::number(id));
                    box != nullptr && box->isChecked())
                    box->click();
            auto* box = setup->findChild<QCheckBox*>(QString::number(kMcAcBox));
            if (box != nullptr && !box->isChecked()) box->click();
            QTimer::singleShot(0, [&, setup] {
                QWidget* dialog = QApplication::activeModalWidget();
                if (dialog == nullptr || dialog == setup) return;
                Fill(dialog, {{"2781", QString::number(runs)},
                              {"2752", "1"},
                              {"2751", "100Meg"},
                              {"2749", "20"},
                              {"2747", "Dec"},
                              {"2753", "1"},
                              {"2754", "1"}});
                Ok(dialog);
                filled = true;
            });
            setup->findChild<QPushButton*>(QString::number(kMcAcButton))->click();
            Ok(setup);
        });
        m_ui.AnswerMenu(ID_SET_UP_SIMULATIONS_40041);
        Click(*m_sheet, {960, 768}, Qt::RightButton);
        return filled;
    }

    // Run, until the engine is done with the series' last run.
    bool Run() {
        m_frame->RefreshCommandUI();
        QAction* run = nullptr;
        for (QAction* action : m_frame->SimToolBar()->actions())
            if (action->data().toInt() == ID_RUN) run = action;
        if (run == nullptr || !run->isEnabled()) return false;
        run->trigger();
        PumpUntil([] { return EngineRun.currentSession != nullptr; }, 3000);
        return PumpUntil(
            [] {
                return EngineRun.running == 0 && EngineRun.currentSession == nullptr &&
                       EngineRun.runIndex >= EngineRun.runTotal;
            },
            600000);
    }

    // What a run leaves behind is let go before the peer's turn.
    void Settle() { Pump(300); }

    // The deck a Run sends the engine.
    std::string Deck() { return m_sheet->View().GetDocument()->BuildEngineDeck(0, 0); }

    // The items the workspace window shows.
    int TreeItems() const {
        CTreeViewWorkspace* tree = m_frame->TabViewBar()->WorkspaceTreeView();
        int count = 0;
        for (QTreeWidgetItemIterator it(tree); *it != nullptr; ++it) ++count;
        return count;
    }

private:
    OpenWorkbench m_open;
    ScriptedUi& m_ui = m_open.Ui();
    CMainFrame* m_frame = nullptr;
    CktViewWidget* m_sheet = nullptr;
};

// The engine alone on the deck the workbench sends it, from its start to
// the end of its session, its output read and thrown away: the part of a
// series that is the engine's own. False when it cannot start.
bool RunEngineAlone(const std::string& deck, const std::filesystem::path& folder) {
    Process engine;
    Process::StartOptions options;
    options.workingDir = folder.string();
    if (!engine.Start(Z9_XREZER_PATH, {"-ipc", "INTERACTIVE", "0"}, options)) return false;
    engine.WriteStdin(deck);
    std::string bytes, ignored;
    bool ended = false;
    while (!ended && !engine.StdoutAtEnd()) {
        engine.WaitForData(60000);
        engine.ReadStdout(bytes);
        engine.ReadStderr(ignored);
        ignored.clear();
        ended = bytes.find(">ENDSESSION") != std::string::npos;
        // Keep the tail, where a tag cut in two is found once whole.
        if (bytes.size() > 64) bytes.erase(0, bytes.size() - 64);
    }
    engine.CloseStdin();
    engine.Wait(60000);
    return ended;
}

// Processor time of this process and its ended children, in seconds.
double CpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    auto seconds = [](const timeval& t) { return t.tv_sec + t.tv_usec / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime) + ChildrenCpuSeconds();
}

struct Side {
    double ms = 0;
    double cpuMs = 0;
    double engineMs = 0;
};

// Ours and the peer alternately, `rounds` times each: the medians.
bool Compare(Bench& bench, int runs, int rounds, Side& ours, Side& peer, double& load) {
    using Clock = std::chrono::steady_clock;
    if (!bench.SetRuns(runs)) {
        std::fprintf(stderr, "the Monte Carlo A.C. set-up did not take %d runs\n", runs);
        return false;
    }
    Folder reference;
    { std::ofstream(reference.path / "deck.cir") << PeerDeck(runs); }
    const std::string deck = bench.Deck();
    std::vector<double> own, other, ownCpu, otherCpu, engine;
    for (int i = 0; i < rounds; ++i) {
        const auto alone = Clock::now();
        if (!RunEngineAlone(deck, reference.path)) return false;
        engine.push_back(std::chrono::duration<double, std::milli>(Clock::now() - alone).count());
        double cpu = CpuSeconds();
        auto start = Clock::now();
        if (!bench.Run()) {
            std::fprintf(stderr, "Run did not end its series of %d runs\n", runs);
            return false;
        }
        own.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        ownCpu.push_back((CpuSeconds() - cpu) * 1e3);
        bench.Settle();
        cpu = CpuSeconds();
        start = Clock::now();
        if (!RunNgspiceBatch(reference.path, false)) return false;
        other.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        otherCpu.push_back((CpuSeconds() - cpu) * 1e3);
        load = std::max(load, LoadAverage());
    }
    ours = {Median(own), Median(ownCpu), Median(engine)};
    peer = {Median(other), Median(otherCpu)};
    return true;
}

void BM_MonteCarloAcBesideNgspice(benchmark::State& state) {
    static int argc = 1;
    static char name[] = "z9uibench";
    static char* argv[] = {name, nullptr};
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Bench bench;
    if (!bench.Start()) {
        state.SkipWithError("the workbench did not open the example with R1 at 10 %");
        return;
    }
    const int rounds = 3;
    for (auto _ : state) {
        Side ours10, peer10, ours80, peer80;
        double load = LoadAverage();
        if (!Compare(bench, 10, rounds, ours10, peer10, load) ||
            !Compare(bench, 80, rounds, ours80, peer80, load)) {
            state.SkipWithError("a Monte Carlo series did not run to its end");
            return;
        }
        state.SetIterationTime(ours80.ms / 1e3);
        state.counters["peer_ms"] = peer80.ms;
        state.counters["ratio"] = peer80.ms > 0 ? ours80.ms / peer80.ms : 0.0;
        state.counters["cpu_ms"] = ours80.cpuMs;
        state.counters["peer_cpu_ms"] = peer80.cpuMs;
        state.counters["runs10_ms"] = ours10.ms;
        state.counters["peer10_ms"] = peer10.ms;
        state.counters["scale"] = ours10.ms > 0 ? ours80.ms / ours10.ms : 0.0;
        // The engine by itself on the same deck, 80 runs and 10.
        state.counters["engine_ms"] = ours80.engineMs;
        state.counters["engine10_ms"] = ours10.engineMs;
        state.counters["load"] = load;
        // The last series' signals and curves are in the workspace window.
        state.counters["tree_items"] = bench.TreeItems();
    }
}
BENCHMARK(BM_MonteCarloAcBesideNgspice)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->UseManualTime();

}  // namespace
