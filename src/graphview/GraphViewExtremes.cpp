// The next maximum, minimum and zero crossing of a plot from the tracking
// cursor on, and the labels the three commands leave there.
#include <cstdio>
#include <optional>

#include "graphdoc/GraphDoc.h"
#include "graphview/GraphTextField.h"
#include "graphview/GraphView.h"
#include "graphview/SampleReader.h"
#include "platform/NameCompare.h"
#include "platform/Ui.h"
#include "results/Signal.h"

namespace {

const char kNoSelectedSignal[] = "No selected signal.";
const char kNoZeroCrossing[] = "This signal doesn't pass through zero.";

// Measures the text with a null buffer first, then prints it, so labels of different lengths fit.
// The format must take exactly two strings. A negative snprintf result counts as length zero and
// gives an empty string.
std::string FormatLabel(const char* format, const std::string& a, const std::string& b) {
    const int n = std::snprintf(nullptr, 0, format, a.c_str(), b.c_str());
    // One byte more than the text, because snprintf also writes a terminator; the resize below
    // drops it. "max:%s, %s" with "2" and "5" measures 8, so 9 bytes are reserved and 8 kept.
    std::string out(static_cast<size_t>(std::max(n, 0)) + 1, '\0');
    std::snprintf(out.data(), out.size(), format, a.c_str(), b.c_str());
    out.resize(static_cast<size_t>(std::max(n, 0)));
    return out;
}

// The plot a search runs on: the one at `plotIndex`, or the active plot.
TSignal* SearchedPlot(CGraphDoc& doc, int plotIndex) {
    return plotIndex < 0 ? doc.GetActivePlot() : doc.GetSignalAt(plotIndex);
}

// Where a turn is looked for: a peak (or valley) at k against the sample
// after it, the last sample always turning.
struct Samples {
    Samples(TSignal& plot, int32_t count) : read(plot, true), count(count) {}
    SampleReader read;
    int32_t count;
    double At(int32_t k) const { return read(k); }
    // Runs `scan` with a reader of sample k: the plain array when it holds
    // them all (the long loops then read memory only), else the signal.
    template <class Scan>
    int Visit(Scan&& scan) const {
        if (const double* values = read.Direct(count))
            return scan([values](int32_t k) { return values[k]; });
        return scan([this](int32_t k) { return read(k); });
    }
};

// A peak (or valley) at k against the sample after it; past the last sample
// an invented one always lets the last turn.
template <class At>
bool PeakAt(const At& at, int32_t k, int32_t count) {
    // The comparison is strict, so a plateau turns at its last sample: in 3, 5, 5, 2 the peak is
    // at k = 2, not k = 1. The sample before k is not looked at here; callers add their own test
    // for that.
    const double v = at(k);
    return v > (k + 1 < count ? at(k + 1) : v - 1);
}
template <class At>
bool ValleyAt(const At& at, int32_t k, int32_t count) {
    const double v = at(k);
    return v < (k + 1 < count ? at(k + 1) : v + 1);
}

}  // namespace

// Takes the sample PixelToIndex gives, checks on which side of the pixel it really lands, and
// pairs it with a neighbour. On false, lower and upper are left as they were. The plot is tested
// for null but not read, so the bracket may lie past the end of a plot shorter than the index.
bool CGraphView::BracketSample(TSignal* plot, int pixel, int& lower, int& upper) {
    TSignal* index = GetIndexSignal();
    if (index == nullptr || plot == nullptr) return false;
    const int32_t n = index->GetCount();
    const int32_t i = PixelToIndex(pixel, kOutputScreen, index);
    if (n < 1 || i < 0 || i >= n) return false;
    // Only the two end values decide the direction, so the index is taken to run one way
    // throughout. A single sample counts as not ascending.
    const bool ascending = index->GetValue(n - 1) > index->GetValue(0);
    const int p = XToPixel(index->GetValue(i), kOutputScreen);
    // With an ascending index and i = 4, a sample landing at pixel 98 under a cursor at 100 gives
    // 4 and 5; landing at 103 it gives 3 and 4.
    if (p <= pixel) {
        lower = i;
        upper = ascending ? i + 1 : i - 1;
    } else if (ascending) {
        lower = i - 1;
        upper = i;
    } else {
        lower = i;
        upper = i + 1;
    }
    // At either end the neighbour may not exist; after clamping, both bounds can then name the
    // same sample.
    lower = std::clamp(lower, 0, n - 1);
    upper = std::clamp(upper, 0, n - 1);
    return true;
}

