// A netlist has no schematic whose meters say what to plot: its results get
// the signals its text promises instead. Before a run the node voltages,
// source currents and meters of the deck are entered in each new result
// (expected, hidden unless a ".plot" or ".print" line or an earlier result
// shows them); after the analysis the expected ones the engine did not
// deliver are dropped again.
#include <string>
#include <vector>

#include "analysis/AnalysisKind.h"
#include "analysis/NetlistDoc.h"
#include "analysis/Simulation.h"
#include "engine/SimIF.h"
#include "model/TextUtil.h"
#include "platform/Ui.h"
#include "results/ExpectedSignals.h"
#include "results/RefCounted.h"
#include "results/Signal.h"
#include "results/SimulationResult.h"
#include "results/VirtualExpression.h"

namespace {

// Both codes go to CreateFunctionByCode and must match the numbering the expression functions use.
// Here the add-inverse function is given one argument and the subtraction two, so the argument
// count set beside each use belongs to its code.
constexpr FunctionCode kAddInverseCode = 0;
constexpr FunctionCode kSubtractCode = 21;

using DerivedChoices = CSimulationResult::DerivedChoices;

// The result's node reading the vector, else a new leaf over it.
CVirtualExpression* VectorOf(CSimulationResult& result, const std::string& name, bool complex) {
    // Looking the name up first lets several expressions share one node for the same vector. The
    // flag of a new leaf follows the caller's notion of complex, so it has to agree with the data
    // the analysis will deliver.
    if (CVirtualExpression* e = result.GetSignalExpression(name)) return e;
    return new CSimulationVector(&result, name, std::string(), complex ? 1 : 0);
}

// The display forms (magnitude, phase) of a complex signal as the
// analysis's switches choose them, shown and coloured.
void ShowDerived(CSimulationResult& result, const std::string& name, TSignal* raw) {
    // The choices come from the result's analysis, so two results of different kinds can show the
    // same signal in different forms. Both pointers start as null and are tested again before use,
    // because a form that was not made leaves nothing to show.
    const DerivedChoices c = result.GetDerivedChoices();
    TSignal* magnitude = nullptr;
    TSignal* phase = nullptr;
    result.CreateDerivedSignal(nullptr, name, name, c.pair, c.magnitude, c.decibel, c.phase,
                               c.degrees, true, &magnitude, &phase,
                               raw != nullptr ? raw->GetExpression() : nullptr);
    // With a pair, each form is shown or hidden by its own switch. With magnitude on and phase
    // off, for example, the phase signal exists but stays hidden.
    if (c.pair) {
        if (magnitude != nullptr) magnitude->SetShown(c.magnitude ? 1 : 0);
        if (phase != nullptr) phase->SetShown(c.phase ? 1 : 0);
    }
    // The raw complex signal gives way to its derived forms. Callers therefore run this after
    // showing the raw signal; in the other order both would end up visible.
    if (raw != nullptr) raw->SetShown(0);
}

// A colour is handed out only on the step from hidden to shown. A signal that is both a meter and
// named in a plot line comes through here twice and keeps its first colour.
void Show(CSimulationResult& result, TSignal& signal) {
    if (!signal.IsShown()) {
        signal.SetShown(1);
        result.AssignSignalColor(signal);
    }
}

// The analysis of a kind without the interface's side effects: the dual DC
// sweep is the DC sweep's set-up, and asking the interface for it by that
// kind would mark the sweep stepped.
CSimulation* AnalysisOfKind(CSimIF& simIF, int32_t kind) {
    if (kind == kAnalysisDcSweepDual) return simIF.GetAnalysis(kAnalysisDcSweep);
    return simIF.GetAnalysis(static_cast<int16_t>(kind));
}

}  // namespace

// ---- kept results ------------------------------------------------------------------------

CSimulationResult* CNetlistDoc::KeptResult(int32_t kind) {
    // Finds the result stored for the kind or makes one and stores it at once, so a later call
    // gets the same object back. Without a simulation interface there is nowhere to store it, and
    // the answer is null. A dual DC sweep result keeps its own kind although its analysis is that
    // of the plain DC sweep.
    if (m_simIF == nullptr) return nullptr;
    if (CSimulationResult* kept = m_simIF->FindResult(kind)) return kept;
    auto* made = new CSimulationResult(kind, nullptr, 0, AnalysisOfKind(*m_simIF, kind), m_simIF);
    m_simIF->StoreResult(made);
    return made;
}

