/*
 * Fills a grid with the values of a graph document, one line per x value against one line per
 * signal or trace, in either orientation, and extends it as results arrive. SetGraphDoc binds the
 * document and marks the table stale; RebuildTable then fills it, and AppendPoint later resumes
 * from m_lastLine, m_lastX and the cursors in m_work and m_traces. Analog values are stored as
 * cell text, while the x and trace cells of a table with digital traces are worked out by RunCell
 * when fetched. A table of traces alone only counts its lines, in slices driven by a timer.
 */
#include "grid/TableView.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstring>
#include <vector>

#include "analysis/AnalysisKind.h"
#include "analysis/Simulation.h"
#include "app/CommandIds.h"
#include "app/FrameBars.h"
#include "app/FrontEndApp.h"
#include "app/PrinterInfo.h"
#include "app/Settings.h"
#include "digital/DigitalSignal.h"
#include "digital/DigitalSimResDoc.h"
#include "digital/DigitalValueText.h"
#include "document/CktDoc.h"
#include "engine/IPCSrvDoc.h"
#include "engine/LiveSession.h"
#include "engine/SimIF.h"
#include "graphdoc/GraphDefaults.h"
#include "graphdoc/GraphDoc.h"
#include "graphdoc/ShowData.h"
#include "graphdoc/TableSettingsData.h"
#include "graphview/GraphViewHooks.h"
#include "grid/GridPrint.h"
#include "grid/GridSections.h"
#include "grid/TableWindow.h"
#include "platform/DialogRegistry.h"
#include "platform/Ui.h"
#include "results/Signal.h"
#include "results/SimulationResult.h"
#include "results/VirtualData.h"
#include "results/VirtualExpression.h"

namespace {

// Whether a signal's values take two lines, real and imaginary: a result of
// a frequency-domain analysis keeps both parts of every vector; any other
// only shows them when an imaginary part is not zero (an expression over
// real vectors still carries an imaginary part of zeros).
bool ShowsImaginaryPart(const CGraphDoc& doc, TSignal& s) {
    // A signal without data of its own borrows the data its expression computed.
    CVirtualData* data = s.GetData();
    if (data == nullptr && s.GetExpression() != nullptr) data = s.GetExpression()->GetData();
    const CSimulationResult* result = doc.GetSimulationResult();
    const CSimulation* analysis = result != nullptr ? result->GetAnalysis() : nullptr;
    // Without a result or an analysis the signal is treated as complex, so its count of imaginary
    // values alone decides.
    const bool complexResults = analysis == nullptr || analysis->m_complexResults != 0;
    if (complexResults) return s.GetImagCount() > 0;
    return data != nullptr && data->HasImaginary();
}

// Compares without regard to case and demands exactly six letters: "UNUSED" matches, "unused1"
// does not. The length test comes first because the loop reads six characters.
bool IsUnused(const std::string& name) {
    if (name.size() != 6) return false;
    for (size_t i = 0; i < 6; ++i) {
        if (std::tolower(static_cast<unsigned char>(name[i])) != "unused"[i]) return false;
    }
    return true;
}

bool HasIndex(const TSignal& s) { return s.GetIndexSignal() != nullptr; }

// Call only where HasIndex is true: the index signal is used without a test.
double XAt(const TSignal& s, int i) { return s.GetIndexSignal()->GetReal(i); }

// Event times are whole ticks of 0.1 ns; the small offset keeps a time read
// back from its ticks on the same tick.
int64_t ToTicks(double x) { return static_cast<int64_t>(x * 1e10 + 0.1); }
// Reverses ToTicks: 25 ticks give 2.5e-9 s, and ToTicks turns that into 25.1, cut down to 25
// again.
double ToSeconds(int64_t ticks) { return static_cast<double>(ticks) * 1e-10; }
// A tenth of a tick: wide enough to absorb the rounding of a time turned into seconds, too narrow
// to reach the neighbouring tick.
constexpr double kTimeSlack = 1e-11;

// A slice of the count of a trace table's lines ends after this long, and
// the next waits this long: the window's thread keeps most of its time for
// the user and the run.
constexpr auto kCountingSliceTime = std::chrono::milliseconds(8);
constexpr unsigned kCountingPeriodMs = 2;
// The clock is read after so many lines.
constexpr size_t kLinesPerClockReading = 4096;

}  // namespace

// Row colours are laid over a cell as it is fetched and are not written to the data source.
// Heading cells, which have a column or row of -1, are passed over.
void CResultGrid::CellFetched(int col, int row, CGridCell& cell) {
    if (col >= 0 && row >= 0)
        if (const auto found = rowBackColors.find(row); found != rowBackColors.end())
            cell.SetBackColor(found->second);
    CColumnMenuGrid::CellFetched(col, row, cell);
}

void CResultGrid::InitGrid() {
    CColumnMenuGrid::InitGrid();
    m_font = LogFont{};
    m_font.height = 14;
    m_font.weight = 500;
    std::strncpy(m_font.faceName, "Arial", sizeof m_font.faceName - 1);
    // The font is a member, so the address handed over stays valid as long as the grid itself.
    SetDefaultFont(&m_font);
    SetSideHeadingWidth(80);
    PrintSetOption(CGridPrint::kTopHeading, 1);
    PrintSetOption(CGridPrint::kSideHeading, 0);
}

// ---------------------------------------------------------------------------

CTableView::CTableView() {
    m_grid.CreateGrid();
    m_grid.UseDataSource(&m_store);
    m_grid.SetMultiSelectMode(1);
    AddCommand(kTransposeTable, [this](int) { OnTranspose(); });
    AddCommand(kCopy, [this](int) { OnCopy(); });
    AddCommand(kChooseFont, [this](int) { OnChooseFont(); });
    AddCommand(
        kTableSettings, [this](int) { OnTableSettings(); },
        [this](CCmdUI& ui) { ui.Enable(m_doc != nullptr); });
    AddCommand(kEditPlots, [this](int) { OnEditPlots(); });
    AddCommand(
        kNewPlot, [this](int) { OnNewPlot(); },
        [this](CCmdUI& ui) { ui.Enable(OnUpdateNewPlot()); });
    AddCommand(kSimulationToolbar, [this](int) { OnToggleSimulationBar(); });
    AddCommand(
        kCloseCircuitWindows, [this](int) { OnCloseCircuitWindows(); },
        [this](CCmdUI& ui) { ui.Enable(OnUpdateCloseCircuitWindows()); });
    AddCommand(kPrint, [this](int) { OnFilePrint(false); });
    AddCommand(kPrintPreview, [this](int) { OnFilePrint(true); });
    AddCommand(kRepairBars, [this](int) { OnRepairBars(); });
}

// Passing null clears the document's pointer to this view and stops the counting timer, so neither
// can reach a view that is gone.
CTableView::~CTableView() { SetGraphDoc(nullptr); }

void CTableView::SetGraphDoc(CGraphDoc* doc) {
    // The old document is released only if it still points here; another view may have taken the
    // place since.
    if (m_doc && m_doc->m_tableView == this) m_doc->m_tableView = nullptr;
    StopCounting();
    m_countsLines = false;
    m_lines.Clear();
    m_doc = doc;
    if (m_doc) {
        m_doc->m_graphKind = kGraphTable;
        m_doc->m_tableView = this;
    }
    // The fill itself is put off until RebuildTable is called, at the latest by the next OnDraw or
    // OnPrint.
    m_rebuildPending = true;
}

// Read from the document on each call, so the meaning of rows and columns flips the moment
// m_transposedTable changes. The grid has to be refilled right after such a change.
bool CTableView::Transposed() const { return m_doc && m_doc->m_transposedTable != 0; }

