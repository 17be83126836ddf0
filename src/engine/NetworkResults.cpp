// The end of a network analysis: the test sources' currents of the sub-runs
// become the admittance, impedance, hybrid and scattering parameters of the
// one- or two-port, gathered in a result of their own with its window; the
// engine interface gets back what the series borrowed.
#include "engine/NetworkResults.h"

#include <complex>

#include "analysis/ACAnalyses.h"
#include "analysis/AnalysisKind.h"
#include "analysis/Simulation.h"
#include "app/CircuitProject.h"
#include "document/CktDoc.h"
#include "engine/EngineRunState.h"
#include "engine/IPCSrvDoc.h"
#include "engine/SimIF.h"
#include "graphdoc/GraphDoc.h"
#include "graphdoc/GraphDocView.h"
#include "model/TextUtil.h"
#include "platform/Ui.h"
#include "results/ExpressionEvaluator.h"
#include "results/Signal.h"
#include "results/SimResParent.h"
#include "results/SimulationResult.h"
#include "results/VirtualData.h"

namespace {

using Vec = std::vector<Complex>;

// Pairs the elements of two vectors by frequency and stops at the shorter one, so an empty operand
// gives an empty result. A parameter that was not measured therefore stays empty through every
// formula built on it.
Vec Map(const Vec& a, const Vec& b, Complex (*f)(Complex, Complex)) {
    Vec out(std::min(a.size(), b.size()));
    for (size_t i = 0; i < out.size(); ++i) out[i] = f(a[i], b[i]);
    return out;
}
Vec operator+(const Vec& a, const Vec& b) {
    return Map(a, b, [](Complex x, Complex y) { return x + y; });
}
Vec operator-(const Vec& a, const Vec& b) {
    return Map(a, b, [](Complex x, Complex y) { return x - y; });
}
Vec operator*(const Vec& a, const Vec& b) {
    return Map(a, b, [](Complex x, Complex y) { return x * y; });
}
Vec operator/(const Vec& a, const Vec& b) {
    return Map(a, b, [](Complex x, Complex y) { return x / y; });
}
Vec operator*(double k, const Vec& a) {
    Vec out(a);
    for (Complex& x : out) x *= k;
    return out;
}
Vec operator+(double k, const Vec& a) {
    Vec out(a);
    for (Complex& x : out) x += k;
    return out;
}
// Each element becomes k - a[i]; the scalar stands on the left, so the formulas below can be
// written as 1 - y.
Vec operator-(double k, const Vec& a) {
    Vec out(a.size());
    for (size_t i = 0; i < a.size(); ++i) out[i] = k - a[i];
    return out;
}

// Copies a signal's points into complex values. A null signal, as FindSignal returns for an
// unknown name, gives an empty vector, which the callers treat as "not measured".
Vec ValuesOf(TSignal* s) {
    Vec out;
    if (s == nullptr) return out;
    for (int32_t i = 0; i < s->GetCount(); ++i) out.emplace_back(s->GetReal(i), s->GetImag(i));
    return out;
}

}  // namespace

