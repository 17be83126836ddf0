/*
 * Holds one simulation result with the graphs that show it, and reads and writes the result as a
 * .zsr file. A new document takes its result from PendingResult, which its maker sets beforehand,
 * and SetResult keeps one counted reference until the result is replaced or the document ends.
 * Graphs are listed but not owned. Store and Load go through the settings in the same order, so a
 * change to one needs the same change in the other. ComputeMonteCarloMeasures builds a graph of
 * measures over the runs and leaves its scaling to FitMetaGraph.
 */
#include "results/SimResParent.h"

#include <algorithm>
#include <cstdlib>
#include <exception>
#include <optional>

#include "analysis/Simulation.h"
#include "app/CircuitProject.h"
#include "app/ResultsDocuments.h"
#include "app/WorkspaceTreeSink.h"
#include "document/CktDoc.h"
#include "engine/SimIF.h"
#include "graphdoc/GraphDoc.h"
#include "graphdoc/GraphDocView.h"
#include "model/GeometryRoutines.h"
#include "model/TextUtil.h"
#include "platform/Archive.h"
#include "platform/FileVersion.h"
#include "platform/Ui.h"
#include "results/Signal.h"
#include "results/SimulationResult.h"

namespace {

constexpr const char* kVersionQuestion =
    "File version for R9 Ozavu 2 simulation results document seems incorrect.  Are you sure "
    "that this is the correct document type? (no will abort the open operation)";
constexpr const char* kFilter = ".zsr|*.zsr|All Files (*.*)|*.*||";

// Five colours of three words each.
void SkipOldColors(Archive& ar) {
    for (int i = 0; i < 15; ++i) ar.ReadWord();
}

}  // namespace

Z9_IMPLEMENT_SERIAL(CSimResParent, CDocument, 0x80000011u)

CSimResParent::CSimResParent() {
    // PendingResult may be empty; the document then starts without a result and Load can supply
    // one.
    SetResult(PendingResult.Get());
    if (m_result != nullptr) m_result->SetResultsDocument(this);
    // The result belongs to this document now; a second document must not
    // take it too.
    PendingResult = {};
    CurrentResultsDocument = this;
}

CSimResParent::~CSimResParent() {
    SetResult(nullptr);
    // A newer document may have become the current one in the meantime, so the pointer is cleared
    // only if it still names this document.
    if (CurrentResultsDocument == this) CurrentResultsDocument = nullptr;
    ForgetResultsDocument(this);
}

void CSimResParent::SetResult(CSimulationResult* result) {
    // The new result is counted before the old one is released, so passing the same result cannot
    // end it. It does lose its link back to this document, however, and the method sets no link of
    // its own, so callers follow with SetResultsDocument.
    if (result != nullptr) result->AddRef();
    CSimulationResult* old = m_result;
    m_result = result;
    if (old != nullptr) {
        // The old result must not tell this document about its end.
        if (old->GetDocument() == this) old->SetResultsDocument(nullptr);
        old->Release();
    }
}

// No reference is released here, unlike in SetResult. Other results than the one held are ignored.
void CSimResParent::ForgetResult(const CSimulationResult* result) {
    if (m_result == result) m_result = nullptr;
}

void CSimResParent::NotifySignalAdded(TSignal& signal) {
    CCircuitProject* project = m_simIF != nullptr ? m_simIF->GetProject() : nullptr;
    if (project == nullptr && m_circuitDoc != nullptr) project = m_circuitDoc->m_pProject;
    // A document the project does not list has no item to show the signal
    // under.
    if (project == nullptr || project->FindResultsByTitle(GetTitle()) != this) return;
    WorkspaceTreeSink::Get().AddResultSignalItem(*project, GetTitle(), signal.GetName());
}

bool CSimResParent::CanCloseFrame(CFrameWnd*) { return true; }

// Emptying the document drops the result but keeps the list of graphs.
void CSimResParent::DeleteContents() { SetResult(nullptr); }

// ---- graphs ----------------------------------------------------------------------

void CSimResParent::AddGraph(CGraphDoc* graph) {
    // The list holds plain pointers without duplicates, so a graph must be taken out with
    // RemoveGraph before it ends.
    if (!HasGraph(graph)) m_graphs.push_back(graph);
}

bool CSimResParent::HasGraph(const CGraphDoc* graph) const {
    return std::find(m_graphs.begin(), m_graphs.end(), graph) != m_graphs.end();
}