// A point line holds the values at one x, a signal line those of one signal, or of one part of a
// complex signal. Code that works in these two terms needs no case of its own for the transposed
// layout.
int CTableView::PointLines() const {
    return Transposed() ? m_grid.GetNumberCols() : m_grid.GetNumberRows();
}

int CTableView::SignalLines() const {
    return Transposed() ? m_grid.GetNumberRows() : m_grid.GetNumberCols();
}

void CTableView::SetPointLines(int count) {
    if (Transposed()) {
        m_grid.SetNumberCols(count, 0);
    } else {
        m_grid.SetNumberRows(count, 0);
    }
}

void CTableView::AddSignalLine() {
    if (Transposed()) {
        m_grid.SetNumberRows(m_grid.GetNumberRows() + 1, 0);
    } else {
        m_grid.SetNumberCols(m_grid.GetNumberCols() + 1, 0);
    }
}

// Takes its position as signal and point line and swaps them for a transposed table. The scratch
// cell m_cell is shared by all writers, so it is cleared first to drop what the last one left.
// With redraw set nothing is painted yet; the line is only noted for ShowWritten.
void CTableView::Put(int signalLine, int pointLine, const std::string& text, bool redraw) {
    const int col = Transposed() ? pointLine : signalLine;
    const int row = Transposed() ? signalLine : pointLine;
    m_cell.ClearAll();
    m_cell.SetText(text);
    m_grid.CColumnMenuGrid::SetCell(col, row, m_cell);
    if (redraw) MarkWritten(pointLine);
}

// Widens the range waiting to be painted. The empty range is INT_MAX to -1, so the first mark sets
// both ends; marks at 7 and then 3 give 3 to 7.
void CTableView::MarkWritten(int pointLine) {
    m_writtenFirst = std::min(m_writtenFirst, pointLine);
    m_writtenLast = std::max(m_writtenLast, pointLine);
}

// Paints what was written since the last call, in one go. The caller passes the number of point
// lines there were before it wrote, from which the lines added since are told.
void CTableView::ShowWritten(int numberedBefore) {
    const bool transposed = Transposed();
    const int signalLast = SignalLines() - 1;
    const auto shown = [&](int first, int last) {
        return transposed ? m_grid.IsRangeShown(first, 0, last, signalLast)
                          : m_grid.IsRangeShown(0, first, signalLast, last);
    };
    // The new lines' numbers, and the scroll bar's new length.
    if (PointLines() > numberedBefore) {
        if (shown(numberedBefore, PointLines() - 1)) {
            if (transposed) {
                m_grid.CGridCtrl::RedrawCell(numberedBefore, -1);
            } else {
                m_grid.CGridCtrl::RedrawCell(-1, numberedBefore);
            }
        }
        if (IGridSections* sections = m_grid.Sections())
            sections->Update(transposed ? GridSection::HScroll : GridSection::VScroll);
    }
    // The range is taken and reset before the early return below. Lines written out of view would
    // otherwise stay in it and enlarge every later repaint.
    const int first = m_writtenFirst, last = m_writtenLast;
    m_writtenFirst = INT_MAX;
    m_writtenLast = -1;
    if (first > last || signalLast < 0 || !shown(first, last)) return;
    if (transposed) {
        m_grid.CColumnMenuGrid::RedrawRange(first, 0, last, signalLast);
    } else {
        m_grid.CGridCtrl::RedrawRange(0, first, signalLast, last);
    }
}

void CTableView::PutHeading(int signalLine, const std::string& text) {
    m_cell.ClearAll();
    m_cell.SetText(text);
    // A row or column of -1 addresses the heading: the side heading names the signals of a
    // transposed table, the top heading those of a normal one.
    if (Transposed()) {
        m_grid.CGridCtrl::SetCell(-1, signalLine, m_cell);
    } else {
        m_grid.CGridCtrl::SetCell(signalLine, -1, m_cell);
    }
}

void CTableView::FitSignalHeadings() {
    // Beyond the text's own width: the heading's frame and its margins.
    constexpr int kHeadingRoom = 8;
    // Gives the fitted width plus its room, but no less than the width before: against a width of
    // 80, a fit of 75 gives 83, while a fit of 70 would need only 78 and leaves 80.
    const auto wider = [](int fitted, int width) {
        return fitted + kHeadingRoom > width ? fitted + kHeadingRoom : width;
    };
    // A transposed table has its signal names in the one side heading, so a single width is
    // fitted.
    if (Transposed()) {
        const int width = m_grid.GetSideHeadingWidth();
        m_grid.BestFit(-1, -1, SignalLines(), 0);
        m_grid.SetSideHeadingWidth(wider(m_grid.GetSideHeadingWidth(), width));
        return;
    }
    const int count = m_grid.GetNumberCols();
    if (count <= 0) return;
    // The widths are noted before BestFit replaces them, as they are the lower limit for each
    // column afterwards.
    std::vector<int> widths(static_cast<size_t>(count));
    for (int col = 0; col < count; ++col)
        widths[static_cast<size_t>(col)] = m_grid.CGridCtrl::GetColWidth(col);
    m_grid.BestFit(0, count - 1, m_grid.Sheet().NumberHeadingRows(), 1);
    for (int col = 0; col < count; ++col)
        m_grid.CGridCtrl::SetColWidth(
            col, wider(m_grid.CGridCtrl::GetColWidth(col), widths[static_cast<size_t>(col)]));
}

void CTableView::NumberPointLines(int from, int to) {
    // A table read from the run numbers its lines as they are shown.
    if (m_readsRun) return;
    // The range excludes its end, and numbers shown count from 1: from 4 to 6 writes 5 and 6.
    for (int i = from; i < to; ++i) {
        m_cell.ClearAll();
        m_cell.SetText(std::to_string(i + 1));
        if (Transposed()) {
            m_grid.CGridCtrl::SetCell(i, -1, m_cell);
        } else {
            m_grid.CGridCtrl::SetCell(-1, i, m_cell);
        }
    }
}

std::string CTableView::Format(double value) const {
    // A negative digit count is raised to 0 before the cast, which would otherwise turn it into a
    // huge unsigned number.
    return m_doc->FormatNumberE(value, static_cast<unsigned>(std::max<int>(m_doc->m_digits, 0)),
                                false);
}

bool CTableView::ShowsIndex() const {
    TSignal* index = m_doc->GetIndexSignal();
    return index && index->IsShown() && index->GetCount() > 0;
}

// Collects the traces to be listed, in document order. Empty places and elements that are no
// digital signal are passed over, so a position in the list need not match one in m_digitalTraces.
std::vector<TDigitalSignal*> CTableView::ShownTraces() const {
    std::vector<TDigitalSignal*> out;
    if (!m_doc) return out;
    for (int i = 0; i < m_doc->m_digitalTraces.GetSize(); ++i) {
        auto* trace = dynamic_cast<TDigitalSignal*>(m_doc->m_digitalTraces.GetElement(i));
        if (trace && trace->shown != 0) out.push_back(trace);
    }
    return out;
}

// Counts hidden traces too, unlike ShownTraces, so a table keeps its time line and its way of
// reading cells even when each trace is switched off.
bool CTableView::DocumentHasTraces() const {
    if (!m_doc) return false;
    for (int i = 0; i < m_doc->m_digitalTraces.GetSize(); ++i) {
        if (m_doc->m_digitalTraces.GetElement(i)) return true;
    }
    return false;
}

// Asks the run's own result document, which may hold traces that this graph document does not
// list.
bool CTableView::ResultsHaveTraces() const {
    auto* results = m_doc ? dynamic_cast<CDigitalSimResDoc*>(m_doc->GetDigitalResults()) : nullptr;
    return results && results->GetTraceCount() > 0;
}

bool CTableView::WritesX() const { return DocumentHasTraces() || ShowsIndex(); }

