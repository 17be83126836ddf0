#pragma once
// A log window: the engine's text of one run of a project, read-only; also
// a report window without a project.
//
// A long run logs millions of lines, and the window takes them all at once
// when the run ends. So the text is kept once, as the bytes it came as with
// a table of line starts (LogText), and the window lays out only the lines
// it shows: its vertical scroll bar counts lines, and each shown line is
// wrapped to the window's width as it is drawn.
#include <QAbstractScrollArea>
#include <QBasicTimer>
#include <QList>
#include <QTextOption>
#include <algorithm>
#include <map>
#include <memory>

#include "app/LogText.h"
#include "app/LogWindow.h"
#include "app/TextDoc.h"
#include "platform/View.h"

class PrintJob;
class QPrinter;
class QTextLayout;

class CLogView : public QAbstractScrollArea, public CView, public RunLogView, public TextControl {
    Q_OBJECT
public:
    // `sharedFont` is the font of every log window; a window takes it when
    // it opens and when its own Choose Font replaces it.
    CLogView(LogFont& sharedFont, QWidget* parent = nullptr);
    ~CLogView() override;

    const char* ClassName() const override { return "CLogView"; }
    void OnInitialUpdate() override;
    void OnUpdate(CView* sender, long hint) override;

    void SetText(std::string_view text);
    void SetTextChars(const char* text) { SetText(text ? text : ""); }
    void SetTextChars(const std::string& text) override { SetText(text); }
    void ShowLog(const CChangingString& log) override;
    void RunLogGoes(SimRun& run) override;
    void BringUpSmall() override;
    void SetTabStops(const std::vector<int>& twips) override;
    // The document's own save takes the whole text through here, with CR LF
    // line ends as a text window gives it.
    size_t StreamText(std::string& text, Stream direction) override;
    // The window is read-only: it has no undo and nothing marks it changed
    // but its document.
    void EmptyUndoBuffer() override {}
    bool GetModify() const override { return m_modified; }
    void SetModify(bool modified) override { m_modified = modified; }
    // The whole text, lines joined by LF.
    std::string GetText() const;
    QString toPlainText() const;
    bool isReadOnly() const { return true; }
    void ApplyLogFont();

    const LogText& Text() const { return m_text; }
    // Where a tab goes: the stops set for a report, then every
    // `tabStopDistance` pixels.
    QList<QTextOption::Tab> TabStops() const { return m_tabs; }
    qreal tabStopDistance() const { return m_tabStop; }

    // --- what is shown ---
    size_t FirstVisibleLine() const;
    // Lines shown whole from the first visible one on.
    size_t VisibleLineCount() const;
    // Scrolls as little as needed for the line to be shown whole.
    void ScrollToLine(size_t line);
    // The last line at the bottom of the window.
    void ScrollToEnd();
    // The place under a point of the viewport, and the caret's rectangle
    // at a place (empty when the line is not shown).
    LogPos PosAt(QPoint point);
    QRect CursorRect(LogPos pos);

    // --- selection, copy and find ---
    void SetSelection(LogPos anchor, LogPos cursor);
    void SelectAll();
    bool HasSelection() const { return m_anchor != m_cursor; }
    LogPos SelectionStart() const { return std::min(m_anchor, m_cursor); }
    LogPos SelectionEnd() const { return std::max(m_anchor, m_cursor); }
    QString SelectedText() const;
    void Copy();
    // Selects the next match after the selection (before it going
    // backward) and scrolls to it; false when there is none.
    bool Find(const QString& what, bool backward = false, bool matchCase = false);

    void OnSave();
    void OnChooseFont();
    void OnPrint();
    void OnToolBar();
    void OnRun();

    LogWindow& Rules() { return m_rules; }

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

private:
    void AddLogCommands();
    // The text changed: the layouts go, the bar follows, the window shows
    // the same first line where it can.
    void TextChanged();
    QTextOption LineOption(qreal tabScale = 1.0) const;
    // The line laid out at the viewport's width, kept while it is near
    // the shown lines.
    QTextLayout& Layout(size_t line);
    int LineHeight(size_t line);
    void ForgetLayouts();
    void UpdateScrollBar();
    int TextWidth() const;
    void ExtendSelection(QPoint point);
    // Every line on the job's pages, until it stops.
    void PrintLines(PrintJob& job, QPrinter& printer);

    LogWindow m_rules;
    LogFont& m_sharedFont;
    LogText m_text;
    // The run log the text was last taken from, and how much of it.
    uint64_t m_sourceRevision = 0;
    size_t m_sourceLength = 0;
    // The run whose log the text is read from in place, if any.
    SimRun* m_textRun = nullptr;
    void LetGoOfRun();
    LogPos m_anchor;
    LogPos m_cursor;
    bool m_selecting = false;
    QBasicTimer m_autoScroll;
    QPoint m_lastMouse;
    qreal m_tabStop = 80;
    QList<QTextOption::Tab> m_tabs;
    std::map<size_t, std::unique_ptr<QTextLayout>> m_layouts;
    int m_layoutWidth = -1;
    bool m_modified = false;
};
