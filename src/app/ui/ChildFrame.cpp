#include "app/ui/ChildFrame.h"

#include <QAction>
#include <QCloseEvent>
#include <QKeySequence>
#include <QLineEdit>
#include <QMdiArea>
#include <QMenu>
#include <QToolBar>
#include <memory>

#include "analysis/CircuitAsPart.h"
#include "analysis/NetlistDoc.h"
#include "analysis/SubcktDeck.h"
#include "analysis/ui/NetlistView.h"
#include "app/CircuitProject.h"
#include "app/CircuitWorkspace.h"
#include "app/CommandIds.h"
#include "app/FrameBars.h"
#include "app/FrontEndApp.h"
#include "app/ui/LogView.h"
#include "app/ui/MainFrame.h"
#include "app/ui/SimToolBar.h"
#include "app/ui/TabViewBar.h"
#include "app/ui/TextView.h"
#include "digital/ui/DigitalGraphWidget.h"
#include "document/CircuitCommands.h"
#include "document/CktDoc.h"
#include "editor/CktView.h"
#include "editor/CktViewHost.h"
#include "editor/ui/CktViewPrint.h"
#include "editor/ui/CktViewWidget.h"
#include "engine/EngineRunState.h"
#include "engine/IPCSrvDoc.h"
#include "engine/IPCSrvView.h"
#include "engine/SimIF.h"
#include "engine/SimIFDisplay.h"
#include "graphdoc/GraphDoc.h"
#include "graphview/ChartMenus.h"
#include "graphview/GraphView.h"
#include "graphview/PolarGraphView.h"
#include "graphview/SmithGraphView.h"
#include "graphview/ui/ChartSettingsDialog.h"
#include "graphview/ui/GraphWidget.h"
#include "grid/TableMenus.h"
#include "grid/ui/TableWidget.h"
#include "partsdb/PartsDatabase.h"
#include "platform/DocTemplate.h"
#include "platform/Document.h"
#include "platform/Profile.h"
#include "platform/ui/QtText.h"
#include "results/SimulationResult.h"
#include "symbols/SymedMenus.h"
#include "symbols/ui/SymedForms.h"
#include "symbols/ui/SymedWidget.h"

namespace {
const char* const kChildMaximizedKey = "ChildMaximized";
const char* const kChildSection = "Z9Irure4";
}  // namespace

bool CChildFrame::OpensMaximized(QMdiArea& area, const QMdiSubWindow* except) {
    // As the window the user works in now, else as the last one was left.
    if (const QMdiSubWindow* active = area.activeSubWindow();
        active != nullptr && active != except && active->isVisible() && !active->isMinimized())
        return active->isMaximized();
    return Profile::Application().GetProfileInt(kChildSection, kChildMaximizedKey, 1) != 0;
}

void CChildFrame::RememberState(const QMdiSubWindow& window) {
    if (window.isMinimized() || window.isHidden()) return;
    const int maximized = window.isMaximized() ? 1 : 0;
    Profile profile = Profile::Application();
    if (profile.GetProfileInt(kChildSection, kChildMaximizedKey, 1) != maximized)
        profile.WriteProfileInt(kChildSection, kChildMaximizedKey, maximized);
}

CChildFrame::CChildFrame(QMdiArea& area, QWidget* viewWidget, CView& view, CDocument& doc)
    : m_area(area), m_view(&view) {
    setWidget(viewWidget);
    view.SetParentFrame(this);
    view.AttachDocument(&doc);
    area.addSubWindow(this);
    // Ctrl+F4 closes the window as its close button does, on every desktop,
    // beside the keys the desktop gives the window menu's Close.
    if (const QList<QKeySequence> keys = QKeySequence::keyBindings(QKeySequence::Close);
        !keys.isEmpty())
        for (QAction* action : systemMenu()->actions())
            if (action->shortcuts() == keys && !keys.contains(QKeySequence(Qt::CTRL | Qt::Key_F4)))
                action->setShortcuts(QList<QKeySequence>{QKeySequence(Qt::CTRL | Qt::Key_F4)} +
                                     keys);
    // The user's last choice between a maximized and a normal window is
    // what the next window opens with, in this run and the next.
    connect(this, &QMdiSubWindow::windowStateChanged, this, [this] {
        // The area restores the window it leaves when the next one is
        // maximized in its place: only the window worked in tells.
        if (m_shown && !m_destroying && m_area.activeSubWindow() == this) RememberState(*this);
    });
    // The framework's document commands, for documents that leave them to
    // their window.
    AddCommand(ID_FILE_CLOSE, [this](int) { OnFileClose(); });
    AddCommand(ID_FILE_SAVE, [this](int) {
        if (CDocument* doc = m_view != nullptr ? m_view->GetDocument() : nullptr) doc->DoFileSave();
    });
    AddCommand(ID_FILE_SAVE_AS, [this](int) {
        if (CDocument* doc = m_view != nullptr ? m_view->GetDocument() : nullptr) doc->DoSave({});
    });
}