namespace {

// Where a search from the cursor at x starts: the plot searched (the one
// at `plotIndex`, or the active plot), the sample the cursor brackets from
// below, and how many samples plot and index both hold.
struct SearchStart {
    TSignal* plot = nullptr;
    int32_t sample = 0;
    int32_t count = 0;
};

// Shared entry of the cursor searches. A missing document or plot raises the message, while a
// cursor that brackets no sample ends the search silently with an empty result.
std::optional<SearchStart> StartSearch(CGraphView& view, double x, int plotIndex) {
    CGraphDoc* doc = view.GetGraphDoc();
    TSignal* plot = doc != nullptr ? SearchedPlot(*doc, plotIndex) : nullptr;
    TSignal* index = view.GetIndexSignal();
    if (plot == nullptr) {
        ShowMessage(kNoSelectedSignal);
        return std::nullopt;
    }
    int s = 0, upper = 0;
    // BracketSample also refuses a null index, so the index may be dereferenced from here on. The
    // upper bound is not used: the searches begin at s + 1.
    if (!view.BracketSample(plot, view.XToPixel(x, kOutputScreen), s, upper)) return std::nullopt;
    const int32_t count = std::min(index->GetCount(), plot->GetCount());
    // The bracket comes from the index alone, so s can lie beyond the last sample of a shorter
    // plot.
    if (s >= count) return std::nullopt;
    return SearchStart{plot, s, count};
}

}  // namespace

// Compares exactly and returns the first match, so a value lying between two samples gives -1.
int CGraphView::FindSampleAtValue(TSignal* signal, double value) {
    if (signal == nullptr) return -1;
    for (int32_t k = 0; k < signal->GetCount(); ++k)
        if (signal->GetValue(k) == value) return k;
    return -1;
}

// Looks from the sample after the cursor to the end, then wraps round to 0..s, so the peak under
// the cursor is reached last. In 1, 4, 2, 3 a search from s = 1 finds k = 3, since the last sample
// turns and 3 >= 2; from s = 3 it wraps and finds k = 1.
int CGraphView::FindNextMaximum(double x, int plotIndex) {
    const std::optional<SearchStart> start = StartSearch(*this, x, plotIndex);
    if (!start) return -1;
    const int32_t s = start->sample, count = start->count;
    return Samples{*start->plot, count}.Visit([&](const auto& at) {
        for (int32_t k = s + 1; k < count; ++k)
            if (PeakAt(at, k, count) && at(k) >= at(k - 1)) return k;
        // Sample 0 has no left neighbour; this very low value stands in for it, so an ordinary
        // first sample can count as a peak.
        double previous = -1e20;
        for (int32_t k = 0; k <= s; ++k) {
            if (PeakAt(at, k, count) && at(k) >= previous) return k;
            previous = at(k);
        }
        return -1;
    });
}

// Unlike the maximum search, this one accepts a valley by comparing it with the value at the
// cursor sample, not with its left neighbour. In 5, 2, 4, 3, 6 from s = 1 the valley 3 is passed
// over because 3 > 2, and the wrap comes back to k = 1.
int CGraphView::FindNextMinimum(double x, int plotIndex) {
    const std::optional<SearchStart> start = StartSearch(*this, x, plotIndex);
    if (!start) return -1;
    const int32_t s = start->sample, count = start->count;
    return Samples{*start->plot, count}.Visit([&](const auto& at) {
        const double r = at(s);
        for (int32_t k = s + 1; k < count; ++k)
            if (ValleyAt(at, k, count) && at(k) <= r) return k;
        for (int32_t k = 0; k <= s; ++k)
            if (ValleyAt(at, k, count) && at(k) <= r) return k;
        return -1;
    });
}

