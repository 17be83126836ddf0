/*
 * Keeps one curve of a simulation result: stored values, the expression that can compute them, an
 * index signal and cached extremes. Reads try the stored data first, then the expression, and may
 * store what was computed; writes mark the range dirty and a later request scans it. Data and
 * expressions are held by count and can be shared, so each copying method decides what is cloned
 * and what is not. In index-values mode, the value, count and range methods work on a separate
 * index array. The rest derives names and units, builds histograms and reads or writes the record,
 * whose layout depends on the file version.
 */
#include "results/Signal.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "model/GeometryRoutines.h"
#include "model/TextUtil.h"
#include "platform/FileVersion.h"
#include "platform/Ui.h"
#include "results/RecordGuard.h"
#include "results/SimulationResult.h"

Z9_IMPLEMENT_SERIAL(TSignal, CElementInList, 0x80000004u)

namespace {

// Starting extremes for a range without points. An empty signal therefore reports a maximum below
// its minimum.
constexpr double kLowest = -1.7976931348623157e308;
constexpr double kHighest = 1.7976931348623157e308;

bool StartsNoCase(const std::string& text, const char* prefix) {
    const size_t n = std::char_traits<char>::length(prefix);
    return text.size() >= n && ToLower(text.substr(0, n)) == ToLower(prefix);
}

bool EndsNoCase(const std::string& text, const char* suffix) {
    const size_t n = std::char_traits<char>::length(suffix);
    return text.size() >= n && ToLower(text.substr(text.size() - n)) == ToLower(suffix);
}

// Holds a point of the family (real, imaginary, magnitude) as a reader asks.
enum Part { kRealPart = 0, kImagPart = 1, kMagnitudePart = 2 };

}  // namespace

TSignal::TSignal() = default;

TSignal::TSignal(const std::string& name, const std::string& label) : TSignal() {
    m_name = name;
    m_label = label;
}

// Clones the expression, the values and the index values, but shares the index signal. The range
// is marked dirty while the extremes and scan position are copied, so the next update reads just
// the points after that position.
TSignal::TSignal(const TSignal& s)
    : CElementInList(s),
      m_pair(s.m_pair),
      m_indexFlag(s.m_indexFlag),
      m_complex(s.m_complex),
      m_digital(s.m_digital),
      m_indexRangeDirty(s.m_indexRangeDirty),
      m_color(s.m_color),
      m_monotonicDirty(s.m_monotonicDirty),
      m_monotonic(s.m_monotonic),
      m_viewMark(s.m_viewMark),
      m_plotStyle(s.m_plotStyle),
      m_result(s.m_result),
      m_name(s.m_name),
      m_label(s.m_label),
      m_alias(s.m_alias),
      m_indexName(s.m_indexName),
      m_resultTitle(s.m_resultTitle),
      m_rangeDirty(1),
      m_rightAxis(s.m_rightAxis),
      m_logarithmic(s.m_logarithmic),
      m_expressionText(s.m_expressionText),
      m_indexLabel(s.m_indexLabel),
      m_metaPlotFirst(s.m_metaPlotFirst),
      m_metaPlotSecond(s.m_metaPlotSecond),
      m_metaPlotValue(s.m_metaPlotValue),
      m_runNumber(s.m_runNumber),
      m_shown(s.m_shown),
      m_indexValuesMode(s.m_indexValuesMode),
      m_primitive(s.m_primitive),
      m_generated(s.m_generated),
      m_statistic(s.m_statistic),
      m_orphaned(s.m_orphaned),
      m_operand(s.m_operand),
      m_hiddenIndex(s.m_hiddenIndex),
      m_active(s.m_active),
      m_singlePlot(s.m_singlePlot),
      m_suppressed(s.m_suppressed),
      m_auxIndexCopy(s.m_auxIndexCopy),
      m_tableColumn(s.m_tableColumn),
      m_units(s.m_units),
      m_scanPosition(s.m_scanPosition),
      m_realMax(s.m_realMax),
      m_imagMax(s.m_imagMax),
      m_realMin(s.m_realMin),
      m_imagMin(s.m_imagMin),
      m_axisUpper(s.m_axisUpper),
      m_axisLower(s.m_axisLower) {
    if (s.m_expression) m_expression.Reset(s.m_expression->Clone());
    if (s.m_data) {
        // A vector expression and its signal use one array. Taking the data from the cloned
        // expression keeps that link; a separate clone would let the two drift apart.
        if (m_expression && m_expression->IsVector() && m_expression->GetData() != nullptr) {
            m_data.Reset(m_expression->GetData());
        } else {
            m_data.Reset(s.m_data->Clone());
        }
    }
    if (s.m_indexData) m_indexData.Reset(s.m_indexData->Clone());
    // This pointer is counted by hand, unlike the Ref members. If the source is its own index, the
    // copy points to the source, not to itself, so the count is due in that case too.
    if (s.m_indexSignal != nullptr) {
        m_indexSignal = s.m_indexSignal;
        m_indexSignal->AddRef();
        if (m_indexName.empty()) m_indexName = m_indexSignal->m_name;
    }
}

