/*
 * Holds one analysis result as a list of signals plus a lowercase name index that maps names to
 * list positions. Default signals are made first; then values arrive point by point through the
 * setters, which look a signal up by name or label and create it on first use. Once an index
 * vector has points, expression signals are evaluated from those values. The run record counts its
 * results and hands values to them by kind, and a dying result tells its run, interface and
 * document to drop their pointers. Loading reads fields in exactly the order storing writes them,
 * steered by the file version.
 */
#include "results/SimulationResult.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>

#include "analysis/NetlistDoc.h"
#include "analysis/Simulation.h"
#include "app/CircuitProject.h"
#include "app/LogWindow.h"
#include "document/CktDoc.h"
#include "engine/AnalysisAxisName.h"
#include "engine/SimIF.h"
#include "graphdoc/GraphDoc.h"
#include "model/GeometryRoutines.h"
#include "model/RezerNumber.h"
#include "model/TextUtil.h"
#include "platform/FileVersion.h"
#include "platform/Ui.h"
#include "results/ElementFunctions.h"
#include "results/ExpectedSignals.h"
#include "results/PhaseFunctions.h"
#include "results/RecordGuard.h"
#include "results/Signal.h"
#include "results/SimResParent.h"
#include "results/VirtualExpression.h"

Z9_IMPLEMENT_SERIAL(CSimulationResult, CElementInList, 0x80000011u)

namespace {

bool IsMonteCarloMeasureTable() { return MonteCarloMeasureTableActive; }

std::string Lower(const std::string& s) { return ToLower(s); }

// Whether Lower would give the text back unchanged: names looked up at
// every point mostly are, and then need no lowered copy.
bool IsLower(const std::string& s) {
    // The cast to unsigned char is needed because tolower is undefined for negative values, which
    // a plain char above 127 can have.
    for (char c : s)
        if (std::tolower(static_cast<unsigned char>(c)) != static_cast<unsigned char>(c))
            return false;
    return true;
}

const std::string& At(const std::vector<std::string>& list, size_t i) {
    // The function returns a reference, so the empty text must outlive the call. Store uses this
    // for lists that may be shorter than the list of measures.
    static const std::string kEmpty;
    return i < list.size() ? list[i] : kEmpty;
}

std::string WithRunSimulationResult(const std::string& name, int run) {
    // Run 3 of "v(out)" becomes "v(out)[3]". HasRunReferences looks for this opening bracket in
    // the expression texts.
    return name + "[" + std::to_string(run) + "]";
}

// The link watches the interface's own life. Choosing between its token and
// an empty one in one expression would copy the token, and a copy is a life
// of its own that ends with the expression: the link would read null from
// the start.
LiveLink<CSimIF> LinkToSimIF(CSimIF* simIF) {
    if (simIF == nullptr) return {};
    return LiveLink<CSimIF>(simIF, simIF->GetLifeToken());
}

}  // namespace

// ---- construction ------------------------------------------------------------------

CSimulationResult::CSimulationResult() = default;

CSimulationResult::CSimulationResult(int32_t kind, CSimResParent* document, int16_t run,
                                     CSimulation* analysis, CSimIF* simIF)
    : m_simIF(LinkToSimIF(simIF)), m_kind(kind), m_runNumber(run), m_document(document) {
    // With no analysis given, the interface supplies the one it holds for this kind. Both may
    // still be missing; the result is then shown as a table and not as a graph.
    if (analysis == nullptr && simIF != nullptr)
        analysis = simIF->GetAnalysis(static_cast<int16_t>(kind));
    SetAnalysis(analysis);
    if (analysis != nullptr) {
        m_session1 = analysis->m_resultHint;
        analysis->SetLastResult(this, m_life);
        m_table = analysis->m_tabulable;
        m_graph = analysis->m_graphable;
        // Kind 11 overrules the settings just taken from the analysis and writes the table choice
        // back to it, so the analysis and this result agree. This has to come before m_table2 is
        // copied below.
        if (kind == 11) {
            m_table = 1;
            m_graph = 0;
            analysis->m_tabulable = 1;
            analysis->m_showTable = 1;
        }
    } else {
        m_table = 1;
        m_graph = 0;
    }
    m_table2 = m_table;
    if (analysis != nullptr && simIF != nullptr) {
        // The result the interface finds for this kind now is the one before this. A life link
        // holds it rather than a count, so it can be destroyed while this result lives.
        // CreateRunSignals later takes plot attributes from it.
        if (CSimulationResult* previous = simIF->FindResult(kind))
            m_previous = LiveLink<CSimulationResult>(previous, previous->GetLifeToken());
    }
}

// The signals and the analysis are cloned, while the document, interface and previous result are
// shared. The copied name index stays valid because the clones are pushed in the same order, with
// null slots kept, so every position means the same signal as before.
CSimulationResult::CSimulationResult(const CSimulationResult& o)
    : CElementInList(o),
      m_metaMeasures(o.m_metaMeasures),
      m_metaVectors(o.m_metaVectors),
      m_metaParameters(o.m_metaParameters),
      m_metaTags(o.m_metaTags),
      m_metaShown(o.m_metaShown),
      m_aliasShownLink(o.m_aliasShownLink),
      m_graphValue1(o.m_graphValue1),
      m_graphValue2(o.m_graphValue2),
      m_activePlot(o.m_activePlot),
      m_legacy1(o.m_legacy1),
      m_legacy2(o.m_legacy2),
      m_copied1(o.m_copied1),
      m_copied2(o.m_copied2),
      m_background(o.m_background),
      m_legacyText1(o.m_legacyText1),
      m_legacyText2(o.m_legacyText2),
      m_legacyText3(o.m_legacyText3),
      m_simIF(o.m_simIF),
      m_kind(o.m_kind),
      m_runNumber(o.m_runNumber),
      m_nameIndex(o.m_nameIndex),
      m_title(o.m_title),
      m_document(o.m_document),
      m_log(o.m_log),
      m_previous(o.m_previous) {
    for (TSignal* s : o.m_signals) {
        TSignal* c = s != nullptr ? static_cast<TSignal*>(s->Clone()) : nullptr;
        if (c != nullptr) {
            // The list owns one count on each signal it holds; ReleaseSignals and RemoveSignal
            // give it back.
            c->AddRef();
            c->SetResult(this);
        }
        m_signals.push_back(c);
    }
    if (o.m_analysis != nullptr) SetAnalysis(o.m_analysis->Clone());
}

CSimulationResult::~CSimulationResult() {
    // Signals go first, while the result is still whole, because they link back to it. After that
    // the run, the interface and the document are told in turn, so none of them keeps a pointer to
    // a destroyed result.
    ReleaseSignals();
    ForgetExpectedSignals(*this);
    if (m_run != nullptr) m_run->DetachResult(this);
    if (CSimIF* simIF = m_simIF.Get()) simIF->ForgetResult(this);
    SetAnalysis(nullptr);
    if (m_document != nullptr) m_document->ForgetResult(this);
}

void CSimulationResult::SetAnalysis(CSimulation* analysis) {
    // The new analysis is counted before the old one is released. If both are the same object,
    // releasing first could destroy it while it is being set.
    if (analysis != nullptr) analysis->AddRef();
    if (m_analysis != nullptr) m_analysis->Release();
    m_analysis = analysis;
}