// Gives -1 for a signal that has no line. The digital case is tried first because traces are kept
// in a map of their own.
int CTableView::LineOf(const TSignal& signal) const {
    if (auto* trace = dynamic_cast<const TDigitalSignal*>(&signal)) {
        auto it = m_traces.find(trace);
        return it == m_traces.end() ? -1 : it->second.line;
    }
    auto it = m_work.find(&signal);
    return it == m_work.end() ? -1 : it->second.line;
}

void CTableView::RebuildTable() { Rebuild(false); }

// With keepLines, line times already counted may be used again, which spares a long run a new
// count when only the layout or the number format changes. StartCounting still checks that they
// belong to the same histories.
void CTableView::Rebuild(bool keepLines) {
    // A rebuilt table is a new sheet: the block marked in the old one and
    // the keys that marked it do not carry over.
    m_grid.StartAfresh();
    FillTable(keepLines);
    m_grid.StartAfresh();
}

// Works in stages: drop all state of the old table, size the grid from an estimate, write the
// headings, then either start counting lines or merge the x values into them. Each way out clears
// m_rebuildPending, directly or through BuildShowTable; otherwise every paint would rebuild the
// table.
void CTableView::FillTable(bool keepLines) {
    m_grid.SetNumberRows(0, 0);
    m_grid.SetNumberCols(0, 0);
    m_lastX = -1.0;
    m_work.clear();
    m_traces.clear();
    // The walks point into m_traces, so they go together with its entries.
    m_walks.clear();
    m_readsRun = false;
    m_countsLines = false;
    StopCounting();
    m_lineX.clear();
    m_xLine = -1;
    m_traceOfLine.clear();
    if (!m_doc) {
        m_lines.Clear();
        m_rebuildPending = false;
        return;
    }
    if (IsShowResult()) {
        BuildShowTable();
        return;
    }
    // Analyses of single values have no x to show.
    const int kind = m_doc->m_analysisKind;
    if (kind == 13 || kind == 14 || kind == 15 || kind == 11 || kind == 27) {
        // Hiding the index here also keeps its heading and its x values out of the table. The flag
        // is set on the signal itself and outlasts this fill.
        for (TSignal* s : m_doc->GetSignals()) {
            if (s && s->IsIndex() && IsUnused(s->GetName())) s->SetShown(0);
        }
    }
    TSignal* index = m_doc->GetIndexSignal();

    // The estimate sets the first size of the grid and the step by which it grows. The merge
    // further down extends or trims the table to the true number of lines.
    int estimate = m_doc->GetSignalCount() > 0 ? m_doc->GetPointCount() : 0;
    if (index && IsUnused(index->GetName())) estimate = 2;
    int lines = 0;
    if (estimate == 0) {
        estimate = 1;
        lines = 1;
    }
    m_estimate = estimate;
    m_readsRun = DocumentHasTraces();
    // The x values take the first signal line. RunCell recognises the line by this number.
    if (m_readsRun) m_xLine = 0;
    bool signalsShown = false;
    for (TSignal* s : m_doc->GetSignals()) {
        if (!s || !s->IsShown()) continue;
        ++lines;
        signalsShown = true;
        // An expression that has no values yet is evaluated first, since the count and the test
        // for an imaginary part below depend on them.
        if (!s->GetExpressionText().empty() && !(s->GetData() && s->GetExpression())) {
            s->Evaluate();
        }
        if (s->GetCount() > 0 && (s->GetData() || s->GetExpression())) {
            // The flag reserves a second line here, and it later tells the headings and FillLine
            // to use it, so all three agree.
            s->SetComplex(ShowsImaginaryPart(*m_doc, *s) ? 1 : 0);
        }
        if (s->IsComplex()) ++lines;
    }
    const std::vector<TDigitalSignal*> traces = ShownTraces();
    // At least one line is kept for the time: no signal lines and 3 traces make 4 lines, 2 signal
    // lines and 3 traces make 5.
    if (DocumentHasTraces()) lines = std::max(lines, 1) + static_cast<int>(traces.size());
    // Traces alone: the lines are their times, counted rather than filled.
    m_countsLines = m_readsRun && !signalsShown;
    // The grid starts without point lines; CountSlice sets their number as it learns it.
    if (m_countsLines) estimate = 0;
    if (!m_countsLines) m_lines.Clear();

    const bool transposed = Transposed();
    m_grid.SetNumberRows(transposed ? lines : estimate, 0);
    m_grid.SetNumberCols(transposed ? estimate : lines, 0);
    // The top heading of a transposed table carries only line numbers and is left off the print.
    // The side heading is printed in both layouts.
    m_grid.PrintSetOption(CGridPrint::kTopHeading, transposed ? 0 : 1);
    m_grid.PrintSetOption(CGridPrint::kSideHeading, 1);
    NumberPointLines(0, estimate);
    if (lines == 0 || (estimate == 0 && !m_countsLines)) {
        m_rebuildPending = false;
        return;
    }

    // Headings of the signal lines.
    int j = 0;
    // Hands out signal lines in order and adds one to the grid if the count made above was too
    // low.
    auto next = [&]() {
        if (j >= SignalLines()) AddSignalLine();
        return j++;
    };
    if (index && index->IsShown()) {
        const int line = next();
        PutHeading(line, index->GetName());
        Work(index).line = line;
    }
    for (TSignal* s : m_doc->GetSignals()) {
        if (!s || !s->IsShown() || s == index) continue;
        Working& w = Work(s);
        w.cursor = 0;
        w.line = next();
        if ((s->GetData() || s->GetExpression()) && s->IsComplex()) {
            // The imaginary part must directly follow the real one: FillLine writes it at w.line +
            // 1 without looking it up.
            PutHeading(w.line, "Re(" + s->GetName() + ")");
            PutHeading(next(), "Imag(" + s->GetName() + ")");
        } else {
            PutHeading(w.line, s->GetName());
        }
    }
    if (DocumentHasTraces() || ResultsHaveTraces()) {
        auto* results = dynamic_cast<CDigitalSimResDoc*>(m_doc->GetDigitalResults());
        if (m_doc->GetSignalCount() == 0 || (results && results->GetTraceCount() == 0)) {
            PutHeading(next(), "Time");
        }
        for (TDigitalSignal* trace : traces) {
            TraceWalk& walk = m_traces[trace];
            walk.line = next();
            // The list is indexed by signal line and holds null for lines that belong to no trace.
            // RunCell uses it to get from a cell to its trace.
            if (m_traceOfLine.size() <= static_cast<size_t>(walk.line))
                m_traceOfLine.resize(static_cast<size_t>(walk.line) + 1, nullptr);
            m_traceOfLine[static_cast<size_t>(walk.line)] = trace;
            trace->SetTableColumn(walk.line);
            PutHeading(walk.line,
                       trace->negativeLogic ? "(" + trace->GetName() + ")" : trace->GetName());
            // A trace without events yet is left unpositioned; the first append that finds some
            // places its walk.
            walk.positioned = trace->GetHistory() && !trace->GetHistory()->IsEmpty();
            walk.history = trace->GetHistory();
        }
    }

    FitSignalHeadings();
    // A table that only counts ends here. Its cells are read from the histories on demand, so
    // there is nothing to merge.
    if (m_countsLines) {
        StartCounting(keepLines);
        CountOn();
        // The first slice marked its lines as written, but RedrawAll paints everything, so the
        // marks are dropped.
        m_writtenFirst = INT_MAX;
        m_writtenLast = -1;
        m_grid.RedrawAll();
        m_rebuildPending = false;
        return;
    }
    GatherWalks();

    // Merge the x values into point lines.
    Pass pass;
    double lowest = 0.0;
    bool found = false;
    double lastRead = -1.0;
    // Looks for the lowest first x among the shown signals that have an index of their own.
    for (TSignal* s : m_doc->GetSignals()) {
        if (!s || !s->IsShown() || s == index || !HasIndex(*s) || IsUnused(s->GetIndexName()))
            continue;
        const double first = s->GetIndexSignal()->GetCount() > 0 ? XAt(*s, 0) : lastRead;
        lastRead = first;
        if (!found || first < lowest) lowest = first;
        found = true;
    }
    // FillLine passes over values below the x it is given, so a sweep starting below zero has to
    // move the start: first values of -5 and 0 make the merge begin at -5.
    if (found && lowest < 0.0) pass.x = lowest;
    int row = 0;
    bool first = true;
    do {
        pass.hasNext = pass.more = false;
        // A quarter of the estimate at a time, as the table outgrows it; a
        // table of traces alone (estimate 1) grows by a quarter of itself.
        if (row >= PointLines()) {
            // The floor of 1 matters for fewer than four lines, where a quarter is cut down to 0
            // and the table would not grow at all.
            SetPointLines(PointLines() + std::max({estimate / 4, PointLines() / 4, 1}));
        }
        FillLine(row, pass, false, false, false);
        // When the starting x places no value, the next pass reuses its line, so the table does
        // not open with an empty one: values beginning at 1 get their first line at 1.
        if (!(first && !pass.placed)) ++row;
        first = false;
        if (pass.hasNext) pass.x = pass.next;
    } while (pass.more);

    // Cuts off the lines added in advance but not filled; the kept x values are cut to the same
    // length.
    SetPointLines(row);
    KeepLineXOfTable();
    // The lines within the estimate were numbered when the grid was sized;
    // only those it grew by still need their numbers.
    NumberPointLines(std::min(estimate, row), row);
    m_grid.RedrawAll();
    // AppendPoint resumes on this last line at this x, so both must describe the table as it now
    // stands.
    m_lastLine = row - 1;
    m_lastX = pass.x;
    m_rebuildPending = false;
}