TSignal::~TSignal() {
    // A signal that is its own index took no count on itself, so there is none to give back.
    if (m_indexSignal != nullptr && m_indexSignal != this) m_indexSignal->Release();
}

// Orphaning also hides the signal. Clearing the mark restores neither its display nor any values
// dropped here.
void TSignal::SetOrphaned(bool orphaned) {
    m_orphaned = orphaned ? 1 : 0;
    if (!orphaned) return;
    m_shown = 0;
    // Another holder (a results list, a text field) may still read them.
    if (GetRefCount() <= 1) {
        m_data.Reset();
        m_expression.Reset();
    }
}

// The new signal starts without holders. It shares the value array, so a value written through one
// signal is seen through the other, while the expression is cloned. Index values and the index
// signal stay behind; just the index name goes along.
TSignal* TSignal::CloneSharingData() const {
    auto* c = new TSignal;
    c->m_complex = m_complex;
    c->m_shown = m_shown;
    c->m_alias = m_alias;
    c->m_units = m_units;
    c->m_runNumber = m_runNumber;
    c->m_expressionText = m_expressionText;
    c->m_name = m_name;
    c->m_label = m_label;
    c->m_color = m_color;
    c->m_primitive = m_primitive;
    c->m_generated = m_generated;
    c->m_indexFlag = m_indexFlag;
    c->m_rightAxis = m_rightAxis;
    c->m_indexName = m_indexName;
    c->m_result = m_result;
    c->m_resultTitle = m_resultTitle;
    c->m_realMax = m_realMax;
    c->m_realMin = m_realMin;
    c->m_imagMax = m_imagMax;
    c->m_imagMin = m_imagMin;
    c->m_axisUpper = m_axisUpper;
    c->m_axisLower = m_axisLower;
    if (m_expression) c->m_expression.Reset(m_expression->Clone());
    c->m_data = m_data;
    return c;
}

// Copies the description of a signal but neither its values nor its expression tree.
void TSignal::CopyAttributesTo(TSignal& t) const {
    t.m_pair = m_pair;
    t.m_digital = m_digital;
    // The mode reads the signal's own histogram data, which stays behind:
    // copied alone it would leave the target reading data it does not
    // have. A graph in histogram mode sets it where it builds that data.
    t.m_statistic = m_statistic;
    t.m_primitive = m_primitive;
    t.m_generated = m_generated;
    t.m_shown = m_shown;
    t.m_complex = m_complex;
    t.m_indexFlag = m_indexFlag;
    t.m_rightAxis = m_rightAxis;
    t.m_viewMark = m_viewMark;
    t.m_plotStyle = m_plotStyle;
    t.m_metaPlotFirst = m_metaPlotFirst;
    t.m_metaPlotSecond = m_metaPlotSecond;
    t.m_metaPlotValue = m_metaPlotValue;
    t.m_indexName = m_indexName;
    t.m_name = m_name;
    t.m_label = m_label;
    t.m_alias = m_alias;
    t.m_units = m_units;
    t.m_runNumber = m_runNumber;
    t.m_color = m_color;
    t.m_axisUpper = m_axisUpper;
    t.m_axisLower = m_axisLower;
    // The text is passed on only from a signal that is not primitive, and never over a text the
    // target already has.
    if (m_primitive == 0 && t.m_expressionText.empty()) t.m_expressionText = m_expressionText;
    t.ResetRange();
}

// Not symmetric: an `other` without data counts as sharing, whatever this signal holds.
bool TSignal::SharesDataWith(const TSignal& other) const {
    return !other.m_data || other.m_data.Get() == m_data.Get();
}

// A digital signal is hidden and gives up its values unless a second holder may still read them.
// Switching back clears the flag alone; the signal stays hidden.
void TSignal::SetDigital(bool digital) {
    if (!digital) {
        m_digital = 0;
        return;
    }
    m_digital = 1;
    m_shown = 0;
    if (GetRefCount() <= 1) {
        m_expression.Reset();
        m_data.Reset();
    }
}

void TSignal::MakePrivateCopies() {
    m_rangeDirty = 1;
    // The expression is cloned first, because a vector's data is then taken from the clone and the
    // two go on using one array. Other data is cloned by itself.
    if (m_expression) m_expression.Reset(m_expression->Clone());
    if (m_expression && m_expression->IsVector()) {
        m_data.Reset(m_expression->GetData());
    } else if (m_data) {
        m_data.Reset(m_data->Clone());
    }
    if (m_indexData) m_indexData.Reset(m_indexData->Clone());
}

// ---- names -------------------------------------------------------------------

