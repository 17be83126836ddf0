/*
 * Shows a log as read-only text and lays out just the lines near the window, so a long log stays
 * quick. Text arrives through SetText or ShowLog; ShowLog either borrows the run's own buffer,
 * registering as its reader, or copies, and follows a growing log by its revision and length. Both
 * end in TextChanged, which fits the selection and scroll range to the new text. The scroll bar
 * counts lines of text, not pixels, and painting, hit testing and scrolling all take line heights
 * from the cache behind Layout.
 */
#include "app/ui/LogView.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPrinter>
#include <QScrollBar>
#include <QTextLayout>
#include <QToolBar>
#include <algorithm>
#include <cctype>
#include <climits>

#include "app/CircuitProject.h"
#include "app/CommandIds.h"
#include "app/FrontEndApp.h"
#include "app/ui/MainFrame.h"
#include "document/CktDoc.h"
#include "platform/Application.h"
#include "platform/Document.h"
#include "platform/ui/PrintJob.h"
#include "platform/ui/QtPrinters.h"
#include "platform/ui/QtUi.h"
#include "results/ChangingString.h"
#include "results/SimulationResult.h"

namespace {

// Room between the window's edge and its text, as a text control leaves.
constexpr int kMargin = 4;
// Laid-out lines kept at most: a few windows' worth around the shown ones.
constexpr size_t kKeptLayouts = 2000;

// Null when there is no application or its main window is of another kind, so callers test the
// result.
CMainFrame* MainFrame() {
    CApplication* app = CApplication::Current();
    return app ? dynamic_cast<CMainFrame*>(app->GetMainWnd()) : nullptr;
}

// Scroll bars count in int while line numbers are size_t; a line beyond INT_MAX is held at INT_MAX
// instead of turning negative.
int ClampToInt(size_t value) { return value > size_t(INT_MAX) ? INT_MAX : int(value); }

// The cast matters: isalnum is undefined for negative values, which a plain char may hold. Bytes
// from 0xC0 up are where Latin-1 keeps its accented letters, so a double click takes a word such
// as "größe" whole.
bool IsWordChar(char c) {
    const auto u = static_cast<unsigned char>(c);
    return std::isalnum(u) != 0 || c == '_' || u >= 0xC0;
}

}  // namespace

// The font is held by reference and shared with its owner, so it must outlive the view.
CLogView::CLogView(LogFont& sharedFont, QWidget* parent)
    : QAbstractScrollArea(parent), m_sharedFont(sharedFont) {
    setObjectName(QStringLiteral("LogView"));
    // Lines wrap at the window's width, so nothing scrolls sideways.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setCursor(Qt::IBeamCursor);
    viewport()->setBackgroundRole(QPalette::Base);
    viewport()->setAutoFillBackground(true);
    // The bar's value is the number of the first shown line, so one step is one line of text.
    verticalScrollBar()->setSingleStep(1);
    ApplyLogFont();
    AddLogCommands();
}

CLogView::~CLogView() { LetGoOfRun(); }

// The run is told to forget its reader only if that is still this view, so another view's
// registration is left alone. The destructor comes here too, as the run would otherwise keep a
// pointer to a destroyed view.
void CLogView::LetGoOfRun() {
    if (m_textRun != nullptr && m_textRun->GetLogReader() == this) m_textRun->SetLogReader(nullptr);
    m_textRun = nullptr;
}

// Layouts, selection and scroll position are left as they are, since the lines stay the same and
// only their owner changes.
void CLogView::RunLogGoes(SimRun& run) {
    if (&run != m_textRun) return;
    // The window goes on showing the run's text, now in a buffer of its
    // own: the run's, taken over. A new run that takes the window over lets
    // it go, in pieces.
    m_text.Keep(run.GetLog());
    LetGoOfRun();
}