// Works from the normalised admittances to S, then from S to H and Z, and divides Y by z0 only at
// the end, because the S formulas need the normalised values.
NetworkParameters ComputeNetworkParameters(const NetworkParameters& normalised, double z0,
                                           int ports) {
    NetworkParameters p;
    p.y11 = normalised.y11;
    p.y12 = normalised.y12;
    p.y21 = normalised.y21;
    p.y22 = normalised.y22;
    if (p.y11.empty()) return p;
    const auto scaleDown = [z0](const Vec& y) { return (1.0 / z0) * y; };
    // The two-port formulas need all four admittances. If one is empty, control falls through to
    // the one-port formulas and twoPort stays false.
    if (ports == 2 && !p.y12.empty() && !p.y21.empty() && !p.y22.empty()) {
        // These are references into p, not copies: they must go on reading normalised values until
        // the scaling at the end of this block.
        const Vec& y11 = p.y11;
        const Vec& y12 = p.y12;
        const Vec& y21 = p.y21;
        const Vec& y22 = p.y22;
        // For a lone 50 ohm resistor between the ports and z0 = 50, y11 = y22 = 1 and y12 = y21 =
        // -1. Then pp = 4, t = 1, d = 3, s11 = (0 + 1) / 3 = 1/3 and s12 = 2/3.
        const Vec pp = (1.0 + y11) * (1.0 + y22);
        const Vec pm = (1.0 + y11) * (1.0 - y22);
        const Vec mp = (1.0 - y11) * (1.0 + y22);
        const Vec t = y12 * y21;
        const Vec d = pp - t;
        p.s11 = (mp + t) / d;
        p.s22 = (pm + t) / d;
        p.s12 = (-2.0 * y12) / d;
        p.s21 = (-2.0 * y21) / d;
        // The same resistor gives n = 2/3 x 4/3 + 4/9 = 4/3 and h11 = 50 x (16/9 - 4/9) / (4/3) =
        // 50. Its ds is 4/9 - 4/9: a series element has no Z matrix, so its Z values come out
        // infinite, NaN or, after rounding, huge.
        const Vec pps = (1.0 + p.s11) * (1.0 + p.s22);
        const Vec mms = (1.0 - p.s11) * (1.0 - p.s22);
        const Vec pms = (1.0 + p.s11) * (1.0 - p.s22);
        const Vec mps = (1.0 - p.s11) * (1.0 + p.s22);
        const Vec ts = p.s12 * p.s21;
        const Vec n = mps + ts;
        const Vec ds = mms - ts;
        p.h11 = z0 * ((pps - ts) / n);
        p.h12 = (2.0 * p.s12) / n;
        p.h21 = (-2.0 * p.s21) / n;
        p.h22 = (1.0 / z0) * ((mms - ts) / n);
        p.z11 = z0 * ((pms + ts) / ds);
        p.z12 = z0 * ((2.0 * p.s12) / ds);
        p.z21 = z0 * ((2.0 * p.s21) / ds);
        p.z22 = z0 * ((mps + ts) / ds);
        // Each call builds a new vector before it replaces the one its argument refers to, so
        // reading and writing the same member is fine.
        p.y11 = scaleDown(y11);
        p.y12 = scaleDown(y12);
        p.y21 = scaleDown(y21);
        p.y22 = scaleDown(y22);
        p.twoPort = true;
        return p;
    }
    // A 100 ohm load at z0 = 50 has y11 = 0.5, so s11 = 0.5 / 1.5 = 1/3, z11 = 50 x (4/3) / (2/3)
    // = 100, and y11 ends as 0.5 / 50 = 0.01.
    p.s11 = (1.0 - p.y11) / (p.y11 + Vec(p.y11.size(), Complex(1.0)));
    p.z11 = z0 * ((1.0 + p.s11) / (1.0 - p.s11));
    p.h11 = p.z11;
    p.y11 = scaleDown(p.y11);
    return p;
}