void TSignal::SetUnitsFromName(const std::string& name) {
    // The first rule that fits wins. The name must be longer than `longerThan`: "Time" passes with
    // 4 characters against 3, while a bare "ph(" has just 3 and fails.
    struct Rule {
        size_t longerThan;
        const char* prefix;
        const char* units;
    };
    static const Rule rules[] = {
        {1, "v(", "(V)"},       {1, "i(", "(Amp)"},      {3, "Time", "(s)"},
        {3, "Freq", "(Hz)"},    {3, "ph(", "rad/sec"},   {4, "vm(", "(V)"},
        {4, "vdb(", "(V)"},     {4, "vp(", "(rad/sec)"}, {4, "im(", "(Amp)"},
        {4, "idb(", "(Amp)"},   {4, "ip(", "(rad/sec)"}, {7, "Ph_deg(", "(deg)"},
        {7, "mag(v(", "(V)"},   {7, "mag(i(", "(Amp)"},  {7, "db(v(", "(db-V)"},
        {7, "db(i(", "db-Amp"}, {7, "vp_deg(", "(deg)"}, {7, "ip_deg(", "(deg)"},
    };
    // A name that fits no rule leaves the units as they were.
    for (const Rule& r : rules) {
        if (name.size() > r.longerThan && StartsNoCase(name, r.prefix)) {
            m_units = r.units;
            return;
        }
    }
}

// Both brackets must be present for a name to count as indexed; their order is not checked.
bool TSignal::HasNoIndexSuffix() const {
    return m_name.find('[') == std::string::npos || m_name.find(']') == std::string::npos;
}

// Removes each bracketed part: "v(a)[2]" gives "v(a)". An opening bracket that is never closed
// loses just the bracket itself, so "a[2" gives "a2".
std::string StripBracketedParts(const std::string& text) {
    std::string out;
    std::string rest = text;
    for (;;) {
        const size_t open = rest.find('[');
        if (open == std::string::npos) break;
        out += rest.substr(0, open);
        rest = rest.substr(open + 1);
        const size_t close = rest.find(']');
        if (close == std::string::npos) break;
        rest = rest.substr(close + 1);
    }
    return out + rest;
}

bool TSignal::NameMatches(const std::string& text) const {
    // The signal's name is stripped but `text` is not: "V(A)[2]" matches "v(a)" and does not match
    // "v(a)[2]".
    return StripBracketedParts(ToLower(m_name)) == ToLower(text);
}

std::string TSignal::GetRunName(int run) const {
    // The expression names the run when there is one. Otherwise run 0 and below give the plain
    // name, and run 2 of "out" gives "v(out)[2]".
    if (m_expression) return m_expression->GetNameForRun(static_cast<int16_t>(run));
    if (run <= 0) return m_name;
    return "v(" + m_name + ")[" + std::to_string(run) + "]";
}

namespace {

// The lowered name without one outer calculator function; `word` keeps
// the function's word.
std::string InnerName(const std::string& name, std::string& word) {
    std::string t = ToLower(name);
    // The parenthesis is part of each prefix, so "ph(" cannot match the start of "ph_deg(".
    for (const char* prefix : {"re(", "imag(", "mag(", "ph(", "db(", "ph_deg("}) {
        const std::string p = prefix;
        if (t.compare(0, p.size(), p) == 0) {
            t = t.substr(p.size());
            word = p.substr(0, p.size() - 1);
        }
    }
    // Drops the closing parenthesis left by the removed function: "db(v(out))" has become
    // "v(out))" and ends as "v(out)". The second ending serves indexed names such as
    // "mag(v(a)[2])".
    for (const char* ending : {"))", "])"}) {
        const size_t at = t.find(ending);
        if (at != std::string::npos && t.size() >= 2 && at == t.size() - 2) t.pop_back();
    }
    return t;
}

}  // namespace

std::string TSignal::GetInnerName() const {
    std::string word;
    return InnerName(m_name, word);
}

// Gives the lower-case expression without its run index, with the outer function put back:
// "DB(v(out)[2])" is reduced to "v(out)" and returned as "db(v(out))".
std::string TSignal::GetCanonicalExpression() const {
    std::string word;
    std::string t = InnerName(m_name, word);
    const size_t open = t.find('[');
    if (open != std::string::npos && open > 0) t = t.substr(0, open);
    if (!word.empty()) t = word + "(" + t + ")";
    return t;
}

// Peels a name down to the node: "db(v(out))" becomes "v(out)", then "out)", then "out".
std::string TSignal::GetNodeName() const {
    std::string t = GetInnerName();
    if (StartsNoCase(t, "v(")) t = t.substr(2);
    if (StartsNoCase(t, "i(")) t = t.substr(2);
    const size_t paren = t.find(')');
    if (paren != std::string::npos && paren + 1 == t.size()) {
        t.pop_back();
        return t;
    }
    const size_t close = t.find(']');
    const size_t open = t.find('[');
    if (close != std::string::npos && close + 1 == t.size() && open != std::string::npos &&
        open > 0) {
        // Cuts one character before the bracket to take the closing parenthesis along: "out)[2]"
        // has its bracket at 4, and the first 3 characters are "out".
        t = t.substr(0, open - 1);
        const size_t p = t.find(')');
        if (p != std::string::npos && p + 1 == t.size()) t.pop_back();
    }
    return t;
}

namespace {

bool IsCallOf(const std::string& name, char letter) {
    // At least one character must stand between the parentheses, so "v()" is refused.
    if (name.size() <= 3) return false;
    // The cast is needed because std::tolower is undefined for negative character values.
    if (std::tolower(static_cast<unsigned char>(name[0])) != letter || name[1] != '(') return false;
    // The first closing parenthesis must be the last character, which rules out "v(a)-v(b)" and
    // "v(a)[2]".
    return name.find(')') == name.size() - 1;
}

}  // namespace