void CLogView::AddLogCommands() {
    const auto enabled = [](CCmdUI& ui) { ui.Enable(true); };
    // Save and Save As share one handler; the command number it is given is ignored.
    AddCommandRange(
        ID_SAVE_40149, ID_SAVE_AS_40150, [this](int) { OnSave(); }, enabled);
    AddCommand(ID_CHOOSE_FONT_40135, [this](int) { OnChooseFont(); });
    AddCommand(ID_FILE_CLOSE, [this](int) {
        if (CFrameWnd* frame = GetParentFrame()) frame->PostClose();
    });
    AddCommand(ID_FILE_PRINT, [this](int) { OnPrint(); });
    // The Edit menu's Copy and Select All are the text control's own.
    AddCommand(
        ID_EDIT_COPY, [this](int) { Copy(); }, [this](CCmdUI& ui) { ui.Enable(HasSelection()); });
    AddCommand(ID_EDIT_SELECT_ALL, [this](int) { SelectAll(); });
    // Run and Stop act on the project's source and the session going on.
    const auto session = [] {
        // Looked up afresh at each call, because the session comes and goes while the window stays
        // open.
        Z9FrontEndApp* app = Z9FrontEndApp::Get();
        return app != nullptr ? app->m_pSessionView : nullptr;
    };
    AddCommand(
        ID_RUN, [this](int) { OnRun(); },
        [session](CCmdUI& ui) { ui.Enable(LogWindow::RunState(session() != nullptr).enabled); });
    AddCommand(
        ID_STOP_40247,
        [session](int) {
            // Tested again here, as the session may have ended since the command was last enabled.
            if (SessionControl* running = session()) running->Stop();
        },
        [session](CCmdUI& ui) { ui.Enable(LogWindow::StopState(session() != nullptr).enabled); });
    AddCommand(
        ID_VIEW_TOOLBAR, [this](int) { OnToolBar(); },
        [this](CCmdUI& ui) {
            CMainFrame* frame = MainFrame();
            QToolBar* bar = frame ? frame->ToolBar(FrameBar::Main) : nullptr;
            const bool owner =
                frame && frame->Bars().m_pBarOwnerView == static_cast<const QWidget*>(this);
            // isHidden tells whether the bar itself was hidden; isVisible would also be false
            // while the main window is not on screen.
            const CommandState state = m_rules.UpdateToolBar(owner, bar && !bar->isHidden());
            ui.SetCheck(state.checked ? 1 : 0);
        });
}

// The shared font may have changed since the constructor applied it.
void CLogView::OnInitialUpdate() { ApplyLogFont(); }

void CLogView::OnUpdate(CView*, long hint) {
    // The repaint is all this window does for a hint without a run's text.
    if (m_rules.FilterUpdate(false, -1, int(hint), false) != LogUpdate::Ignore)
        viewport()->update();
}

// ---- the text ----------------------------------------------------------------------

void CLogView::SetText(std::string_view text) {
    // The new text is taken in before the run is let go, so m_text no longer borrows from the run
    // when the run loses its reader.
    m_text.Assign(text);
    LetGoOfRun();
    // Revision 0 marks a text that came from no log. The growth test in ShowLog fails on it, so
    // the next log shown is taken whole.
    m_sourceRevision = 0;
    m_sourceLength = 0;
    m_anchor = m_cursor = LogPos{};
    ForgetLayouts();
    // A new text is shown from its start.
    verticalScrollBar()->setValue(0);
    TextChanged();
}