CSimulationResult* CNetlistDoc::ResultForAnalysisName(const std::string& name) {
    // A negative kind means the name is no known analysis; it is turned away here so that no
    // result is made and stored under it.
    const int32_t kind = KindForAnalysisName(name);
    return kind < 0 ? nullptr : KeptResult(kind);
}

// ---- the signals of a new result ---------------------------------------------------------

void CNetlistDoc::AddIndexSignal(CSimulationResult& result) {
    // Enters the signal the others are plotted against. Nothing is added when the analysis names
    // no index, when the name is "unused" in any letter case, or when the signal is already there,
    // so calling this again on a kept result is harmless.
    const std::string indexName = result.GetIndexName(0);
    if (indexName.empty() || ToLower(indexName) == "unused" ||
        result.FindSignal(indexName) != nullptr)
        return;
    auto* s = new TSignal;
    s->SetName(indexName);
    s->SetLabel(indexName);
    s->SetAlias(indexName);
    s->SetUnitsFromName(indexName);
    s->SetExpressionText(indexName);
    s->SetPrimitive(1);
    s->SetIndexFlag(1);
    s->SetRunNumber(0);
    // The reference is taken before the signal goes into the result's list. DropEmptyPresetSignals
    // gives one back with Release when it clears a signal's slot.
    s->AddRef();
    const int index = result.AddSignal(s);
    MarkSignalExpected(result, *s, true);
    result.AssignSignalColor(*s);
    // This signal is made with new and not through FindOrAddSignalForRun, so its name has to be
    // entered in the map by hand. That needs the slot number AddSignal returned, hence the order.
    result.EnterName(indexName, index);
    // The index is read as a real vector even where the other signals of the analysis are complex,
    // hence the fixed 0.
    s->SetExpression(new CSimulationVector(&result, indexName, std::string(), 0));
    s->SetResult(&result);
}

// The expected mark is not set here. Callers that want the signal dropped again when the engine
// delivers nothing call MarkSignalExpected themselves.
TSignal* CNetlistDoc::AddExpectedSignal(CSimulationResult& result, const std::string& name) {
    // Made for the first run; making it enters it in the result's name map.
    return result.FindOrAddSignalForRun(name, name, 1, 0, 0);
}

