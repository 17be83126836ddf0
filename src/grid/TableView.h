#pragma once
// The table view of a graph document: one point line per x value and one
// signal line per shown signal, the index signal's values in the first
// signal line and complex signals split into a real and an imaginary line.
// It follows a run as its points arrive, transposes, copies and prints
// through its result grid. The window around it is the UI's.
#include <climits>
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "digital/PortChange.h"
#include "graphdoc/GraphDocView.h"
#include "grid/ColumnMenuGrid.h"
#include "grid/GridMemData.h"
#include "grid/TraceLineIndex.h"
#include "platform/Timers.h"
#include "platform/View.h"

class CDocument;
class CGraphDoc;
class CSimulationResult;
class TableWindow;
class TDigitalSignal;
class TSignal;

// The grid of result tables: its own default font and heading width, the
// top heading printed and the side heading not.
class CResultGrid : public CColumnMenuGrid {
public:
    void InitGrid() override;
    const LogFont& Font() const { return m_font; }
    // Back colours of whole rows, by row: the lines that were coloured
    // columns before the table was transposed.
    std::map<int, COLORREF> rowBackColors;

protected:
    void CellFetched(int col, int row, CGridCell& cell) override;

private:
    LogFont m_font;
};

class CTableView : public CView, public GraphDocView, public TimerTarget {
public:
    static constexpr int kGridId = 1234;
    // A table of traces counts its lines on the window's thread, this many
    // at most a slice (and no longer than a few milliseconds); the slices
    // after the first run on a timer, so the window answers between them.
    static constexpr size_t kLinesPerSlice = size_t{1} << 18;
    static constexpr unsigned kCountingTimer = 1;
    // Commands of the table windows.
    static constexpr int kChooseFont = 40135;
    static constexpr int kTransposeTable = 40421;
    static constexpr int kCopy = 57634;
    static constexpr int kTableSettings = 40134;
    static constexpr int kEditPlots = 40155;
    static constexpr int kNewPlot = 40179;
    static constexpr int kSimulationToolbar = 40299;
    static constexpr int kCloseCircuitWindows = 40128;
    static constexpr int kPrint = 57607;
    static constexpr int kPrintPreview = 57609;
    static constexpr int kRepairBars = 40184;

    CTableView();
    ~CTableView() override;

    const char* ClassName() const override { return "CTableView"; }
    CResultGrid& Grid() { return m_grid; }
    // The window the view is shown in (not owned); null for none.
    void SetWindow(TableWindow* window) { m_window = window; }

    // The document shown; its table link points here while it is set.
    void SetGraphDoc(CGraphDoc* doc);
    CGraphDoc* GraphDoc() const { return m_doc; }

    void RebuildTable() override;
    // The three-level table of the device and model parameter analyses.
    void BuildShowTable();
    // Appends the point lines that became available since the last fill;
    // true when at least one value was placed.
    bool AppendPoint(bool redrawAtOnce) override;
    void RemoveSignalLine(TSignal& signal) override;
    // Points arrived while a run goes on: they are appended.
    void RefreshAfterNewData() override { AppendPoint(false); }
    // The document goes: the view shows nothing from then on.
    void LeavingDocument(CGraphDoc& doc) override;
    // A circuit's result: "<circuit>-<kind>-<run>-Table" as the document's
    // title, its table title and the frame's text; otherwise the frame
    // shows the document's title.
    void UpdateTitle() override;
    void RemoveSignalLine(int line);
    void OnSignalAdded(TSignal*) { RebuildTable(); }
    // The document the view joined becomes the one shown, as a table.
    void OnInitialUpdate() override;
    // Hint 1 (new data) appends and repaints; hint 0 repaints everything.
    void OnUpdate(CView* sender, long hint) override;
    // The same for an update that names a result's analysis kind and run
    // number (-1 for none): one for another kind or run is ignored; kind 29
    // names every kind.
    void OnUpdateFor(long hint, int analysisKind, int runNumber);
    // A repaint: rebuilds when a rebuild is pending; the frame's place and,
    // for digital results, the table's settings are kept for the next one.
    void OnDraw();