void CSimulationResult::ReleaseSignals() {
    // A signal keeps a link to this result; it must not read it after now.
    std::vector<TSignal*> signals;
    // The member list is emptied before the first release, so code reached from a signal's
    // destruction finds no half-released entries here.
    signals.swap(m_signals);
    for (TSignal* s : signals) {
        if (s == nullptr) continue;
        // A signal that has meanwhile been given to another result keeps that link; the link is
        // cleared just where it still points here.
        if (s->GetResult() == this) s->SetResult(nullptr);
        s->Release();
    }
    m_nameIndex.clear();
}

// ---- signals -------------------------------------------------------------------------

int CSimulationResult::AddSignal(TSignal* signal) {
    // Takes over one count that the caller has already added, as CreateSignal does, and adds none
    // itself. A null signal still takes a slot, so positions stay in step with the caller's
    // numbering.
    const int index = static_cast<int>(m_signals.size());
    m_signals.push_back(signal);
    if (signal == nullptr) return index;
    // When two signals share a name, the later one takes over the index entry, so FindSignal
    // returns the newest.
    m_nameIndex[Lower(signal->GetName())] = index;
    signal->SetResult(this);
    signal->SetResultTitle(GetTitleText());
    signal->SetIndex(index);
    // The workspace is told last, when the signal already has its result, title and position and
    // can be found by name.
    if (m_document != nullptr) m_document->NotifySignalAdded(*signal);
    return index;
}

void CSimulationResult::SetSignalAt(int index, TSignal* signal) {
    // Writes the pointer and nothing else: counts, the back link and the name index stay as they
    // are. A position outside the list is ignored.
    if (index >= 0 && index < GetSignalCount()) m_signals[static_cast<size_t>(index)] = signal;
}

TSignal* CSimulationResult::GetSignal(int index) const {
    if (index < 0 || index >= GetSignalCount()) return nullptr;
    return m_signals[static_cast<size_t>(index)];
}

// Gives up the list's count on the signal. An empty slot or a position outside the list changes
// nothing.
void CSimulationResult::RemoveSignal(int index) {
    TSignal* signal = GetSignal(index);
    if (signal == nullptr) return;
    m_signals.erase(m_signals.begin() + index);
    // Positions after the removed one move down by one: with plot 4 active, removing 2 leaves the
    // same plot at 3. If the active plot itself goes, its neighbour before it is tried, and
    // EnsureActivePlot picks another when that is the index vector or does not exist.
    if (m_activePlot >= index) {
        --m_activePlot;
        EnsureActivePlot();
    }
    if (signal->GetResult() == this) signal->SetResult(nullptr);
    signal->Release();
    // All later positions have shifted, so the old index entries and the positions stored in the
    // signals would point one too far.
    RebuildNameIndex();
    m_changed = 1;
}

void CSimulationResult::RebuildNameIndex() {
    // Entries come from the signals' own names, so extra names added through EnterName last until
    // the next rebuild. With duplicate names the last signal wins, as in AddSignal.
    m_nameIndex.clear();
    for (size_t i = 0; i < m_signals.size(); ++i) {
        if (m_signals[i] == nullptr) continue;
        m_nameIndex[Lower(m_signals[i]->GetName())] = static_cast<int>(i);
        m_signals[i]->SetIndex(static_cast<int>(i));
    }
}

void CSimulationResult::EnterName(const std::string& name, int index) {
    // Adds a further name for a position without touching the signal. CreateDerivedSignal uses it
    // to make a plot reachable by its short name as well.
    m_nameIndex[Lower(name)] = index;
}

TSignal* CSimulationResult::FindSignal(const std::string& name) const {
    const std::string low = Lower(name);
    // An index hit is trusted without comparing the signal's present name. The scan below catches
    // signals whose name was changed after they were entered, and entries that lead to an empty
    // slot.
    if (auto it = m_nameIndex.find(low); it != m_nameIndex.end()) {
        if (TSignal* s = GetSignal(it->second)) return s;
    }
    for (TSignal* s : m_signals)
        if (s != nullptr && Lower(s->GetName()) == low) return s;
    return nullptr;
}

TSignal* CSimulationResult::FindSignalByLabel(const std::string& name) const {
    // The text is looked up as given, without lowering it, which saves a copy for each value set.
    // A name with capitals therefore misses the lowercase index and falls through to the slower
    // scan, which compares labels instead of names.
    if (auto it = m_nameIndex.find(name); it != m_nameIndex.end()) {
        if (TSignal* s = GetSignal(it->second)) return s;
    }
    const std::string low = Lower(name);
    for (TSignal* s : m_signals)
        if (s != nullptr && Lower(s->GetLabel()) == low) return s;
    return nullptr;
}

CVirtualExpression* CSimulationResult::GetSignalExpression(const std::string& name) {
    TSignal* s = FindSignal(name);
    if (s == nullptr) return nullptr;
    // An existing expression is preferred. A signal with bare data gets a new leaf around that
    // data, and one with neither yields null, which CreateDerivedSignal answers with a vector leaf
    // of its own.
    if (CVirtualExpression* e = s->GetExpression()) return e;
    CVirtualData* data = s->GetData();
    if (data == nullptr) return nullptr;
    auto* leaf = new CSimulationVector(1);
    leaf->SetData(data);
    return leaf;
}

TSignal* CSimulationResult::GetIndexVector() const {
    for (TSignal* s : m_signals)
        if (s != nullptr && s->IsIndex()) return s;
    return nullptr;
}

int32_t CSimulationResult::GetPointCount() const {
    if (m_signals.empty()) return 0;
    // The index vector decides the count, since the other signals are plotted against it. Without
    // one, the first signal's count stands in, or 0 if the first slot is empty.
    if (TSignal* index = GetIndexVector()) return index->GetCount();
    return m_signals[0] != nullptr ? m_signals[0]->GetCount() : 0;
}

TSignal* CSimulationResult::GetActivePlot() const { return GetSignal(m_activePlot); }

int CSimulationResult::ChooseActivePlot() {
    // Keeps the present choice while it is shown; otherwise takes the first shown signal that is
    // not the index vector, or -1 when there is none. EnsureActivePlot differs: it searches from
    // the end and also keeps a hidden choice.
    if (TSignal* active = GetActivePlot(); active != nullptr && active->IsShown())
        return m_activePlot;
    m_activePlot = -1;
    for (int i = 0; i < GetSignalCount(); ++i) {
        TSignal* s = m_signals[static_cast<size_t>(i)];
        if (s != nullptr && s->IsShown() && !s->IsIndex()) {
            m_activePlot = i;
            break;
        }
    }
    return m_activePlot;
}

void CSimulationResult::EnsureActivePlot() {
    // With nothing shown the old number stays as it is. It also stays when the index vector is the
    // sole shown signal, because the search below passes over it.
    if (CountShown() == 0) return;
    TSignal* active = GetActivePlot();
    if (active != nullptr && !active->IsIndex()) return;
    for (int i = GetSignalCount() - 1; i >= 0; --i) {
        TSignal* s = m_signals[static_cast<size_t>(i)];
        if (s != nullptr && s->IsShown() && !s->IsIndex()) {
            m_activePlot = i;
            return;
        }
    }
}

int CSimulationResult::CountShown() const {
    return static_cast<int>(std::count_if(m_signals.begin(), m_signals.end(),
                                          [](TSignal* s) { return s != nullptr && s->IsShown(); }));
}

int CSimulationResult::ShownPosition(const TSignal* signal) const {
    int shown = 0;
    for (TSignal* s : m_signals) {
        // Counts the shown signals in front of the given one: in a list of shown, hidden, shown,
        // the third has position 1. The signal itself need not be shown. One that is not in the
        // list gives 65535.
        if (s == signal) return shown;
        if (s != nullptr && s->IsShown()) ++shown;
    }
    return 65535;
}