// Fills a new result in a fixed order: index, node voltages, source currents, meters, and then the
// plot lines, which only look names up and so need the earlier signals in place. A result without
// an analysis is left untouched.
void CNetlistDoc::PreparePresetPlots(CSimulationResult& result) {
    CSimulation* analysis = result.GetAnalysis();
    if (analysis == nullptr || m_simIF == nullptr) return;
    const CSimulationResult* kept = m_simIF->FindResult(result.GetKind());
    // The result may itself be the stored one. Then there is no earlier result to copy attributes
    // from, and its new signals get the defaults.
    if (kept == &result) kept = nullptr;
    const bool complex = result.GetDerivedChoices().complex;

    AddIndexSignal(result);
    // Only the top-level node names are entered here, while PrepareResultSignals walks
    // m_nodeNames. Names are lower-cased before both lookup and entry, so two spellings that
    // differ only in case share one signal.
    for (const auto& [key, value] : m_topNodeNames) {
        const std::string name = ToLower(value);
        if (result.FindSignal(name) != nullptr) continue;
        TSignal* s = AddExpectedSignal(result, name);
        // Attributes copied from the earlier signal stand in for the defaults: neither the mark
        // nor the hiding below is applied in that case, since either would overwrite what was just
        // carried over.
        if (const TSignal* earlier = kept != nullptr ? kept->FindSignal(name) : nullptr) {
            earlier->CopyAttributesTo(*s);
        } else {
            MarkSignalExpected(result, *s, true);
            s->SetShown(0);
        }
    }
    for (const std::string& source : m_voltageSourceNames) {
        // A source V1 is entered as i(v1), the form a plot line is also lowered to before it is
        // looked up.
        const std::string name = ToLower("i(" + source + ")");
        if (result.FindSignal(name) != nullptr) continue;
        TSignal* s = AddExpectedSignal(result, name);
        if (const TSignal* earlier = kept != nullptr ? kept->FindSignal(name) : nullptr)
            earlier->CopyAttributesTo(*s);
        else
            MarkSignalExpected(result, *s, true);
    }
    // The node lists run parallel to the meter names. A meter beyond the end of either list gets
    // ground, "0", for that side: with three names and two minus nodes, the third meter reads
    // against ground.
    for (size_t i = 0; i < m_voltmeterNames.size(); ++i)
        CreateVoltmeterSignal(
            m_voltmeterNames[i], i < m_voltmeterPlusNodes.size() ? m_voltmeterPlusNodes[i] : "0",
            i < m_voltmeterMinusNodes.size() ? m_voltmeterMinusNodes[i] : "0", result);
    // An ammeter's reading is the current i(name). If a voltage source of that name has entered
    // the signal already, it is reused, and in either case the reading is shown.
    for (const std::string& meter : m_ammeterNames) {
        const std::string name = ToLower("i(" + meter + ")");
        TSignal* s = result.FindSignal(name);
        if (s == nullptr) s = AddExpectedSignal(result, name);
        Show(result, *s);
        if (complex) ShowDerived(result, name, s);
    }

    // The plot lines have to be read before PresetPlots is asked, so that the names they give can
    // be among its answer.
    ReadPlotLines();
    if (const std::vector<std::string>* plots = PresetPlots(result.GetKind())) {
        // The loop runs over a copy of the names, so it stays valid even if a call in its body
        // changes the document's list.
        for (const std::string& plot : std::vector<std::string>(*plots)) {
            const std::string name = ToLower(plot);
            TSignal* s = result.FindSignal(name);
            // An unknown name costs a message and nothing more; the remaining plots are still
            // handled.
            if (s == nullptr) {
                ShowMessage("Plot " + name + " not found... can't pre-specify.");
                continue;
            }
            Show(result, *s);
            if (complex) ShowDerived(result, name, s);
        }
    }

    // A name that is already present is left as it is, so a signal shown by a meter or a plot line
    // above is not hidden again.
    auto addHidden = [&](const std::string& name) {
        if (result.FindSignal(name) != nullptr) return;
        AddExpectedSignal(result, name)->SetShown(0);
    };
    for (const std::string& source : m_voltageSourceNames) addHidden(ToLower("i(" + source + ")"));
    for (const std::string& source : m_currentSourceNames) addHidden(ToLower("v(" + source + ")"));
}

// Enters v(meter) as an expression over the two node voltages. For a meter M1 the signal is v(m1):
// between a and b it reads (v(a)-v(b)), with plus on ground -v(b), and with minus on ground v(a).
// The text and the expression tree are built side by side and must keep saying the same thing.
void CNetlistDoc::CreateVoltmeterSignal(const std::string& meter, const std::string& plus,
                                        const std::string& minus, CSimulationResult& result) {
    const std::string name = ToLower("v(" + meter + ")");
    // An existing reading is kept, which makes repeated calls on the same kept result harmless.
    if (result.FindSignal(name) != nullptr) return;
    const bool complex = result.GetDerivedChoices().complex;
    std::string text;
    CVirtualExpression* value = nullptr;
    if (plus != "0" && minus != "0") {
        text = "(v(" + plus + ")-v(" + minus + "))";
        auto* node = new CFunctionalExpression;
        node->SetResult(&result);
        node->CreateFunctionByCode(kSubtractCode);
        // Subtraction depends on the order: argument 0 is the plus node and argument 1 the minus
        // node. Swapping them would reverse the sign of the reading.
        node->SetArgument(0, VectorOf(result, "v(" + plus + ")", complex));
        node->SetArgument(1, VectorOf(result, "v(" + minus + ")", complex));
        node->SetArgCount(2);
        value = node;
    } else if (plus == "0") {
        text = "-v(" + minus + ")";
        // The meter's own vector would be read first, but a result that has
        // it has the meter's signal too and was left above.
        auto* node = new CFunctionalExpression;
        node->SetResult(&result);
        node->CreateFunctionByCode(kAddInverseCode);
        node->SetArgument(0, VectorOf(result, "v(" + minus + ")", complex));
        node->SetArgCount(1);
        value = node;
    } else {
        text = "v(" + plus + ")";
        // Here the plus node's own expression is used directly, without a function around it.
        // Unlike VectorOf this makes no leaf for a missing vector; the user gets a message and the
        // meter gets no signal.
        value = result.GetSignalExpression(text);
        if (value == nullptr) {
            ShowMessage("Illegal voltmeter configuration.  Check if it is shorted out.");
            return;
        }
    }
    TSignal* s = result.CreateSignal(nullptr, name, text, complex ? 0 : 1, 1, 0, value);
    if (complex) ShowDerived(result, name, s);
}

