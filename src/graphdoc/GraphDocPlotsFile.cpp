// Plots files (a header of vector names, then rows of numbers) read into a
// graph, and the graph's plots (a timing table's traces, by the times of
// their changes) written out as a tab-separated text table.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "digital/DigitalRun.h"
#include "digital/DigitalSimResDoc.h"
#include "digital/DigitalValueText.h"
#include "graphdoc/GraphDefaults.h"
#include "graphdoc/GraphDoc.h"
#include "graphdoc/GraphDocView.h"
#include "model/GeometryRoutines.h"
#include "model/RezerNumber.h"
#include "model/TokenReaders.h"
#include "platform/Ui.h"
#include "results/Signal.h"

namespace {

// Moves plots between text files and a graph. On the way in, LoadPlotsFile reads the file into
// memory, ReadHeader and ReadRows advance one shared position through it, and AddLoadedVectors
// merges the finished vectors into the graph. On the way out, a Build function composes the
// complete text and WriteTextFile puts it on disk. A graph without an index signal has no points
// to list, so CollectTraceLines makes lines from the change times of its digital traces.
constexpr const char* kOpenFailed =
    "File couldn't be opened.  Perhaps it is opened somewhere else.  If so, then close it and "
    "try again.";
constexpr const char* kDuplicate = "A signal with this name already exists in this graph.";
constexpr const char* kWriteFailed =
    "File can't be opened for writing.  Check to see if it's open or read only";

bool EqualsNoCaseGraphDocPlotsFile(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// A number with its scale suffix. The digits are read at full double
// precision (the shared REZER reader keeps a float mantissa, which would cut
// an engine's eight-digit columns); a word that does not start as a decimal
// number (no hexadecimal, "nan" or "inf") reads as 0.
double ReadNumber(std::string_view word) {
    const char* first = word.data();
    const char* last = first + word.size();
    // The sign is taken by hand because from_chars accepts no leading "+", and so that the test
    // below sees the first character of the number itself.
    bool negative = false;
    if (first != last && (*first == '+' || *first == '-')) {
        negative = *first == '-';
        ++first;
    }
    // from_chars would accept "inf" and "nan" by itself; this test turns them away first.
    if (first == last || !(std::isdigit(static_cast<unsigned char>(*first)) || *first == '.'))
        return 0;
    double value = 0;
    const std::from_chars_result read = std::from_chars(first, last, value);
    // A lone "." and a value too large for a double, such as 1e999, both read as 0.
    if (read.ec != std::errc()) return 0;
    // Hexadecimal digits after "0x" are no part of a REZER number.
    if (read.ptr != last && (*read.ptr == 'x' || *read.ptr == 'X')) return 0;
    // read.ptr is the first character from_chars did not use: "-2.5k" leaves 2.5 and "k", is
    // scaled, and gets its sign back last.
    const std::string suffix(read.ptr, last);
    const double scaled = suffix.empty() ? value : value * SuffixWordScale(suffix.c_str());
    return negative ? -scaled : scaled;
}

void SkipToNextLine(std::string_view text, size_t& pos) {
    while (pos < text.size() && text[pos] != '\n') ++pos;
    // Leaves `pos` on the first character of the next line, or at the end of the text.
    if (pos < text.size()) ++pos;
}

// The first statement: its words up to a line end or ";". Blank and
// comment lines before it are passed over.
std::vector<std::string> ReadHeader(std::string_view text, size_t& pos) {
    std::vector<std::string> names;
    char stop = '\0';
    while (pos < text.size()) {
        std::string word = ReadWordStopAtComment(text, pos, stop);
        if (word.empty()) {
            // A line end before any name is a blank or comment line and is passed over; after the
            // first name it ends the header.
            if (stop == '\n' && names.empty()) {
                SkipToNextLine(text, pos);
                continue;
            }
            break;
        }
        const size_t semicolon = word.find(';');
        // "a b;c" gives the names "a" and "b". A word that starts with ";" adds no empty name.
        if (semicolon != std::string::npos) {
            word.resize(semicolon);
            if (!word.empty()) names.push_back(word);
            break;
        }
        names.push_back(word);
        if (stop != ' ' && stop != '\t') break;
    }
    // The rows start on a fresh line, even when a ";" ended the header in mid-line.
    SkipToNextLine(text, pos);
    return names;
}

// Rows of numbers, one per vector in order; a short row goes on into the
// next line, and past the last vector the rest of the line is skipped.
void ReadRows(std::string_view text, size_t& pos, const std::vector<TSignal*>& vectors) {
    char stop = '\0';
    // `vectors` must not be empty, or no word would be read and the loop could not end;
    // LoadPlotsFile returns early when the header has no names. With three vectors, the lines "1
    // 2" and "3 4" give 1, 2 and 3, and the 4 is skipped.
    for (;;) {
        for (TSignal* v : vectors) {
            const std::string word = ReadWordCountingLines(text, pos, stop);
            // The end of the text may come in mid-row; the vectors before that place then hold one
            // value more than the rest.
            if (word.empty()) return;
            v->AppendValue(ReadNumber(word));
        }
        while (pos < text.size() && text[pos] != '\n') ++pos;
    }
}

// Compares the real parts exactly, with no tolerance, so the last digit of one value is enough to
// make two indexes different.
bool SameValues(TSignal& a, TSignal& b) {
    const int32_t n = a.GetCount();
    if (n != b.GetCount()) return false;
    for (int32_t i = 0; i < n; ++i)
        if (a.GetReal(i) != b.GetReal(i)) return false;
    return true;
}

// `opened` tells a file that could not be opened from an empty one, since both give an empty
// string.
std::string ReadWholeFile(const std::string& path, bool& opened) {
    std::ifstream in(path, std::ios::binary);
    opened = static_cast<bool>(in);
    if (!opened) return {};
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace

// ---- plots files -------------------------------------------------------------------------

std::string CGraphDoc::UniqueSignalName(const std::string& base) const {
    // Counts up from 0: "time" becomes "time_0", or "time_1" if the graph already has a "time_0".
    for (int n = 0;; ++n) {
        const std::string name = base + "_" + std::to_string(n);
        if (FindSignal(name) == nullptr) return name;
    }
}

void CGraphDoc::LoadPlotsFile(const std::string& path) {
    bool opened = false;
    const std::string text = ReadWholeFile(path, opened);
    if (!opened) {
        ProgramErrorFlag = true;
        ShowMessage(kOpenFailed, MsgButtons::Ok, MsgIcon::Error);
        return;
    }
    size_t pos = 0;
    const std::vector<std::string> names = ReadHeader(text, pos);
    if (names.empty()) return;

    // The loader's counts, given back whatever happens below.
    struct Loaded {
        // Holds one reference per vector, taken by AddRef below. The destructor also runs when
        // reading throws, and it gives up the vectors that AddLoadedVectors passed over.
        std::vector<TSignal*> vectors;
        ~Loaded() {
            for (TSignal* v : vectors)
                if (v != nullptr) v->Release();
        }
    } loaded;
    for (const std::string& name : names) {
        auto* v = new TSignal(name, name);
        v->AddRef();
        v->SetPrimitive(1);
        loaded.vectors.push_back(v);
    }
    // The first column is the index of all the others; it exists because an empty header has
    // already returned.
    TSignal* index = loaded.vectors.front();
    index->SetIndexFlag(1);
    for (size_t i = 1; i < loaded.vectors.size(); ++i) loaded.vectors[i]->SetIndexSignal(index);

    ReadRows(text, pos, loaded.vectors);
    AddLoadedVectors(loaded.vectors);

    // Every signal of the graph is scanned again, not just the new ones, before the view checks
    // its range.
    for (TSignal* s : m_signals) {
        if (s == nullptr) continue;
        s->ResetRange();
        s->UpdateRange();
    }
    if (GraphDocView* view = PlotViewHooks()) {
        view->CheckRange();
        view->Redraw();
    }
}

void CGraphDoc::AddLoadedVectors(const std::vector<TSignal*>& vectors) {
    for (size_t i = 0; i < vectors.size(); ++i) {
        TSignal* v = vectors[i];
        TSignal* existing = FindSignal(v->GetName());
        if (existing != nullptr) {
            // Two indexes of the same name are the one clash that is not refused; their values
            // decide below what happens.
            if (!(existing->IsIndex() && v->IsIndex())) {
                ShowMessage(kDuplicate, MsgButtons::Ok, MsgIcon::Warning);
                continue;
            }
            // The plots that follow stay linked by name to the index there.
            if (SameValues(*existing, *v)) continue;
            const std::string name = UniqueSignalName(v->GetName());
            v->SetName(name);
            v->SetLabel(name);
            // If the graph's "time" holds 0, 1, 2 and the file's holds 0, 1, 3, the new index
            // enters as "time_0" and the vectors after it are pointed to that name. This relies on
            // the index coming before its plots in `vectors`.
            for (size_t k = i + 1; k < vectors.size(); ++k) vectors[k]->SetIndexName(name);
        }
        AddSignal(v, true, true, false);
    }
}

// ---- the text table ----------------------------------------------------------------------

namespace {

// A table of traces as its window shows it: a line for time 0 and for
// every later time at which a shown trace changes, each trace's text as of
// that time; a trace has no text before its first change.
struct TraceLines {
    // Pointers into the caller's list, not owned. A trace's position here is its column in each
    // entry of `texts`, and a time's position in `times` is its line there.
    std::vector<TDigitalSignal*> traces;
    std::vector<int64_t> times;
    // One text per trace on each line.
    std::vector<std::vector<std::string>> texts;
};

TraceLines CollectTraceLines(const CMyObArray& list, bool levelLetters) {
    TraceLines lines;
    for (int i = 0; i < list.GetSize(); ++i) {
        // Null entries and objects of other types fail the cast and are left out, as are traces
        // whose `shown` is 0.
        auto* trace = dynamic_cast<TDigitalSignal*>(list.GetElement(i));
        if (trace != nullptr && trace->shown != 0) lines.traces.push_back(trace);
    }
    for (TDigitalSignal* trace : lines.traces) {
        if (trace->GetHistory() == nullptr) continue;
        for (const auto& change : trace->GetHistory()->GetEntries())
            if (change->time > 0) lines.times.push_back(change->time);
        if (!trace->GetHistory()->IsEmpty()) lines.times.push_back(0);
    }
    // Traces that change at the same time share one line. unique removes only neighbouring equals,
    // so the sort must come first.
    std::sort(lines.times.begin(), lines.times.end());
    lines.times.erase(std::unique(lines.times.begin(), lines.times.end()), lines.times.end());
    lines.texts.assign(lines.times.size(), std::vector<std::string>(lines.traces.size()));
    for (size_t k = 0; k < lines.traces.size(); ++k) {
        const TDigitalSignal& trace = *lines.traces[k];
        if (trace.GetHistory() == nullptr) continue;
        const auto& changes = trace.GetHistory()->GetEntries();
        auto next = changes.begin();
        std::optional<CPortChange> last;
        for (size_t line = 0; line < lines.times.size(); ++line) {
            for (; next != changes.end() && (*next)->time <= lines.times[line]; ++next)
                last = **next;
            if (!last) continue;
            // A negative-logic trace shows its complemented value; TraceHeading marks such a trace
            // by putting its name in parentheses.
            const int64_t value = trace.negativeLogic != 0
                                      ? ComplementWithinWidth(last->value, trace.bitCount)
                                      : last->value;
            lines.texts[line][k] = trace.FormatValue(value, last->strength, false, levelLetters);
        }
    }
    return lines;
}

std::string TraceHeading(const TDigitalSignal& trace) {
    return trace.negativeLogic != 0 ? "(" + trace.GetName() + ")" : trace.GetName();
}

// One tick is 1e-10 seconds, so 25 ticks are 2.5 nanoseconds.
double TraceSeconds(int64_t ticks) { return static_cast<double>(ticks) * 1e-10; }

}  // namespace

unsigned CGraphDoc::TableDigits() const {
    // A table graph takes its digits from the default settings, any other kind from its own
    // legend.
    const int digits =
        m_graphKind == kGraphTable ? GraphDefaultSettings().TableNumDigits : m_legendDigits;
    return static_cast<unsigned>(digits);
}

void CGraphDoc::AppendTableValue(std::string& out, TSignal& plot, int32_t point) const {
    const unsigned digits = TableDigits();
    const int32_t count = plot.GetCount();
    // A plot that ends before the point gives its single value.
    const int32_t at = point < count ? point : 0;
    // An empty plot writes -99999.0 as a number; only exactly -999.0 is written as "Invalid".
    const double re = count > 0 ? plot.GetReal(at) : -99999.0;
    out += re == -999.0 ? std::string("Invalid") : FormatNumberE(re, digits, false);
    out += '\t';
    // A complex plot fills two cells, the second starting with "j". The heading and units lines
    // must add a second tab for it, or the columns after it shift.
    if (!plot.IsComplex()) return;
    const double im = at < plot.GetImagCount() ? plot.GetImag(at) : 0.0;
    out += 'j';
    out += im == -999.0 ? std::string("Invalid") : FormatNumberE(im, digits, false);
    out += '\t';
}

void CGraphDoc::BuildTableText(std::string& out) const {
    out.clear();
    // While the graph shows its listing there is no table, and `out` stays empty.
    if (m_showListing != 0) return;
    TSignal* index = GetIndexSignal();
    std::vector<TSignal*> plots;
    for (TSignal* s : m_signals)
        if (s != nullptr && s != index && s->IsShown()) plots.push_back(s);
    // Without an index the times of the traces' changes make the lines.
    const TraceLines traced =
        index == nullptr ? CollectTraceLines(m_digitalTraces, m_levelsAsHL != 0) : TraceLines{};
    // False whenever the graph has an index, since the traces are not collected then.
    const bool byTime = !traced.traces.empty();

    out += m_tableTitle;
    out += "\r\n";
    // A column width of 60 gives 12 characters: a name of 12 or more is cut to 9 and "...". Below
    // 3 characters nothing is cut, which also keeps the unsigned width - 3 from wrapping around.
    const size_t width = static_cast<size_t>(std::max(0, m_tableColumnWidth / 5));
    auto heading = [&](const std::string& name) {
        if (width >= 3 && name.size() >= width) return name.substr(0, width - 3) + "...";
        return name;
    };
    if (index != nullptr) out += index->GetName() + "\t";
    if (byTime) out += "Time\t";
    for (TSignal* p : plots) {
        out += heading(p->GetName()) + "\t";
        if (p->IsComplex()) out += '\t';
    }
    for (TDigitalSignal* t : traced.traces) out += heading(TraceHeading(*t)) + "\t";
    out += "\r\n";
    if (index != nullptr) out += index->GetUnits() + "\t";
    if (byTime) out += "(s)\t";
    for (TSignal* p : plots) out += p->GetUnits() + (p->IsComplex() ? "\t\t" : "\t");
    // Traces have no units, but each still needs its empty cell.
    out += std::string(traced.traces.size(), '\t');
    out += "\r\n";

    const unsigned digits = TableDigits();
    if (byTime) {
        for (size_t line = 0; line < traced.times.size(); ++line) {
            out += FormatNumberE(TraceSeconds(traced.times[line]), digits, false);
            out += '\t';
            // A plot without an index shows its one value on every line.
            for (TSignal* p : plots) AppendTableValue(out, *p, 0);
            for (const std::string& text : traced.texts[line]) out += text + "\t";
            out += "\r\n";
        }
        return;
    }
    // With neither index nor traces, the table is a single line with the first value of each plot.
    if (index == nullptr) {
        for (TSignal* p : plots) AppendTableValue(out, *p, 0);
        out += "\r\n";
        return;
    }
    // A compression of 10 on 95 points writes points 0, 10 and so on to 90, ten lines. The lower
    // bound of 1 keeps a setting of 0 from making the loop endless.
    const int32_t step = std::max(1, m_xCompress);
    const int32_t points = index->GetCount();
    for (int32_t i = 0; i < points; i += step) {
        double x = index->GetReal(i);
        // A logarithmic index holds exponents: a stored 3 is written as 1000.
        if (index->IsLogarithmic()) x = std::pow(10.0, x);
        out += x == -999.0 ? std::string("Invalid") : FormatNumberE(x, digits, false);
        out += '\t';
        for (TSignal* p : plots) AppendTableValue(out, *p, i);
        out += "\r\n";
    }
}

void CGraphDoc::BuildTransposedTableText(std::string& out) {
    out.clear();
    if (m_showListing != 0) return;
    TSignal* index = GetIndexSignal();
    out += m_tableTitle;
    out += "\r\n";
    const unsigned digits = TableDigits();
    // The index sets the number of cells per plot even when its own row is left out below; without
    // an index each plot gives one value.
    const int32_t points = index != nullptr ? index->GetCount() : 1;
    if (index != nullptr && !EqualsNoCaseGraphDocPlotsFile(index->GetName(), "Unused") &&
        index->IsShown()) {
        out += index->GetName() + "\t";
        for (int32_t i = 0; i < points; ++i) {
            const double x = index->GetReal(i);
            out += x == -999.0 ? std::string("Invalid") : FormatNumberE(x, digits, false);
            out += '\t';
        }
        out += "\r\n";
    }
    // Without an index the times of the traces' changes make the columns.
    const TraceLines traced =
        index == nullptr ? CollectTraceLines(m_digitalTraces, m_levelsAsHL != 0) : TraceLines{};
    if (!traced.traces.empty()) {
        out += "Time\t";
        for (int64_t t : traced.times) out += FormatNumberE(TraceSeconds(t), digits, false) + "\t";
        out += "\r\n";
    }
    for (TSignal* s : m_signals) {
        if (s == nullptr || s == index || !s->IsShown()) continue;
        out += s->GetName() + "\t";
        for (int32_t i = 0; i < points; ++i) AppendTableValue(out, *s, i);
        out += "\r\n";
    }
    for (size_t k = 0; k < traced.traces.size(); ++k) {
        out += TraceHeading(*traced.traces[k]) + "\t";
        // Each inner vector is a line of the upright table, so taking entry k from every line
        // gives the row of trace k.
        for (const auto& line : traced.texts) out += line[k] + "\t";
        out += "\r\n";
    }
    // Keeps the finished text in the document as well, which is why this builder is not const. The
    // early return for a listing leaves m_engineLog as it was.
    m_engineLog.Assign(out);
}

// ---- the trace text ---------------------------------------------------------------------

// The diagram's traces as the results' table writes them: a line for every
// time at which one of them changes, the shown ones in columns.
void CGraphDoc::BuildTraceText(std::string& out) const {
    std::vector<TDigitalSignal*> traces, shown;
    for (int i = 0; i < m_digitalTraces.GetSize(); ++i) {
        auto* trace = dynamic_cast<TDigitalSignal*>(m_digitalTraces.GetElement(i));
        if (trace == nullptr) continue;
        traces.push_back(trace);
        // Hidden traces stay in `traces`, so their changes still make lines. A column needs both
        // IsShown() and the `shown` field, while CollectTraceLines asks only for the field.
        if (trace->IsShown() && trace->shown != 0) shown.push_back(trace);
    }
    out = BuildDigitalTraceTable(m_graphTitle, traces, shown, m_levelsAsHL != 0);
}

// ---- commands ----------------------------------------------------------------------------

void CGraphDoc::OnLoadPlotsFile() {
    FileChooserRequest request;
    request.defaultExt = "txt";
    request.filter = "plots file (*.txt)|*.txt|All Files (*.*)|*.*||";
    request.flags = kOfnHideReadOnly | kOfnOverwritePrompt;
    const std::optional<std::string> path = Ui::Get().ChooseOpenFile(request);
    if (!path) return;
    // Keeps an exception from the load inside this command. Vectors added before the throw are not
    // taken out again, and the table is not rebuilt.
    try {
        LoadPlotsFile(*path);
    } catch (const std::exception&) {
        ShowMessage("Couldn't process plots.", MsgButtons::Ok, MsgIcon::Error);
        return;
    }
    if (GraphDocView* table = GraphDocViewOf(FindTableView())) table->RebuildTable();
}

bool CGraphDoc::WriteTextFile(const std::string& path, const std::string& text) {
    // Binary mode writes the "\r\n" of the tables as it is; text mode on Windows would turn it
    // into "\r\r\n". Opening empties an existing file, so a write that fails later does not bring
    // the old content back.
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) {
        ShowMessage(kWriteFailed, MsgButtons::Ok, MsgIcon::Error);
        return false;
    }
    const bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
    // Closing is done even after a short write, so the handle is not leaked. Its result counts
    // too, because buffered data may reach the disk only now and fail there.
    const bool closed = std::fclose(file) == 0;
    if (!written || !closed) {
        ShowMessage(kWriteFailed, MsgButtons::Ok, MsgIcon::Error);
        return false;
    }
    return true;
}

void CGraphDoc::OnSaveAsText() {
    FileChooserRequest request;
    request.defaultExt = "txt";
    request.filter = "text file (*.txt)|*.txt|All Files (*.*)|*.*||";
    request.flags = kOfnHideReadOnly | kOfnOverwritePrompt;
    const std::optional<std::string> path = Ui::Get().ChooseSaveFile(request);
    if (!path) return;
    // The text is complete before WriteTextFile opens the file, so an exception while building
    // leaves an existing file untouched.
    std::string text;
    if (m_transposedTable != 0)
        BuildTransposedTableText(text);
    else
        BuildTableText(text);
    WriteTextFile(*path, text);
}

void CGraphDoc::OnStoreTraceText() {
    std::string path = PromptTextFileName(false);
    // An empty name ends the command before anything is built or written.
    if (path.empty()) return;
    if (path.find('.') == std::string::npos) path += ".txt";
    std::string text;
    BuildTraceText(text);
    WriteTextFile(path, text);
}
