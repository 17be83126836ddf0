#pragma once
// The table view of a graph document: one point line per x value and one
// signal line per shown signal, the index signal's values in the first
// signal line and complex signals split into a real and an imaginary line.
// It follows a run as its points arrive, transposes, copies and prints
// through its result grid. The window around it is the UI's.
#include <map>
#include <string>

#include "graphdoc/GraphDocView.h"
#include "grid/ColumnMenuGrid.h"
#include "platform/View.h"

class CGraphDoc;
class TSignal;

// The grid of result tables: its own default font and heading width, the
// top heading printed and the side heading not.
class CResultGrid : public CColumnMenuGrid {
public:
    void InitGrid() override;
    const LogFont& Font() const { return m_font; }

private:
    LogFont m_font;
};

class CTableView : public CView, public GraphDocView {
public:
    static constexpr int kGridId = 1234;
    // Commands of the table windows.
    static constexpr int kChooseFont = 40135;
    static constexpr int kTransposeTable = 40421;
    static constexpr int kCopy = 57634;

    CTableView();
    ~CTableView() override;

    const char* ClassName() const override { return "CTableView"; }
    CResultGrid& Grid() { return m_grid; }

    // The document shown; its table link points here while it is set.
    void SetGraphDoc(CGraphDoc* doc);
    CGraphDoc* GraphDoc() const { return m_doc; }

    void RebuildTable() override;
    // The three-level table of the device and model parameter analyses.
    void BuildShowTable();
    // Appends the point lines that became available since the last fill;
    // true when at least one value was placed.
    bool AppendPoint(bool redrawAtOnce);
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
    // Hint 1 (new data) appends; hint 0 only asks for a repaint.
    void OnUpdate(CView* sender, long hint) override;
    // A repaint: rebuilds when a rebuild is pending.
    void OnDraw();

    // Commands.
    void OnTranspose();
    // The selected cells as text (tab between cells, line feed between
    // rows), also put on the clipboard.
    std::string OnCopy();
    // A font dialog over the document's table font; OK gives the table
    // that font.
    void OnChooseFont();

    // Printing: the whole grid paginated for the printer's context (the
    // page count), each page drawn, and the end.
    int OnBeginPrinting(DrawContext& dc);
    void OnPrint(DrawContext& dc, int page);
    void OnEndPrinting() { m_printing = false; }
    bool Printing() const { return m_printing; }

    int LastLine() const { return m_lastLine; }
    double LastX() const { return m_lastX; }
    bool RebuildPending() const { return m_rebuildPending; }
    // The signal line a signal was given by the last rebuild; -1 for none.
    int LineOf(const TSignal& signal) const;

private:
    struct Working {
        int cursor = 0;
        int line = -1;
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
    void Put(int signalLine, int pointLine, const std::string& text, bool redraw = false);
    void PutHeading(int signalLine, const std::string& text);
    void NumberPointLines(int from, int to);
    std::string Format(double value) const;
    bool ShowsIndex() const;
    bool IsShowResult() const;
    // One point line at pass.x: the values that sit there, and the next x.
    void FillLine(int row, Pass& pass, bool appending, bool firstAppendPass, bool redraw);
    Working& Work(const TSignal* signal) { return m_work[signal]; }

    CResultGrid m_grid;
    CGraphDoc* m_doc = nullptr;
    LogFont m_docFont;  // the document's table font as the grid shows it
    std::map<const TSignal*, Working> m_work;
    CGridCell m_cell;
    int m_lastLine = -1;
    double m_lastX = -1.7976931348623157e308;
    bool m_rebuildPending = true;
    bool m_printing = false;
    int m_printPage = 0;
    int m_estimate = 0;
};