void CSimResParent::RemoveGraph(const CGraphDoc* graph) { std::erase(m_graphs, graph); }

// ---- the file -----------------------------------------------------------------------

void CSimResParent::Serialize(Archive& ar) {
    if (ar.IsStoring()) {
        Store(ar);
    } else {
        Load(ar);
    }
}

void CSimResParent::Store(Archive& ar) {
    const uint16_t version = FileVersionWritten;
    // The result's records gate their fields on the read version while they
    // store, and an older circuit opened before may have left it lower.
    const FileVersionScope scope(version, version);
    ar.WriteWord(version);
    ar.WriteObject(m_result);
    // Versions 44 to 70 carry this flag. Without a result a 0 is still written, because Load reads
    // the field in those versions whether or not there is a result.
    if (version > 43 && version < 71)
        ar.WriteShort(m_result != nullptr && m_result->m_aliasShownLink != 0 ? 1 : 0);
    const ResultsFileSettings& s = m_settings;
    ar << s.a1 << s.a2 << s.b1 << s.b2 << s.c;
    // The array goes out without its length, so changing the size of d or i would shift the fields
    // that follow in existing files.
    ar.WriteRaw(s.d.data(), s.d.size());
    ar << s.e << s.f;
    ar.WriteShort(static_cast<int16_t>(s.g));
    ar << s.h;
    ar.WriteRaw(s.i.data(), s.i.size());
    ar << s.j1 << s.j2;
}

void CSimResParent::Load(Archive& ar) {
    m_declined = false;
    const uint16_t version = ar.ReadWord();
    // A version outside 10 to 500 is read on only if the user agrees. On a refusal Load returns
    // normally, and m_declined is what tells OnOpenDocument that nothing was read.
    if (version < 10 || version > 500) {
        if (ShowMessage(kVersionQuestion, MsgButtons::YesNo, MsgIcon::Question) == MsgAnswer::No) {
            PendingResult = {};
            SetResult(nullptr);
            SchematicAbortFlag = true;
            m_declined = true;
            return;
        }
    }
    // The scope makes the read version visible to the records below while they load, so that they
    // expect the fields of that version.
    const FileVersionScope scope(version, FileVersionWritten);
    auto* result = ar.ReadObjectAs<CSimulationResult>();
    ar.Adopt(result);
    SetResult(result);
    if (result != nullptr) result->SetResultsDocument(this);
    PendingResult = LiveLink<CSimulationResult>(result);
    if (version > 43 && version < 71) {
        const bool link = ar.ReadShort() != 0;
        if (result != nullptr) result->m_aliasShownLink = link ? 1 : 0;
    }
    // These fields are read and dropped to reach the settings behind them. Version 70 has the
    // short, the fonts and the colours, version 95 the short alone, and version 100 none of them.
    // A wrong bound would make the settings start in the middle of other data.
    if (version > 48 && version < 100) ar.ReadShort();
    if (version > 60 && version < 91) SkipFontRecords(ar, 6);
    if (version > 64 && version < 91) SkipOldColors(ar);
    ResultsFileSettings& s = m_settings;
    ar >> s.a1 >> s.a2 >> s.b1 >> s.b2 >> s.c;
    ar.ReadRaw(s.d.data(), s.d.size());
    ar >> s.e >> s.f;
    s.g = ar.ReadShort();
    ar >> s.h;
    ar.ReadRaw(s.i.data(), s.i.size());
    ar >> s.j1 >> s.j2;
    // The values above had to be read to keep the place in the file, but for versions after 100
    // they are not used. With m_graph at 0, OpenResultGraphs opens a graph from this result just
    // for kAnalysisMcOp.
    if (version > 100) {
        s.b1 = 0;
        s.b2 = 0;
        if (result != nullptr) {
            result->m_copied2 = 0;
            result->m_graph = 0;
        }
    }
}

bool CSimResParent::OnOpenDocument(const std::string& path) {
    if (!CDocument::OnOpenDocument(path)) return false;
    // The flag is set even if the user declined. It keeps CloseResults and DeleteRunsWithFlag from
    // deleting a document that came from a file.
    m_readFromFile = true;
    if (m_declined) return false;
    SetPathName(path);
    if (m_result != nullptr) m_result->SetResultsDocument(this);
    return true;
}