void CLogView::ShowLog(const CChangingString& log) {
    const std::string_view now = log.View();
    // The log of the run the window belongs to is read where the run keeps
    // it, which tells the window before it goes; any other is copied.
    const bool inPlace = m_run != nullptr && &log == &m_run->GetLog() &&
                         (m_run->GetLogReader() == nullptr || m_run->GetLogReader() == this);
    // The revision tells whether the log is still the same one, the length how much of it is new:
    // with 500 characters taken before and 620 now, substr(500) appends the last 120. A log that
    // could be read in place but is not borrowed yet goes to the other branch, to be borrowed from
    // its start.
    if (m_sourceRevision != 0 && log.Revision() == m_sourceRevision &&
        now.size() >= m_sourceLength && (!inPlace || m_textRun == m_run)) {
        // The same log, grown: only its new lines are taken, and the window
        // stays where the user left it. The last line shown may have grown.
        const size_t lastLine = m_text.LineCount() - 1;
        if (m_text.Borrows())
            m_text.BorrowMore();
        else
            m_text.Append(now.substr(m_sourceLength));
        m_layouts.erase(m_layouts.lower_bound(lastLine), m_layouts.end());
    } else {
        if (inPlace) {
            // The old run goes first, since LetGoOfRun clears m_textRun and would undo the
            // assignment below.
            LetGoOfRun();
            m_text.Borrow(log);
            m_textRun = m_run;
            m_textRun->SetLogReader(this);
        } else {
            // Here the copy comes first, so the buffer borrowed until now is out of use before its
            // run is let go.
            m_text.Assign(now);
            LetGoOfRun();
        }
        m_anchor = m_cursor = LogPos{};
        ForgetLayouts();
        verticalScrollBar()->setValue(0);
    }
    // Both branches need these two values, as the next call compares against them to see whether
    // the log has merely grown.
    m_sourceRevision = log.Revision();
    m_sourceLength = now.size();
    TextChanged();
}

// The new text may be shorter than the old one, so both ends of the selection are brought back
// inside it before anything uses them. The document is marked unmodified, so arriving log output
// does not count as a change to it.
void CLogView::TextChanged() {
    m_anchor = m_text.Clamp(m_anchor);
    m_cursor = m_text.Clamp(m_cursor);
    UpdateScrollBar();
    viewport()->update();
    if (CDocument* doc = GetDocument()) doc->SetModifiedFlag(false);
}

std::string CLogView::GetText() const { return m_text.Joined(); }

size_t CLogView::StreamText(std::string& text, Stream direction) {
    // Reading in replaces the whole text, empties the caller's string and returns how many
    // characters were taken.
    if (direction == Stream::In) {
        const size_t count = text.size();
        SetText(text);
        text.clear();
        return count;
    }
    // Writing out appends to what the string already holds and returns just the added length. The
    // line break stands between lines, not after the last: "ab" and "c" become "ab\r\nc" and give
    // 5.
    const size_t before = text.size();
    const size_t lines = m_text.LineCount();
    text.reserve(before + m_text.Size() + lines);
    for (size_t line = 0; line < lines; ++line) {
        if (line > 0) text += "\r\n";
        text += m_text.Line(line);
    }
    if (CDocument* doc = GetDocument()) doc->SetModifiedFlag(false);
    return text.size() - before;
}

QString CLogView::toPlainText() const { return QString::fromLatin1(GetText()); }

void CLogView::SetTabStops(const std::vector<int>& twips) {
    m_tabs.clear();
    // A twip is 1/1440 inch, so a stop at 720 twips lies 48 pixels in on a 96 dpi screen.
    const double pixelsPerTwip = logicalDpiX() / 1440.0;
    for (int at : twips) m_tabs.append(QTextOption::Tab(at * pixelsPerTwip, QTextOption::LeftTab));
    // The cached layouts still hold the old tabs, and UpdateScrollBar measures lines through that
    // cache, so it has to be emptied first.
    ForgetLayouts();
    UpdateScrollBar();
    viewport()->update();
}

void CLogView::ApplyLogFont() {
    setFont(FontFromLogFont(m_sharedFont));
    // A run's table gives each column heading 18 characters and each value
    // one tab-separated cell: a tab stop as wide as 18 digits and a space
    // keeps a heading and its values in the same column.
    m_tabStop = fontMetrics().horizontalAdvance(QString(19, QLatin1Char('0')));
    // Layout notices a changed width by itself but not a changed font or tab stop, so the cache is
    // emptied here, before UpdateScrollBar measures with it.
    ForgetLayouts();
    UpdateScrollBar();
    viewport()->update();
}

// ---- laying out the shown lines ------------------------------------------------------