bool CTableView::IsShowResult() const {
    return m_doc && (m_doc->m_analysisKind == 17 || m_doc->m_analysisKind == 18);
}

void CTableView::BuildShowTable() {
    m_grid.SetNumberRows(0, 0);
    m_grid.SetNumberCols(0, 0);
    CSimulationResult* result = m_doc ? m_doc->GetSimulationResult() : nullptr;
    const CShowData* data = result ? result->GetShowData() : nullptr;
    int line = -1;
    // The lines are added one at a time because their number is not known until the records have
    // been gone through.
    auto addLine = [&]() {
        ++line;
        SetPointLines(line + 1);
    };
    auto ensurePositions = [&](int count) {
        while (SignalLines() < count) AddSignalLine();
    };
    ensurePositions(1);
    if (data) {
        bool first = true;
        for (const CDeviceTypeData* type : data->m_records.Items()) {
            if (!first) addLine();
            first = false;
            addLine();
            Put(0, line, type->m_name);
            // A type without devices has just its name line. The property names below are read
            // from the first device, which has to exist.
            if (type->m_devices.size() == 0) continue;
            const CDeviceData* firstDevice = type->m_devices[0];
            const int n = static_cast<int>(firstDevice->m_properties.size());
            ensurePositions(n + 2);
            addLine();
            Put(0, line, "Name");
            for (int p = 0; p < n; ++p) Put(p + 1, line, firstDevice->m_properties[p]->m_name);
            for (const CDeviceData* device : type->m_devices.Items()) {
                addLine();
                Put(0, line, device->m_name);
                const auto& properties = device->m_properties.Items();
                // A device may list more properties than the first one, so the table is widened
                // again where needed.
                ensurePositions(static_cast<int>(properties.size()) + 1);
                for (size_t p = 0; p < properties.size(); ++p) {
                    const CShowProperty& property = *properties[p];
                    // A property with a text is shown as that text; the number is formatted only
                    // when the text is empty.
                    Put(static_cast<int>(p) + 1, line,
                        property.m_text.empty() ? Format(property.m_value) : property.m_text);
                }
            }
        }
    }
    NumberPointLines(0, PointLines());
    for (int i = 0; i < SignalLines(); ++i) PutHeading(i, std::to_string(i + 1));
    m_grid.RedrawAll();
    m_rebuildPending = false;
}

// Writes the value of each signal at pass.x on one point line and reports back through pass:
// hasNext and next give the smallest x found beyond this one, more asks for another pass. The
// cursors move forward only, so calls must come with rising x. The exception is the first pass of
// an append, which steps back over values already placed on the last line.
void CTableView::FillLine(int row, Pass& pass, bool appending, bool firstAppendPass, bool redraw) {
    const double x = pass.x;
    TSignal* index = m_doc->GetIndexSignal();
    if (WritesX()) {
        if (SignalLines() == 0) AddSignalLine();
        if (m_readsRun) {
            // In a table read from the run the x is kept as a number and turned into text when the
            // cell is fetched.
            NoteLineX(row, x);
        } else {
            Put(0, row, Format(x), redraw);
        }
    }
    for (TSignal* s : m_doc->GetSignals()) {
        if (!s || !s->IsShown() || s == index) continue;
        Working& w = Work(s);
        const int n = s->GetCount();
        if (!HasIndex(*s)) {
            // During an append a signal that has no line yet gets a new one at the end, with its
            // name written as text on the first point line.
            if (appending && w.line < 0) {
                w.line = SignalLines();
                AddSignalLine();
                Put(w.line, 0, s->GetName(), redraw);
                w.cursor = 0;
            }
            if (w.cursor >= n || w.line < 0) continue;
            Put(w.line, row, Format(s->GetReal(w.cursor)), redraw);
            if (s->IsComplex()) Put(w.line + 1, row, Format(s->GetImag(w.cursor)), redraw);
            pass.placed = true;
            continue;
        }
        // A signal with an index but no line is left out until a rebuild gives it one.
        if (w.line < 0) continue;
        int& c = w.cursor;
        // Filling the last line again: the values already placed on it are
        // read once more.
        if (firstAppendPass) {
            while (c > 0 && XAt(*s, c - 1) >= x) --c;
        }
        if (c >= n) continue;
        // Remembers the last x read from the index. A signal waiting for a later x is compared on
        // every line until then, and this way the value is fetched once. AppendPoint resets readAt
        // because values may be replaced between fills.
        auto xAt = [&](int i) {
            if (w.readAt != i) {
                w.read = XAt(*s, i);
                w.readAt = i;
            }
            return w.read;
        };
        double xi = xAt(c);
        // Values that lie before this line have no place left to go and are stepped over.
        while (xi < x && c < n) {
            ++c;
            if (c < n) xi = xAt(c);
        }
        // The comparison is exact. An x that came from an index matches itself bit for bit, while
        // values that differ only in their last digits get lines of their own.
        if (c < n && xi == x) {
            Put(w.line, row, Format(s->GetReal(c)), redraw);
            if (s->IsComplex()) Put(w.line + 1, row, Format(s->GetImag(c)), redraw);
            ++c;
            if (c < n) xi = xAt(c);
            pass.placed = !(x > 0.0);
        } else {
            // The empty text removes whatever an earlier fill may have put in this cell.
            Put(w.line, row, "", redraw);
        }
        if (c < n && xi > x) {
            // Keeps the smallest of the waiting values: signals at 3 and at 2 leave 2 as the next
            // line, and the one at 3 waits for its turn.
            if (!pass.hasNext || xi < pass.next) {
                pass.next = xi;
                pass.hasNext = true;
            }
            pass.more = true;
        }
    }
    // The traces come last and add the time of their next event to the same choice of the next
    // line.
    FillTraces(pass, appending);
}