void CChildFrame::OnFileClose() {
    CDocument* doc = m_view != nullptr ? m_view->GetDocument() : nullptr;
    if (doc == nullptr) {
        close();
        return;
    }
    // Asks to save when this is the document's only window; with more
    // windows the document's check lets this one go, so it is asked here.
    if (!doc->CanCloseFrame(this)) return;
    bool lastFrame = true;
    for (CView* view : doc->GetViews())
        if (view->GetParentFrame() != nullptr && view->GetParentFrame() != this) lastFrame = false;
    if (!lastFrame && !doc->SaveModified()) return;
    doc->PreCloseFrame(this);
    doc->OnCloseDocument();
}

void CChildFrame::ShowFirstTime() {
    const bool maximized = OpensMaximized(m_area, this);
    m_shown = true;
    if (maximized) {
        showMaximized();
        return;
    }
    // A normal window fills the area, where the user can work in it, and
    // keeps filling it as the area settles (the main window may still be
    // growing to its place) until the user moves or sizes it.
    const QRect area = m_area.viewport()->rect();
    if (area.width() > 0 && area.height() > 0) {
        setGeometry(area);
        m_fitted = geometry();
        m_area.viewport()->installEventFilter(this);
    }
    show();
}

bool CChildFrame::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_area.viewport() && event->type() == QEvent::Resize) {
        if (geometry() != m_fitted || isMaximized() || isMinimized() || m_destroying) {
            m_area.viewport()->removeEventFilter(this);
        } else {
            setGeometry(m_area.viewport()->rect());
            m_fitted = geometry();
        }
        return false;
    }
    return QMdiSubWindow::eventFilter(watched, event);
}

CChildFrame::~CChildFrame() {
    // The subwindow reports its last state change as it goes, after this.
    disconnect(this, &QMdiSubWindow::windowStateChanged, this, nullptr);
    if (m_view != nullptr) m_view->SetParentFrame(nullptr);
}