QTextOption CLogView::LineOption(qreal tabScale) const {
    // The scale fits the tab stops to the device. PrintLines passes the printer's dots per inch
    // over the screen's: at 1200 and 96 that is 12.5, so a stop at 48 pixels on screen lies at 600
    // on paper.
    QTextOption option(Qt::AlignLeft);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    option.setTabStopDistance(m_tabStop * tabScale);
    QList<QTextOption::Tab> tabs;
    for (QTextOption::Tab tab : m_tabs) {
        tab.position *= tabScale;
        tabs.append(tab);
    }
    option.setTabs(tabs);
    return option;
}

int CLogView::TextWidth() const { return std::max(1, viewport()->width() - 2 * kMargin); }

// TextWidth is at least 1, so -1 matches no real width and the next call of Layout records the
// present one.
void CLogView::ForgetLayouts() {
    m_layouts.clear();
    m_layoutWidth = -1;
}

// Gives the wrapped layout of one line, made on first use. The reference holds only until the next
// call, which may empty the cache because the width changed or the cache is full.
QTextLayout& CLogView::Layout(size_t line) {
    const int width = TextWidth();
    if (width != m_layoutWidth) {
        m_layouts.clear();
        m_layoutWidth = width;
    }
    auto found = m_layouts.find(line);
    if (found != m_layouts.end()) return *found->second;
    // A full cache is dropped whole; lines still on show are simply laid out again when asked for.
    if (m_layouts.size() >= kKeptLayouts) m_layouts.clear();
    // Latin-1 gives one character for each byte, so a column in m_text is also a cursor position
    // in the layout. PosAt, CursorRect and paintEvent count on this.
    auto layout = std::make_unique<QTextLayout>(QString::fromLatin1(m_text.Line(line)), font());
    layout->setTextOption(LineOption());
    layout->setCacheEnabled(true);
    // Every row of the window as high as the font, so lines stand on a
    // grid whatever they hold.
    const int row = fontMetrics().height();
    layout->beginLayout();
    for (int rows = 0;; ++rows) {
        QTextLine text = layout->createLine();
        if (!text.isValid()) break;
        text.setLineWidth(width);
        text.setPosition(QPointF(0, rows * row));
    }
    layout->endLayout();
    return *m_layouts.emplace(line, std::move(layout)).first->second;
}

// Counts at least one row, so an empty line still takes up height.
int CLogView::LineHeight(size_t line) {
    return std::max(1, Layout(line).lineCount()) * fontMetrics().height();
}

void CLogView::UpdateScrollBar() {
    // The line count must be at least 1, even for an empty text: with 0, count - 1 would wrap
    // round to the largest size_t.
    const size_t count = m_text.LineCount();
    const int available = std::max(1, viewport()->height() - 2 * kMargin);
    // The last first line: the one from which the rest of the text fills
    // the window. Only the last page is laid out to find it.
    size_t top = count - 1;
    // Walks up from the last line while whole lines still fit. With 100 one-row lines of 16 pixels
    // and 320 available, 20 lines fit and top ends at 80. A text shorter than the window brings
    // top to 0, which leaves nothing to scroll.
    int used = LineHeight(top);
    while (top > 0) {
        const int height = LineHeight(top - 1);
        if (used + height > available) break;
        used += height;
        --top;
    }
    QScrollBar* bar = verticalScrollBar();
    bar->setRange(0, ClampToInt(top));
    bar->setPageStep(std::max(1, available / std::max(1, fontMetrics().height())));
}

size_t CLogView::FirstVisibleLine() const { return size_t(verticalScrollBar()->value()); }

// Counts whole lines only: one cut off at the bottom is left out, and the result is 0 when the
// first line alone is taller than the window.
size_t CLogView::VisibleLineCount() const {
    // Measuring a line may fill the layout cache, which a const method cannot do directly.
    auto* self = const_cast<CLogView*>(this);
    const int available = viewport()->height() - 2 * kMargin;
    size_t shown = 0;
    int used = 0;
    for (size_t line = FirstVisibleLine(); line < m_text.LineCount(); ++line) {
        used += self->LineHeight(line);
        if (used > available) break;
        ++shown;
    }
    return shown;
}