bool CSimResParent::DoSave(const std::string& path, bool replace) {
    FileChooserRequest request;
    request.title = replace ? "Save As" : "Save a Copy As";
    request.fileName = path;
    // The given path comes first, then the document's own. A proposed name is used for Save As
    // alone; a copy of an unnamed document starts with an empty name.
    if (request.fileName.empty()) {
        request.fileName = GetPathName();
        if (replace && request.fileName.empty()) request.fileName = ProposedFileName();
    }
    request.defaultExt = "zsr";
    request.filter = kFilter;
    request.flags = kOfnOverwritePrompt | kOfnHideReadOnly | kOfnPathMustExist;
    const std::optional<std::string> chosen = Ui::Get().ChooseSaveFile(request);
    // The file is replaced in one step, so a failed save leaves any earlier
    // file as it was: nothing half written to remove.
    if (!chosen || !OnSaveDocument(*chosen)) return false;
    // After Save As the document goes on under the new name, while saving a copy leaves its path
    // as it was.
    if (replace) SetPathName(*chosen);
    return true;
}

// ---- Monte Carlo measures -----------------------------------------------------------------

namespace {

bool IsCrossingMeasure(const std::string& measure) {
    const std::string low = ToLower(measure);
    return low == "rise" || low == "fall";
}

// The measure's value over one run's signal; false for a measure of no
// known name.
bool MeasureValue(const std::string& measure, double parameter, TSignal& run, double& value) {
    const std::string low = ToLower(measure);
    // Rise and fall are matched in any case, the other names exactly as written. For maxdiff, a
    // maximum of 5 and a minimum of -1 give 6.
    if (measure == "mean") {
        value = run.GetMean();
    } else if (measure == "max") {
        value = run.GetMax();
    } else if (measure == "min") {
        value = run.GetMin();
    } else if (measure == "maxdiff") {
        value = run.GetMax() - run.GetMin();
    } else if (low == "rise") {
        value = run.FindRisingCrossing(parameter);
    } else if (low == "fall") {
        value = run.FindFallingCrossing(parameter);
    } else {
        return false;
    }
    return true;
}

}  // namespace