TSignal* CSimulationResult::FirstStatisticSignal() const {
    for (TSignal* s : m_signals)
        if (s != nullptr && s->IsStatistic()) return s;
    return nullptr;
}

bool CSimulationResult::HasRunReferences() const {
    for (TSignal* s : m_signals)
        if (s != nullptr && s->GetExpressionText().find('[') != std::string::npos) return true;
    return false;
}

void CSimulationResult::AssignSignalColor(TSignal& signal) {
    // Takes the first palette colour that no other shown signal uses. The signal itself is left
    // out of the comparison, so it may keep its own colour, and colours of hidden signals count as
    // free.
    for (COLORREF color : *PlotPalette) {
        bool taken = false;
        for (TSignal* s : m_signals) {
            if (s != nullptr && s != &signal && s->IsShown() && s->GetColor() == color) {
                taken = true;
                break;
            }
        }
        if (!taken) {
            signal.SetColor(color);
            return;
        }
    }
    // With the palette used up, the colour is picked to contrast with the background, numbered by
    // how many shown signals stand before the last one in the list.
    const TSignal* last = m_signals.empty() ? nullptr : m_signals.back();
    signal.SetColor(PickContrastingColor(m_background, ShownPosition(last)));
}

void CSimulationResult::LinkShownFlagsByAlias() {
    if (m_document == nullptr || m_aliasShownLink == 0) return;
    for (TSignal* s : m_signals) {
        if (s == nullptr) continue;
        // FindOrAddSignalForRun stores the plain name as the alias of a run's signal, so
        // "v(out)[2]" follows "v(out)": showing or hiding the plain signal carries over to its
        // runs. A signal whose alias leads back to itself is left alone.
        TSignal* named = FindSignal(s->GetAlias());
        if (named != nullptr && named != s) s->SetShown(named->IsShown() ? 1 : 0);
    }
}

// ---- names and titles ----------------------------------------------------------------

std::string ResultKindName(int32_t kind) {
    // Kinds 16, 20, 22 and 28 and numbers outside the list have no name here, so GetTitle gives
    // them a title such as "-2", while kind 3 in run 2 gives "Transient-2".
    switch (kind) {
        case 0:
            return "Operating Point";
        case 1:
        case 21:
            return "DC Transfer";
        case 2:
            return "Small Signal AC";
        case 3:
            return "Transient";
        case 4:
            return "Distortion";
        case 5:
            return "Distortion 2nd Harmonic";
        case 6:
            return "Distortion 3rd Harmonic";
        case 7:
            return "Distortion F1-F2";
        case 8:
            return "Distortion F1+F2";
        case 9:
            return "Distortion (2F1) - F2";
        case 10:
            return "Noise";
        case 11:
            return "Integrated Noise";
        case 12:
            return "Fourier";
        case 13:
            return "Pole-Zero";
        case 14:
            return "Transfer Function";
        case 15:
            return "Sensitivity";
        case 17:
            return "Device Parameters";
        case 18:
            return "Device Model Parameters";
        case 19:
            return "Linearized Transient";
        case 23:
            return "Monte Carlo Operating Point";
        case 24:
            return "Monte Carlo DC Sweep";
        case 25:
            return "Monte Carlo AC Sweep";
        case 26:
            return "Monte Carlo Transient";
        case 27:
            return "AC Sensitivity";
        case 29:
            return "General";
        default:
            return {};
    }
}

std::string CSimulationResult::GetTitle() const {
    return ResultKindName(m_kind) + "-" + std::to_string(m_runNumber);
}

std::string CSimulationResult::GetTitleText() const {
    // The document's title wins whenever there is a document; the stored title serves results that
    // stand alone.
    if (m_document != nullptr) return m_document->GetTitle();
    return m_title;
}

std::string CSimulationResult::GetIndexName(int run) const {
    const std::string axis = GetAnalysisAxisName(m_kind);
    std::string alternative;
    // Text 4 of the analysis names the swept quantity. It may be empty, in which case the axis
    // name replaces it below.
    if ((m_kind == 1 || m_kind == 21) && m_analysis != nullptr) {
        alternative = " " + m_analysis->GetParamText(4);
    } else if (m_kind == 20 || m_kind == 26) {
        alternative = "time";
    } else if (m_kind == 22 || m_kind == 25) {
        alternative = "freq";
    }
    // The run suffix belongs to stepped analyses alone. A stepped kind 25 gives "freq[2]" for run
    // 2 and "freq" for run -1; without stepping the run number is ignored and the axis name is
    // returned.
    if (m_analysis == nullptr || m_analysis->m_stepped == 0) return Trim(axis);
    if (Trim(alternative).empty()) alternative = axis;
    if (run < 1) return Trim(alternative);
    return Trim(WithRunSimulationResult(alternative, run));
}

std::string CSimulationResult::GetIndexAxisTitle() const {
    switch (m_kind) {
        case 0:
        case 23:
            return "index";
        case 1:
        case 20:
        case 21:
        case 24:
            return GetIndexName(-1);
        case 3:
        case 19:
        case 26:
            return "Time";
        case 13:
        case 14:
        case 17:
        case 18:
        case 29:
            return "Index";
        case 15:
            return "--";
        case 16:
        case 28:
            return {};
        default:
            // This catches kinds 2, 4 to 12, 22, 25 and 27; numbers above 29 get an empty title.
            return m_kind > 29 ? std::string() : "Frequency";
    }
}

CCktDoc* CSimulationResult::GetCircuitDoc() const {
    return m_document != nullptr ? m_document->GetCircuitDoc() : nullptr;
}

CNetlistDoc* CSimulationResult::GetNetlistDoc() const {
    return m_document != nullptr ? m_document->GetNetlistDoc() : nullptr;
}

