// The circuit's digital results documents and the settings copy its file
// keeps: which results document a mode uses, the copies in both
// directions, the part traces after a read and the recording of values.
#include <algorithm>

#include "digital/DigitalModel.h"
#include "digital/DigitalSimResDoc.h"
#include "document/CktDoc.h"
#include "graphdoc/GraphDoc.h"
#include "model/TextUtil.h"
#include "parts/Part.h"

// Keeps the display settings of digital traces in step between a live results document and the
// settings copy that the circuit owns. Saving rebuilds the copy's list from the live traces;
// restoring matches live traces to saved ones, by part or by name, and puts the live list into the
// saved order. The setters hand their objects to owning pointers, whose deleters are defined here.
// SaveDigitalTraceSettings and RestoreDigitalTraceSettings pick the results by circuit mode and do
// nothing when that mode has none or no settings copy exists. After a file is read, LinkPartTraces
// brings saved settings back to the traces of port parts.
void CCktDoc::DigitalResultsDeleter::operator()(CDigitalSimResDoc* doc) const { delete doc; }
void CCktDoc::DigitalResultsDeleter::operator()(CDigSimResTemplate* settings) const {
    delete settings;
}

// The circuit takes ownership of the document and becomes its circuit. Null is accepted and leaves
// the circuit without pure-digital results.
void CCktDoc::SetDigitalResults(CDigitalSimResDoc* results) {
    if (results != nullptr) results->SetCircuitDoc(this);
    // A command file of the one that goes ends with it.
    if (m_digitalResults != nullptr && m_digitalResults.get() != results)
        m_digitalResults->StopCommands();
    // The reset deletes the old document together with the command list it owns, so StopCommands
    // has to run before it.
    m_digitalResults.reset(results);
}

void CCktDoc::SetMixedResults(CDigitalSimResDoc* results) {
    if (results != nullptr) results->SetCircuitDoc(this);
    if (m_mixedResults != nullptr && m_mixedResults.get() != results)
        m_mixedResults->StopCommands();
    m_mixedResults.reset(results);
}

void CCktDoc::SetTraceTemplate(CDigSimResTemplate* settings) { m_traceTemplate.reset(settings); }

// The graph is given up through Release, where the two deleters above destroy their object
// outright.
void CCktDoc::DigitalResultsDeleter::operator()(CGraphDoc* graph) const { graph->Release(); }

void CCktDoc::SetGraphSettings(CGraphDoc* graph) {
    // Setting the graph already held changes nothing; without the test, reset would release it
    // while the circuit went on pointing at it.
    if (graph != m_graphSettings.get()) m_graphSettings.reset(graph);
}

// The graph is made on the first call, and later calls return the same one until SetGraphSettings
// replaces it.
CGraphDoc& CCktDoc::GraphSettingsToFill() {
    if (m_graphSettings == nullptr) {
        // A graph made for the circuit never becomes the graph the user
        // works in.
        CGraphDoc* current = CurrentGraphDocument;
        m_graphSettings.reset(new CGraphDoc);
        CurrentGraphDocument = current;
    }
    return *m_graphSettings;
}

// Replaces the settings copy as well as the results, so trace settings held until then are
// dropped.
void CCktDoc::CreateDigitalResults() {
    auto* results = new CDigitalSimResDoc;
    results->levelLetters = useHL;
    SetDigitalResults(results);
    SetTraceTemplate(new CDigSimResTemplate);
}

