// A circuit's timing diagram and timing table windows: "Show Trace" and
// "Show Timing Table" open them on the circuit's digital results, or bring
// the open one to the top.
#include "digital/TraceWindow.h"

#include <string>

#include "app/CircuitProject.h"
#include "app/CommandIds.h"
#include "app/FrontEndApp.h"
#include "digital/DigitalGraphView.h"
#include "digital/DigitalSimResDoc.h"
#include "document/CktDoc.h"
#include "graphdoc/GraphDoc.h"
#include "graphdoc/GraphDocView.h"
#include "model/SchematicViewLink.h"
#include "platform/DocTemplate.h"
#include "platform/Ui.h"
#include "platform/View.h"

namespace {

constexpr int kTraceTemplate = 702;
constexpr int kTableTemplate = 741;

TraceWindowHost*& InstalledHost() {
    static TraceWindowHost* host = nullptr;
    return host;
}

// The circuit's title cut before its first ".".
std::string TitleBase(const CCktDoc& circuit) {
    const std::string& title = circuit.GetTitle();
    return title.substr(0, title.find('.'));
}

}  // namespace

CGraphDoc* OpenDigitalResultsGraph(CDigitalSimResDoc& results, int templateId,
                                   const std::string& ending) {
    CCktDoc* circuit = results.GetCircuitDoc();
    CGraphDoc* graph = TraceWindowHost::Get().NewGraphDocument(templateId);
    if (graph == nullptr) return nullptr;
    // The settings the circuit's diagrams left: a diagram takes them all,
    // a table its view settings. A circuit that has shown no diagram yet
    // gives a diagram the defaults' settings, in which the trace names take
    // the default trace colour, made to be seen on the default background.
    if (circuit != nullptr) {
        if (templateId == kTableTemplate) {
            if (CGraphDoc* settings = circuit->GetGraphSettings())
                settings->CopyViewSettingsTo(*graph);
        } else {
            circuit->GraphSettingsToFill().CopyTemplateTo(*graph);
        }
    }
    results.AttachGraphDoc(graph);
    graph->m_graphKind = templateId == kTableTemplate ? kGraphTable : kGraphTiming;
    const std::string base = circuit != nullptr ? TitleBase(*circuit) : results.title;
    const std::string title = base + ending;
    graph->SetTitle(title);
    graph->SetDigitalResults(&results, results.title);
    if (circuit != nullptr) {
        graph->m_project = circuit->m_pProject;
        circuit->RestoreDigitalTraceSettings();
    }
    graph->MergeDigitalSignals(&results);
    if (CCircuitProject* project = graph->m_project) {
        graph->SetPathName(title);
        project->AddGraph(graph);
    }
    return graph;
}

// ---- the windows' side ---------------------------------------------------------------------

TraceWindowHost& TraceWindowHost::Get() {
    static TraceWindowHost standIn;
    TraceWindowHost* host = InstalledHost();
    return host != nullptr ? *host : standIn;
}

TraceWindowHost* TraceWindowHost::Install(TraceWindowHost* host) {
    TraceWindowHost* previous = InstalledHost();
    InstalledHost() = host;
    return previous;
}

CGraphDoc* TraceWindowHost::NewGraphDocument(int templateId) {
    Z9FrontEndApp* app = Z9FrontEndApp::Get();
    CDocTemplate* tmpl = app != nullptr ? app->Template(templateId) : nullptr;
    CDocument* doc = tmpl != nullptr ? tmpl->OpenDocumentFile(std::string()) : nullptr;
    return dynamic_cast<CGraphDoc*>(doc);
}

void TraceWindowHost::RaiseFrame(CView& view) {
    if (CFrameWnd* frame = view.GetParentFrame()) frame->ActivateFrame(kShowDefault);
}

void TraceWindowHost::PostOpenTrace(CCktDoc& circuit) { circuit.OpenTraceWindow(); }

// ---- commands ------------------------------------------------------------------------------

