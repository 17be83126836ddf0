// Meta plots (one measurement of a vector per run of a stepped or Monte
// Carlo family, against the run's index) and the histogram mode of an
// ordinary graph.
#include <algorithm>
#include <cfloat>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "graphdoc/GraphDoc.h"
#include "model/RezerNumber.h"
#include "results/Signal.h"
#include "results/SimulationResult.h"
#include "results/VirtualExpression.h"

namespace {

// Turns families of runs into measured plots, and switches an ordinary graph between its plain
// values and histogram bars. BuildMetaPlots clears the graph down to its index signals, makes one
// plot per requested measurement, and lets MeasureRuns reduce each matching source vector to one
// number stored at that vector's run. ApplyAxisLimits works on the signals already in the graph:
// it finds limits common to the shown plots, has the index and the plots binned between them, and
// undoes this when m_histogram is 0. Signal names are compared in lower case, through
// LowerGraphDocMetaPlots.
constexpr const char* kMetaIndexName = "meta_index";
// The draw style of a histogram's bars.
constexpr int32_t kBarStyle = 2;

std::string LowerGraphDocMetaPlots(std::string text) {
    // tolower is undefined for negative values other than EOF, so a byte above 127 has to go
    // through unsigned char.
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// Only `text` is lowered, so `prefix` must already be lower case or it cannot match.
bool StartsWithNoCase(const std::string& text, const std::string& prefix) {
    return text.size() >= prefix.size() &&
           LowerGraphDocMetaPlots(text.substr(0, prefix.size())) == prefix;
}

// A leading "re(", "imag(", "mag(", "ph(", "db(" or "ph_deg(" taken off the
// vector name (each test on what the one before left), the last one found
// answered as the wrapper word.
std::string Unwrap(std::string& name) {
    std::string wrapper;
    // The order of the words matters: "re(imag(x))" loses both prefixes and answers "imag", while
    // "imag(re(x))" loses only "imag(", because the test for "re(" is already past.
    for (const char* word : {"re", "imag", "mag", "ph", "db", "ph_deg"}) {
        const std::string prefix = std::string(word) + "(";
        if (StartsWithNoCase(name, prefix)) {
            name.erase(0, prefix.size());
            wrapper = word;
        }
    }
    // The wrapper's own closing parenthesis is still at the end: "mag(v(out))" has become
    // "v(out))" here and leaves as "v(out)".
    if (name.size() >= 2 && name.compare(name.size() - 2, 2, "))") == 0) name.pop_back();
    return wrapper;
}

double Measure(TSignal& vector, const std::string& function, double level) {
    // A vector with a single value answers that value whatever the function, even for a crossing
    // or "maxdiff".
    if (vector.GetCount() == 1) return vector.GetReal(0);
    const std::string f = LowerGraphDocMetaPlots(function);
    if (f == "fall") return vector.FindFallingCrossing(level);
    if (f == "rise") return vector.FindRisingCrossing(level);
    // The extremes are scanned afresh, so a range left from an earlier use of the vector does not
    // enter the result. The crossing searches above return before this and leave the range alone.
    vector.ResetRange();
    vector.UpdateRange();
    if (f == "min") return vector.GetMin();
    if (f == "max") return vector.GetMax();
    if (f == "mean") return vector.GetMean();
    if (f == "maxdiff") return vector.GetMax() - vector.GetMin();
    // An unknown function name ends here with a number, not an error, and that number is stored
    // like a measured one.
    return -99999.0;
}

bool IsLevelFunction(const std::string& function) {
    const std::string f = LowerGraphDocMetaPlots(function);
    return f == "rise" || f == "fall";
}

}  // namespace

std::string MetaPlotName(const std::string& function, const std::string& vector,
                         const std::string& argument) {
    // "rise", "v(out)" and "2.5" give "rise(v(out), 2.5)"; "max" with the same vector gives
    // "max(v(out))" and drops the argument. BuildMetaPlots finds duplicates by this text.
    if (IsLevelFunction(function)) return function + "(" + vector + ", " + argument + ")";
    return function + "(" + vector + ")";
}

void CGraphDoc::BuildMetaPlots(const std::vector<std::string>& vectors,
                               const std::vector<std::string>& functions,
                               const std::vector<std::string>& arguments,
                               const std::vector<int32_t>& colors,
                               const std::vector<int16_t>& shown) {
    m_metaRebuildPending = 0;
    // Only the index signals stay.
    for (size_t i = m_signals.size(); i-- > 0;) {
        // The walk runs from the back so that an erase moves only entries already visited. Null
        // entries stay in their slots.
        TSignal* s = m_signals[i];
        if (s == nullptr || s->IsIndex()) continue;
        m_signals.erase(m_signals.begin() + static_cast<std::ptrdiff_t>(i));
        s->Release();
    }
    // The erases have shifted the signals, so both the number each one keeps and the lower-case
    // name lookup are made again from the list.
    m_signalPositions.clear();
    for (size_t i = 0; i < m_signals.size(); ++i) {
        if (m_signals[i] == nullptr) continue;
        m_signals[i]->SetIndex(static_cast<int>(i));
        m_signalPositions[LowerGraphDocMetaPlots(m_signals[i]->GetName())] = static_cast<int>(i);
    }

    TSignal* index = GetIndexSignal();
    // The five lists are read in parallel up to the shortest: three vectors with two colors make
    // two plots.
    const size_t count =
        std::min({vectors.size(), functions.size(), arguments.size(), colors.size(), shown.size()});
    for (size_t d = 0; d < count; ++d) {
        const std::string name = MetaPlotName(functions[d], vectors[d], arguments[d]);
        // A name the graph already has ends the build.
        if (FindSignal(name) != nullptr) return;
        auto* plot = new TSignal(name, name);
        plot->SetPlotStyle(m_histogram != 0 ? kBarStyle : 0);
        // An empty argument means level 0; the level matters only to "rise" and "fall".
        const double level = arguments[d].empty() ? 0 : RezerNumberValue(arguments[d]);
        plot->SetMetaPlot(functions[d], vectors[d], level);
        plot->SetShown(shown[d]);
        plot->SetColor(static_cast<COLORREF>(colors[d]));
        AppendSignal(plot);
        if (index != nullptr)
            plot->SetIndexSignal(index);
        else
            plot->SetIndexName(kMetaIndexName);
        MeasureRuns(*plot, vectors[d], functions[d], level);
        m_signalPositions[LowerGraphDocMetaPlots(name)] = plot->GetIndex();
    }
    // Plots still without an index name take the one their expression names among the result's
    // signals, but only if this graph holds a signal of that name.
    for (TSignal* s : m_signals) {
        if (s == nullptr || s->IsIndex() || !s->GetIndexName().empty()) continue;
        CVirtualExpression* e = s->GetExpression();
        const std::string named = e != nullptr && m_simResult != nullptr
                                      ? e->GetIndexNameIn(m_simResult->GetSignals())
                                      : std::string();
        if (TSignal* target = named.empty() ? nullptr : FindSignal(named))
            s->SetIndexSignal(target);
    }
}

void CGraphDoc::MeasureRuns(TSignal& plot, const std::string& vectorName,
                            const std::string& function, double level) {
    std::string unwrapped = vectorName;
    const std::string wrapper = Unwrap(unwrapped);
    // A meta graph the Monte Carlo run opened keeps no copies of the runs'
    // vectors: it measures its result's own, which carry their runs.
    std::vector<TSignal*> sources = m_metaSources;
    if (sources.empty() && m_simResult != nullptr) sources = m_simResult->GetSignals();
    for (TSignal* source : sources) {
        if (source == nullptr || !source->NameMatches(unwrapped)) continue;
        // A vector outside a stepped family has no run to be stored at.
        const int32_t run = source->GetRunNumber();
        if (run < 0) continue;
        double value = 0;
        if (wrapper.empty()) {
            value = Measure(*source, function, level);
        } else {
            // A wrapped vector is computed on a temporary copy, not on the source, which other
            // measurements read again. With wrapper "db" and a source named "v(out)" the text
            // compiled is "db(v(out))".
            std::unique_ptr<TSignal> copy(new TSignal(*source));
            copy->SetData(nullptr);
            std::string text = wrapper + "(" + source->GetName() + ")";
            CVirtualExpression* e =
                m_simResult != nullptr ? m_simResult->CompileExpression(text, false) : nullptr;
            if (e != nullptr) {
                copy->SetExpression(e);
                copy->Evaluate();
            }
            value = Measure(*copy, function, level);
        }
        // The run number is the position in the plot, so a run without a matching vector is given
        // no value here.
        plot.SetValueAt(value, run);
    }
}

// ---- histograms ----------------------------------------------------------------------------

void CGraphDoc::ApplyAxisLimits() {
    TSignal* index = GetIndexSignal();
    if (index == nullptr) return;
    if (m_histogram == 0) {
        index->SetIndexValuesMode(false);
        index->ResetRange();
        index->UpdateRange();
        for (TSignal* s : m_signals) {
            if (s == nullptr) continue;
            // A plot that showed its counts scans its values again.
            if (s->IsIndexValuesMode()) s->ResetRange();
            s->SetIndexValuesMode(false);
            s->SetPlotStyle(0);
        }
        return;
    }
    // An automatic limit starts at the opposite extreme, so the first plot replaces it. A fixed
    // limit is only a starting value: the loop below still widens it to take in every plot.
    double upper = m_autoXMax != 0 ? -DBL_MAX : m_xMax.GetReal();
    double lower = m_autoXMin != 0 ? DBL_MAX : m_xMin.GetReal();
    std::vector<TSignal*> plots;
    for (auto it = m_signals.rbegin(); it != m_signals.rend(); ++it) {
        TSignal* s = *it;
        if (s == nullptr || !s->IsShown() || s->IsIndex() || s->IsHiddenIndex()) continue;
        plots.push_back(s);
        s->SetIndexValuesMode(false);
        s->ResetRange();
        s->UpdateRange();
        const double max = s->GetMax();
        const double min = s->GetMin();
        // Values from 2 to 12 get a margin of 0.5, which makes the limits 1.5 and 12.5.
        const double margin = (max - min) * 0.05;
        upper = std::max(upper, max + margin);
        lower = std::min(lower, min - margin);
    }
    // Leaves without binning when automatic limits met no shown plot, or when all values are
    // equal: a constant 5 has margin 0 and gives 5 for both limits. m_histogramDirty then stays as
    // it was.
    if (upper <= lower) return;
    // The index is made first, and every plot is then counted with the same limits and number of
    // bins, so the bars of different plots share their intervals.
    MakeHistogramIndex(*index, upper, lower, m_histogramBins);
    // The index reads its interval edges from here on.
    index->SetIndexValuesMode(true);
    index->ResetRange();
    for (TSignal* s : plots) {
        if (s->GetCount() == 0) continue;
        MakeHistogram(*s, index, upper, lower, m_histogramBins);
    }
    for (TSignal* s : m_signals) {
        if (s == nullptr || !s->IsShown() || s->IsIndex()) continue;
        s->SetIndexValuesMode(true);
        s->ResetRange();
        s->UpdateRange();
        s->SetPlotStyle(kBarStyle);
    }
    m_histogramDirty = 0;
    // The margin can push the lower limit below zero (values 0 to 10 give -0.5), where a logarithm
    // has no value.
    m_logX = 0;
}

// ---- looks of a plot of the same name ----------------------------------------------------

void CGraphDoc::CopyAttributesFromSameName(TSignal& signal) const {
    // The first analog signal of that name wins. The search does not leave out `signal` itself, so
    // call this before it joins m_signals, or it may find itself.
    const std::string name = LowerGraphDocMetaPlots(signal.GetName());
    for (TSignal* s : m_signals) {
        if (s == nullptr || s->IsDigital() || LowerGraphDocMetaPlots(s->GetName()) != name)
            continue;
        s->CopyAttributesTo(signal);
        return;
    }
}