std::string CSimulationResult::MakeSignalName(const std::string& name, int run) const {
    // Names of these kinds are returned exactly as they arrive, without even a run suffix, and so
    // are names arriving while the measure table is active.
    static const int kKeepNames[] = {10, 11, 12, 13, 14, 15, 17, 18, 27, 29};
    if (std::find(std::begin(kKeepNames), std::end(kKeepNames), m_kind) != std::end(kKeepNames) ||
        IsMonteCarloMeasureTable())
        return name;
    const std::string low = Lower(name);
    std::string answer;
    bool decided = false;
    // The circuit comes before the netlist, and the two are alternatives: once a circuit with a
    // lookup exists, a name it does not know goes on to the spelling rules below and the netlist
    // is not asked.
    if (CCktDoc* circuit = GetCircuitDoc(); circuit != nullptr && CircuitNodeNameLookup) {
        if (CircuitNodeNameLookup(*circuit, name) || CircuitNodeNameLookup(*circuit, low)) {
            answer = "v(" + name + ")";
            decided = true;
        }
    } else if (CNetlistDoc* netlist = GetNetlistDoc(); netlist != nullptr && NetlistVectorLookup) {
        std::string mapped;
        if (NetlistVectorLookup(*netlist, low, mapped) ||
            NetlistVectorLookup(*netlist, name, mapped)) {
            answer = mapped;
            decided = true;
        }
    }
    auto endsWith = [&](const char* suffix) {
        const std::string s = suffix;
        return low.size() >= s.size() && low.compare(low.size() - s.size(), s.size(), s) == 0;
    };
    // A device name with ".p" or ".i" is turned into function form: "Q1.P" gives "p(q1)" and
    // "R1.I" gives "i(r1)". The terminal currents below, such as "q1.ib", keep their dotted form
    // in lowercase.
    if (!decided && low.size() > 2 && endsWith(".p")) {
        answer = "p(" + low.substr(0, low.size() - 2) + ")";
        decided = true;
    } else if (!decided && low.size() > 2 && endsWith(".i")) {
        answer = "i(" + low.substr(0, low.size() - 2) + ")";
        decided = true;
    } else if (!decided && low.size() > 3) {
        for (const char* s : {".ib", ".ic", ".id", ".ie", ".is", ".ig"}) {
            if (endsWith(s)) {
                answer = low;
                decided = true;
                break;
            }
        }
    }
    if (!decided) {
        // What remains is decided by spelling, and the order of the tests matters. The marker
        // words come before the first-letter test, so "l1#internal" becomes "v(l1#internal)" and
        // not a current. They are sought in the name as given, so capitals do not match.
        bool internal = false;
        for (const char* word : {"#internal", "#emitter", "#collector", "#base", "#substrate",
                                 "#gate", "#source", "#drain", "#bulk"})
            internal = internal || name.find(word) != std::string::npos;
        const char first = name.empty() ? '\0' : name[0];
        const char lowFirst = static_cast<char>(std::tolower(static_cast<unsigned char>(first)));
        // A name that already has a parenthesis is taken as complete and is just lowered; wrapping
        // it again would give "v(v(out))".
        if (low.find('(') != std::string::npos) {
            answer = low;
        } else if (internal || std::isdigit(static_cast<unsigned char>(first))) {
            answer = "v(" + name + ")";
        } else if (lowFirst == 'v' || lowFirst == 'i' || lowFirst == 'l' || lowFirst == 'c') {
            answer = "i(" + name + ")";
        } else if (low == "mag" || low == "norm_mag" || low == "phase" || low == "norm_phase") {
            answer = name;
        } else if (name.size() > 1 && name[1] == ':') {
            answer = name.substr(2).find(':') != std::string::npos ? "i(" + name + ")"
                                                                   : "v(" + name + ")";
        } else if (name.find(':') != std::string::npos) {
            answer = "v(" + name + ")";
        } else {
            answer = name;
        }
    }
    if (run > 0) answer = WithRunSimulationResult(answer, run);
    return answer;
}

// ---- filling values ------------------------------------------------------------------

void SplitFunctionCall(const std::string& name, std::string& argument, std::string& word) {
    std::string upper = name;
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    for (const char* w : {"RE", "IMAG", "DB", "MAG", "PH_DEG", "PH"}) {
        const std::string open = std::string(w) + "(";
        // The test for more text after the parenthesis keeps the length below from wrapping round.
        // For "db(v(out))" the word is "DB" and the argument is the 6 characters "V(OUT)", the
        // last character being dropped as the closing parenthesis. Without a match both outputs
        // stay as the caller set them.
        if (upper.compare(0, open.size(), open) == 0 && upper.size() > open.size()) {
            argument = upper.substr(open.size(), upper.size() - open.size() - 1);
            word = w;
            return;
        }
    }
}

TSignal* CSimulationResult::FindOrAddSignalForRun(const std::string& name,
                                                  const std::string& secondName, int16_t primitive,
                                                  int16_t generated, int run) {
    int16_t shown = 0;
    // A new signal starts shown when the analysis gives scalar results or is not graphable, and
    // hidden otherwise. For a run's signal the plain signal's state replaces this below.
    if (m_analysis != nullptr)
        shown = (m_analysis->m_scalarResults != 0 || m_analysis->m_graphable == 0) ? 1 : 0;
    std::string runName = name;
    if (run > 0) {
        std::string argument;
        std::string word;
        SplitFunctionCall(name, argument, word);
        // The run number goes inside a function call, because it belongs to the vector and not to
        // the function: run 2 of "db(v(out))" becomes "db(v(out)[2])" once lowered, whereas
        // "v(out)" becomes "v(out)[2]".
        runName = !argument.empty() ? word + "(" + WithRunSimulationResult(argument, run) + ")"
                                    : WithRunSimulationResult(name, run);
    }
    runName = Lower(runName);
    if (TSignal* found = FindSignal(runName)) return found;
    if (run > 0) {
        if (TSignal* plain = FindSignal(name)) shown = plain->IsShown() ? 1 : 0;
    }
    TSignal* s = CreateSignal(GetPreviousResult(), runName, secondName, shown, generated, primitive,
                              nullptr);
    s->SetRunNumber(run);
    // The alias ties the run's signal to its plain namesake for LinkShownFlagsByAlias.
    if (run > 0) s->SetAlias(name);
    return s;
}

void CSimulationResult::SetSignalValue(const std::string& name, double value, int32_t index,
                                       int run) {
    std::string withRun;
    if (run > 0) withRun = WithRunSimulationResult(name, run);
    // This runs for each value of each point, so the name is bound by reference and copied just
    // when a run suffix or lowering is needed. The text with the run is declared outside the test
    // so that it outlives the reference.
    const std::string& built = run > 0 ? withRun : name;
    TSignal* s = IsLower(built) ? FindSignalByLabel(built) : FindSignalByLabel(Lower(built));
    // The suffixed text is passed on as the label, so the next value for the same name and run is
    // found by label even if the name index has no entry for it.
    if (s == nullptr) s = FindOrAddSignalForRun(name, built, 1, 0, run);
    s->SetValueAt(value, index);
}

void CSimulationResult::SetComplexSignalValue(const std::string& name, double re, double im,
                                              int32_t index, int run) {
    const std::string built = run > 0 ? WithRunSimulationResult(name, run) : name;
    TSignal* s = FindSignal(built);
    if (s == nullptr) s = FindOrAddSignalForRun(name, built, 1, 0, run);
    s->SetComplexAt(re, im, index);
    // The complex mark is set with each value, because a signal may have been created as real when
    // the analysis did not announce complex results.
    s->SetComplex(1);
}

void CSimulationResult::SetIndexSignalValue(const std::string& name, double value, int32_t index) {
    // A vector with this name carries nothing to keep, so no signal is made for it.
    if (Lower(name) == "unused") return;
    TSignal* s = FindSignal(name);
    if (s == nullptr) {
        s = FindOrAddSignalForRun(name, name, 1, 0, -1);
        if (IsMonteCarloMeasureTable()) {
            s->SetStatistic(1);
        } else {
            // An index vector is its own index signal, which gives code that asks a signal for its
            // index an answer here too. During the measure table the column is marked as a
            // statistic instead and does not become the index of the result.
            s->SetIndexFlag(1);
            s->SetIndexSignal(s);
            s->SetIndexName(name);
        }
    }
    s->SetIndexValuesMode(false);
    s->SetValueAt(value, index);
}

void CSimulationResult::SetRunValuesMissing(int32_t index, int run) {
    // Puts the no-value mark at one point in the signals of one run, so that the gap keeps its
    // place and later points stay aligned. Index vectors keep their value.
    for (TSignal* s : m_signals)
        if (s != nullptr && s->GetRunNumber() == run && !s->IsIndex())
            s->SetValueAt(kSignalNoValue, index);
}

void CSimulationResult::CopyRunTexts(CSimulationResult& t) const {
    // The five lists run in parallel: one position in all of them describes one meta plot. They
    // are appended to what the target holds, so copying twice doubles the entries, while the
    // session values and the link flag below are overwritten.
    t.m_metaMeasures.insert(t.m_metaMeasures.end(), m_metaMeasures.begin(), m_metaMeasures.end());
    t.m_metaVectors.insert(t.m_metaVectors.end(), m_metaVectors.begin(), m_metaVectors.end());
    t.m_metaParameters.insert(t.m_metaParameters.end(), m_metaParameters.begin(),
                              m_metaParameters.end());
    t.m_metaTags.insert(t.m_metaTags.end(), m_metaTags.begin(), m_metaTags.end());
    t.m_metaShown.insert(t.m_metaShown.end(), m_metaShown.begin(), m_metaShown.end());
    t.m_session1 = m_session1;
    t.m_session2 = m_session2;
    t.m_aliasShownLink = m_aliasShownLink;
}