// Picks the sub-runs' results out of the project, turns their source currents into normalised
// admittances, has them converted, and builds a result, its document and its window from the
// answer.
void CIPCSrvDoc::FinishNetworkAnalysis() {
    NetworkAnalysisState& network = EngineRun.network;
    // The index goes back to -1 first, because ShowStateDisplay takes an index of 0 or more as a
    // running sub-run and would keep using the circuit's own display settings.
    network.subRunIndex = -1;
    network.seriesActive = 0;
    // The fallback to m_simIF matters for the exit without a circuit document: the borrowed
    // settings are given back there too.
    CSimIF* simIF = m_circuitDoc != nullptr ? m_circuitDoc->GetSimIF() : m_simIF;
    // Whatever happens, the interface gets back the user's AC set-up and
    // replace setting the series borrowed.
    struct GiveBack {
        CSimIF* simIF;
        // Being a destructor, this runs at every return below, and on the normal path only after
        // the window is filled.
        ~GiveBack() {
            if (simIF != nullptr) simIF->EndNetworkSeries();
        }
    } giveBack{simIF};
    if (m_circuitDoc == nullptr) {
        Ui::Get().MessageBox("This is strange!  Network analysis with no circuit document.",
                             MsgButtons::Ok);
        return;
    }
    CCircuitProject* project = m_circuitDoc->m_pProject;
    if (project == nullptr || simIF == nullptr) return;
    CSimulation* setup = simIF->GetAnalysis(kAnalysisNetwork);
    if (setup == nullptr) return;
    // The same z0 normalises the currents and scales the results back, so both steps must use this
    // one value; 50 applies when the set-up has no such parameter.
    const double z0 = setup->FindParam(14) != nullptr ? setup->FindParam(14)->GetReal() : 50.0;

    // The sub-runs' results end the project's list of results documents.
    std::vector<CSimulationResult*> results;
    for (CDocument* doc : project->m_results.docs)
        if (auto* r = dynamic_cast<CSimResParent*>(doc); r != nullptr && r->GetResult() != nullptr)
            results.push_back(r->GetResult());
    // The analyzer's name is lower-cased to form the signal name: "NA1" gives "i(v1na1)" here and
    // "i(v2na1)" for the second port.
    const std::string i1Name = "i(v1" + ToLower(network.analyzerName) + ")";
    const std::string i2Name = "i(v2" + ToLower(network.analyzerName) + ")";
    const size_t c = results.size();
    // A port count of zero or less is taken as one, so the index c - n below cannot run past the
    // end of the list.
    const size_t n = static_cast<size_t>(std::max<int16_t>(1, network.portCount));
    NetworkParameters normalised;
    TSignal* frequency = nullptr;
    CSimulationResult* last = nullptr;
    // With fewer results than ports nothing is read: the parameters stay empty and frequency stays
    // null, yet the result and its window are still made.
    if (c >= n) {
        // The sub-runs are the last n entries. With five results and two ports, first is
        // results[3] and second is results[4].
        CSimulationResult* first = results[c - n];
        last = first;
        // The sign is turned so that current entering the port counts as positive. There is no
        // division by the test voltage, so the currents are taken as those of a unit source.
        normalised.y11 = -z0 * ValuesOf(first->FindSignal(i1Name));
        frequency = first->FindSignal("freq");
        if (network.portCount == 2) {
            // The first sub-run supplies the first column, y11 and y21, and the second sub-run
            // supplies y12 and y22.
            normalised.y21 = -z0 * ValuesOf(first->FindSignal(i2Name));
            if (c - 1 > 0) {
                CSimulationResult* second = results[c - 1];
                last = second;
                if (TSignal* f = second->FindSignal("freq")) frequency = f;
                TSignal* i1 = second->FindSignal(i1Name);
                TSignal* i2 = second->FindSignal(i2Name);
                normalised.y12 = -z0 * ValuesOf(i1 != nullptr ? i1 : first->FindSignal(i1Name));
                normalised.y22 = -z0 * ValuesOf(i2 != nullptr ? i2 : first->FindSignal(i2Name));
            } else {
                network.portCount = 1;
            }
        }
    }
    const NetworkParameters p =
        ComputeNetworkParameters(normalised, z0, network.portCount == 2 ? 2 : 1);

    // The result and its document.
    auto* result = new CSimulationResult(kAnalysisNetwork, nullptr, -1, setup, simIF);
    PendingResult = LiveLink<CSimulationResult>(result, result->GetLifeToken());
    auto* document = new CSimResParent();
    simIF->AdoptResultsDocument(document);
    document->SetCircuitDoc(m_circuitDoc);
    document->m_simIF = simIF;
    document->SetTitle("Network-Analysis results");
    result->SetTitle("Network-Analysis results");
    if (document->GetResult() != result) document->SetResult(result);
    result->SetResultsDocument(document);
    project->AddSimulationResults(document);
    // The new result gets a clone, so SetResult below does not detach the sub-run's own frequency
    // signal from its result. EnterName must follow AddSignal, since it records the position as
    // count - 1.
    if (frequency != nullptr) {
        auto* copy = static_cast<TSignal*>(frequency->Clone());
        copy->AddRef();
        result->AddSignal(copy);
        copy->SetResult(result);
        result->EnterName(copy->GetName(), result->GetSignalCount() - 1);
    }
    const int16_t mode =
        static_cast<int16_t>(setup->FindParam(12) != nullptr ? setup->FindParam(12)->GetReal() : 0);
    // 0 plots magnitude, 1 phase and 2 both on Cartesian axes, 3 is a Smith chart and 4 a polar
    // plot; a missing parameter counts as 0.
    const int16_t graphType =
        static_cast<int16_t>(setup->FindParam(13) != nullptr ? setup->FindParam(13)->GetReal() : 0);
    // The entries only point into p, which must outlive them.
    struct Entry {
        const char* name;
        const Vec* values;
        char family;
    };
    std::vector<Entry> entries = {
        {"Y11", &p.y11, 'Y'}, {"Z11", &p.z11, 'Z'}, {"H11", &p.h11, 'H'}, {"S11", &p.s11, 'S'}};
    if (network.portCount == 2) {
        const std::vector<Entry> more = {
            {"Y12", &p.y12, 'Y'}, {"Y21", &p.y21, 'Y'}, {"Y22", &p.y22, 'Y'}, {"Z12", &p.z12, 'Z'},
            {"Z21", &p.z21, 'Z'}, {"Z22", &p.z22, 'Z'}, {"H12", &p.h12, 'H'}, {"H21", &p.h21, 'H'},
            {"H22", &p.h22, 'H'}, {"S12", &p.s12, 'S'}, {"S21", &p.s21, 'S'}, {"S22", &p.s22, 'S'}};
        entries.insert(entries.end(), more.begin(), more.end());
    }
    // Any other mode gives 0, which matches no family: the parameters are still stored in the
    // result but none is marked shown.
    const char shownFamily = mode == 0   ? 'S'
                             : mode == 1 ? 'H'
                             : mode == 2 ? 'Z'
                             : mode == 3 ? 'Y'
                                         : 0;
    for (const Entry& e : entries) {
        auto* s = new TSignal(e.name, e.name);
        s->AddRef();
        s->SetPrimitive(1);
        s->SetShown(0);
        s->SetRunNumber(0);
        // A parameter without values still gets its named signal, only without data.
        if (!e.values->empty()) {
            auto* data = new CComplexVector(static_cast<int32_t>(e.values->size()));
            for (size_t i = 0; i < e.values->size(); ++i)
                data->SetAt(static_cast<int32_t>(i), (*e.values)[i].real(), (*e.values)[i].imag());
            s->SetData(data);
            s->SetComplex(data->HasImaginary() ? 1 : 0);
        }
        // FillNetworkGraph skips signals that are not shown, so a Smith chart of S needs Z marked
        // here too for its Z plots to be added; it then hides those plots in the graph.
        const bool shown =
            e.family == shownFamily || (mode == 0 && graphType == 3 && e.family == 'Z');
        if (shown) s->SetShown(1);
        s->SetIndexName("freq");
        result->AddSignal(s);
        s->SetResult(result);
        result->EnterName(e.name, result->GetSignalCount() - 1);
    }
    if (last != nullptr && last->GetRun() != nullptr) last->GetRun()->AddResult(result);
    // This is the last point's index rather than the number of points: 101 frequencies give 100,
    // and no frequency signal gives -1.
    result->m_pointCount = frequency != nullptr ? frequency->GetCount() - 1 : -1;
    CGraphDoc* graph = OpenNetworkWindow(*result, *setup, graphType, mode);
    result->AttachIndexVector();
    result->AnnounceToProjects();
    // The view came up before its plots: it starts over on them, every
    // curve in view.
    if (GraphDocView* view = graph != nullptr ? graph->PlotViewHooks() : nullptr) {
        view->PrepareForRun();
        view->ResetXRangeToData();
    }
}