namespace {

// Starts from the sample whose index value equals x exactly, without going through screen pixels,
// so the result does not depend on the zoom. Both directions use the value at the start sample as
// their threshold.
int SearchFromValue(CGraphView& view, double x, int plotIndex, bool maximum) {
    CGraphDoc* doc = view.GetGraphDoc();
    TSignal* plot = doc != nullptr ? SearchedPlot(*doc, plotIndex) : nullptr;
    TSignal* index = view.GetIndexSignal();
    if (plot == nullptr) {
        ShowMessage(kNoSelectedSignal);
        return -1;
    }
    if (index == nullptr) return -1;
    const Samples v{*plot, std::min(index->GetCount(), plot->GetCount())};
    // The clamp below needs an upper bound of at least 0, so an empty plot or index has to leave
    // here.
    if (v.count < 1) return -1;
    const int found = CGraphView::FindSampleAtValue(index, x);
    // Steps back one sample so that the match itself is the first candidate: found = 4 gives s = 3
    // and the loop starts at 4. A match at 0, or no match, gives s = 0. The clamp covers a plot
    // shorter than the index.
    const int32_t s = std::clamp(found > 0 ? found - 1 : 0, 0, v.count - 1);
    const int32_t count = v.count;
    return v.Visit([&](const auto& at) {
        const double r = at(s);
        auto turns = [&](int32_t k) {
            return maximum ? PeakAt(at, k, count) && at(k) >= r
                           : ValleyAt(at, k, count) && at(k) <= r;
        };
        for (int32_t k = s + 1; k < count; ++k)
            if (turns(k)) return k;
        for (int32_t k = 0; k <= s; ++k)
            if (turns(k)) return k;
        return -1;
    });
}

}  // namespace

int CGraphView::FindNextMaximumFromValue(double x, int plotIndex) {
    return SearchFromValue(*this, x, plotIndex, true);
}

int CGraphView::FindNextMinimumFromValue(double x, int plotIndex) {
    return SearchFromValue(*this, x, plotIndex, false);
}

// Returns the sample that ends the crossing interval and puts the interpolated position in
// crossing, which stays untouched when the result is -1.
int CGraphView::FindZeroCrossing(double x, double& crossing) {
    const std::optional<SearchStart> start = StartSearch(*this, x, -1);
    if (!start) return -1;
    const int32_t s = start->sample, count = start->count;
    // StartSearch succeeds only with an index present, so dereferencing it needs no further test.
    const SampleReader value(*start->plot, true), at(*GetIndexSignal(), true);
    double y0 = value(s), x0 = at(s);
    auto step = [&](int32_t k) {
        const double y = value(k), x1 = at(k);
        // Zero is grouped with the negative side, so a run of zeros gives no crossing. One value
        // is above zero and the other is not, hence y - y0 cannot be zero in the division.
        if ((y <= 0 && 0 < y0) || (y0 <= 0 && 0 < y)) {
            // Straight line between the two samples: from (1, 3) to (2, -1) the result is 2 - (-1
            // / -4) * 1 = 1.75.
            crossing = x1 - y / (y - y0) * (x1 - x0);
            return true;
        }
        y0 = y;
        x0 = x1;
        return false;
    };
    for (int32_t k = s + 1; k < count; ++k)
        if (step(k)) return k;
    for (int32_t k = 0; k <= s; ++k)
        if (step(k)) return k;
    return -1;
}

// ---- the commands --------------------------------------------------------------------

CTextField* CGraphView::AddExtremeLabel(TSignal* plot, double x, double y, const std::string& text,
                                        CPoint offset) {
    CGraphDoc* doc = GetGraphDoc();
    std::vector<Persistent*>* list = TextFieldList();
    if (doc == nullptr || list == nullptr) return nullptr;
    auto field = std::make_unique<CTextField>();
    field->SetAnchorSignal(plot);
    field->m_anchorX = x;
    field->m_anchorY = y;
    field->SetDocument(doc);
    field->SetText(text);
    MeasureForView(*field);
    const CPoint place = NewLabelPlace(x, y);
    field->PlaceAt(place.x, place.y);
    field->m_offsetX = offset.x;
    field->m_offsetY = offset.y;
    CTextField* added = field.get();
    // The list takes over ownership here. The raw pointer was saved first because release empties
    // the unique_ptr.
    list->push_back(field.release());
    doc->SetModifiedFlag(true);
    RedrawAll();
    return added;
}