void CSimulationResult::ReevaluateSignals() {
    TSignal* index = GetIndexVector();
    // Expressions are computed over the points of the index vector, so without an index or with no
    // points there is nothing to evaluate.
    if (index == nullptr || index->GetCount() < 1) return;
    for (TSignal* s : m_signals) {
        // Primitive signals hold values set by the run itself and must not be recomputed. Others
        // are evaluated when they have no data; those that have data are computed again if their
        // expression uses phase.
        if (s == nullptr || s->IsPrimitiveFlagged()) continue;
        if (s->GetData() == nullptr) {
            s->Evaluate();
        } else if (s->GetExpression() != nullptr && s->GetExpression()->UsesPhase()) {
            s->EvaluateAgain();
        }
    }
    // A graph rebuilt from the copy of the run before may hold plots this
    // result does not make itself (a phase plot of a marker, say); they
    // are computed from their expressions now, before empty plots are
    // dropped from the graph.
    if (m_document == nullptr) return;
    // The list is copied because refreshing a graph may change the document's own list during the
    // walk.
    const std::vector<CGraphDoc*> graphs = m_document->GetGraphs();
    for (CGraphDoc* graph : graphs)
        if (graph != nullptr && graph->GetSimulationResult() == this) graph->RefreshSignals();
}

void CSimulationResult::AttachIndexVector() {
    TSignal* index = GetIndexVector();
    for (TSignal* s : m_signals) {
        if (s == nullptr) continue;
        TSignal* current = s->GetIndexSignal();
        // A statistic index is kept, since such a signal is plotted against something other than
        // the result's index vector; other links are moved to the present index vector. With no
        // index vector, those links become null.
        if (current == nullptr || (current != index && !current->IsStatistic()))
            s->SetIndexSignal(index);
    }
}

void CSimulationResult::CreateDefaultSignals() {
    CCktDoc* circuit = GetCircuitDoc();
    CreateDefaultSignals(circuit, circuit == nullptr ? GetNetlistDoc() : nullptr);
}

void CSimulationResult::CreateDefaultSignals(CCktDoc* circuit, CNetlistDoc* netlist) {
    // Starts from nothing: present signals and the expected ones are dropped even when no analysis
    // is there to create new ones.
    ReleaseSignals();
    ForgetExpectedSignals(*this);
    if (m_analysis != nullptr) {
        CSimIF* simIF = m_simIF.Get();
        const bool fromCircuit = circuit != nullptr;
        const bool fromNetlist = !fromCircuit && netlist != nullptr;
        if (fromCircuit || fromNetlist) {
            if (m_analysis->m_meterPlots != 0) {
                if (fromCircuit)
                    circuit->CreateMeterSignals(*this, false);
                else
                    netlist->PreparePresetPlots(*this);
            } else if (simIF != nullptr) {
                // The noise analyses are recognised by being the interface's own objects for kinds
                // 10 and 11, not by this result's kind number.
                const bool noise = m_analysis == simIF->GetAnalysis(10);
                const bool intNoise = m_analysis == simIF->GetAnalysis(11);
                // From a circuit the noise plots start shown; from a netlist they start shown just
                // when the results are not complex.
                const int16_t shown = fromNetlist ? (m_analysis->m_complexResults == 0 ? 1 : 0) : 1;
                const CSimulationResult* previous = simIF->FindResult(m_kind);
                if (noise) {
                    for (const char* n : {"inoise_spectrum", "onoise_spectrum"})
                        CreateSignal(previous, n, n, shown, 1, 1, nullptr);
                } else if (intNoise) {
                    m_analysis->m_tableByRows = 1;
                    for (const char* n : {"inoise_total", "onoise_total"})
                        CreateSignal(previous, n, n, shown, 1, 1, nullptr);
                }
            }
        }
        // Cleared even when no plots were made above, so the mark does not carry over to the next
        // run.
        m_analysis->m_plotsPreset = 0;
    }
}

// ---- signal creation -------------------------------------------------------------------

TSignal* CSimulationResult::CreateSignal(const CSimulationResult*, const std::string& name,
                                         const std::string& text, int16_t shown, int16_t generated,
                                         int16_t primitive, CVirtualExpression* leaf) {
    const int16_t complex =
        m_analysis != nullptr ? static_cast<int16_t>(m_analysis->m_complexResults != 0) : 0;
    // The name, label and expression text are set before AddSignal, which enters the name in the
    // index and announces the signal. The AddRef before it provides the count that the list owns.
    auto* s = new TSignal;
    s->SetExpressionText(text);
    s->SetComplex(static_cast<uint8_t>(complex));
    s->SetGenerated(generated);
    s->SetPrimitive(primitive);
    s->SetName(name);
    s->SetAlias(name);
    s->SetLabel(text);
    s->SetUnitsFromName(text);
    s->SetRunNumber(0);
    s->AddRef();
    const int index = AddSignal(s);
    s->SetShown(shown);
    // Hidden signals get no palette colour; they would not block one either, since
    // AssignSignalColor looks at shown signals.
    if (shown != 0) AssignSignalColor(*s);
    m_nameIndex[Lower(name)] = index;
    if (primitive != 0) {
        // A primitive signal without a given leaf reads the vector of that text in this result. A
        // signal that is not primitive is left without an expression when no leaf is given, and
        // the caller has to set one, as CreateRunSignals does.
        if (leaf == nullptr) leaf = new CSimulationVector(this, text, std::string(), complex);
        s->SetExpression(leaf);
    } else if (leaf != nullptr) {
        s->SetExpression(leaf);
    }
    s->SetExpressionText(text);
    s->SetResult(this);
    s->SetResultTitle(GetTitleText());
    // The first index vector finds none here when it is created; SetIndexSignalValue then makes it
    // its own index. Signals made before the index are linked later by AttachIndexVector.
    if (TSignal* indexVector = GetIndexVector()) {
        s->SetIndexSignal(indexVector);
        s->SetIndexName(indexVector->GetName());
    }
    return s;
}