bool TSignal::IsVoltageName() const { return IsCallOf(m_name, 'v'); }
bool TSignal::IsPowerName() const { return IsCallOf(m_name, 'p'); }
// Besides i(...) calls, a name with a terminal ending such as "m1.id" counts as a current, in
// either case.
bool TSignal::IsCurrentName() const {
    if (IsCallOf(m_name, 'i')) return true;
    for (const char* end : {".id", ".ib", ".ic", ".is", ".ig", ".ie"})
        if (EndsNoCase(m_name, end)) return true;
    return false;
}

// ---- writing values ------------------------------------------------------------

void TSignal::EnsureData() {
    if (m_data) return;
    // Adopts the expression's array when it has one, so that values written through the signal
    // also reach the expression. A new array is made only when there is none.
    if (m_expression && m_expression->GetData() != nullptr) {
        m_data.Reset(m_expression->GetData());
    } else {
        m_data.Reset(new CComplexVector);
    }
}

void TSignal::EnsureIndexData() {
    if (!m_indexData) m_indexData.Reset(new CComplexVector);
}

void TSignal::AppendValue(double value) {
    m_rangeDirty = 1;
    if (m_indexValuesMode) {
        AppendIndexValue(value);
        return;
    }
    EnsureData();
    m_data->AppendReal(value);
}

void TSignal::SetValueAt(double value, int32_t index) {
    // A missing-value mark is not allowed to open a gap. With 3 points stored, a mark at index 3
    // is written as the next point, but one at index 4 is ignored.
    if (value == kSignalNoValue && GetCount() < index) return;
    m_rangeDirty = 1;
    if (m_indexValuesMode) {
        SetIndexValueAt(value, index);
        return;
    }
    // A negative index writes to the first point.
    if (index < 0) index = 0;
    EnsureData();
    m_data->SetRealAtGrow(value, index);
}

void TSignal::SetImagAt(double value, int32_t index) {
    m_rangeDirty = 1;
    EnsureData();
    m_data->SetImagAtGrow(value, std::max(index, 0));
}

void TSignal::SetComplexAt(double re, double im, int32_t index) {
    m_rangeDirty = 1;
    EnsureData();
    m_data->SetAtGrow(re, im, std::max(index, 0));
}

void TSignal::AppendIndexValue(double value) {
    m_rangeDirty = 1;
    EnsureIndexData();
    m_indexData->AppendReal(value);
}

void TSignal::SetIndexValueAt(double value, int32_t index) {
    m_rangeDirty = 1;
    EnsureIndexData();
    m_indexData->SetRealAtGrow(value, std::max(index, 0));
    m_indexRangeDirty = 1;
}

void TSignal::SetData(CVirtualData* data) {
    m_data.Reset(data);
    m_rangeDirty = 1;
    // Data set on a signal without an expression is wrapped in a vector leaf, so the signal can
    // serve as an operand. An expression already present is left in place.
    if (!m_expression && data != nullptr) {
        auto* leaf = new CSimulationVector(1);
        leaf->SetData(data);
        m_expression.Reset(leaf);
    }
}

// ---- reading values ------------------------------------------------------------

double TSignal::ReadPoint(int32_t index, int part) {
    // Index -1 is answered quietly with -1.0; a lower index is reported to the user and gives the
    // same value.
    if (index == -1) return -1.0;
    if (index < 0) {
        ShowMessage(
            part == kImagPart ? "index < 0 in TSignal::GetImag" : "index < 0 in TSignal::GetReal",
            MsgButtons::Ok, MsgIcon::Warning);
        return -1.0;
    }
    auto fromExpression = [&](int32_t at) -> double {
        const double re = m_expression->GetReal(at);
        if (part == kRealPart) return re;
        const double im = m_expression->GetImag(at);
        return part == kImagPart ? im : std::hypot(re, im);
    };
    // Where a source has no point yet there is nothing to compute: what the
    // expression would make of the missing point is no value of this one.
    auto sourcesHave = [&](int32_t at) {
        // A negative source count means no limit is known, and the expression is then asked for
        // whatever index is wanted.
        const int32_t known = m_expression->GetSourceCount();
        return known < 0 || at < known;
    };
    if (m_data) {
        // Real and imaginary parts have separate counts, so the imaginary part may still have to
        // be computed where the real part is already stored.
        const int32_t count = part == kImagPart ? m_data->GetImagCount() : m_data->GetCount();
        if (index < count) {
            if (part == kRealPart) return m_data->GetReal(index);
            if (part == kImagPart) return m_data->GetImag(index);
            return std::hypot(m_data->GetReal(index), m_data->GetImag(index));
        }
        // Past the stored points without an expression nothing can be
        // computed: the point is missing.
        if (!m_expression || !sourcesHave(index)) return kSignalNoValue;
        // These points are computed without being stored: a magnitude has no place in the array,
        // and scalar data and primitive signals are not extended by a read.
        if (part == kMagnitudePart || m_data->IsScalar() || m_primitive != 0)
            return fromExpression(index);
        // The cache grows without holes: the points before this one are
        // computed too, so that every stored point is a computed one.
        double value = kSignalNoValue;
        // With 3 points stored, asking for index 5 computes and stores 3, 4 and 5, and returns the
        // last.
        for (int32_t k = std::max(count, 0); k <= index; ++k) {
            value = fromExpression(k);
            if (part == kRealPart) {
                m_data->SetRealAtGrow(value, k);
            } else {
                m_data->SetImagAtGrow(value, k);
            }
        }
        return value;
    }
    if (!m_expression) return kSignalNoValue;
    // Without stored data the expression's present value is taken, and a full evaluation is made
    // only when it has none. The signal keeps that value, so later reads find it stored.
    CVirtualData* adopted = m_expression->GetData();
    if (adopted == nullptr) adopted = m_expression->Evaluate();
    if (adopted == nullptr) return kSignalNoValue;
    m_data.Reset(adopted);
    // This first read goes through the expression, even though the data has just been adopted.
    return sourcesHave(index) ? fromExpression(index) : kSignalNoValue;
}