// Needs a history. With events at ticks 10, 20 and 30 and x at tick 25 the walk is set to the
// second event; FillTraces then steps past it, as it is not later than x. The search runs from the
// newest event back, since an append works at the end of the run.
void CTableView::PositionTrace(TDigitalSignal& trace, TraceWalk& walk, double x) {
    const CPortChangeList& history = *trace.GetHistory();
    const int64_t ticks = ToTicks(x);
    // The event to consider next: the newest not after x, else the first.
    size_t at = 0;
    // The index is lowered before it is read, so the loop begins at the last event and ends at 0
    // without the unsigned value wrapping round.
    for (size_t i = history.Size(); i > 0;) {
        if (history.TimeAt(--i) <= ticks) {
            at = i;
            break;
        }
    }
    walk.history = &history;
    walk.taken = static_cast<int>(at);
    walk.positioned = true;
}

// Pairs each shown trace with its walk once per fill, so FillTraces needs no search on every line.
// Call it before a loop of FillLine; the pointers hold only while the entries stay in m_traces.
void CTableView::GatherWalks() {
    m_walks.clear();
    for (TDigitalSignal* trace : ShownTraces()) {
        if (auto found = m_traces.find(trace); found != m_traces.end()) {
            // A history may have changed since the last fill.
            found->second.timeOf = SIZE_MAX;
            m_walks.emplace_back(trace, &found->second);
        }
    }
}

void CTableView::FillTraces(Pass& pass, bool appending) {
    // The traces' cells are read from their histories when shown: a fill
    // only finds the time of the next line.
    const double x = pass.x;
    for (const auto& [trace, walkOf] : m_walks) {
        const CPortChangeList* history = trace->GetHistory();
        if (!history || history->IsEmpty()) continue;
        TraceWalk& walk = *walkOf;
        // A history that was exchanged, or that now holds fewer events than were taken, makes the
        // walk's index meaningless, so the walk is placed anew.
        if (walk.history != history || history->GetCount() < walk.taken) walk.positioned = false;
        if (!walk.positioned) {
            // Only an append places a walk. A rebuild starts each one from the beginning.
            if (!appending) continue;
            PositionTrace(*trace, walk, x);
        }
        const size_t count = history->Size();
        size_t next = static_cast<size_t>(walk.taken);
        // Most lines take no event of a trace: the time of its next event
        // is read once, not once a line.
        const auto timeAt = [&](size_t i) {
            if (walk.timeOf != i) {
                walk.timeOf = i;
                walk.time = ToSeconds(history->TimeAt(i));
            }
            return walk.time;
        };
        while (next < count && !(timeAt(next) > x + kTimeSlack)) ++next;
        // The number of events up to x, which is also the index of the first later one: with
        // events at ticks 0, 5, 5 and 9 and x at tick 5 it becomes 3. Several events at one time
        // share one line this way.
        walk.taken = static_cast<int>(next);
        pass.placed = x == 0.0;
        // A trace with no later event does not ask for another line.
        if (next == count) continue;
        const double time = timeAt(next);
        if (time > x && (!pass.hasNext || time < pass.next)) {
            pass.next = time;
            pass.hasNext = true;
        }
        if (time > x + kTimeSlack) pass.more = true;
    }
}

// A trace without a history leaves a null in its place, so the list keeps the length and order of
// ShownTraces.
std::vector<CPortChangeList*> CTableView::ShownHistories() const {
    std::vector<CPortChangeList*> histories;
    for (TDigitalSignal* trace : ShownTraces())
        histories.push_back(trace->GetHistory() != nullptr ? &trace->History() : nullptr);
    return histories;
}

void CTableView::StartCounting(bool keepLines) {
    const std::vector<CPortChangeList*> histories = ShownHistories();
    // The earlier count is kept only if it covers these same histories and none has lost events;
    // otherwise the times it holds could belong to no line.
    if (keepLines && m_lines.Walks(histories) && !m_lines.Shrunk()) return;
    m_lines.Start(histories);
}

// Counts until the slice is full, its time is up or no events are left, then fits the grid to the
// count. At least one block of lines is counted in each call, so repeated calls make progress. The
// result is true while there is more to count.
bool CTableView::CountSlice() {
    using Clock = std::chrono::steady_clock;
    const Clock::time_point deadline = Clock::now() + kCountingSliceTime;
    const size_t before = m_lines.Lines();
    bool more = true;
    while (more && m_lines.Lines() - before < kLinesPerSlice) {
        more = m_lines.Extend(kLinesPerClockReading);
        if (Clock::now() >= deadline) break;
    }
    // A transposed table shows as many lines as the grid has columns.
    const size_t most = Transposed() ? CGridCtrl::kMaxCols : INT_MAX;
    // Lines beyond the limit are counted but not shown. The limit also keeps the count within the
    // int the grid takes.
    const size_t counted = std::min(m_lines.Lines(), most);
    SetPointLines(static_cast<int>(counted));
    m_lastLine = PointLines() - 1;
    m_lastX = ToSeconds(m_lines.LastTicks());
    // The last line counted before may have taken more changes at its time.
    if (counted > 0) {
        MarkWritten(static_cast<int>(std::min(before > 0 ? before - 1 : 0, counted - 1)));
        MarkWritten(m_lastLine);
    }
    return more;
}

// Counts one slice at once, so a short run is complete on return, and leaves the rest to OnTimer.
void CTableView::CountOn() {
    if (!CountSlice()) {
        StopCounting();
        return;
    }
    // Without the windows' timers (no window to answer) the count ends now.
    if (!Timers::Installed()) {
        CountAll();
        return;
    }
    Timers& timers = Timers::Get();
    if (!timers.IsRunning(*this, kCountingTimer))
        timers.SetTimer(*this, kCountingTimer, kCountingPeriodMs);
}

// Holds the caller until the last line is counted. It serves where the table has to be complete,
// as for printing, or where no timer can carry on.
void CTableView::CountAll() {
    while (CountSlice()) {
    }
    StopCounting();
}

void CTableView::StopCounting() { Timers::Get().KillTimer(*this, kCountingTimer); }

// The running timer is itself the sign that lines are still to be counted; no separate flag has to
// be kept in step.
bool CTableView::CountingLines() const { return Timers::Get().IsRunning(*this, kCountingTimer); }

size_t CTableView::LineTimeBytes() const {
    // The x values are taken at the vector's capacity, so memory reserved but not yet used is
    // included.
    return m_lines.StorageBytes() + m_lineX.capacity() * sizeof(double);
}

void CTableView::OnTimer(unsigned id) {
    if (id != kCountingTimer) return;
    // A tick may still arrive when there is no document or no counted table left; it then only
    // ends the timer.
    if (!m_doc || !m_countsLines) {
        StopCounting();
        return;
    }
    // Taken before the slice, as ShowWritten tells the new lines by comparing with it.
    const int numbered = PointLines();
    if (!CountSlice()) StopCounting();
    ShowWritten(numbered);
}

// True when a listed trace has been given another history object since the table was built, or
// when a history has lost events. AppendPoint then rebuilds, because the counted times no longer
// fit.
bool CTableView::CountedLinesStale() const {
    for (TDigitalSignal* trace : ShownTraces()) {
        const auto found = m_traces.find(trace);
        if (found != m_traces.end() && trace->GetHistory() != found->second.history) return true;
    }
    return m_lines.Shrunk();
}

// Finds the time of a point line in whichever store the table uses. A false return leaves x
// unchanged, and RunCell shows the cell empty.
bool CTableView::LineX(int point, double& x) const {
    const auto at = static_cast<size_t>(point);
    if (m_countsLines) {
        if (at >= m_lines.Lines()) return false;
        x = ToSeconds(m_lines.TicksOf(at));
        return true;
    }
    if (at >= m_lineX.size()) return false;
    x = m_lineX[at];
    return true;
}