void CSimulationResult::CreateDerivedSignal(const CSimulationResult* templateResult,
                                            const std::string& name, const std::string& vector,
                                            bool pair, bool magnitude, bool decibel, bool phase,
                                            bool degrees, bool shown, TSignal** magnitudeOut,
                                            TSignal** phaseOut, CVirtualExpression* leaf) {
    // Both outputs are cleared first, so a null afterwards means that plot was not asked for or
    // that its name was already taken. A pair asks for both plots, whatever the separate flags
    // say.
    if (magnitudeOut != nullptr) *magnitudeOut = nullptr;
    if (phaseOut != nullptr) *phaseOut = nullptr;
    if (!pair && !magnitude && !phase) return;
    auto make = [&](const char* pattern, const char* tag, FunctionCode code) -> TSignal* {
        const std::string text = std::string(pattern) + "(" + vector + ")";
        const std::string display = std::string(pattern) + "(" + name + ")";
        // The short form puts the tag after the first letter: "v(out)" gives "VDB(out)" in
        // decibels, "VM(out)" as magnitude and "VP(out)" as phase.
        std::string shortName;
        if (!name.empty()) {
            shortName.push_back(
                static_cast<char>(std::toupper(static_cast<unsigned char>(name[0]))));
            shortName += tag;
            shortName += name.substr(1);
        }
        // Either spelling counts as taken, so asking again for the same plot makes no second
        // signal.
        if (FindSignal(display) != nullptr ||
            (!shortName.empty() && FindSignal(shortName) != nullptr))
            return nullptr;
        auto* s = new TSignal;
        s->SetExpressionText(text);
        s->SetPrimitive(0);
        s->SetComplex(0);
        s->SetGenerated(1);
        s->SetName(display);
        s->SetLabel(display);
        s->SetAlias(display);
        s->AddRef();
        const int index = AddSignal(s);
        if (shown) AssignSignalColor(*s);
        EnterName(display, index);
        if (!shortName.empty()) EnterName(shortName, index);
        s->SetShown(shown ? 1 : 0);
        // A leaf from the caller is used as the argument of both plots. Otherwise the vector's own
        // expression or data is sought, and as a last resort a leaf that names the vector is made,
        // so the function node has an argument in each case.
        CVirtualExpression* argument = leaf;
        if (argument == nullptr) argument = GetSignalExpression(vector);
        if (argument == nullptr) argument = new CSimulationVector(this, name, text, 1);
        auto* node = new CFunctionalExpression;
        node->SetResult(this);
        node->CreateFunctionByCode(code);
        node->SetArgument(0, argument);
        node->SetArgCount(1);
        s->SetExpression(node);
        if (pair) s->SetPairFlag(1);
        // Comes last so that the look of the template's plot replaces the defaults and the colour
        // chosen above.
        if (templateResult != nullptr) templateResult->ApplyNamesakeAttributes(*s);
        return s;
    };
    if (pair || magnitude) {
        TSignal* m = make(decibel ? "DB" : "MAG", decibel ? "DB" : "M",
                          static_cast<FunctionCode>(decibel ? 4 : 12));
        if (magnitudeOut != nullptr) *magnitudeOut = m;
    }
    if (pair || phase) {
        TSignal* p = make(degrees ? "PH_DEG" : "PH", degrees ? "P_Deg" : "P",
                          static_cast<FunctionCode>(degrees ? 15 : 14));
        if (phaseOut != nullptr) *phaseOut = p;
    }
}

TSignal* CSimulationResult::FindTableSignal(std::string& columnName) const {
    // With signals in the list, the caller's string is changed to upper case in place, and
    // GetOrAddTableSignal then uses that spelling for a new column. An empty list leaves the
    // string as it came.
    if (m_signals.empty()) return nullptr;
    for (char& c : columnName) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    for (TSignal* s : m_signals) {
        if (s == nullptr) continue;
        std::string n = s->GetName();
        for (char& c : n) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        if (n == columnName) return s;
    }
    return nullptr;
}

TSignal* CSimulationResult::GetOrAddTableSignal(std::string& columnName, int) {
    TSignal* s = FindTableSignal(columnName);
    if (s == nullptr) {
        s = new TSignal;
        s->SetPrimitive(1);
        s->SetIndexFlag(1);
        s->SetName(columnName);
        s->SetLabel(columnName);
        s->SetAlias(columnName);
        s->AddRef();
        const int index = AddSignal(s);
        EnterName(columnName, index);
        s->SetExpression(new CSimulationVector(this, columnName, std::string(), 0));
    }
    // These are set for found columns too, so a column that was hidden or moved to the right axis
    // comes back to its table state.
    s->SetIndexFlag(1);
    s->SetRightAxis(false);
    s->SetShown(1);
    return s;
}

void CSimulationResult::ApplyNamesakeAttributes(TSignal& signal) const {
    const std::string low = Lower(signal.GetName());
    for (TSignal* s : m_signals) {
        if (s != nullptr && Lower(s->GetName()) == low) {
            s->CopyAttributesTo(signal);
            // The range came over with the other attributes but belongs to the namesake's values,
            // so it is reset after the copy.
            signal.ResetRange();
            return;
        }
    }
}

void CSimulationResult::CreateRunSignals(int run) {
    size_t baseCount = m_signals.size();
    for (size_t i = 0; i < m_signals.size(); ++i) {
        // The plain signals are taken to stand in front of the runs' signals: the first one with a
        // run number ends them. On the second run this keeps the first run's signals from being
        // multiplied again.
        if (m_signals[i] != nullptr && m_signals[i]->GetRunNumber() > 0) {
            baseCount = i;
            break;
        }
    }
    TSignal* indexVector = GetIndexVector();
    const CSimulationResult* previous = GetPreviousResult();
    // The list grows while members are made: only the base signals are read.
    std::vector<TSignal*> base(m_signals.begin(),
                               m_signals.begin() + static_cast<std::ptrdiff_t>(baseCount));
    for (TSignal* b : base) {
        if (b == nullptr || !b->HasNoIndexSuffix()) continue;
        // Primitive signals on the main index vector get a partner that waits for the run's
        // values: "v(out)" in run 2 gives "v(out)[2]". Index vectors and statistics are left out
        // here.
        if (!b->IsIndex() && b->IsPrimitiveFlagged() && !b->IsStatistic() &&
            b->GetIndexSignal() == indexVector) {
            TSignal* m = FindOrAddSignalForRun(b->GetName(),
                                               WithRunSimulationResult(b->GetExpressionText(), run),
                                               1, b->IsGenerated() ? 1 : 0, run);
            m->SetExpressionText(WithRunSimulationResult(b->GetExpressionText(), run));
            const TSignal* namesake =
                previous != nullptr ? previous->FindSignal(m->GetName()) : nullptr;
            // A namesake in the previous result passes on its look, so a plot the user set up
            // keeps it in the next analysis. Without one the plain signal's flags are taken over.
            if (namesake != nullptr) {
                namesake->CopyAttributesTo(*m);
            } else {
                m->SetShown(b->IsShown() ? 1 : 0);
                m->SetGenerated(b->IsGenerated() ? 1 : 0);
                m->SetPrimitive(b->IsPrimitiveFlagged() ? 1 : 0);
            }
            // In a stepped analysis each run has its own axis name, such as "freq[2]", so the plot
            // is told which one belongs to it. RelinkGraphs looks the index up by this name.
            m->SetIndexName(GetIndexName(run));
            AssignSignalColor(*m);
        } else if (b->IsGenerated()) {
            const std::string text = b->GetRunName(run);
            TSignal* m = FindOrAddSignalForRun(b->GetName(), text, 0, 1, run);
            // An expression is compiled when it is missing or its text differs, so calling this
            // again for the same run does no work twice.
            if (m->GetExpression() == nullptr || m->GetExpressionText() != text) {
                m->SetExpressionText(text);
                // CompileExpression gets a copy, so the text stays intact for the leaf below,
                // which stands in for an expression that does not compile.
                std::string compiled = text;
                CVirtualExpression* e = CompileExpression(compiled, true);
                if (e == nullptr) e = new CSimulationVector(this, text, std::string(), 1);
                m->SetExpression(e);
            }
            m->SetGenerated(1);
            // A magnitude or phase plot of complex values is real in every run.
            m->SetComplex(b->IsComplex() ? 1 : 0);
            m->SetAlias(b->GetName());
        }
    }
}

// ---- run records ----------------------------------------------------------------------

SimRun::SimRun(int32_t startStamp, CSimIF* owner, int32_t value)
    : m_value(value), m_owner(owner), m_startStamp(startStamp) {}