// Chooses the window template and graph kind, opens the document and has it filled. Returns null
// when no window is wanted or the template does not open as a graph document, which the caller
// accepts.
CGraphDoc* CIPCSrvDoc::OpenNetworkWindow(CSimulationResult& result, CSimulation& setup,
                                         int16_t graphType, int16_t mode) {
    int templateId = 0;
    GraphKind kind = kGraphCartesian;
    // A graph takes precedence, and the table template is used only when the graph is off. With
    // the graph on and a type outside 0 to 4, neither branch applies and no window opens.
    if (setup.m_showGraph != 0 && graphType >= 0 && graphType <= 4) {
        templateId = graphType == 3 ? 706 : graphType == 4 ? 704 : 686;
        kind = graphType == 3 ? kGraphSmith : graphType == 4 ? kGraphPolar : kGraphCartesian;
    } else if (setup.m_showGraph == 0 && setup.m_showTable != 0) {
        templateId = 696;
        kind = kGraphTable;
    }
    if (templateId == 0) return nullptr;
    auto* graph = dynamic_cast<CGraphDoc*>(CSimIF::OpenTemplateDocument(templateId));
    if (graph == nullptr) return nullptr;
    FillNetworkGraph(*graph, kind, result, setup, graphType, mode,
                     m_circuitDoc != nullptr ? m_circuitDoc->GetSimIF() : m_simIF);
    return graph;
}