void CCktDoc::RegisterTraceWindowCommands() {
    AddCommand(ID_SHOW_TRACE, [this](int) { OnShowTrace(); });
    AddCommand(ID_VIEW_SHOW_TIMING_TABLE, [this](int) { OnShowTimingTable(); });
}

void CCktDoc::OnShowTrace() {
    if (IsSubcircuitDocument()) {
        ShowMessage("Can't show trace for subcircuit.");
        return;
    }
    if (Z9FrontEndApp* app = Z9FrontEndApp::Get()) app->m_strPendingTitle = TitleBase(*this);
    CDigitalSimResDoc* results = GetDigitalResults();
    if (results == nullptr) return;
    results->SetModifiedFlag(true);
    results->SetCircuitDoc(this);
    TraceWindowHost& host = TraceWindowHost::Get();
    if (CView* timing = results->GetTimingView()) {
        host.RaiseFrame(*timing);
        // Left open from a run before a reset, the diagram would draw the
        // new run at the old run's scale: it shows the new run whole.
        if (results->timingFitPending)
            if (CDigitalGraphView* view = DigitalGraphViewOf(timing)) view->OnScaleToFit();
        results->timingFitPending = false;
        return;
    }
    host.MaximizeSchematic(*this);
    if (SchematicViewLink* view = GetViewLink()) view->InvalidateAll();
    host.PostOpenTrace(*this);
}

void CCktDoc::OpenTraceWindow() {
    if (CDigitalSimResDoc* results = GetDigitalResults()) OpenTraceWindowOn(*results);
}

void CCktDoc::OpenTraceWindowOn(CDigitalSimResDoc& resultsDoc) {
    CDigitalSimResDoc* results = &resultsDoc;
    if (results->GetTimingView() != nullptr) return;
    TraceWindowHost& host = TraceWindowHost::Get();
    const CRect schematic = host.RestoreSchematic(*this);
    results->SetCircuitDoc(this);
    CGraphDoc* graph = OpenDigitalResultsGraph(*results, kTraceTemplate, "-Trace");
    if (graph == nullptr) return;
    results->timingFitPending = false;
    const int w = schematic.Width();
    const int h = schematic.Height();
    host.PlaceFrame(*this, nullptr, CRect(0, 0, w, 2 * h / 3));
    if (CView* timing = graph->FindTimingView()) {
        host.PlaceFrame(*this, timing, CRect(0, 2 * h / 3, w, 2 * h / 3 + h / 3));
        if (CFrameWnd* frame = timing->GetParentFrame()) frame->SetWindowTitle(graph->GetTitle());
        if (GraphDocView* view = GraphDocViewOf(timing)) view->Redraw();
        // A diagram opened after a run shows where the run stands, as one
        // open during the run would have followed it there.
        results->AdvanceViews(static_cast<double>(results->currentTime));
    }
}

void CCktDoc::OnShowTimingTable() {
    if (IsSubcircuitDocument()) {
        ShowMessage("Can't show table for subcircuit.");
        return;
    }
    if (Z9FrontEndApp* app = Z9FrontEndApp::Get()) app->m_strPendingTitle = GetTitle();
    CDigitalSimResDoc* results = GetDigitalResults();
    if (results == nullptr) return;
    results->SetModifiedFlag(true);
    results->SetCircuitDoc(this);
    TraceWindowHost& host = TraceWindowHost::Get();
    if (CView* table = results->GetTableView()) {
        host.RaiseFrame(*table);
    } else if (CGraphDoc* graph = OpenDigitalResultsGraph(*results, kTableTemplate, "-Table")) {
        graph->m_tableTitle = graph->GetTitle();
        if (CView* view = graph->FindTableView()) {
            if (CFrameWnd* frame = view->GetParentFrame()) frame->SetWindowTitle(graph->GetTitle());
            if (GraphDocView* table = GraphDocViewOf(view)) table->RebuildTable();
        }
    }
    if (!host.HasActiveChild()) ShowMessage("Command failed.");
}