// Scrolls no further than needed: a line above the window goes to its top, a line wholly in view
// moves nothing, and one below is brought up to the bottom edge.
void CLogView::ScrollToLine(size_t line) {
    line = std::min(line, m_text.LineCount() - 1);
    const size_t first = FirstVisibleLine();
    QScrollBar* bar = verticalScrollBar();
    if (line < first) {
        bar->setValue(ClampToInt(line));
        return;
    }
    if (line - first < VisibleLineCount()) return;
    // The line goes to the bottom of the window.
    const int available = viewport()->height() - 2 * kMargin;
    size_t top = line;
    int used = LineHeight(line);
    while (top > 0) {
        const int height = LineHeight(top - 1);
        if (used + height > available) break;
        used += height;
        --top;
    }
    bar->setValue(ClampToInt(top));
}

void CLogView::ScrollToEnd() { verticalScrollBar()->setValue(verticalScrollBar()->maximum()); }

// Turns a point in the viewport into a text position. A point above the text gives the start of
// the first shown line, one below the last line the end of the text.
LogPos CLogView::PosAt(QPoint point) {
    const size_t count = m_text.LineCount();
    size_t line = FirstVisibleLine();
    int y = kMargin;
    if (point.y() < y) return {line, 0};
    // Only the shown lines (and the one below them) are looked at.
    const int bottom = viewport()->height();
    for (; line < count; ++line) {
        const int height = LineHeight(line);
        // The second test ends the walk at the line that crosses the bottom edge. Without it, a
        // drag far below the window would lay out much of the rest of the log.
        if (point.y() < y + height || y + height > bottom) break;
        y += height;
    }
    if (line >= count) return m_text.End();
    QTextLayout& layout = Layout(line);
    // Rows all have the font's height, so a division finds the row: 40 pixels below the line's top
    // with rows of 16 is row 2. The clamp keeps points beyond the line on its first or last row.
    const int row = std::clamp((point.y() - y) / fontMetrics().height(), 0,
                               std::max(0, layout.lineCount() - 1));
    const QTextLine text = layout.lineAt(row);
    if (!text.isValid()) return {line, 0};
    return m_text.Clamp({line, size_t(std::max(0, text.xToCursor(point.x() - kMargin)))});
}

// Returns an empty rectangle when the position's line lies above the first shown line or starts
// below the window; the walk stops at the bottom edge, so a distant position costs little.
QRect CLogView::CursorRect(LogPos pos) {
    pos = m_text.Clamp(pos);
    const size_t first = FirstVisibleLine();
    if (pos.line < first) return {};
    int y = kMargin;
    for (size_t line = first; line < pos.line; ++line) {
        y += LineHeight(line);
        if (y > viewport()->height()) return {};
    }
    QTextLayout& layout = Layout(pos.line);
    const QTextLine text = layout.lineForTextPosition(int(pos.column));
    if (!text.isValid()) return {};
    const int x = kMargin + int(text.cursorToX(int(pos.column)));
    return QRect(x, y + int(text.y()), 1, fontMetrics().height());
}

// ---- drawing --------------------------------------------------------------------------

void CLogView::paintEvent(QPaintEvent*) {
    QPainter painter(viewport());
    painter.setPen(palette().color(QPalette::Text));
    const int bottom = viewport()->height();
    const size_t count = m_text.LineCount();
    const size_t first = FirstVisibleLine();
    const LogPos from = SelectionStart();
    const LogPos to = SelectionEnd();
    QList<QTextLayout::FormatRange> selections;
    int y = kMargin;
    size_t line = first;
    for (; line < count && y < bottom; ++line) {
        QTextLayout& layout = Layout(line);
        selections.clear();
        if (HasSelection() && line >= from.line && line <= to.line) {
            QTextLayout::FormatRange range;
            range.start = line == from.line ? int(from.column) : 0;
            range.length =
                (line == to.line ? int(to.column) : int(layout.text().size())) - range.start;
            range.format.setBackground(palette().brush(QPalette::Highlight));
            range.format.setForeground(palette().brush(QPalette::HighlightedText));
            // An empty line inside the selection has nothing to mark.
            if (range.length > 0) selections.append(range);
        }
        layout.draw(&painter, QPointF(kMargin, y), selections);
        // This must agree with LineHeight, or PosAt and CursorRect would look for lines where they
        // are not drawn.
        y += std::max(1, layout.lineCount()) * fontMetrics().height();
    }
    // Lines far from the shown ones need not stay laid out.
    if (m_layouts.size() > kKeptLayouts / 2) {
        // line is now one past the last line drawn. With first at 1000 and line at 1040, layouts
        // 800 to 1240 are kept. The test on first keeps the unsigned subtraction from wrapping
        // near the top.
        const size_t keepFrom = first > 200 ? first - 200 : 0;
        m_layouts.erase(m_layouts.begin(), m_layouts.lower_bound(keepFrom));
        m_layouts.erase(m_layouts.upper_bound(line + 200), m_layouts.end());
    }
}