namespace {

CDigitalSimResDoc* ResultsOfMode(const CCktDoc& doc) {
    switch (doc.GetCircuitMode()) {
        case 0:
            return doc.GetDigitalResults();
        case 1:
            return doc.GetMixedResults();
        default:
            return nullptr;
    }
}

// The pure-digital results hold one trace per port, probe or clock part,
// and the settings copy then holds theirs: a trace there is known by the
// part it records, whatever its title. Engine results hold traces by net
// and by bit, known by name only.
bool HoldsPartTraces(const CCktDoc& doc, const CDigitalSimResDoc* results) {
    // The null test keeps a circuit without pure-digital results from matching null against null
    // and answering true.
    return results != nullptr && results == doc.GetDigitalResults();
}

// RestoreDigitalTraceSettings copies these same fields back, so a field added here has to be added
// there too. The title text and the time window stay out.
void CopySettingsIntoTemplate(const CDigitalSimResDoc& from, CDigSimResTemplate& to) {
    std::copy(std::begin(from.viewWords), std::end(from.viewWords), std::begin(to.viewWords));
    to.traceInterval = from.traceInterval;
    to.signalNameColor = from.signalNameColor;
    to.signalValueColor = from.signalValueColor;
    to.titleColor = from.titleColor;
    to.background = from.background;
    to.signalNameFont = from.signalNameFont;
    to.signalValueFont = from.signalValueFont;
    to.titleFont = from.titleFont;
}

// The caller gets a copy that already carries the count its list will hold; PutAt gives that count
// back when it replaces a copy.
TDigitalSignal* SettingsCopy(const TDigitalSignal& trace) {
    auto* copy = new TDigitalSignal;
    trace.CopySettings(*copy);
    copy->AddRef();
    return copy;
}

// Places a copy at a position, the list growing when it lies beyond.
void PutAt(CMyObArray& list, int position, TDigitalSignal* copy) {
    // An earlier copy at the position is taken out of the list before its release, so the list
    // never points at a freed trace.
    if (CElementInList* old = list.GetElement(position)) {
        list.SetAt(position, nullptr);
        old->Release();
    }
    list.SetAtGrow(position, copy);
    copy->SetIndex(position);
}

void Append(CMyObArray& list, TDigitalSignal* copy) { copy->SetIndex(list.Add(copy)); }

// Empties the template's list and gives it `size` empty positions.
void ResetTemplateList(CDigSimResTemplate& settings, int size) {
    settings.ClearTraces();
    settings.GetTraces().SetSize(size);
}

}  // namespace

// Rebuilds the copy's list in two passes: shown traces go to their display positions, then the
// others are appended. With A shown at 1, B hidden and C shown at 0, the list starts with three
// empty positions, C takes 0, A takes 1, and B is added in the second pass. Positions may stay
// empty, so readers must test for null.
void CCktDoc::SaveDigitalTraceSettings() {
    CDigitalSimResDoc* results = ResultsOfMode(*this);
    if (results == nullptr || m_traceTemplate == nullptr) return;
    CDigSimResTemplate& settings = *m_traceTemplate;
    CopySettingsIntoTemplate(*results, settings);
    ResetTemplateList(settings, results->GetTraceCount());
    std::vector<TDigitalSignal*> others;
    for (int i = 0; i < results->GetTraceCount(); ++i) {
        TDigitalSignal* t = results->TraceAt(i);
        if (t == nullptr) continue;
        if (t->IsShown() && t->shown != 0 && t->displayPosition >= 0)
            PutAt(settings.GetTraces(), t->displayPosition, SettingsCopy(*t));
        else
            others.push_back(t);
    }
    for (TDigitalSignal* t : others) {
        // This changes the live trace, not just its copy: a trace counts as shown only when
        // IsShown and the shown field agree, and otherwise both are cleared and its position
        // becomes -1. A shown trace without a position is appended with its settings untouched.
        if (!(t->IsShown() && t->shown != 0)) {
            t->displayPosition = -1;
            t->shown = 0;
            t->SetShown(0);
        }
        Append(settings.GetTraces(), SettingsCopy(*t));
    }
}