double TSignal::GetReal(int32_t index) {
    if (m_indexValuesMode) return GetIndexReal(index);
    return ReadPoint(index, kRealPart);
}

double TSignal::GetImag(int32_t index) {
    // Index values are real, so in this mode the imaginary part is answered with -1.0.
    if (m_indexValuesMode) return -1.0;
    return ReadPoint(index, kImagPart);
}

double TSignal::GetMagnitude(int32_t index) { return ReadPoint(index, kMagnitudePart); }

double TSignal::GetValue(int32_t index) {
    return m_indexValuesMode ? GetIndexReal(index) : GetReal(index);
}

// Unlike ReadPoint this computes nothing: an index past the stored index values gives the
// missing-value mark.
double TSignal::GetIndexReal(int32_t index) const {
    if (index == -1) return -1.0;
    if (index < 0) {
        ShowMessage("index < 0 in TSignal::GetReal", MsgButtons::Ok, MsgIcon::Warning);
        return -1.0;
    }
    if (m_indexData && index < m_indexData->GetCount()) return m_indexData->GetReal(index);
    return kSignalNoValue;
}

// Neither checks the index nor stores what it computes. The caller must stay within 0 and
// GetCount() - 1, as UpdateRange does.
double TSignal::GetRealUnchecked(int32_t index) const {
    if (m_indexValuesMode) return m_indexData ? m_indexData->GetReal(index) : -1.0;
    if (m_data) return m_data->GetReal(index);
    if (m_expression) return m_expression->GetReal(index);
    return kSignalNoValue;
}

double TSignal::GetScalarReal() const {
    const CVirtualData* d = m_indexValuesMode ? m_indexData.Get() : m_data.Get();
    return d != nullptr ? d->GetScalarReal() : kSignalNoValue;
}

double TSignal::GetScalarImag() const { return m_data ? m_data->GetScalarImag() : kSignalNoValue; }

// Stored data takes precedence over the expression, so this tells how many points are held now. A
// read past the end can raise it by computing further points.
int32_t TSignal::GetCount() const {
    if (m_indexValuesMode) return m_indexData ? m_indexData->GetCount() : 0;
    if (m_data) return m_data->GetCount();
    if (m_expression) return m_expression->GetCount();
    return 0;
}

int32_t TSignal::GetImagCount() const {
    if (m_indexValuesMode) return 0;
    if (m_data) return m_data->GetImagCount();
    // An expression gives one count, used for both parts.
    if (m_expression) return m_expression->GetCount();
    return 0;
}

int32_t TSignal::GetIndexCount() const { return m_indexData ? m_indexData->GetCount() : 0; }

// ---- expression ----------------------------------------------------------------

void TSignal::Evaluate() {
    // The text is compiled at first need, which requires a result to look names up in. If
    // compiling fails the expression stays null and the stored data is left alone.
    if (!m_expression && !m_expressionText.empty() && m_result != nullptr) {
        m_expression.Reset(m_result->CompileExpression(m_expressionText, true));
    }
    if (m_expression && m_expression->GetRefCount() > 0) {
        CVirtualData* data = m_expression->Evaluate();
        // The value belongs to the tree until taken here.
        m_data.Reset(data);
        // Back to -1 so the range is built from the new values; otherwise the scan would continue
        // behind points it saw in the old ones.
        m_scanPosition = -1;
        m_rangeDirty = 1;
        UpdateRange();
        if (data != nullptr) m_complex = data->HasImaginary() ? 1 : 0;
        // Comes last: by now the signal holds its own count on the value, so the tree can let go
        // of it.
        m_expression->ReleaseResults();
    }
}

// Drops the old values before evaluating, so nothing stale remains if no value comes back. It does
// not compile the text, leaves the complex flag alone and postpones the range scan.
void TSignal::EvaluateAgain() {
    m_data.Reset();
    m_scanPosition = -1;
    m_rangeDirty = 1;
    if (m_expression && m_expression->GetRefCount() > 0) {
        m_data.Reset(m_expression->Evaluate());
        m_expression->ReleaseResults();
    }
}

// ---- attributes ------------------------------------------------------------------