void CLogView::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    // A new width wraps lines differently and a new height holds more or fewer, so the last page
    // has to be found again.
    UpdateScrollBar();
}

// The distance comes in lines rather than pixels, so the window is painted afresh instead of being
// shifted.
void CLogView::scrollContentsBy(int, int) { viewport()->update(); }

// ---- selection, copy and find -----------------------------------------------------------

void CLogView::SetSelection(LogPos anchor, LogPos cursor) {
    // The cursor end may lie before the anchor; code that needs the two in order asks
    // SelectionStart and SelectionEnd.
    m_anchor = m_text.Clamp(anchor);
    m_cursor = m_text.Clamp(cursor);
    viewport()->update();
}

void CLogView::SelectAll() { SetSelection({}, m_text.End()); }

QString CLogView::SelectedText() const {
    return QString::fromLatin1(m_text.Slice(SelectionStart(), SelectionEnd()));
}

// With nothing selected the clipboard keeps what it holds.
void CLogView::Copy() {
    if (HasSelection()) QApplication::clipboard()->setText(SelectedText());
}

bool CLogView::Find(const QString& what, bool backward, bool matchCase) {
    const std::string bytes = what.toLatin1().toStdString();
    // The search starts beyond the present selection in its direction, so repeating it moves on
    // from the match just found. A failed search leaves selection and scroll position unchanged.
    const LogPos from = backward ? SelectionStart() : SelectionEnd();
    const std::optional<LogText::Match> match = m_text.Find(bytes, from, backward, matchCase);
    if (!match) return false;
    SetSelection(match->from, match->to);
    ScrollToLine(match->from.line);
    return true;
}

// The anchor stays where the drag began, and PosAt already gives a position inside the text.
void CLogView::ExtendSelection(QPoint point) {
    m_cursor = PosAt(point);
    viewport()->update();
}

// ---- the user's hands ---------------------------------------------------------------------

bool CLogView::event(QEvent* event) {
    if (event->type() == QEvent::ShortcutOverride) {
        // The text's own keys before the frame's accelerators, as a text
        // control takes them.
        auto* key = static_cast<QKeyEvent*>(event);
        // Accepting the override makes Qt send the key here as an ordinary key press instead of
        // triggering a shortcut. The keys listed must be the ones keyPressEvent handles.
        if (key->matches(QKeySequence::Copy) || key->matches(QKeySequence::SelectAll) ||
            key->matches(QKeySequence::MoveToStartOfDocument) ||
            key->matches(QKeySequence::MoveToEndOfDocument)) {
            event->accept();
            return true;
        }
    }
    return QAbstractScrollArea::event(event);
}

void CLogView::keyPressEvent(QKeyEvent* event) {
    if (event->matches(QKeySequence::Copy)) {
        Copy();
    } else if (event->matches(QKeySequence::SelectAll)) {
        SelectAll();
    } else if (event->matches(QKeySequence::MoveToStartOfDocument)) {
        verticalScrollBar()->setValue(0);
    } else if (event->matches(QKeySequence::MoveToEndOfDocument)) {
        ScrollToEnd();
    } else {
        // Other keys, such as the arrows and Page Up and Down, go to the base class, which also
        // settles whether the event is accepted.
        QAbstractScrollArea::keyPressEvent(event);
        return;
    }
    event->accept();
}

