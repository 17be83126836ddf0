#pragma once
// Roads through a transient that would run for hours: started with the Run
// button of a copy of the RC low-pass example, watched while its points and
// its log come, and stopped.
#include <QContextMenuEvent>
#include <QTreeWidgetItem>
#include <filesystem>
#include <string>

#include "RoadSupport.h"
#include "app/ui/LogView.h"
#include "app/ui/TreeViewWorkspace.h"
#include "engine/EnginePipes.h"
#include "engine/IPCSrvDoc.h"
#include "engine/IPCSrvView.h"
#include "platform/Process.h"
#include "results/ChangingString.h"

namespace road {

class LongRunRoad : public WorkbenchRoad {
protected:
    // The RC low-pass's sheet where no part stands.
    static constexpr CPoint kEmptySpot{960, 768};

    // The widget's window made the active one.
    void Activate(QWidget* widget) {
        if (QMdiSubWindow* window = WindowOf(*frame, widget)) {
            frame->activateWindow();
            frame->MdiArea()->setActiveSubWindow(window);
        }
        widget->setFocus();
        PumpFor(100);
        frame->RefreshCommandUI();
    }

    // The transient, alone among the analyses, until `stop` in steps no
    // longer than `ceiling`.
    void SetTransient(UserHands& hands, const QString& stop, const QString& ceiling) {
        hands.SetUpAnalyses(ui, kEmptySpot, {{2194, 2296, {{"2271", stop}, {"2735", ceiling}}}},
                            true);
    }

    // The session reading the circuit's run, if one is.
    static CIPCSrvDoc* SessionOf(CCktDoc& circuit) {
        CIPCSrvDoc* session = EngineRun.currentSession;
        return session != nullptr && session->m_circuitDoc == &circuit ? session : nullptr;
    }

    // The Run button pressed in the circuit's window on a transient that
    // would take hours; true once its points come with the engine at work.
    bool StartLongRun(CktViewWidget& widget, UserHands& hands) {
        Activate(&widget);
        SetTransient(hands, "10", "1n");
        frame->RefreshCommandUI();
        QAction* run = hands.RunButton();
        if (run == nullptr || !run->isEnabled()) return false;
        run->trigger();
        CCktDoc& circuit = *widget.View().GetDocument();
        return PumpUntil([&] {
            CIPCSrvDoc* session = SessionOf(circuit);
            CSimulationResult* result = session != nullptr ? session->m_currentResult : nullptr;
            return result != nullptr && result->GetKind() == kAnalysisTran &&
                   result->GetPointCount() > 20;
        });
    }

    static pid_t EnginePid() {
        CIPCSrvDoc* session = EngineRun.currentSession;
        if (session == nullptr || session->GetPipes() == nullptr) return -1;
        return session->GetPipes()->GetProcess().GetPid();
    }

    static bool Exists(pid_t pid) {
        return pid > 0 && std::filesystem::exists("/proc/" + std::to_string(pid));
    }

    // The session stopped as the Stop button does, and gone with its engine.
    bool StopAndWait() {
        CIPCSrvDoc* session = EngineRun.currentSession;
        if (session == nullptr || session->GetView() == nullptr) return false;
        const pid_t engine = EnginePid();
        session->GetView()->Stop();
        return PumpUntil([&] {
            return EngineRun.currentSession == nullptr &&
                   workbench.App().m_pSessionView == nullptr && !Exists(engine);
        });
    }

    // The project's log window, if it has one.
    static CLogView* LogWindowOf(CCktDoc& circuit) {
        CCircuitProject* project = circuit.m_pProject;
        return project != nullptr ? dynamic_cast<CLogView*>(project->GetLogView()) : nullptr;
    }

    // The window shows the run's log as it stands or a part of it taken at
    // an earlier refresh: none of another run's text.
    static bool ShowsPartOf(CLogView& log, SimRun& run) {
        const std::string_view shown = log.Text().View();
        const std::string_view logged = run.GetLog().View();
        return !shown.empty() && shown.size() <= logged.size() &&
               logged.substr(0, shown.size()) == shown;
    }

    // The window's last line.
    static std::string LastLine(CLogView& log) {
        const LogText& text = log.Text();
        return std::string(text.Line(text.LineCount() - 1));
    }

    // The workspace tree's item of that text (the first found), brought
    // into view.
    QTreeWidgetItem* TreeItem(const QString& text) {
        CTreeViewWorkspace* tree = frame->TabViewBar()->WorkspaceTreeView();
        frame->TabViewBar()->SetActivePage(tree);
        PumpFor(50);
        const QList<QTreeWidgetItem*> found =
            tree->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
        if (found.isEmpty()) return nullptr;
        tree->scrollToItem(found.front());
        return found.front();
    }

    // The item's right-button menu in the workspace tree, answered with the
    // command; `then` queues the answers the command asks for after it.
    // False when there is no such item.
    bool TreeItemMenu(const QString& text, int command, const std::function<void()>& then = {}) {
        QTreeWidgetItem* item = TreeItem(text);
        if (item == nullptr) return false;
        CTreeViewWorkspace* tree = frame->TabViewBar()->WorkspaceTreeView();
        const QPoint at = tree->visualItemRect(item).center();
        ui.AnswerMenu(command);
        if (then) then();
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, tree->viewport()->mapToGlobal(at));
        QApplication::sendEvent(tree->viewport(), &event);
        PumpFor(100);
        return true;
    }

    // The item double-clicked in the workspace tree, as a user opens what
    // it names.
    bool DoubleClickTreeItem(const QString& text) {
        QTreeWidgetItem* item = TreeItem(text);
        if (item == nullptr) return false;
        CTreeViewWorkspace* tree = frame->TabViewBar()->WorkspaceTreeView();
        tree->setCurrentItem(item);
        const QPoint at = tree->visualItemRect(item).center();
        QMouseEvent click(QEvent::MouseButtonDblClick, at, tree->viewport()->mapToGlobal(at),
                          Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(tree->viewport(), &click);
        PumpFor(100);
        return true;
    }
};

}  // namespace road