void TSignal::SetColorIndex(COLORREF background) {
    m_color = PickContrastingColor(background, GetIndex());
}

void TSignal::SetIndexSignal(TSignal* signal) {
    // A signal without an index is not made its own index here; its index stays null.
    if (m_indexSignal == nullptr && signal == this) return;
    if (signal == nullptr) {
        // The count taken on the previous index signal is given back.
        m_indexName.clear();
        if (m_indexSignal != nullptr && m_indexSignal != this) m_indexSignal->Release();
        m_indexSignal = nullptr;
        return;
    }
    // The name is copied even when the signal is already the index, so that a renamed index signal
    // is followed.
    m_indexName = signal->m_name;
    if (signal == m_indexSignal) return;
    // A signal that is its own index takes no count on itself: it would
    // never be let go.
    if (signal != this) signal->AddRef();
    // The member is switched before the old signal is released, since that release may delete it.
    TSignal* old = m_indexSignal;
    m_indexSignal = signal;
    if (old != nullptr && old != this) old->Release();
}

// ---- range and statistics ----------------------------------------------------------

void TSignal::UpdateRange() {
    if (m_indexValuesMode) {
        UpdateIndexRange();
        return;
    }
    if (!m_rangeDirty) return;
    const int32_t count = GetCount();
    const int32_t imagCount = GetImagCount();
    // Position -1 asks for a full scan, with the first point as starting extremes.
    if (m_scanPosition == -1) {
        m_realMax = m_imagMax = kLowest;
        m_realMin = m_imagMin = kHighest;
        if (count > 0) m_realMax = m_realMin = GetRealUnchecked(0);
        if (imagCount > 0) m_imagMax = m_imagMin = GetImag(0);
    }
    // Resumes after the last point scanned: with 100 points seen and 120 present, 20 are read. To
    // have earlier points read again, m_scanPosition must be set to -1, as Evaluate does.
    int32_t i = m_scanPosition + 1;
    for (; i < count; ++i) {
        const double re = GetRealUnchecked(i);
        // Undefined and missing values are marks, not measurements, and would distort the
        // extremes.
        if (re != kUndefined && re != kSignalNoValue) {
            if (!(re > m_realMin)) m_realMin = re;
            if (!(re < m_realMax)) m_realMax = re;
        }
        if (i < imagCount) {
            const double im = GetImag(i);
            if (im != kUndefined && im != kSignalNoValue) {
                if (!(im > m_imagMin)) m_imagMin = im;
                if (!(im < m_imagMax)) m_imagMax = im;
            }
        }
    }
    // An empty signal keeps position -1, so the first points to arrive start a full scan.
    if (count > 0) m_scanPosition = count - 1;
    m_rangeDirty = 0;
}

void TSignal::UpdateIndexRange() {
    // Has its own dirty flag but shares the extremes and the scan position with the value range,
    // so a signal holds one range at a time.
    if (!m_indexRangeDirty) return;
    const int32_t count = GetIndexCount();
    if (m_scanPosition == -1) {
        m_realMax = kLowest;
        m_realMin = kHighest;
        if (count > 0) m_realMax = m_realMin = GetIndexReal(0);
    }
    for (int32_t i = m_scanPosition + 1; i < count; ++i) {
        const double re = GetIndexReal(i);
        if (re == kUndefined || re == kSignalNoValue) continue;
        if (!(re > m_realMin)) m_realMin = re;
        if (!(re < m_realMax)) m_realMax = re;
    }
    if (count > 0) m_scanPosition = count - 1;
    m_indexRangeDirty = 0;
}

double TSignal::GetMax() {
    UpdateRange();
    return m_realMax;
}

double TSignal::GetMin() {
    UpdateRange();
    return m_realMin;
}

void TSignal::ComputeAxisRange(bool logarithmicAxis) {
    // Uses the extremes as they stand, so UpdateRange must have run. The logarithmic form suits
    // positive extremes: 1 to 100 has a ratio of 100 and gives an axis from 0.01 to 10000, the
    // same span added on either side.
    if (logarithmicAxis) {
        const double r = m_realMax / m_realMin;
        m_axisUpper = m_realMax * r;
        m_axisLower = m_realMin / r;
    } else {
        // Adds a third of the span at each end: 0 to 3 gives about -1 to 4.
        const double d = (m_realMax - m_realMin) * 0.3333333333333333;
        m_axisUpper = m_realMax + d;
        m_axisLower = m_realMin - d;
    }
}

bool TSignal::IsMonotonic() {
    // The answer is kept until the dirty mark is set again. Signals with fewer than two points
    // count as monotonic.
    if (m_monotonicDirty == 0) return m_monotonic != 0;
    m_monotonicDirty = 0;
    const int32_t n = GetCount();
    int direction = 0;
    m_monotonic = 1;
    for (int32_t i = 1; i < n; ++i) {
        const double a = GetValue(i - 1);
        const double b = GetValue(i);
        // Equal neighbours set no direction: 1, 1, 2, 2, 3 is monotonic, while 1, 2, 1 is not.
        if (a == b) continue;
        const int step = b > a ? 1 : -1;
        if (direction == 0) {
            direction = step;
        } else if (step != direction) {
            m_monotonic = 0;
            break;
        }
    }
    return m_monotonic != 0;
}