void CLogView::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        QAbstractScrollArea::mousePressEvent(event);
        return;
    }
    const LogPos pos = PosAt(event->position().toPoint());
    // With Shift held the old anchor stays, so the click extends the selection instead of starting
    // a new one.
    if ((event->modifiers() & Qt::ShiftModifier) == 0) m_anchor = pos;
    m_cursor = pos;
    m_selecting = true;
    // Kept for timerEvent, which has no mouse position of its own.
    m_lastMouse = event->position().toPoint();
    viewport()->update();
    event->accept();
}

void CLogView::mouseMoveEvent(QMouseEvent* event) {
    if (!m_selecting) return;
    m_lastMouse = event->position().toPoint();
    // The timer is started only when idle, since a restart at each mouse move would keep putting
    // off its next tick. At 50 milliseconds it scrolls up to 20 lines a second.
    const bool outside = m_lastMouse.y() < 0 || m_lastMouse.y() >= viewport()->height();
    // Beyond the window the selection goes on as the text scrolls.
    if (outside && !m_autoScroll.isActive())
        m_autoScroll.start(50, this);
    else if (!outside)
        m_autoScroll.stop();
    ExtendSelection(m_lastMouse);
}

void CLogView::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !m_selecting) return;
    m_selecting = false;
    m_autoScroll.stop();
    // Where the platform has a separate selection clipboard, as X11 does, the marked text goes
    // there for pasting with the middle button; the ordinary clipboard is left alone.
    QClipboard* clipboard = QApplication::clipboard();
    if (HasSelection() && clipboard->supportsSelection())
        clipboard->setText(SelectedText(), QClipboard::Selection);
}

void CLogView::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    const LogPos pos = PosAt(event->position().toPoint());
    const std::string_view text = m_text.Line(pos.line);
    // Widens the position to a whole word: in "V(out_1)" a click at column 3 selects columns 2 to
    // 7, "out_1". On any other character just that one is selected, and past the line's end the
    // selection is empty.
    size_t begin = std::min(pos.column, text.size());
    size_t end = begin;
    if (end < text.size() && IsWordChar(text[end])) {
        while (begin > 0 && IsWordChar(text[begin - 1])) --begin;
        while (end < text.size() && IsWordChar(text[end])) ++end;
    } else if (end < text.size()) {
        ++end;
    }
    SetSelection({pos.line, begin}, {pos.line, end});
    // The button is still down after a double click; without a drag going on, moving the mouse
    // leaves the word selected.
    m_selecting = false;
}

void CLogView::timerEvent(QTimerEvent* event) {
    // Timers other than the drag's own belong to the base class.
    if (event->timerId() != m_autoScroll.timerId()) {
        QAbstractScrollArea::timerEvent(event);
        return;
    }
    QScrollBar* bar = verticalScrollBar();
    // Scrolling comes first, so the selection then reaches into the line that has just come into
    // view. At either end of the text setValue changes nothing.
    bar->setValue(bar->value() + (m_lastMouse.y() < 0 ? -1 : 1));
    ExtendSelection(m_lastMouse);
}

void CLogView::contextMenuEvent(QContextMenuEvent* event) {
    QMenu menu(this);
    QAction* copy = menu.addAction(QStringLiteral("&Copy"), this, &CLogView::Copy);
    copy->setEnabled(HasSelection());
    menu.addAction(QStringLiteral("Select All"), this, &CLogView::SelectAll);
    // exec returns once the menu is closed, so the menu can live on the stack.
    menu.exec(event->globalPos());
}

// ---- commands ----------------------------------------------------------------------------