void FillNetworkGraph(CGraphDoc& window, GraphKind kind, CSimulationResult& result,
                      CSimulation& setup, int16_t graphType, int16_t mode, CSimIF* simIF) {
    CGraphDoc* graph = &window;
    // The graph the user last kept of this kind gives the new one its
    // settings, the looks of its plots and the plots it added.
    CGraphDoc* stored = simIF != nullptr ? simIF->FindGraph(kAnalysisNetwork, kind) : nullptr;
    // The stored settings are copied first so that the assignments below, which belong to this
    // run, overwrite them.
    if (stored != nullptr) stored->CopyTemplateTo(*graph);
    const auto storedLooks = [stored](TSignal& signal) {
        if (stored != nullptr) stored->CopyAttributesFromSameName(signal);
    };
    graph->m_graphKind = kind;
    graph->m_transposedTable = setup.m_tableByRows;
    graph->SetSimulationResult(&result);
    // The graph now points to the result, so a reference is taken on its behalf.
    result.AddRef();
    graph->m_analysisKind = kAnalysisNetwork;
    graph->m_runNumber = result.GetRunNumber();
    if (CSimResParent* document = result.GetDocument();
        document != nullptr && !document->HasGraph(graph))
        document->AddGraph(graph);
    // Only the text "Linear", in any letter case, gives a linear frequency axis; any other text or
    // a missing parameter gives a logarithmic one.
    const CValue* stepBy = setup.FindParam(7);
    graph->m_logX = stepBy != nullptr && EqualsNoCase(stepBy->GetText(), "Linear") ? 0 : 1;
    TSignal* frequency = result.GetIndexVector();
    // The loop works on its own copy of the list, because CreateDerivedSignal may add signals to
    // the result while it runs.
    const std::vector<TSignal*> signals = result.GetSignals();
    // Going backwards reverses the order in which the signals were added: for a one-port S11 is
    // met before H11, Z11 and Y11.
    for (auto it = signals.rbegin(); it != signals.rend(); ++it) {
        TSignal* s = *it;
        if (s == nullptr) continue;
        if (s == frequency) {
            graph->AddSignal(s, true, false, false);
            continue;
        }
        s->SetIndexName("freq");
        if (!s->IsShown()) continue;
        s->SetIndexSignal(frequency);
        result.AssignSignalColor(*s);
        storedLooks(*s);
        // Cartesian axes cannot draw a complex value as one curve, so the parameter is replaced by
        // its magnitude, its phase or both. Type 0 wants only magnitude, 1 only phase, 2 both.
        if (graphType <= 2) {
            TSignal* magnitude = nullptr;
            TSignal* phase = nullptr;
            const bool wantMagnitude = graphType != 1;
            const bool wantPhase = graphType != 0;
            result.CreateDerivedSignal(nullptr, s->GetName(), s->GetName(), true, wantMagnitude,
                                       setup.UseDecibels(), wantPhase, setup.UseDegrees(), true,
                                       &magnitude, &phase, s->GetExpression());
            // The complex signal is hidden because its derived plots now stand for it.
            s->SetShown(0);
            for (TSignal* d : {magnitude, phase}) {
                if (d == nullptr) continue;
                d->SetPrimitive(0);
                result.AssignSignalColor(*d);
            }
            if (magnitude != nullptr) magnitude->SetShown(wantMagnitude ? 1 : 0);
            if (phase != nullptr) phase->SetShown(wantPhase ? 1 : 0);
            // The stored looks come last: a plot the user hid stays hidden.
            for (TSignal* d : {magnitude, phase})
                if (d != nullptr) storedLooks(*d);
            if (wantMagnitude && magnitude != nullptr)
                graph->AddSignal(magnitude, false, false, true);
            if (wantPhase && phase != nullptr) graph->AddSignal(phase, false, false, true);
        } else {
            TSignal* copy = graph->AddSignal(s, graphType == 3, false, graphType != 3);
            // Hides the plot through the signal AddSignal returned, not through s. The first
            // letter of the name is what marks the Z family.
            if (graphType == 3 && mode == 0 && copy != nullptr && !copy->GetName().empty() &&
                copy->GetName()[0] == 'Z')
                copy->SetShown(0);
        }
    }
    // The windows are named after the circuit and the result, as every
    // result's windows are, before the project lists the graph.
    if (GraphDocView* view = GraphDocViewOf(graph->GetPlotView())) view->UpdateTitle();
    if (setup.m_showTable != 0)
        if (GraphDocView* table = GraphDocViewOf(graph->FindTableView())) table->UpdateTitle();
    if (simIF != nullptr && simIF->GetProject() != nullptr) simIF->GetProject()->AddGraph(graph);
    // The stored graph's plots join after this run's own are in place, and must be in before the
    // relinking, which fills those that came without values.
    if (stored != nullptr) stored->CopyPlotsInto(*graph);
    RelinkNetworkPlots(*graph, result);
}

void RelinkNetworkPlots(CGraphDoc& graph, CSimulationResult& result) {
    // A plot copied from the stored graph came empty: an expression plot
    // gets its expression again, a primitive one the result's values.
    const std::vector<TSignal*> own = graph.GetSignals();
    const std::vector<TSignal*> vectors = result.GetSignals();
    // The evaluator is given both lists, so a stored expression can refer to the graph's plots as
    // well as to the result's signals.
    const auto evaluator = CExpressionEvaluator::CExpressionEvaluatorWithSignals(&own, &vectors);
    for (TSignal* s : own) {
        if (s == nullptr) continue;
        // An expression that is already built is left alone; only a plot with text and no built
        // expression gets a new one.
        if (!s->GetExpressionText().empty() && s->GetExpression() == nullptr) {
            std::string text = s->GetExpressionText();
            s->SetExpression(evaluator->BuildExpression(text));
        } else if (s->GetData() == nullptr && s->IsPrimitiveFlagged()) {
            // A name this result does not have leaves the plot empty: a stored Y12 plot finds
            // nothing after a one-port run, which creates only the four 11 parameters.
            if (TSignal* same = result.FindSignal(s->GetName())) s->SetData(same->GetData());
        }
    }
}