void CTableView::NoteLineX(int row, double x) {
    const auto at = static_cast<size_t>(row);
    // Grows the list as lines are added. When an append fills the last line again, its entry is
    // simply overwritten.
    if (at >= m_lineX.size()) m_lineX.resize(at + 1);
    m_lineX[at] = x;
}

void CTableView::KeepLineXOfTable() {
    const auto lines = static_cast<size_t>(std::max(PointLines(), 0));
    // Only ever shortens the list, so that it holds no x for lines the table no longer has.
    if (m_lineX.size() > lines) m_lineX.resize(lines);
}

// Searches for the first event later than x, so low ends as the number of events up to x. With
// events at ticks 0, 5, 5 and 9 and x at tick 5 it ends at 3, and the second event at tick 5 gives
// the text. The slack must match that of FillTraces, or a cell could miss the event that made its
// line.
std::string CTableView::TraceText(const TDigitalSignal& trace, double x) const {
    const CPortChangeList* history = trace.GetHistory();
    if (!history) return {};
    // The newest event a fill at x takes: before the first a trace has no
    // value yet and its cell stays empty.
    size_t low = 0, high = history->Size();
    while (low < high) {
        const size_t mid = low + (high - low) / 2;
        if (ToSeconds(history->TimeAt(mid)) > x + kTimeSlack) {
            high = mid;
        } else {
            low = mid + 1;
        }
    }
    if (low == 0) return {};
    const CPortChange event = history->At(low - 1);
    // Negative logic is applied here, when the text is made; the value in the history stays as it
    // is.
    const int64_t value =
        trace.negativeLogic ? ComplementWithinWidth(event.value, trace.bitCount) : event.value;
    return trace.FormatValue(value, event.strength, false, m_doc->m_levelsAsHL != 0);
}

// Answers a cell from the run instead of from stored text. True with an empty text means the cell
// belongs to the run and is blank; false sends the caller to what the grid has stored, as for
// analog values and signal headings.
bool CTableView::RunCell(int col, int row, std::string& text) const {
    if (!m_readsRun || !m_doc) return false;
    const bool transposed = Transposed();
    const int signal = transposed ? row : col;
    const int point = transposed ? col : row;
    // A negative point line is a signal heading, which is stored as text. A signal line of -1 is
    // the heading with the line numbers, made up just below.
    if (point < 0 || signal < -1) return false;
    if (signal == -1) {
        // Sixteen characters hold any int. std::to_chars adds no terminator, which is why the text
        // is assigned up to the returned end.
        char digits[16];
        const auto end = std::to_chars(digits, digits + sizeof digits, point + 1).ptr;
        text.assign(digits, end);
        return true;
    }
    const auto line = static_cast<size_t>(signal);
    const TDigitalSignal* trace = line < m_traceOfLine.size() ? m_traceOfLine[line] : nullptr;
    if (signal != m_xLine && !trace) return false;
    text.clear();
    double x = 0.0;
    // A line whose time is not known yet is reported as a blank cell of the run, not as a stored
    // one.
    if (!LineX(point, x)) return true;
    if (signal == m_xLine) {
        text = Format(x);
        return true;
    }
    // Only a trace the document still holds is read.
    for (int i = 0; i < m_doc->m_digitalTraces.GetSize(); ++i) {
        // The pointer is only compared here and is followed after a match, so a trace that has
        // since been removed is not touched.
        if (m_doc->m_digitalTraces.GetElement(i) == trace) {
            text = TraceText(*trace, x);
            break;
        }
    }
    return true;
}

int CTableView::LineStore::GetCell(int col, int row, CGridCell& cell) {
    // The stored cell is read first for its other attributes, then its text is replaced. The
    // result is 0 even if nothing was stored, since the run supplied the cell.
    const int code = CGridMemData::GetCell(col, row, cell);
    if (!m_view.RunCell(col, row, m_text)) return code;
    cell.SetText(m_text);
    return 0;
}

// Looks for the nearest column to the left that has text, asking the run before the store because
// cells read from the run have no stored text. It returns 0 with col moved there, or 1 with col
// unchanged.
int CTableView::LineStore::FindTextToLeft(int& col, int row) {
    for (int c = col - 1; c >= 0; --c) {
        bool hasText;
        if (m_view.RunCell(c, row, m_text)) {
            hasText = !m_text.empty();
        } else {
            const CGridCell* cell = StoredCell(c, row);
            hasText = cell && cell->GetTextLength() > 0;
        }
        if (hasText) {
            col = c;
            return 0;
        }
    }
    return 1;
}

// Adds what has arrived since the last fill without rebuilding, and tells whether anything was
// placed. It returns false after a full rebuild and while the timer is still counting.
bool CTableView::AppendPoint(bool redrawAtOnce) {
    if (!m_doc) return false;
    // A table of fewer than two lines, or one whose counted times have gone stale, is built anew
    // instead of extended.
    if (m_lastLine < 1 || (m_countsLines && CountedLinesStale())) {
        RebuildTable();
        return false;
    }
    if (m_countsLines) {
        // Lines still being counted take in what arrived on the timer.
        if (CountingLines()) return false;
        const size_t before = m_lines.Lines();
        const int numbered = PointLines();
        CountOn();
        ShowWritten(numbered);
        // New events at the time of the last line change its cells but add no line, and so give
        // false.
        return m_lines.Lines() > before;
    }
    // Values read by an earlier fill may have been replaced since.
    for (auto& [signal, work] : m_work) work.readAt = -1;
    Pass pass;
    // Starts on the last line again, not after it, because more values at the same x may have come
    // in.
    pass.x = m_lastX;
    int row = m_lastLine;
    bool placedAny = false;
    bool firstPass = true;
    const int numbered = PointLines();
    GatherWalks();
    // The passes are shown together: each line written, its x cell always,
    // is painted once at the end, and only where it is in view.
    do {
        pass.hasNext = pass.more = false;
        pass.placed = false;
        // Grown by a quarter at a time and cut to the lines written at the
        // end, as a rebuild grows it.
        if (row >= PointLines()) SetPointLines(row + std::max(PointLines() / 4, 1));
        FillLine(row, pass, true, firstPass, redrawAtOnce);
        placedAny = placedAny || pass.placed;
        // Cells read from the run are not written through Put, so the line has to be marked for
        // painting here.
        if (WritesX()) MarkWritten(row);
        firstPass = false;
        // The row advances only if another pass follows, so after the loop it is the last line
        // written.
        if (pass.more) ++row;
        if (pass.hasNext) pass.x = m_lastX = pass.next;
    } while (pass.more);
    // Trims the lines grown in advance, but does not go below the number there was before the
    // append.
    SetPointLines(std::max(row + 1, numbered));
    KeepLineXOfTable();
    NumberPointLines(numbered, PointLines());
    ShowWritten(numbered);
    m_lastX = pass.x;
    m_lastLine = PointLines() - 1;
    return placedAny;
}

void CTableView::RemoveSignalLine(TSignal& signal) {
    const int line = LineOf(signal);
    if (line >= 0) RemoveSignalLine(line);
}

void CTableView::RemoveSignalLine(int line) {
    if (line < 0 || line >= SignalLines()) return;
    if (Transposed()) {
        m_grid.DeleteRow(line);
    } else {
        m_grid.CColumnMenuGrid::DeleteCol(line);
    }
    // The lines after it move up one place, with what they are read from.
    const auto follow = [line](int& at) {
        if (at == line) {
            at = -1;
        } else if (at > line) {
            --at;
        }
    };
    follow(m_xLine);
    for (auto& [trace, walk] : m_traces) follow(walk.line);
    // The list ends at the last trace's line, so a line beyond that has no entry to erase.
    if (static_cast<size_t>(line) < m_traceOfLine.size())
        m_traceOfLine.erase(m_traceOfLine.begin() + line);
}