// Makes a graph whose x axis counts the runs and whose signals are measures, such as the mean of a
// vector. It first prepares the graph and its index, then fills one signal per definition with a
// value from each matching run, and finally fits and lists the graph.
void CSimResParent::ComputeMonteCarloMeasures() {
    CSimulationResult* result = m_result;
    CSimulation* analysis = result != nullptr ? result->GetAnalysis() : nullptr;
    if (analysis == nullptr || analysis->m_metaGraph == 0) return;
    auto* graph = dynamic_cast<CGraphDoc*>(CSimIF::OpenTemplateDocument(686));
    if (graph == nullptr) return;
    graph->m_graphKind = kGraphMeta;
    CGraphDoc* stored = nullptr;
    if (m_circuitDoc != nullptr && m_circuitDoc->GetSimIF() != nullptr)
        stored = m_circuitDoc->GetSimIF()->FindGraph(result->GetKind(), kGraphMeta);
    if (stored != nullptr) stored->CopyTemplateTo(*graph);
    // The stored settings may have brought another kind, so it is set again after the copy.
    graph->m_graphKind = kGraphMeta;
    graph->SetSimulationResult(result);
    graph->m_analysisKind = static_cast<int16_t>(result->GetKind());
    graph->m_runNumber = result->GetRunNumber();
    graph->m_resultName = result->GetTitleText();
    result->AddRef();

    TSignal* metaIndex = nullptr;
    // The result's own index is cloned because it is renamed and extended below, and the result
    // must keep it unchanged.
    if (TSignal* runs = result->FindSignal("index_mc"))
        metaIndex = static_cast<TSignal*>(runs->Clone());
    else
        metaIndex = new TSignal("meta_index", "meta_index");
    metaIndex->SetName("meta_index");
    // The runs' index of this result: the graph's settings offer it as the
    // x signal of the graph's own result.
    metaIndex->SetResult(result);
    metaIndex->SetIndexFlag(1);
    metaIndex->SetIndexSignal(metaIndex);
    graph->AddSignal(metaIndex, true, true, false);

    // The list of vectors decides how many definitions there are. The other lists may be shorter:
    // a missing measure yields a signal without values, a missing parameter counts as 0, and a
    // missing shown flag as 1.
    const size_t count = result->m_metaVectors.size();
    for (size_t i = 0; i < count; ++i) {
        const std::string measure =
            i < result->m_metaMeasures.size() ? result->m_metaMeasures[i] : "";
        const std::string& vector = result->m_metaVectors[i];
        const std::string parameterText =
            i < result->m_metaParameters.size() ? result->m_metaParameters[i] : "";
        const double parameter = std::atof(parameterText.c_str());
        // Crossing measures carry their parameter in the name, as in "rise(v(out), 2.5)", so two
        // thresholds give two signals. Others look like "mean(v(out))". A name already in the
        // graph is skipped, so a definition given twice is drawn once.
        const std::string name = IsCrossingMeasure(measure)
                                     ? measure + "(" + vector + ", " + parameterText + ")"
                                     : measure + "(" + vector + ")";
        if (graph->FindSignal(name) != nullptr) continue;
        auto* signal = new TSignal(name, name);
        signal->SetShown(i < result->m_metaShown.size() ? result->m_metaShown[i] : 1);
        graph->m_histogram = static_cast<int16_t>(analysis->m_histogram);
        if (analysis->m_histogram != 0) signal->SetPlotStyle(2);
        signal->SetMetaPlot(measure, vector, parameter);
        signal->SetExpressionText(name);
        signal->SetIndexSignal(metaIndex);
        signal->SetIndexName(metaIndex->GetName());
        // Null means that the graph did not take the signal, so it still belongs to this method
        // and is deleted here.
        if (graph->AddSignal(signal, true, true, false) == nullptr) {
            delete signal;
            continue;
        }
        for (TSignal* run : result->GetSignals()) {
            if (run == nullptr || !run->NameMatches(vector)) continue;
            double value = 0.0;
            if (!MeasureValue(measure, parameter, *run, value)) continue;
            // The run number is the place of the value on the index. Signals without a positive
            // number share place 0.
            if (run->GetRunNumber() > 0) {
                signal->SetValueAt(value, run->GetRunNumber());
            } else {
                signal->SetValueAt(value, 0);
                signal->SetRunNumber(-2);
            }
            // The index grows with the measured signal and holds its own place as value: a count
            // of 4 writes 3 at place 3.
            if (signal->GetCount() >= 1) {
                const int32_t k = signal->GetCount() - 1;
                metaIndex->SetValueAt(static_cast<double>(k), k);
            }
        }
    }
    // Every run has its place on the index, measured or not: without a
    // measure the graph still spans the runs, and one added later is drawn
    // over them.
    for (int32_t k = std::max<int32_t>(metaIndex->GetCount(), 0); k < result->m_runCount; ++k)
        metaIndex->SetValueAt(static_cast<double>(k), k);
    metaIndex->ResetRange();
    // The result keeps the number of the last point and not the count, so 100 runs give 99 and an
    // empty index gives -1.
    result->m_pointCount = metaIndex->GetCount() - 1;
    graph->m_graphKind = kGraphMeta;
    graph->m_histogram = static_cast<int16_t>(analysis->m_histogram);
    if (analysis->m_histogram != 0) graph->m_histogramBins = analysis->m_histogramIntervals;
    if (!HasGraph(graph)) AddGraph(graph);
    FitMetaGraph(*graph, stored);
    if (m_circuitDoc != nullptr && m_circuitDoc->m_pProject != nullptr)
        m_circuitDoc->m_pProject->AddGraph(graph);
}

// The order matters: the view is first scaled to the data, then the user's stored plots are laid
// over it, and the axis limits are applied last so that they are not overwritten by the fit. A
// graph without a Cartesian view skips the scaling alone.
void CSimResParent::FitMetaGraph(CGraphDoc& graph, const CGraphDoc* stored) {
    if (GraphDocView* view = GraphDocViewOf(graph.FindCartesianView())) {
        view->PrepareForRun();
        view->UpdateTitle();
        view->UpdateDataRange();
        view->ScaleAllToFit();
        view->UpdateTitle();
    }
    if (stored != nullptr) stored->CopyPlotsInto(graph);
    graph.ApplyAxisLimits();
    graph.ResetSignalIndexes();
    // The fit above was over the runs; the view's first drawing fits the
    // intervals the histogram has now.
    if (graph.m_histogram != 0) graph.m_histogramDirty = 1;
}