SimRun::~SimRun() {
    // The log reader and the log view are told before the results go, so that neither keeps a
    // pointer to this run.
    if (m_logReader != nullptr) m_logReader->RunLogGoes(*this);
    if (CCircuitProject* project = m_owner != nullptr ? m_owner->GetProject() : nullptr)
        if (RunLogView* log = project->GetLogView(); log != nullptr && log->m_run == this)
            log->m_run = nullptr;
    std::vector<CSimulationResult*> results;
    results.swap(m_results);
    for (CSimulationResult* r : results) {
        if (r == nullptr) continue;
        // The link is cleared before the release. A result destroyed by it would otherwise call
        // DetachResult on a run that is being destroyed. One that survives, because a document
        // still counts it, is left with run number -1.
        r->SetRun(nullptr);
        r->SetRunNumber(-1);
        r->Release();
    }
}

void SimRun::AddResult(CSimulationResult* result) {
    if (result == nullptr) return;
    // The run holds one count on the result until the run itself is destroyed.
    result->AddRef();
    result->SetRun(this);
    m_results.push_back(result);
}

CSimulationResult* SimRun::FindResult(int32_t kind) const {
    // Searches from the newest, so a later result of the same kind hides an earlier one. Kinds are
    // compared as 16-bit numbers, the width in which they are also stored.
    for (auto it = m_results.rbegin(); it != m_results.rend(); ++it)
        if (*it != nullptr && static_cast<int16_t>((*it)->GetKind()) == static_cast<int16_t>(kind))
            return *it;
    return nullptr;
}

void SimRun::SetSignalValue(int32_t kind, const std::string& name, double value, int32_t index) {
    // A value for a kind this run has no result for is dropped. The run number 0 means that the
    // name gets no suffix.
    if (CSimulationResult* r = FindResult(kind)) r->SetSignalValue(name, value, index, 0);
}

void SimRun::SetComplexSignalValue(int32_t kind, const std::string& name, double re, double im,
                                   int32_t index) {
    if (CSimulationResult* r = FindResult(kind)) r->SetComplexSignalValue(name, re, im, index, 0);
}

void SimRun::DetachResult(const CSimulationResult* result) {
    for (CSimulationResult*& r : m_results)
        if (r == result) r = nullptr;
}

// ---- records ----------------------------------------------------------------------------

namespace {

// A font record of older files: five 32-bit values, eight bytes, a face name.
void SkipFontRecord(Archive& ar) {
    for (int i = 0; i < 5; ++i) ar.ReadLong();
    uint8_t bytes[8];
    ar.ReadRaw(bytes, sizeof bytes);
    ar.ReadString();
}

// The placeholder the readers skip: a plain 10-point font.
void WriteFontRecord(Archive& ar) {
    // Must keep the shape SkipFontRecord reads: five 32-bit values, eight bytes and a string. A
    // change to one without the other shifts everything read after it.
    ar.WriteLong(-13);
    ar.WriteLong(0);
    ar.WriteLong(0);
    ar.WriteLong(0);
    ar.WriteLong(400);
    const uint8_t bytes[8] = {0, 0, 0, 0, 0, 0, 0, 0};
    ar.WriteRaw(bytes, sizeof bytes);
    ar.WriteString("Arial");
}

}  // namespace

void SkipFontRecords(Archive& ar, int count) {
    for (int i = 0; i < count; ++i) SkipFontRecord(ar);
}

void CSimulationResult::Serialize(Archive& ar) {
    GuardRecord("Crashed while serializing simulation results document", [&] {
        if (ar.IsStoring()) {
            Store(ar);
        } else {
            Load(ar);
        }
    });
}

void CSimulationResult::Store(Archive& ar) {
    const uint16_t version = FileVersionWritten;
    ar.WriteCount(static_cast<uint32_t>(m_signals.size()));
    // Empty slots are written as well, because the active plot is stored below as a position in
    // this list.
    for (TSignal* s : m_signals) ar.WriteObject(s);
    WriteFontRecord(ar);
    WriteFontRecord(ar);
    ar.WriteObject(m_analysis);
    ar << m_graph << m_table << m_runNumber << m_furtherText;
    ar.WriteShort(static_cast<int16_t>(m_kind));
    ar << m_table2;
    // Each block for older versions must match the one in Load in order and width, since the file
    // has no field marks. Load skips the texts and most of the numbers written here.
    if (version < 91) {
        for (int i = 0; i < 3; ++i) ar.WriteLong(1);
        // The colour is split into three words, lowest byte first: 0x102030 is written as 0x30,
        // 0x20, 0x10, and Load puts it together in the same order.
        ar.WriteWord(static_cast<uint16_t>(m_background & 0xFF));
        ar.WriteWord(static_cast<uint16_t>((m_background >> 8) & 0xFF));
        ar.WriteWord(static_cast<uint16_t>((m_background >> 16) & 0xFF));
        ar << m_title << m_legacyText1 << m_legacyText2 << m_legacyText3 << m_legacy2;
    }
    ar << m_activePlot;
    if (version < 91) {
        ar.WriteShort(0);
        ar << m_legacy1 << m_legacy3;
    }
    ar << m_session1 << m_session2;
    if (version < 91) ar.WriteString("");
    ar << m_hasData << m_further;
    if (version < 91) {
        ar.WriteLong(1);
        ar.WriteLong(1);
        ar.WriteLong(0);
    }
    if (version > 35) ar << m_graphValue1 << m_graphValue2;
    if (version > 69 && version < 91) {
        for (int32_t v : {0, 1, 2, 3, 3, 2, 1, 0}) ar.WriteLong(v);
    }
    if (version > 71) ar.WriteShort(m_aliasShownLink != 0 ? 1 : 0);
    // Two values only versions 75 and 76 carried.
    if (version > 74 && version <= 76) ar.WriteShort(0);
    if (version == 76) ar.WriteLong(0);
    if (version > 114) {
        // The list of measures sets the number of entries. Where another list is shorter, empty
        // text, shown 1 and tag 0 fill in, so an entry is written complete in each case.
        const size_t n = m_metaMeasures.size();
        ar.WriteLong(static_cast<int32_t>(n));
        for (size_t i = 0; i < n; ++i) {
            ar << At(m_metaMeasures, i) << At(m_metaVectors, i);
            // The parameter is text in memory and a number in the file; ReadMetaPlots turns it
            // back into integer text.
            ar.WriteDouble(RezerNumberValue(At(m_metaParameters, i)));
            if (version > 116) {
                ar.WriteShort(i < m_metaShown.size() ? m_metaShown[i] : int16_t{1});
                const int32_t tag = i < m_metaTags.size() ? m_metaTags[i] : 0;
                // These two versions hold the tag in 16 bits, so a larger tag loses its upper
                // half; from 119 on it has 32 bits.
                if (version == 117 || version == 118) {
                    ar.WriteShort(static_cast<int16_t>(tag));
                } else {
                    ar.WriteLong(tag);
                }
            }
        }
    }
}

