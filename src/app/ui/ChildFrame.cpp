#include "app/ui/ChildFrame.h"

#include <QCloseEvent>
#include <QMdiArea>
#include <memory>

#include "analysis/CircuitAsPart.h"
#include "analysis/SubcktDeck.h"
#include "analysis/ui/NetlistView.h"
#include "app/CircuitWorkspace.h"
#include "app/FrontEndApp.h"
#include "app/ui/LogView.h"
#include "app/ui/MainFrame.h"
#include "app/ui/TabViewBar.h"
#include "app/ui/TextView.h"
#include "digital/ui/DigitalGraphWidget.h"
#include "document/CircuitCommands.h"
#include "editor/CktView.h"
#include "editor/CktViewHost.h"
#include "editor/ui/CktViewPrint.h"
#include "editor/ui/CktViewWidget.h"
#include "graphview/ChartMenus.h"
#include "graphview/PolarGraphView.h"
#include "graphview/SmithGraphView.h"
#include "graphview/ui/ChartSettingsDialog.h"
#include "graphview/ui/GraphWidget.h"
#include "grid/TableMenus.h"
#include "grid/ui/TableWidget.h"
#include "partsdb/PartsDatabase.h"
#include "platform/DocTemplate.h"
#include "platform/Document.h"
#include "symbols/SymedMenus.h"
#include "symbols/ui/SymedForms.h"
#include "symbols/ui/SymedWidget.h"

CChildFrame::CChildFrame(QMdiArea& area, QWidget* viewWidget, CView& view, CDocument& doc)
    : m_area(area), m_view(&view) {
    setWidget(viewWidget);
    view.SetParentFrame(this);
    view.AttachDocument(&doc);
    area.addSubWindow(this);
}

CChildFrame::~CChildFrame() {
    if (m_view != nullptr) m_view->SetParentFrame(nullptr);
}

void CChildFrame::ActivateFrame(int showCommand) {
    if (ShowAsCommanded(*this, showCommand)) m_area.setActiveSubWindow(this);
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

void CChildFrame::SetWindowTitle(const std::string& title) {
    setWindowTitle(QString::fromLatin1(title));
}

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
    void CreatePartFromCircuit(CCktDoc& doc) override { ::CreatePartFromCircuit(doc); }
    void SaveSubcktDeckFile(CCktDoc& doc, int) override { ::SaveSubcktDeckFile(doc); }

private:
    Z9FrontEndApp& m_app;
    CMainFrame& m_frame;
};

}  // namespace

void RegisterDocumentFrames(Z9FrontEndApp& app, CMainFrame& mainFrame) {
    static std::unique_ptr<AppCktViewHost> host;
    host = std::make_unique<AppCktViewHost>(app, mainFrame);
    CktViewHost::Install(host.get());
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