void CCktDoc::RestoreDigitalTraceSettings() {
    CDigitalSimResDoc* results = ResultsOfMode(*this);
    if (results == nullptr || m_traceTemplate == nullptr) return;
    const CDigSimResTemplate& settings = *m_traceTemplate;
    std::copy(std::begin(settings.viewWords), std::end(settings.viewWords),
              std::begin(results->viewWords));
    results->traceInterval = settings.traceInterval;
    results->signalNameColor = settings.signalNameColor;
    results->signalValueColor = settings.signalValueColor;
    results->titleColor = settings.titleColor;
    results->background = settings.background;
    results->signalNameFont = settings.signalNameFont;
    results->signalValueFont = settings.signalValueFont;
    results->titleFont = settings.titleFont;

    CMyObArray& saved = m_traceTemplate->GetTraces();
    // Numbering only the filled positions closes the gaps that saving may leave: a list of C, A,
    // empty, B gives 0, 1 and 2.
    int number = 0;
    for (int i = 0; i < saved.GetSize(); ++i)
        if (TDigitalSignal* t = m_traceTemplate->TraceAt(i)) t->restoreNumber = number++;

    CMyObArray& list = results->GetTraces();
    std::vector<TDigitalSignal*> scratch;
    std::vector<TDigitalSignal*> unknown;
    const auto place = [&scratch](int position, TDigitalSignal* t) {
        if (position >= static_cast<int>(scratch.size())) scratch.resize(position + 1, nullptr);
        // A second trace for one position goes after the others rather
        // than be lost.
        if (scratch[position] != nullptr && scratch[position] != t) return false;
        scratch[position] = t;
        return true;
    };
    // Settings are taken over at each match, but the position only once: `placed` stays set after
    // the first success, so a trace never lands in scratch twice.
    const auto restore = [&place](TDigitalSignal* s, const TDigitalSignal& t, bool& placed) {
        s->negativeLogic = t.negativeLogic;
        s->SetColor(t.GetColor());
        s->shown = t.shown;
        s->displayPosition = t.displayPosition;
        if (t.restoreNumber >= 0 && !placed) placed = place(t.restoreNumber, s);
    };
    const bool byPart = HoldsPartTraces(*this, results);
    for (int i = 0; i < list.GetSize(); ++i) {
        TDigitalSignal* s = results->TraceAt(i);
        if (s == nullptr) continue;
        bool known = false;
        bool placed = false;
        if (byPart) {
            // A trace without a source part name is looked up under its own name instead.
            const std::string& part = s->sourcePartName.empty() ? s->GetName() : s->sourcePartName;
            if (const TDigitalSignal* t = m_traceTemplate->FindPartTrace(part)) {
                known = true;
                restore(s, *t, placed);
            }
        } else {
            // The loop runs on past a match so that traces sharing a name can each find a
            // position. With two saved under one name at 0 and 3, the first live trace takes 0;
            // the second is refused there and takes 3.
            for (int k = 0; k < saved.GetSize(); ++k) {
                TDigitalSignal* t = m_traceTemplate->TraceAt(k);
                if (t == nullptr || t->GetName() != s->GetName()) continue;
                known = true;
                restore(s, *t, placed);
            }
        }
        // A trace that matched but found its position taken goes to the end too, along with those
        // the settings copy does not know.
        if (!known || !placed) unknown.push_back(s);
    }
    for (TDigitalSignal* s : unknown) scratch.push_back(s);
    // The traces change places only: the list keeps its counts on them.
    list.RemoveAll();
    // Each live trace is in scratch exactly once by now, so emptying the list lost none. Saved X,
    // Y, Z against live Z, X, N gives X at 0, Z at 2 and N at 3; position 1 is skipped, and each
    // index equals its place in the list.
    for (size_t k = 0; k < scratch.size(); ++k) {
        if (scratch[k] == nullptr) continue;
        list.SetAtGrow(static_cast<int>(k), scratch[k]);
        scratch[k]->SetIndex(static_cast<int>(k));
    }
}

// Works on the given document whatever the circuit's mode. It goes by display position alone and,
// unlike SaveDigitalTraceSettings, leaves the live traces' shown state and position as they are.
void CCktDoc::SaveTraceSettingsFromResults(CDigitalSimResDoc& results) {
    if (m_traceTemplate == nullptr) return;
    CDigSimResTemplate& settings = *m_traceTemplate;
    CopySettingsIntoTemplate(results, settings);
    ResetTemplateList(settings, results.GetTraceCount());
    std::vector<TDigitalSignal*> others;
    for (int i = 0; i < results.GetTraceCount(); ++i) {
        TDigitalSignal* t = results.TraceAt(i);
        if (t == nullptr) continue;
        if (t->displayPosition >= 0)
            PutAt(settings.GetTraces(), t->displayPosition, SettingsCopy(*t));
        else
            others.push_back(t);
    }
    for (TDigitalSignal* t : others) Append(settings.GetTraces(), SettingsCopy(*t));
}