    // Commands.
    void OnTranspose();
    // The selected cells as text (tab between cells, line feed between
    // rows), also put on the clipboard.
    std::string OnCopy();
    // A font dialog over the document's table font; OK gives the table
    // that font.
    void OnChooseFont();
    // The "Table Settings" dialog over the document's title, digits,
    // notation and font; OK applies them, keeps them as the defaults for
    // new tables and rebuilds.
    void OnTableSettings();
    // The plot list when the document has plots, else its traces' editor.
    void OnEditPlots();
    void OnNewPlot();
    bool OnUpdateNewPlot() const;
    void OnToggleSimulationBar();
    // Closes every result window of the circuit (or netlist), then the
    // circuit's own window; not while a run is in progress.
    void OnCloseCircuitWindows();
    bool OnUpdateCloseCircuitWindows() const;
    // The print job or preview, when the program's printer detection is on.
    void OnFilePrint(bool preview);
    // The main window and this one regain their activation and bars.
    void OnRepairBars();

    // Printing: the whole grid paginated for the printer's context (the
    // page count), each page drawn, and the end.
    int OnBeginPrinting(DrawContext& dc);
    void OnPrint(DrawContext& dc, int page);
    void OnEndPrinting() { m_printing = false; }
    bool Printing() const { return m_printing; }

    int LastLine() const { return m_lastLine; }
    double LastX() const { return m_lastX; }
    bool RebuildPending() const { return m_rebuildPending; }
    // Whether the lines of a table of traces are still being counted.
    bool CountingLines() const;
    // The heap bytes the table holds to find the time of its lines.
    size_t LineTimeBytes() const;

    // The next slice of the count.
    void OnTimer(unsigned id) override;
    // The count is the program's own work, not the user's.
    bool Background() const override { return true; }
    // The signal line a signal was given by the last rebuild; -1 for none.
    int LineOf(const TSignal& signal) const;

private:
    struct Working {
        int cursor = 0;
        int line = -1;
        // The x last read and the point it belongs to: each point's x is
        // read once, not once per line it is compared with.
        int readAt = -1;
        double read = 0.0;
    };
    // Where a trace's walk stands: whether it took an event yet, and the
    // value and state word shown from there.
    struct TraceWalk {
        int line = -1;
        bool positioned = false;
        // The history walked and how many of its events were taken (the
        // place of the next one): a history replaced or emptied since is
        // walked again from x.
        const CPortChangeList* history = nullptr;
        int taken = 0;
        // The time of the event at `timeOf`, read once per fill.
        size_t timeOf = SIZE_MAX;
        double time = 0.0;
    };
    // The grid's store. In a table of traces the x cells, the traces' values
    // and the point lines' numbers are read from the run when the grid asks
    // for them, so a long run costs no stored cell per value; stored
    // properties (colours, fonts) still apply to them. Every other cell is
    // stored.
    class LineStore : public CGridMemData {
    public:
        explicit LineStore(const CTableView& view) : m_view(view) {}
        int GetCell(int col, int row, CGridCell& cell) override;
        int FindTextToLeft(int& col, int row) override;

    private:
        const CTableView& m_view;
        std::string m_text;
    };
    struct Pass {
        double x = 0.0;
        double next = 0.0;
        bool hasNext = false;
        bool more = false;
        bool placed = false;
    };