// Lets go of a document that is about to leave; notices about other documents are ignored. Unlike
// SetGraphDoc with null it asks for no rebuild, so text already stored stays in the grid.
void CTableView::LeavingDocument(CGraphDoc& doc) {
    if (&doc != m_doc) return;
    if (m_doc->m_tableView == this) m_doc->m_tableView = nullptr;
    m_doc = nullptr;
    m_work.clear();
    m_traceOfLine.clear();
    StopCounting();
    m_countsLines = false;
    m_lines.Clear();
}

void CTableView::OnInitialUpdate() {
    SetGraphDoc(dynamic_cast<CGraphDoc*>(GetDocument()));
    if (!m_doc) return;
    CSimulationResult* result = m_doc->GetSimulationResult();
    // A new table of an analysis set to show its tables by rows starts
    // transposed.
    if (CSimulation* analysis = result ? result->GetAnalysis() : nullptr) {
        // Must be set before RebuildTable below, which lays the table out by it.
        m_doc->m_transposedTable = analysis->m_tableByRows != 0 ? 1 : 0;
    }
    m_doc->m_tableTitle = m_doc->GetTitle();
    Z9FrontEndApp* app = Z9FrontEndApp::Get();
    // The pending title is used only for a result that has no source document to be named after;
    // otherwise UpdateTitle makes the name.
    if (app && !app->m_strPendingTitle.empty() && result && !SourceDocument()) {
        m_doc->m_tableTitle = BuildResultTitle(app->m_strPendingTitle, result->GetRunNumber(),
                                               static_cast<int16_t>(result->GetKind())) +
                              "-Table";
        if (CFrameWnd* frame = GetParentFrame()) frame->SetWindowTitle(m_doc->m_tableTitle);
    } else {
        UpdateTitle();
    }
    RebuildTable();
}

void CTableView::OnUpdate(CView*, long hint) { OnUpdateFor(hint, -1, -1); }

// Handles a notice that may concern only one analysis or run. Hint 0 asks for a repaint, hint 1
// says that new values have arrived and extends the table first.
void CTableView::OnUpdateFor(long hint, int analysisKind, int runNumber) {
    CSimulationResult* result = m_doc != nullptr ? m_doc->GetSimulationResult() : nullptr;
    if (result != nullptr) {
        const int kind = result->GetKind();
        // A negative kind or run number stands for any. An unknown kind on either side also
        // matches, so only two known, different kinds drop the notice.
        if (analysisKind >= 0 && analysisKind != kind && analysisKind != kAnalysisUnknown &&
            kind != kAnalysisUnknown)
            return;
        if (runNumber >= 0 && runNumber != result->GetRunNumber()) return;
    }
    if (hint == 0) {
        if (m_window != nullptr) m_window->Invalidate();
    } else if (hint == 1) {
        // A document without a result shows what it has, as it arrives.
        const int kind = result != nullptr ? result->GetKind() : -1;
        // A result of unknown kind is extended only if its run is in the circuit's list of runs.
        if (result == nullptr || (kind != -1 && kind != kAnalysisUnknown) ||
            RunKnownToCircuit(*result))
            AppendPoint(false);
        if (m_window != nullptr) m_window->Invalidate();
    }
}

// Looks for the run by its address in the circuit's list. A source that is a netlist, a missing
// interface or a result without a run gives false.
bool CTableView::RunKnownToCircuit(const CSimulationResult& result) const {
    auto* circuit = dynamic_cast<CCktDoc*>(SourceDocument());
    CSimIF* simIF = circuit != nullptr ? circuit->GetSimIF() : nullptr;
    if (simIF == nullptr || result.GetRun() == nullptr) return false;
    const std::vector<SimRun*>& runs = simIF->GetRunList();
    return std::find(runs.begin(), runs.end(), result.GetRun()) != runs.end();
}

// Catches up on a pending rebuild, then notes the window's place and passes settings on; it paints
// no cells itself. Those notes are skipped while printing.
void CTableView::OnDraw() {
    if (m_rebuildPending) RebuildTable();
    if (m_printing || m_doc == nullptr) return;
    // The next table of this kind opens where this one stands.
    CRect placement;
    if (m_window != nullptr && m_window->GetNormalPlacement(placement)) {
        m_doc->m_tableRect = placement;
        m_doc->m_graphRect = placement;
    }
    auto* digital = dynamic_cast<CDigitalSimResDoc*>(m_doc->GetDigitalResults());
    if (digital == nullptr) return;
    auto* circuit = dynamic_cast<CCktDoc*>(SourceDocument());
    // The circuit may be known only through the digital results when the graph has no source of
    // its own.
    if (circuit == nullptr) circuit = digital->GetCircuitDoc();
    if (circuit != nullptr) m_doc->CopyTemplateTo(circuit->GraphSettingsToFill());
}

void CTableView::OnRepairBars() {
    if (m_window != nullptr) m_window->RepairActivation();
}

// Tries the document's own circuit, then that of its result, then the netlist. The answer may be
// null or no circuit at all, which is why callers that need a CCktDoc cast it.
CDocument* CTableView::SourceDocument() const {
    if (!m_doc) return nullptr;
    if (CCktDoc* circuit = m_doc->GetCircuitDoc()) return circuit;
    // A graph outside a project knows its circuit through its result.
    CSimulationResult* result = m_doc->GetSimulationResult();
    if (CCktDoc* circuit = result ? result->GetCircuitDoc() : nullptr) return circuit;
    return m_doc->GetNetlistDoc();
}

void CTableView::UpdateTitle() {
    if (!m_doc) return;
    CSimulationResult* result = m_doc->GetSimulationResult();
    // Without a result there is no run number or kind to build a name from, so the document's own
    // title is shown instead.
    const CDocument* source = result ? SourceDocument() : nullptr;
    std::string title;
    if (source) {
        std::string base = source->GetTitle();
        // Cuts the title at its first dot: "amp.v2.ckt" becomes "amp". A title without a dot is
        // kept whole.
        base = base.substr(0, base.find('.'));
        title = BuildResultTitle(base, result->GetRunNumber(),
                                 static_cast<int16_t>(result->GetKind())) +
                "-Table";
        m_doc->SetTitle(title);
        m_doc->m_tableTitle = title;
    } else {
        title = m_doc->GetTitle();
    }
    if (CFrameWnd* frame = GetParentFrame()) frame->SetWindowTitle(title);
}

void CTableView::OnTranspose() {
    if (!m_doc) return;
    // A colour given to a whole column goes with its line: a row in the
    // other layout, and a column again when transposed back.
    std::map<int, COLORREF> columns;
    // The colours are collected now because the rebuild below removes the columns that carry them.
    for (int c = 0; c < m_grid.GetNumberCols(); ++c) {
        CGridCell cell;
        if (m_grid.GetColDefault(c, cell) == 0)
            columns[m_grid.GetColumnTranslation(c)] = cell.GetBackColor();
    }
    const std::map<int, COLORREF> rows = std::move(m_grid.rowBackColors);
    // A map that has been moved from is not guaranteed to be empty, so it is cleared before new
    // colours go in.
    m_grid.rowBackColors.clear();
    m_doc->m_transposedTable = m_doc->m_transposedTable ? 0 : 1;
    Rebuild(true);  // the parameter table for those analyses
    // The rebuilt columns carry the plain colour: only other ones move.
    CGridCell plain;
    // The first column of the new table serves as the measure of the plain colour. With no columns
    // there is nothing to colour.
    if (m_grid.GetNumberCols() == 0 || m_grid.GetColDefault(0, plain) != 0) return;
    for (const auto& [line, color] : columns)
        if (color != plain.GetBackColor()) m_grid.rowBackColors[line] = color;
    // The other direction: rows coloured in the old layout become columns in the new one, set
    // through each column's default cell.
    for (int c = 0; c < m_grid.GetNumberCols(); ++c) {
        const auto found = rows.find(m_grid.GetColumnTranslation(c));
        if (found == rows.end()) continue;
        CGridCell cell;
        if (m_grid.GetColDefault(c, cell) != 0) continue;
        cell.SetBackColor(found->second);
        m_grid.SetColDefault(c, cell);
    }
    m_grid.RedrawAll();
}