void CSimulationResult::Load(Archive& ar) {
    const uint16_t version = FileVersionRead;
    ReleaseSignals();
    const uint32_t count = ar.ReadCount();
    for (uint32_t i = 0; i < count; ++i) {
        auto* s = ar.ReadObjectAs<TSignal>();
        // The signal is taken over from the archive and given the count the list owns. A null is
        // still pushed, so the stored active plot number meets the same signal again.
        if (s != nullptr) {
            ar.Adopt(s);
            s->AddRef();
        }
        m_signals.push_back(s);
    }
    // The index vector can stand anywhere in the list, so links are set after all signals have
    // been read. Before version 90 the link read with the signal is not used and is replaced.
    TSignal* indexVector = GetIndexVector();
    for (TSignal* s : m_signals) {
        if (s == nullptr) continue;
        if (s->GetIndexSignal() == nullptr || version < 90) s->SetIndexSignal(indexVector);
        s->SetResult(this);
    }
    SkipFontRecords(ar, 2);
    auto* analysis = ar.ReadObjectAs<CSimulation>();
    if (analysis != nullptr) {
        if (m_analysis == nullptr) {
            // The dual DC sweep is the single sweep's analysis itself, so
            // the records of both kinds name one object: the first record
            // takes it, a later one shares it with a reference.
            if (ar.IsHeldByLoad(analysis)) ar.Adopt(analysis);
            SetAnalysis(analysis);
        } else {
            // An analysis already present takes the settings but stays the same object, because
            // others may point to it and identity is tested elsewhere, for example in
            // CreateDefaultSignals. The object read is then discarded.
            m_analysis->CopyFrom(*analysis);
            // Values outside -1 to 1 are turned into 0.
            if (m_analysis->m_enabled < -1 || m_analysis->m_enabled > 1) m_analysis->m_enabled = 0;
            ar.Discard(analysis);
        }
    }
    ar >> m_graph >> m_table >> m_runNumber >> m_furtherText;
    m_kind = ar.ReadShort();
    ar >> m_table2;
    if (version < 91) {
        for (int i = 0; i < 3; ++i) ar.ReadLong();
        const uint32_t r = ar.ReadWord() & 0xFFu;
        const uint32_t g = ar.ReadWord() & 0xFFu;
        const uint32_t b = ar.ReadWord() & 0xFFu;
        m_background = r | (g << 8) | (b << 16);
        for (int i = 0; i < 4; ++i) ar.ReadString();
        ar.ReadLong();
    }
    ar >> m_activePlot;
    if (version < 91) {
        ar.ReadShort();
        ar >> m_legacy1 >> m_legacy3;
    }
    ar >> m_session1 >> m_session2;
    if (version < 91) ar.ReadString();
    ar >> m_hasData >> m_further;
    if (version < 91) {
        for (int i = 0; i < 3; ++i) ar.ReadLong();
    }
    if (version > 35) ar >> m_graphValue1 >> m_graphValue2;
    if (version > 69 && version < 91) {
        for (int i = 0; i < 8; ++i) ar.ReadLong();
    }
    if (version > 71) m_aliasShownLink = ar.ReadShort() != 0 ? 1 : 0;
    if (version > 74 && version <= 76) ar.ReadShort();
    if (version == 76) ar.ReadLong();
    if (version > 114) ReadMetaPlots(ar, version);
    // Signals were pushed straight into the list, past AddSignal, so neither the name index nor
    // their positions have been set until now.
    RebuildNameIndex();
    TSignal* index = GetIndexVector();
    m_pointCount = index != nullptr ? index->GetCount() : GetPointCount();
}

void CSimulationResult::ReadMetaPlots(Archive& ar, uint16_t version) {
    const int32_t n = ar.ReadLong();
    // An entry takes more than one byte, so a count above the number of bytes left cannot be true:
    // with 10 bytes left, 11 entries are refused. This stops a damaged count before the old lists
    // are cleared.
    if (n < 0 || static_cast<size_t>(n) > ar.Bytes().size() - ar.Position())
        ar.Fail("meta-plot count " + std::to_string(n));
    m_metaMeasures.clear();
    m_metaVectors.clear();
    m_metaParameters.clear();
    m_metaShown.clear();
    m_metaTags.clear();
    for (int32_t i = 0; i < n; ++i) {
        m_metaMeasures.push_back(ar.ReadString());
        m_metaVectors.push_back(ar.ReadString());
        const double parameter = ar.ReadDouble();
        char text[32];
        // The text of a number beyond the integers is its integer limit.
        const double clamped =
            std::isfinite(parameter) ? std::clamp(parameter, -2147483648.0, 2147483647.0) : 0.0;
        std::snprintf(text, sizeof text, "%d", static_cast<int>(clamped));
        m_metaParameters.push_back(text);
        int16_t shown = 1;
        int32_t tag = 0;
        // Versions 115 and 116 have no shown flag or tag, so the values above stand, the same ones
        // Store fills in for short lists.
        if (version > 116) {
            shown = ar.ReadShort();
            tag = (version == 117 || version == 118) ? ar.ReadShort() : ar.ReadLong();
        }
        m_metaShown.push_back(shown);
        m_metaTags.push_back(tag);
    }
}

void CSimulationResult::WriteOldCircuitFields(Archive& ar) {
    // Before version 91 a short and a long stand at this place. The writer fills them with fixed
    // values and ReadOldCircuitFields drops them; from 91 on both do nothing. The two version
    // limits have to stay equal or the reading goes out of step.
    if (FileVersionWritten >= 91) return;
    ar.WriteShort(100);
    ar.WriteLong(0);
}

void CSimulationResult::ReadOldCircuitFields(Archive& ar) {
    if (FileVersionRead >= 91) return;
    ar.ReadShort();
    ar.ReadLong();
}

void CSimulationResult::WriteOldCircuitValue(Archive& ar) {
    // Works like the pair above for a single long, with the same version limit in writer and
    // reader.
    if (FileVersionWritten >= 91) return;
    ar.WriteLong(0);
}

void CSimulationResult::ReadOldCircuitValue(Archive& ar) {
    if (FileVersionRead >= 91) return;
    ar.ReadLong();
}

CSimulationResult::DerivedChoices CSimulationResult::GetDerivedChoices() const {
    DerivedChoices c;
    // Without an analysis the choices keep their default values.
    if (m_analysis == nullptr) return c;
    c.complex = m_analysis->m_complexResults != 0;
    c.pair = m_analysis->HasPresetPlots();
    c.magnitude = m_analysis->ShowAmplitudePlots();
    c.phase = m_analysis->ShowPhasePlots();
    c.decibel = m_analysis->UseDecibels();
    c.degrees = m_analysis->UseDegrees();
    return c;
}

// ---- the graphs that show the result -----------------------------------------------------

void CSimulationResult::RelinkGraphs() {
    if (m_document == nullptr) return;
    const std::vector<CGraphDoc*> graphs = m_document->GetGraphs();
    for (CGraphDoc* graph : graphs) {
        if (graph == nullptr || graph->GetSimulationResult() != this) continue;
        // Empty plots go first, so the index fetched next and the list walked below are those the
        // graph keeps.
        graph->RemoveEmptySignals();
        TSignal* graphIndex = graph->GetIndexSignal();
        for (TSignal* s : graph->GetSignals()) {
            if (s == nullptr || s == graphIndex || s->IsIndex()) continue;
            // The index is sought by name within the graph, so a plot of run 2 gets the axis
            // "freq[2]" if the graph has it and the graph's main index otherwise.
            TSignal* index = graph->FindSignal(s->GetIndexName());
            s->SetIndexSignal(index != nullptr ? index : graphIndex);
        }
    }
}

void CSimulationResult::AnnounceToProjects() {
    if (m_document == nullptr) return;
    // The projects are gathered first and without repeats, so one with several graphs of this
    // result is relinked once, and the graph list is no longer being walked when relinking starts.
    std::vector<CCircuitProject*> projects;
    for (CGraphDoc* graph : m_document->GetGraphs())
        if (graph != nullptr && graph->m_project != nullptr &&
            std::find(projects.begin(), projects.end(), graph->m_project) == projects.end())
            projects.push_back(graph->m_project);
    for (CCircuitProject* project : projects) project->RelinkGraphPlots(this);
}

void CSimulationResult::SetSimIF(CSimIF* simIF) { m_simIF = LinkToSimIF(simIF); }