void CLogView::OnRun() {
    if (m_project == nullptr) return;
    // Null when the project has no netlist or its netlist view is of another kind; RunTarget is
    // told just whether each of the two is there.
    auto* netlist = dynamic_cast<NetlistControl*>(m_project->m_pNetlist);
    switch (LogWindow::RunTarget(m_project->m_pCircuit != nullptr, netlist != nullptr)) {
        case LogRunTarget::Circuit:
            m_project->m_pCircuit->RunSimulation();
            break;
        case LogRunTarget::Netlist:
            netlist->RunSimulations();
            break;
        case LogRunTarget::None:
            break;
    }
}

// Climbs from the view to the MDI window around it; a view outside an MDI area is left alone.
void CLogView::BringUpSmall() {
    QWidget* frame = parentWidget();
    while (frame != nullptr && qobject_cast<QMdiSubWindow*>(frame) == nullptr)
        frame = frame->parentWidget();
    if (frame == nullptr) return;
    // The window leaves its maximized or minimized state first, so that the new size applies to
    // its normal state.
    frame->showNormal();
    frame->resize(200, 200);
    frame->raise();
}

void CLogView::OnSave() { m_rules.Save(m_text); }

void CLogView::OnChooseFont() {
    if (LogWindow::ChooseFont(m_sharedFont)) ApplyLogFont();
}

void CLogView::OnPrint() {
    QPrinter printer;
    printer.setPageMargins(QMarginsF(1, 1, 1, 1), QPageLayout::Inch);
    // Without a printer the log goes to a PDF file the user names, as the
    // other windows' printouts do.
    const CDocument* doc = GetDocument();
    const std::string title = doc != nullptr ? doc->GetTitle() : std::string();
    if (!ChoosePrintTarget(printer, this, title)) return;
    PrintJob job(printer, title, this);
    if (job.Begin()) PrintLines(job, printer);
    // After PrintLines just the job is used, as this view may be gone by then.
    job.End();
}

void CLogView::PrintLines(PrintJob& job, QPrinter& printer) {
    QPainter& painter = job.Painter();
    const QRect page = printer.pageLayout().paintRectPixels(printer.resolution());
    const QFont printFont(font(), &printer);
    const int row = QFontMetrics(printFont, &printer).height();
    // Screen units to printer units, for the tab stops; the font needs no scaling, being made for
    // the printer above.
    const qreal scale = qreal(printer.logicalDpiX()) / std::max(1, logicalDpiX());
    const QTextOption option = LineOption(scale);
    // A run still writing its log meanwhile: what it adds is not printed.
    const size_t lines = m_text.LineCount();
    // The loop also checks the present line count, since the text may have been replaced by a
    // shorter one while a page was being finished.
    int y = 0;
    // Each line wrapped at the page's width, its rows broken over pages.
    for (size_t line = 0; line < lines && line < m_text.LineCount(); ++line) {
        QTextLayout layout(QString::fromLatin1(m_text.Line(line)), printFont, &printer);
        layout.setTextOption(option);
        layout.beginLayout();
        for (;;) {
            QTextLine text = layout.createLine();
            if (!text.isValid()) break;
            text.setLineWidth(page.width());
        }
        layout.endLayout();
        for (int i = 0; i < layout.lineCount(); ++i) {
            // Pages break between rows, so a long line may run over to the next page. On a page
            // 1000 high with rows of 48, the row at 912 ends at 960 and fits; the next would end
            // at 1008 and starts a new page.
            if (y + row > page.height()) {
                // Stopped, or this window is gone: nothing of it is touched.
                if (!job.NextPage()) return;
                y = 0;
            }
            const QTextLine text = layout.lineAt(i);
            // y is the row's place on the page, so the offset the row has within its own layout is
            // taken out.
            text.draw(&painter, QPointF(0, y - text.y()));
            y += row;
        }
    }
}

void CLogView::OnToolBar() {
    // Without a main frame or its main bar there is nothing to toggle. The bar's state is read
    // with isHidden, as for the command's check mark, so both start from the same answer.
    CMainFrame* frame = MainFrame();
    QToolBar* bar = frame ? frame->ToolBar(FrameBar::Main) : nullptr;
    if (!bar) return;
    // The frame's own wish is left for this window's deactivation to record.
    bar->setVisible(m_rules.ToggleToolBar(!bar->isHidden()));
}