namespace {

// A font's character height as tenths of a point at 96 pixels to the inch,
// the unit the defaults are kept in.
int32_t TenthsOfPoint(int32_t pixels) { return std::abs(pixels) * 720 / 96; }

}  // namespace

void CTableView::ApplyTableFont() {
    // The grid is given the address of the view's own copy, which stays valid after the document
    // is gone.
    m_docFont = m_doc->m_tableFont;
    m_grid.SetDefaultFont(&m_docFont);
    m_grid.RedrawAll();
}

void CTableView::KeepFontAsDefault(int32_t tenthsOfPoint) const {
    FontSetting& kept = GraphDefaultSettings().fonts[kTableFont];
    // A size of 0 or less leaves the default size as it was and changes only the face and the font
    // record.
    if (tenthsOfPoint > 0) kept.pointSize = tenthsOfPoint;
    kept.face = m_doc->m_tableFont.faceName;
    kept.logFont = m_doc->m_tableFont;
}

void CTableView::OnChooseFont() {
    if (!m_doc) return;
    const std::optional<FontChoice> chosen =
        Ui::Get().ChooseFont({m_doc->m_tableFont, m_doc->m_tableTextColor});
    if (!chosen) return;
    m_doc->m_tableFont = chosen->font;
    m_doc->m_tableTextColor = chosen->color;
    m_doc->SetModifiedFlag(true);
    // The height may be negative, and only its magnitude counts: -16 pixels give 120, which is 12
    // points.
    KeepFontAsDefault(TenthsOfPoint(chosen->font.height));
    ApplyTableFont();
}

void CTableView::OnTableSettings() {
    if (!m_doc) return;
    // The dialog edits a copy, so cancelling leaves the document and the defaults unchanged.
    CTableSettingsDlgData data;
    data.m_title = m_doc->m_tableTitle;
    data.m_digits = m_doc->m_digits;
    data.m_xCompress = m_doc->m_xCompress;
    // Only 1 is kept as it is; any other value is shown as 0 and stored as 0 when the dialog is
    // confirmed.
    data.m_numberFormat = m_doc->m_numberFormat == 1 ? 1 : 0;
    data.m_font = m_doc->m_tableFont;
    data.m_fontColor = m_doc->m_tableTextColor;
    if (RunDialog(data) != DialogResult::Ok) return;
    AppSettings& defaults = GraphDefaultSettings();
    m_doc->m_tableTitle = data.m_title;
    m_doc->m_digits = static_cast<int16_t>(data.m_digits);
    defaults.TableNumDigits = data.m_digits;
    m_doc->m_xCompress = data.m_xCompress;
    m_doc->m_numberFormat = data.m_numberFormat;
    m_doc->m_tableFont = data.m_font;
    m_doc->m_tableTextColor = data.m_fontColor;
    defaults.fonts[kTableFont].color = data.m_fontColor;
    // A size of -1 means that none was set; the 0 passed on keeps the default size.
    KeepFontAsDefault(data.m_pointSize != -1 ? TenthsOfPoint(data.m_pointSize) : 0);
    ApplyTableFont();
    // The stored cell text depends on the number of digits and has to be made again, while the
    // line times are the same and can be kept.
    Rebuild(true);  // the parameter table for those analyses
    m_doc->SetModifiedFlag(true);
    if (CDocument* source = SourceDocument()) source->SetModifiedFlag(true);
}

void CTableView::OnEditPlots() {
    if (!m_doc) return;
    // A document with signals gets the plot editor even if it also has traces; the trace list
    // below is for documents without signals.
    if (m_doc->GetSignalCount() > 0) {
        m_doc->EditPlots();
        return;
    }
    // With neither digital results nor traces there is nothing to choose from.
    if (!m_doc->GetDigitalResults() && !DocumentHasTraces()) return;
    // The graph's own trace list: on OK the table is rebuilt with the traces
    // shown. Its traces are the run's, which its diagram shows too: the
    // diagram and the run's other views show what was chosen.
    m_doc->EditDigitalTraces();
    if (auto* results = dynamic_cast<CDigitalSimResDoc*>(m_doc->GetDigitalResults())) {
        results->UpdateAllViews(nullptr);
        results->InvalidateTimingViews();
    }
}

void CTableView::OnNewPlot() {
    if (m_doc) m_doc->NewPlot();
}

bool CTableView::OnUpdateNewPlot() const { return !m_doc || m_doc->m_graphKind != kGraphMeta; }

void CTableView::OnToggleSimulationBar() {
    if (FrameBars* bars = m_window ? m_window->GetFrameBars() : nullptr)
        bars->OnViewSimulationBar();
}

void CTableView::OnCloseCircuitWindows() {
    CDocument* source = SourceDocument();
    CFrameWnd* frame = nullptr;
    if (source) {
        // The results are closed first; the frame is asked to close last, as it may be the one
        // this view stands in.
        GraphViewHooks::Get().CloseResults(*source);
        for (CView* view : source->GetViews()) {
            // Stops at the first view that has a frame. If none has, the pointer is null again and
            // the table's own frame is used.
            if ((frame = view->GetParentFrame()) != nullptr) break;
        }
    }
    if (!frame) frame = GetParentFrame();
    if (frame) frame->PostClose();
}

bool CTableView::OnUpdateCloseCircuitWindows() const {
    return WindowsMayClose(SimIFOfSource(SourceDocument()));
}

void CTableView::OnFilePrint(bool preview) {
    if (Z9FrontEndApp* app = Z9FrontEndApp::Get()) app->GetPrinterInfo(false);
    // This holds for the preview as well: with printer detection off there is only the warning.
    if (GraphDefaultSettings().m_bPrinterDetection == 0) {
        ShowMessage(kPrinterDetectionOff, MsgButtons::Ok, MsgIcon::Warning);
        return;
    }
    if (m_window) m_window->RunPrintJob(preview);
}

// Puts the marked block on the clipboard and also returns its text to the caller.
std::string CTableView::OnCopy() {
    std::string text;
    m_grid.CopySelected(text);
    m_grid.CopyToClipboard(text);
    m_grid.RedrawAll();
    return text;
}

int CTableView::OnBeginPrinting(DrawContext& dc) {
    // The print holds every line.
    if (m_countsLines && CountingLines()) {
        // Finishing the count adds lines, so the window is brought up to date with them before the
        // pages are worked out.
        const int numbered = PointLines();
        CountAll();
        ShowWritten(numbered);
    }
    // The range covers the whole table. For an empty grid the last index is raised to 0, as -1
    // would mean the heading.
    const int pages = m_grid.PrintInit(dc, 0, 0, std::max(m_grid.GetNumberCols() - 1, 0),
                                       std::max(m_grid.GetNumberRows() - 1, 0));
    // From here on OnDraw leaves the window's place and the circuit's settings alone.
    m_printing = true;
    return pages;
}

void CTableView::OnPrint(DrawContext& dc, int page) {
    m_printPage = page;
    // A rebuild still pending is done before the page is drawn, so that the page shows current
    // values.
    if (m_rebuildPending) RebuildTable();
    m_grid.PrintPage(dc, page);
}