// ---- the kept results, before the set-up dialog ------------------------------------------

void CNetlistDoc::PrepareResultSignals() {
    // Enters the deck's signals in the kept result of each analysis kind, making results that do
    // not exist yet. Those signals are what a new result later copies its attributes from.
    if (m_simIF == nullptr) return;
    for (int32_t kind = 0; kind < CSimIF::GetAnalysisKindCount(); ++kind) {
        CSimulationResult* result = KeptResult(kind);
        // The walk ends at the first kind whose result has no analysis instead of skipping it, so
        // the kinds after it are not prepared by this call.
        if (result == nullptr || result->GetAnalysis() == nullptr) break;
        AddIndexSignal(*result);
        // The index vector is fetched after AddIndexSignal so that a freshly added one can be
        // found. It may still be null, and then the new signals get no link to an index.
        TSignal* indexVector = result->GetIndexVector();
        auto addExpected = [&](const std::string& name) {
            TSignal* s = AddExpectedSignal(*result, name);
            s->SetShown(0);
            MarkSignalExpected(*result, *s, true);
            s->SetResultTitle(result->GetTitleText());
            // The index signal must not become its own index, hence the comparison.
            if (indexVector != nullptr && s != indexVector) s->SetIndexSignal(indexVector);
        };
        for (const auto& [key, value] : m_nodeNames) {
            const std::string name = ToLower(value);
            if (result->FindSignal(name) == nullptr) addExpected(name);
        }
        for (const std::string& source : m_voltageSourceNames) {
            const std::string name = ToLower("i(" + source + ")");
            if (TSignal* s = result->FindSignal(name))
                Show(*result, *s);
            else
                addExpected(name);
        }
        for (size_t i = 0; i < m_voltmeterNames.size(); ++i)
            CreateVoltmeterSignal(m_voltmeterNames[i],
                                  i < m_voltmeterPlusNodes.size() ? m_voltmeterPlusNodes[i] : "0",
                                  i < m_voltmeterMinusNodes.size() ? m_voltmeterMinusNodes[i] : "0",
                                  *result);
        if (const std::vector<std::string>* plots = PresetPlots(kind)) {
            for (const std::string& plot : std::vector<std::string>(*plots)) {
                const std::string name = ToLower(plot);
                TSignal* s = result->FindSignal(name);
                if (s == nullptr) {
                    ShowMessage("Plot " + name +
                                " cannot be pre-specified.  After the simulation is complete you "
                                "can add it to the graph.");
                } else {
                    Show(*result, *s);
                }
            }
        }
    }
}

// ---- after the analysis ------------------------------------------------------------------

void CNetlistDoc::DropEmptyPresetSignals(int32_t kind, int16_t run) {
    // Runs after the analysis on one result of one run. A run number that is negative, past the
    // end or on an empty slot is ignored, as is a kind that run has no result for.
    const std::vector<SimRun*>& runs = GetRunList();
    if (run < 0 || static_cast<size_t>(run) >= runs.size() || runs[run] == nullptr) return;
    CSimulationResult* result = runs[run]->FindResult(kind);
    if (result == nullptr) return;
    TSignal* index = result->GetIndexVector();
    // An index without points means the analysis delivered nothing at all. The expected signals
    // are then all kept, since their lack of data says nothing about any one of them.
    if (index == nullptr || index->GetCount() < 1) return;
    for (int i = 0; i < result->GetSignalCount(); ++i) {
        TSignal* s = result->GetSignal(i);
        if (s == nullptr || !IsSignalExpected(*result, *s)) continue;
        // A signal that did receive data stays, and its expected mark stays with it.
        if (s->GetData() != nullptr && s->GetCount() > 0) continue;
        MarkSignalExpected(*result, *s, false);
        // The slot is set to null and not closed up, so the signals after it keep their numbers
        // and the loop skips none. Code that walks the signals must therefore accept null, as the
        // test above does. Release comes last because it may give up the final reference.
        result->SetSignalAt(i, nullptr);
        s->Release();
    }
}