// Merges into the settings copy instead of rebuilding it: saved traces that the graph does not
// hold stay, and ones known by name are updated in place.
void CCktDoc::SaveTraceSettingsFromGraph(CGraphDoc& graph) {
    if (m_traceTemplate == nullptr) return;
    m_traceTemplate->background = graph.m_backColor;
    for (CElementInList* e : graph.m_digitalTraces) {
        auto* g = dynamic_cast<TDigitalSignal*>(e);
        if (g == nullptr) continue;
        if (TDigitalSignal* t = m_traceTemplate->FindTrace(g->GetName())) {
            g->CopySettings(*t);
            // SetShown is called with the shown value just copied, so that the two shown states
            // tested on saving agree.
            t->SetShown(t->shown);
        } else {
            TDigitalSignal* copy = SettingsCopy(*g);
            copy->SetShown(copy->shown);
            Append(m_traceTemplate->GetTraces(), copy);
        }
    }
}

// ---- part traces ---------------------------------------------------------------------------

void CCktDoc::RefreshPortTraces(CPart* part) {
    if (part != nullptr && m_digitalResults != nullptr) m_digitalResults->GetPartSignal(part);
}

void CCktDoc::LinkPartTraces() {
    if (m_digitalResults == nullptr) return;
    // The settings copy follows the circuit's mode, not the document filled here. Outside mode 0
    // it is not taken to hold part traces, and the lookup below goes by name only.
    const bool partTraces = HoldsPartTraces(*this, ResultsOfMode(*this));
    for (int i = 0; i < m_parts.GetSize(); ++i) {
        auto* part = dynamic_cast<CPart*>(m_parts.GetElement(i));
        if (part == nullptr || !part->IsDigital() || !part->IsPortPart()) continue;
        TDigitalSignal* trace = m_digitalResults->GetPartSignal(part);
        if (trace == nullptr || m_traceTemplate == nullptr) continue;
        const std::string& name = part->GetInstanceName();
        // A trace retitled before the circuit was saved comes back under
        // its title.
        TDigitalSignal* saved =
            partTraces ? m_traceTemplate->FindPartTrace(name) : m_traceTemplate->FindTrace(name);
        if (saved != nullptr) saved->CopySettings(*trace);
    }
}

// The change is stamped with digitalTime as it stands at the call, so the circuit's time must be
// advanced before values are recorded. A part without a trace records nothing.
void CCktDoc::RecordPortValue(TDigitalSignal* trace, int64_t value, int32_t inverted,
                              int32_t strength, int32_t drives) {
    if (trace == nullptr) return;
    trace->AppendChange(digitalTime, value, inverted, strength, drives);
}

void CCktDoc::MarkBusSignals() {
    CDigitalSimResDoc* results = nullptr;
    if (m_digitalResults != nullptr) {
        // The flag is read but not cleared here, so each call does the work again while it is set.
        // Mixed results, used only when there are no pure-digital ones, are gone through every
        // time.
        if (m_digitalResults->traceListChanged == 0) return;
        results = m_digitalResults.get();
    } else {
        results = m_mixedResults.get();
    }
    if (results == nullptr) return;
    const bool byPart = HoldsPartTraces(*this, results);
    for (int i = 0; i < m_parts.GetSize(); ++i) {
        auto* part = dynamic_cast<CPart*>(m_parts.GetElement(i));
        if (part == nullptr || !part->IsPortPart() || part->GetModelClass() == 108) continue;
        const std::string& name = part->GetInstanceName();
        for (int k = 0; k < results->GetTraceCount(); ++k) {
            TDigitalSignal* t = results->TraceAt(k);
            if (t == nullptr || !(byPart ? t->ComesFrom(name) : EqualsNoCase(t->GetName(), name)))
                continue;
            // The first pin group decides: 8 pins give a decimal trace, while one pin, or no
            // internal pins at all, gives a single bit. The trace's earlier mode is overwritten.
            const int pins =
                part->GetIntPins() != nullptr ? part->GetIntPins()->Group(0).GetSize() : 0;
            t->busMode = pins > 1 ? kTraceDecimal : kTraceSingleBit;
            // Only the first trace that matches the part is marked.
            break;
        }
    }
}