    bool Transposed() const;
    int PointLines() const;
    int SignalLines() const;
    void SetPointLines(int count);
    void AddSignalLine();
    // `redraw`: the point line is painted when the append shows what it
    // wrote.
    void Put(int signalLine, int pointLine, const std::string& text, bool redraw = false);
    void MarkWritten(int pointLine);
    // Paints the point lines written since the last call, and the numbers
    // of the lines from `numberedBefore` on, where they are in view.
    void ShowWritten(int numberedBefore);
    void PutHeading(int signalLine, const std::string& text);
    // Widens the signal lines whose heading is wider than the line, so a
    // name is read whole; none is narrowed.
    void FitSignalHeadings();
    void NumberPointLines(int from, int to);
    std::string Format(double value) const;
    bool ShowsIndex() const;
    // The shown traces of the document, in display order.
    std::vector<TDigitalSignal*> ShownTraces() const;
    bool DocumentHasTraces() const;
    bool ResultsHaveTraces() const;
    // Line 0 carries x: a shown index with points, or traces to time.
    bool WritesX() const;
    // The walks of the shown traces, in display order, for the lines a
    // fill is about to write.
    void GatherWalks();
    void FillTraces(Pass& pass, bool appending);
    // Whether the cell at a data column and row is one read from the run;
    // its text when it is (empty for none).
    bool RunCell(int col, int row, std::string& text) const;
    // A trace's value at x as its text: empty before its first event.
    std::string TraceText(const TDigitalSignal& trace, double x) const;
    // Fills the table; `keepLines`: a table of traces keeps the lines it
    // counted when it shows the same histories (a new layout or settings).
    void Rebuild(bool keepLines);
    void FillTable(bool keepLines);
    // The histories of the shown traces, in display order.
    std::vector<CPortChangeList*> ShownHistories() const;
    // A table whose lines come from traces alone counts them, a slice at a
    // time; `keepLines` as for Rebuild.
    void StartCounting(bool keepLines);
    // One slice of the count; the grid takes the lines counted; true while
    // changes remain past them.
    bool CountSlice();
    // Counts on, a slice now and the rest on the timer.
    void CountOn();
    void CountAll();
    void StopCounting();
    // A history was replaced or started over since its lines were counted.
    bool CountedLinesStale() const;
    // The x of a point line of a table read from the run; false past its
    // lines.
    bool LineX(int point, double& x) const;
    // The x of a point line a fill wrote.
    void NoteLineX(int row, double x);
    // Forgets the x of the point lines past the table's end.
    void KeepLineXOfTable();
    void PositionTrace(TDigitalSignal& trace, TraceWalk& walk, double x);
    bool IsShowResult() const;
    // The run of the result is one of the circuit's runs.
    bool RunKnownToCircuit(const CSimulationResult& result) const;
    // One point line at pass.x: the values that sit there, and the next x.
    void FillLine(int row, Pass& pass, bool appending, bool firstAppendPass, bool redraw);
    Working& Work(const TSignal* signal) { return m_work[signal]; }
    // The circuit, else the netlist document the result came from.
    CDocument* SourceDocument() const;
    // The grid shows the document's table font.
    void ApplyTableFont();
    // Chosen fonts become the defaults of new tables.
    void KeepFontAsDefault(int32_t tenthsOfPoint) const;

    // The store outlives the grid that reads it.
    LineStore m_store{*this};
    CResultGrid m_grid;
    CGraphDoc* m_doc = nullptr;
    TableWindow* m_window = nullptr;
    LogFont m_docFont;  // the document's table font as the grid shows it
    std::map<const TSignal*, Working> m_work;
    std::map<const TDigitalSignal*, TraceWalk> m_traces;
    std::vector<std::pair<TDigitalSignal*, TraceWalk*>> m_walks;
    // A table of traces reads its x, values and numbers from the run: the
    // signal line of the x (-1 for none) and the trace of each signal line
    // (null for none).
    bool m_readsRun = false;
    // A table of traces alone finds each line's x in the index; a table
    // that merges traces with signals keeps the x of each line.
    bool m_countsLines = false;
    TraceLineIndex m_lines;
    std::vector<double> m_lineX;
    int m_xLine = -1;
    std::vector<const TDigitalSignal*> m_traceOfLine;
    CGridCell m_cell;
    int m_lastLine = -1;
    // The point lines written and not yet painted; none while first > last.
    int m_writtenFirst = INT_MAX;
    int m_writtenLast = -1;
    double m_lastX = -1.7976931348623157e308;
    bool m_rebuildPending = true;
    bool m_printing = false;
    int m_printPage = 0;
    int m_estimate = 0;
};