void CChildFrame::ActivateFrame(int showCommand) {
    if (showCommand == kShowDefault) {
        if (!m_shown) {
            ShowFirstTime();
        } else if (isMinimized()) {
            // Restored to the state it had before it was minimized.
            setWindowState((windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
            show();
        } else {
            show();
        }
    } else if (!m_shown && (showCommand == kShowNormal || showCommand == kShowRestore)) {
        ShowFirstTime();
    } else {
        m_hiding = showCommand == kShowHide;
        const bool shown = ShowAsCommanded(*this, showCommand);
        m_hiding = false;
        if (!shown) return;
        if (showCommand != kShowMinimized) m_shown = true;
    }
    m_area.setActiveSubWindow(this);
    raise();
}

void CChildFrame::PostClose() {
    QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
}

void CChildFrame::DestroyFrame() {
    if (m_destroying) return;
    m_destroying = true;
    if (m_view != nullptr) m_view->AttachDocument(nullptr);
    hide();
    deleteLater();
}

void CChildFrame::SetWindowTitle(const std::string& title) { setWindowTitle(NameText(title)); }

void CChildFrame::closeEvent(QCloseEvent* event) {
    CDocument* doc = m_view != nullptr ? m_view->GetDocument() : nullptr;
    if (!m_destroying && doc != nullptr) {
        if (!doc->CanCloseFrame(this)) {
            event->ignore();
            return;
        }
        bool lastFrame = true;
        for (CView* view : doc->GetViews())
            if (view->GetParentFrame() != nullptr && view->GetParentFrame() != this)
                lastFrame = false;
        if (lastFrame) {
            doc->PreCloseFrame(this);
            // Closes every frame of the document, this one too.
            doc->OnCloseDocument();
        }
    }
    DestroyFrame();
    QMdiSubWindow::closeEvent(event);
}

namespace {

// The schematic view's questions answered by the application's settings.
class AppCktViewHost : public CktViewHost {
public:
    AppCktViewHost(Z9FrontEndApp& app, CMainFrame& frame) : m_app(app), m_frame(frame) {}
    unsigned AutosavePeriodMs() const override {
        return m_app.AutosavePeriod > 0 ? static_cast<unsigned>(m_app.AutosavePeriod) : 600000u;
    }
    bool UseAutosave() const override { return m_app.UseAutosave != 0; }
    // The circuit that becomes active lists what the options bar's boxes
    // say, whatever it listed when it was last active.
    void RebuildPartsTrees() override {
        CTabViewBar* bar = m_frame.TabViewBar();
        if (bar == nullptr) return;
        if (CCktView* view = ActiveSchematicView())
            if (CCktDoc* doc = view->GetDocument()) bar->Options().ApplyTo(*doc);
        bar->RefreshPartsTrees();
    }
    bool KeepVerticesWithPins() const override { return m_app.KeepVerticesWithPins != 0; }
    AppSettings* Settings() override { return &m_app; }
    void SaveSettings() override { m_app.SaveSettings(); }
    void GetPrinterInfo() override { m_app.GetPrinterInfo(false); }
    void ReloadPackageNames() override {
        if (m_app.m_pPartsDatabase) m_app.m_pPartsDatabase->LoadPackageNames();
    }
    void RefreshActiveProject() override {
        if (CCircuitWorkspace* workspace = m_app.m_pWorkspace.get())
            workspace->SetActiveProject(workspace->GetActiveProject(), true);
    }
    void SendToMainFrame(int id) override { m_frame.RunCommand(id); }
    void RunPrintJob(CCktView& view, bool preview) override {
        RunSchematicPrintJob(view, &m_app, preview);
    }
    // The circuit's own commands do these.
    void SaveDeck(CCktDoc& doc) override { OnSaveDeck(doc); }
    void ResetStateValues(CCktDoc& doc) override { ::ResetStateValues(doc); }
    void RefreshCircuitDisplay(CCktDoc& doc) override {
        if (CSimIF* simIF = doc.GetSimIF()) ::RefreshCircuitDisplay(*simIF);
    }
    // The wish flips and the bar follows it at once, whatever view owns
    // the bars.
    void ToggleSimulationToolbar() override {
        bool& wish = m_frame.Bars().m_bShowSimToolBar;
        wish = !wish;
        if (QToolBar* bar = m_frame.SimToolBar()) bar->setVisible(wish);
    }
    // A digital step shows the time and state afresh; a reset of the
    // engine empties the state field.
    void UpdateSimStatus(bool clear) override {
        if (!clear) {
            m_frame.Bars().UpdateSimStatus();
        } else if (CSimToolBar* bar = m_frame.SimToolBar()) {
            bar->m_stateField->clear();
        }
    }
    bool SimulationToolbarWish(CCktView& view) override {
        const bool wish = m_frame.Bars().m_bShowSimToolBar;
        QToolBar* bar = m_frame.SimToolBar();
        if (bar != nullptr && m_frame.GetActiveView() == &view &&
            m_frame.Bars().m_pBarOwnerView != nullptr && bar->isVisible() != wish)
            bar->setVisible(wish);
        return wish;
    }
    void CreatePartFromCircuit(CCktDoc& doc) override { ::CreatePartFromCircuit(doc); }
    void SaveSubcktDeckFile(CCktDoc& doc, int) override { ::SaveSubcktDeckFile(doc); }

private:
    Z9FrontEndApp& m_app;
    CMainFrame& m_frame;
};

// The circuit or netlist the active window belongs to: a schematic or
// netlist window itself, a graph, table or log window through its project,
// an engine session window through its session.
struct ActiveSource {
    CCktDoc* circuit = nullptr;
    CNetlistDoc* netlist = nullptr;
};

ActiveSource SourceOfView(CView* view) {
    ActiveSource source;
    if (view == nullptr) return source;
    if (auto* schematic = dynamic_cast<CCktView*>(view)) {
        source.circuit = schematic->GetDocument();
        return source;
    }
    if (auto* netlistView = dynamic_cast<CNetlistView*>(view)) {
        source.netlist = netlistView->GetNetlistDocument();
        return source;
    }
    if (auto* session = dynamic_cast<CIPCSrvView*>(view)) {
        if (CIPCSrvDoc* doc = session->GetSessionDoc()) {
            source.circuit = doc->m_circuitDoc;
            source.netlist = source.circuit == nullptr ? doc->m_netlistDoc : nullptr;
        }
        return source;
    }
    if (auto* graph = dynamic_cast<CGraphView*>(view)) {
        source.circuit = graph->GetCircuitDoc();
        if (source.circuit != nullptr) return source;
    }
    CCircuitProject* project = nullptr;
    if (auto* log = dynamic_cast<RunLogView*>(view))
        project = log->m_project;
    else if (auto* graphDoc = dynamic_cast<CGraphDoc*>(view->GetDocument()))
        project = graphDoc->m_project;
    if (project != nullptr) {
        source.circuit = project->m_pCircuit;
        if (source.circuit == nullptr)
            source.netlist = dynamic_cast<CNetlistDoc*>(project->m_pNetlist);
    }
    return source;
}

// What the simulation toolbar's two fields show for the active window.
SimStatusInput SimStatusOfFrame(CMainFrame& frame) {
    SimStatusInput input;
    const ActiveSource source = SourceOfView(frame.GetActiveView());
    CSimIF* simIF = nullptr;
    std::string title;
    if (source.circuit != nullptr) {
        input.source = SimStatusInput::Source::Circuit;
        input.circuitMode = source.circuit->GetCircuitMode();
        input.digitalTime = source.circuit->digitalTime;
        input.digitalRunState = source.circuit->digitalRunMode;
        simIF = source.circuit->GetSimIF();
        title = source.circuit->GetTitle();
    } else if (source.netlist != nullptr) {
        input.source = SimStatusInput::Source::Netlist;
        simIF = source.netlist->GetSimIF();
        title = source.netlist->GetDocTitle();
    }
    CIPCSrvDoc* session = EngineRun.currentSession;
    input.interfaceIsSession = simIF != nullptr && session != nullptr && session->m_simIF == simIF;
    if (input.interfaceIsSession) {
        CSimulationResult* result = simIF->GetCurrentResult();
        if (result != nullptr && result->GetDocument() != nullptr)
            input.currentResultTitle = BuildResultTitle(title, result->GetRunNumber(),
                                                        static_cast<int16_t>(result->GetKind()));
        if (session->GetView() != nullptr) input.sessionTimeText = session->m_progressText;
    }
    return input;
}

}  // namespace

namespace {
std::unique_ptr<AppCktViewHost>& InstalledHost() {
    static std::unique_ptr<AppCktViewHost> host;
    return host;
}
}  // namespace

void UnregisterDocumentFrames() {
    std::unique_ptr<AppCktViewHost>& host = InstalledHost();
    // Schematic views made later must not reach the application and frame
    // that go now.
    if (host && &CktViewHost::Get() == host.get()) CktViewHost::Install(nullptr);
    host.reset();
}

void RegisterDocumentFrames(Z9FrontEndApp& app, CMainFrame& mainFrame) {
    std::unique_ptr<AppCktViewHost>& host = InstalledHost();
    host = std::make_unique<AppCktViewHost>(app, mainFrame);
    CktViewHost::Install(host.get());
    mainFrame.Bars().SetSimStatusSource([&mainFrame] { return SimStatusOfFrame(mainFrame); });
    // The fields show the active window's circuit: another circuit's run
    // leaves them alone.
    app.m_showDigitalStatus = [&mainFrame](CCktDoc& doc) {
        if (SourceOfView(mainFrame.GetActiveView()).circuit == &doc)
            mainFrame.Bars().UpdateSimStatus();
    };
    if (CDocTemplate* log = app.Template(590)) {
        log->SetFrameMaker([&mainFrame](CDocTemplate&, CDocument& doc) -> CFrameWnd* {
            auto* view = new CLogView(mainFrame.m_logWindowFont);
            return new CChildFrame(*mainFrame.MdiArea(), view, *view, doc);
        });
    }
    if (CDocTemplate* text = app.Template(739)) {
        text->SetFrameMaker([&mainFrame](CDocTemplate&, CDocument& doc) -> CFrameWnd* {
            auto* view = new CTextView;
            return new CChildFrame(*mainFrame.MdiArea(), view, *view, doc);
        });
    }
    if (CDocTemplate* netlist = app.Template(700)) {
        netlist->SetFrameMaker([&mainFrame](CDocTemplate&, CDocument& doc) -> CFrameWnd* {
            auto* view = new CNetlistView;
            return new CChildFrame(*mainFrame.MdiArea(), view, *view, doc);
        });
    }
    // The circuit templates and the subcircuit template show the schematic.
    for (int id : {708, 707, 716, 681}) {
        CDocTemplate* circuit = app.Template(id);
        if (circuit == nullptr) continue;
        circuit->SetFrameMaker([&mainFrame](CDocTemplate&, CDocument& doc) -> CFrameWnd* {
            auto* widget = new CktViewWidget;
            SetViewKind(widget, ViewKind::Schematic);
            // The circuit's mode decides the menu, also after a switch.
            widget->onFrameMenu = [&mainFrame](int menuId, bool) {
                mainFrame.ShowMenuOfWindow(menuId);
            };
            return new CChildFrame(*mainFrame.MdiArea(), widget, widget->View(), doc);
        });
    }
    app.m_viewIdleWork["CCktView"] = [](CView& view, long) {
        return static_cast<CCktView&>(view).IdleAutoScroll();
    };
    // The symbol editor: its window, menu, forms and the drag that keeps
    // scrolling while the mouse is outside.
    RegisterSymbolEditorMenu();
    RegisterSymbolEditorDialogs();
    if (CDocTemplate* symbol = app.Template(688)) {
        symbol->SetFrameMaker([&mainFrame](CDocTemplate&, CDocument& doc) -> CFrameWnd* {
            auto* widget = new SymedWidget;
            SetViewKind(widget, ViewKind::SymbolEditor);
            return new CChildFrame(*mainFrame.MdiArea(), widget, widget->View(), doc);
        });
    }
    app.m_viewIdleWork["CSymedView"] = [](CView& view, long) {
        return static_cast<CSymedView&>(view).UpdateCursorOnIdle();
    };
    // The analog and the digital result tables.
    RegisterTableMenus();
    for (int id : {696, 741}) {
        CDocTemplate* table = app.Template(id);
        if (table == nullptr) continue;
        table->SetFrameMaker([&mainFrame](CDocTemplate&, CDocument& doc) -> CFrameWnd* {
            auto* widget = new TableWidget;
            return new CChildFrame(*mainFrame.MdiArea(), widget, widget->View(), doc);
        });
    }
    if (CDocTemplate* graph = app.Template(686)) {
        graph->SetFrameMaker([&mainFrame](CDocTemplate&, CDocument& doc) -> CFrameWnd* {
            auto* widget = new GraphWidget;
            return new CChildFrame(*mainFrame.MdiArea(), widget, widget->View(), doc);
        });
    }
    RegisterDigitalFrames(app, mainFrame);
    // The polar and Smith charts share the graph window.
    RegisterChartMenus();
    RegisterChartDialogs();
    if (CDocTemplate* polar = app.Template(704)) {
        polar->SetFrameMaker([&mainFrame](CDocTemplate&, CDocument& doc) -> CFrameWnd* {
            auto* widget = new GraphWidget(new CPolarGraphView);
            return new CChildFrame(*mainFrame.MdiArea(), widget, widget->View(), doc);
        });
    }
    if (CDocTemplate* smith = app.Template(706)) {
        smith->SetFrameMaker([&mainFrame](CDocTemplate&, CDocument& doc) -> CFrameWnd* {
            auto* widget = new GraphWidget(new CSmithGraphView);
            return new CChildFrame(*mainFrame.MdiArea(), widget, widget->View(), doc);
        });
    }
}