namespace {

// The winner among a family's runs: the one whose own search finds the
// largest (or smallest) value; a run with nothing found offers its first
// sample.
struct FamilyPick {
    TSignal* plot = nullptr;
    int32_t k = -1;
    double value = 0;
};

}  // namespace

// Searches the active plot first; if that finds nothing, no label is made. With families grouped,
// the same search then runs on the signals whose alias matches the active plot's name, and a
// single label marks the winner.
static void ShowExtreme(CGraphView& view, bool maximum) {
    CGraphDoc* doc = view.GetGraphDoc();
    TSignal* index = view.GetIndexSignal();
    if (doc == nullptr) return;
    const double from = view.m_cursorX[0];
    const int k = maximum ? view.FindNextMaximum(from, -1) : view.FindNextMinimum(from, -1);
    if (k < 0 || index == nullptr) return;
    // A search that found a sample had an active plot, so this pointer is not null.
    TSignal* active = doc->GetActivePlot();
    FamilyPick pick{active, k, active->GetValue(k)};
    if (doc->m_groupFamilies != 0) {
        bool first = true;
        for (int i = 0; i < doc->GetSignalCount(); ++i) {
            TSignal* s = doc->GetSignalAt(i);
            if (s == nullptr || !SameNameNoCase(s->GetAlias(), active->GetName())) continue;
            const int found =
                maximum ? view.FindNextMaximum(from, i) : view.FindNextMinimum(from, i);
            const int32_t at = found >= 0 ? found : 0;
            // An empty run does not even have the first sample to offer.
            if (s->GetCount() <= at) continue;
            const double value = s->GetValue(at);
            const bool better = maximum ? value > pick.value : value < pick.value;
            // The first matching run replaces the active plot's own result whatever its value;
            // later runs must beat the pick. With 5 on the active plot and runs of 3 and 4, the
            // pick goes from 5 to 3 to 4.
            if (first || better) pick = {s, at, value};
            first = false;
        }
    }
    // Negative digits become 0 before the cast, which would otherwise turn -1 into a huge unsigned
    // number.
    const auto digits = static_cast<unsigned>(std::max<int16_t>(doc->m_legendDigits, 0));
    const double x = index->GetValue(pick.k);
    const std::string text =
        FormatLabel(maximum ? "max:%s, %s" : "min:%s, %s", doc->FormatNumberG(x, digits, false),
                    doc->FormatNumberG(pick.value, digits, false));
    view.AddExtremeLabel(pick.plot, x, pick.value, text, maximum ? CPoint(0, -30) : CPoint(0, 15));
}

void CGraphView::OnShowNextMaximum() { ShowExtreme(*this, true); }

void CGraphView::OnShowNextMinimum() { ShowExtreme(*this, false); }

void CGraphView::OnShowZeroCrossing() {
    CGraphDoc* doc = GetGraphDoc();
    if (doc == nullptr) return;
    double x = 0;
    const int k = FindZeroCrossing(m_cursorX[0], x);
    if (k < 0) {
        // Without an active plot the search has already shown its own message, so a second one is
        // held back.
        if (doc->GetActivePlot() != nullptr) ShowMessage(kNoZeroCrossing);
        return;
    }
    const auto digits = static_cast<unsigned>(std::max<int16_t>(doc->m_legendDigits, 0));
    // The anchor is the interpolated x at height 0, which need not coincide with a sample.
    AddExtremeLabel(doc->GetActivePlot(), x, 0,
                    FormatLabel("zero cross:%s, %s", doc->FormatNumberG(x, digits, false),
                                doc->FormatNumberG(0, digits, false)),
                    {10, 0});
}