double TSignal::GetMean() {
    const int32_t n = GetCount();
    if (n == 0) return 0.0;
    // One point spans no width, so its value is the mean.
    if (n == 1) return GetReal(0);
    // Without an index, or over a zero span, the trapezoids have no width:
    // the plain average of the points that hold a value answers instead.
    auto plainAverage = [&]() {
        double sum = 0.0;
        int32_t counted = 0;
        for (int32_t i = 0; i < n; ++i) {
            const double y = GetReal(i);
            if (y == kSignalNoValue) continue;
            sum += y;
            ++counted;
        }
        return counted > 0 ? sum / counted : 0.0;
    };
    TSignal* x = m_indexSignal;
    if (x == nullptr) return plainAverage();
    const double span = std::fabs(x->GetReal(n - 1) - x->GetReal(0));
    // The negated test also catches a span that is not a number, which would fail every
    // comparison.
    if (!(span > 0.0) || !std::isfinite(span)) return plainAverage();
    double sum = 0.0;
    int32_t prev = 0;
    for (int32_t i = 1; i < n; ++i) {
        const double y = GetReal(i);
        if (y == kSignalNoValue) continue;
        // The trapezoid runs from the last point used, bridging missing ones. For x of 0, 1, 2 and
        // y of 1, missing, 3 it adds 2 * 4 * 0.5 = 4, and dividing by the span of 2 gives 2.
        sum += (x->GetReal(i) - x->GetReal(prev)) * (y + GetReal(prev)) * 0.5;
        prev = i;
    }
    return sum / span;
}

namespace {

// Returns the index value of the first crossing in the wanted direction. An empty signal gives
// 0.0; a single point, a missing index signal or no crossing gives -1.0.
double FindCrossing(TSignal& s, double level, bool rising) {
    const int32_t n = s.GetCount();
    if (n == 0) return 0.0;
    if (n == 1) return -1.0;
    TSignal* x = s.GetIndexSignal();
    if (x == nullptr) return -1.0;
    for (int32_t i = 1; i < n; ++i) {
        const double y0 = s.GetReal(i - 1);
        const double y1 = s.GetReal(i);
        // The level must lie strictly between the two neighbours. That also makes them differ, so
        // the division below cannot be by zero.
        const bool crosses = rising ? (y0 < level && level < y1) : (y0 > level && level > y1);
        if (!crosses) continue;
        const double x0 = x->GetReal(i - 1);
        const double x1 = x->GetReal(i);
        // Linear interpolation: from 0 at x = 10 to 4 at x = 20, level 1 is a quarter of the way
        // and gives 12.5.
        return x0 + (level - y0) / (y1 - y0) * (x1 - x0);
    }
    return -1.0;
}

}  // namespace

double TSignal::FindRisingCrossing(double level) { return FindCrossing(*this, level, true); }
double TSignal::FindFallingCrossing(double level) { return FindCrossing(*this, level, false); }

void MakeHistogramIndex(TSignal& s, double maximum, double minimum, int bins) {
    // A bin count below 1 falls back to 10, here and in MakeHistogram. Both need the same count
    // and limits for their arrays to line up.
    if (bins < 1) bins = 10;
    const double w = (maximum - minimum) / bins;
    s.m_indexFlag = 1;
    if (s.m_data) s.m_data->SetCount(0);
    s.m_indexLabel = "Index";
    s.SetIndexSignal(&s);
    if (s.m_indexData) s.m_indexData->RemoveAll();
    // Writes the edges, one more than there are bins: 0 to 10 in 5 bins gives 0, 2, 4, 6, 8, 10.
    // Each is computed from the minimum, so rounding errors do not add up.
    for (int k = 0; k <= bins; ++k) s.SetIndexValueAt(minimum + k * w, k);
    s.m_indexRangeDirty = 1;
}

void MakeHistogram(TSignal& s, TSignal* indexSignal, double maximum, double minimum, int bins) {
    if (bins < 1) bins = 10;
    const double w = (maximum - minimum) / bins;
    std::vector<double> values;
    if (s.m_data) {
        const int32_t n = s.m_data->GetCount();
        values.reserve(static_cast<size_t>(std::max(n, 0)));
        for (int32_t i = 0; i < n; ++i) values.push_back(s.m_data->GetReal(i));
        std::sort(values.begin(), values.end());
    }
    s.SetIndexSignal(indexSignal);
    // Fresh counters: those of an earlier, longer histogram must not linger,
    // and a copy's must not count into the arrays it shares with its source.
    s.m_indexData.Reset();
    // The counters go into the index values, one per edge, while the signal's own data stays as it
    // is.
    for (int k = 0; k <= bins; ++k) s.SetIndexValueAt(0.0, k);
    const int32_t counters = s.GetIndexCount();
    for (double v : values) {
        // A value below the minimum (the missing-value mark among them) or
        // not finite has no counter.
        if (!std::isfinite(v) || v < minimum) continue;
        int32_t k = 0;
        // Every value falls into counter 0 when the range is empty.
        if (w > 0.0 && std::isfinite(w)) {
            // For 0 to 10 in 5 bins, 5 gives 2.5 and falls into counter 2, 10 falls into the last
            // counter, 5, and 14 would give 7 and is put into counter 5 too.
            const double position = std::trunc((v - minimum) / w);
            // Compared as a double before the cast, because converting a value too large for
            // int32_t is undefined.
            k = position >= static_cast<double>(counters - 1) ? counters - 1
                                                              : static_cast<int32_t>(position);
        }
        s.m_indexData->SetRealAt(k, s.m_indexData->GetReal(k) + 1.0);
    }
}

// ---- records ---------------------------------------------------------------------

void TSignal::ReadValueData(Archive& ar) {
    // Damaged value data fails the whole load: reading on from a broken
    // place would fill the rest of the signal with garbage.
    GuardRecord("Error reading signal data",
                [&] { m_data.Reset(ar.ReadObjectAs<CVirtualData>()); });
}

void TSignal::Serialize(Archive& ar) {
    CElementInList::Serialize(ar);
    // The order of the fields is the file format. The storing and reading branches must list the
    // same fields in the same order, with the same version limits.
    if (ar.IsStoring()) {
        ar << m_expressionText;
        ar.WriteObject(m_expression.Get());
        ar << m_shown << m_generated << m_primitive << m_indexFlag << m_complex;
        // Reduced to 0 or 1, the two values the reader accepts.
        ar.WriteLong(m_logarithmic != 0 ? 1 : 0);
        // Tells the reader whether a data object follows.
        ar.WriteLong(m_data ? 1 : 0);
        if (m_data) ar.WriteObject(m_data.Get());
        ar << m_name;
        // The colour is stored as three words, each with one byte: the lowest first, then the
        // middle and the upper one.
        ar.WriteWord(static_cast<uint16_t>(m_color & 0xFF));
        ar.WriteWord(static_cast<uint16_t>((m_color >> 8) & 0xFF));
        ar.WriteWord(static_cast<uint16_t>((m_color >> 16) & 0xFF));
        ar << m_alias << m_runNumber;
        const uint16_t version = FileVersionWritten;
        if (version > 90) ar << m_indexName << m_resultTitle;
        if (version > 112) ar.WriteShort(static_cast<int16_t>(m_plotStyle));
        if (version > 113) ar << m_viewMark;
        if (version > 115) ar << m_statistic;
        if (version > 117) ar << m_metaPlotSecond << m_metaPlotFirst << m_metaPlotValue;
        return;
    }
    const uint32_t schema = ar.GetObjectSchema();
    ar >> m_expressionText;
    ReadSharedLinkInto(ar, m_expression);
    ar >> m_shown >> m_generated >> m_primitive >> m_indexFlag >> m_complex;
    // The top bit is masked off before comparing. Records below schema 4 hold no logarithmic flag,
    // so nothing may be read for it.
    if ((schema & 0x7FFFFFFFu) >= 4) {
        const int32_t log = ar.ReadLong();
        if (log == 0 || log == 1) m_logarithmic = log;
    } else {
        m_logarithmic = 0;
    }
    const uint16_t version = FileVersionRead;
    int32_t hasData = 0;
    // From version 20 on a flag says whether data follows. Versions 12 to 19 have the data without
    // a flag, and earlier ones have none.
    if (version > 19) {
        hasData = ar.ReadLong();
    } else if (version >= 12) {
        hasData = 1;
    }
    if (hasData == 1) ReadValueData(ar);
    ar >> m_name;
    // The label is not in the record; a signal without one shows its name.
    if (m_label.empty()) m_label = m_name;
    const uint32_t r = ar.ReadWord() & 0xFFu;
    const uint32_t g = ar.ReadWord() & 0xFFu;
    const uint32_t b = ar.ReadWord() & 0xFFu;
    m_color = r | (g << 8) | (b << 16);
    ar >> m_alias >> m_runNumber;
    // Units are not stored either, so they are derived from the name just read.
    SetUnitsFromName(m_name);
    // Each limit matches the one used when writing. Fields missing from an older file keep the
    // values the object had before.
    if (version > 90) ar >> m_indexName >> m_resultTitle;
    if (version > 112) m_plotStyle = ar.ReadShort();
    if (version > 113) ar >> m_viewMark;
    if (version > 115) ar >> m_statistic;
    if (version > 117) ar >> m_metaPlotSecond >> m_metaPlotFirst >> m_metaPlotValue;
}

void TSignal::ReadOld(Archive& ar) {
    // Reads another, shorter layout: a two-byte flag with the low byte first, then two strings
    // with a length word in front.
    uint8_t bytes[2];
    ar.ReadRaw(bytes, 2);
    m_shown = static_cast<int16_t>(bytes[0] | (bytes[1] << 8));
    for (int i = 0; i < 2; ++i) {
        const uint16_t n = ar.ReadWord();
        // The strings are not kept, but their bytes must be consumed so that the archive stands at
        // whatever follows.
        std::string discarded(n, '\0');
        if (n > 0) ar.ReadRaw(discarded.data(), n);
    }
}
