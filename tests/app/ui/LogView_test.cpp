// The log window with a long run's log: a log that grew is taken by its new
// lines without moving what the user looks at; text is selected with the
// mouse and keys and copied, found, and printed; long lines wrap at the
// window's width and the last line can still be brought to the bottom.
#include "app/ui/LogView.h"

#include <QClipboard>
#include <QFile>
#include <QPrinterInfo>

#include "RoadSupport.h"
#include "app/CommandIds.h"
#include "app/LogWindow.h"
#include "results/ChangingString.h"
#include "results/SimulationResult.h"

using namespace road;

namespace {

// A run's log as the session writes it: a row a point after CR LF.
void AppendRows(CChangingString& log, int from, int to) {
    for (int i = from; i < to; ++i)
        log.Append("\r\n" + std::to_string(i) + "e-9\tv=" + std::to_string(i % 7));
}

void Key(QWidget& widget, int key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QKeyEvent press(QEvent::KeyPress, key, mods);
    QApplication::sendEvent(&widget, &press);
}

class LogViewWindow : public ::testing::Test {
protected:
    void SetUp() override {
        view.resize(700, 400);
        view.show();
        QApplication::processEvents();
    }
    QApplication app{g_argc, g_argv};
    ScriptedUi ui;
    LogFont font = DefaultLogWindowFont();
    CLogView view{font};
};

TEST_F(LogViewWindow, AGrownLogIsTakenByItsNewLinesWhereTheUserLooks) {
    CChangingString log;
    AppendRows(log, 0, 100000);
    view.ShowLog(log);
    ASSERT_EQ(view.Text().LineCount(), 100001u);
    EXPECT_EQ(view.FirstVisibleLine(), 0u);
    view.ScrollToLine(5000);
    const size_t looking = view.FirstVisibleLine();
    EXPECT_GT(looking, 4900u);
    view.SetSelection({5000, 0}, {5000, 4});

    // The run went on: the window has every line and stays where it was.
    AppendRows(log, 100000, 150000);
    view.ShowLog(log);
    EXPECT_EQ(view.Text().LineCount(), 150001u);
    EXPECT_EQ(view.Text().View(), log.View());
    EXPECT_EQ(view.FirstVisibleLine(), looking);
    EXPECT_EQ(view.SelectedText(), "4999");

    // Another log (a new run, or the same buffer cleared): shown from its
    // start, nothing selected.
    log.Clear();
    AppendRows(log, 7, 9);
    view.ShowLog(log);
    EXPECT_EQ(view.GetText(), "\n7e-9\tv=0\n8e-9\tv=1");
    EXPECT_EQ(view.FirstVisibleLine(), 0u);
    EXPECT_FALSE(view.HasSelection());
    // And a report's text in its place.
    view.SetTextChars("R1\t1k\nC1\t1n");
    EXPECT_EQ(view.Text().LineCount(), 2u);
    view.ShowLog(log);
    EXPECT_EQ(view.Text().LineCount(), 3u);
}

// The window's own run's log is read where the run keeps it, not held a
// second time: it follows the log as it grows (its buffer moving as it
// does), and takes the log's buffer over, without a copy, when the run
// goes. A window that goes first leaves the run alone.
TEST_F(LogViewWindow, ItsRunsLogIsReadInPlaceAndKeptWhenTheRunGoes) {
    auto run = std::make_unique<SimRun>(0, nullptr, 0);
    view.m_run = run.get();
    AppendRows(run->GetLog(), 0, 100000);
    view.ShowLog(run->GetLog());
    EXPECT_TRUE(view.Text().Borrows());
    EXPECT_EQ(run->GetLogReader(), &view);
    const size_t logBytes = run->GetLog().View().size();
    EXPECT_LT(view.Text().MemoryUse(), logBytes / 2) << "the log is held twice";
    view.ScrollToLine(5000);
    const size_t looking = view.FirstVisibleLine();

    AppendRows(run->GetLog(), 100000, 300000);
    view.ShowLog(run->GetLog());
    EXPECT_EQ(view.Text().LineCount(), 300001u);
    EXPECT_EQ(view.Text().View(), run->GetLog().View());
    EXPECT_EQ(view.Text().Line(300000), "299999e-9\tv=" + std::to_string(299999 % 7));
    EXPECT_EQ(view.FirstVisibleLine(), looking);

    const std::string shown(run->GetLog().View());
    const char* const where = run->GetLog().GetText();
    run.reset();
    EXPECT_FALSE(view.Text().Borrows());
    EXPECT_EQ(view.Text().View(), shown);
    EXPECT_EQ(view.Text().View().data(), where) << "the log was copied as the run went";
    ASSERT_TRUE(view.Find(QStringLiteral("299998e-9")));
    EXPECT_EQ(view.SelectionStart().line, 299999u);
    view.viewport()->repaint();

    // A window that goes before its run.
    run = std::make_unique<SimRun>(0, nullptr, 0);
    AppendRows(run->GetLog(), 0, 10);
    {
        CLogView other{font};
        other.m_run = run.get();
        other.ShowLog(run->GetLog());
        EXPECT_EQ(run->GetLogReader(), &other);
    }
    EXPECT_EQ(run->GetLogReader(), nullptr);
    view.m_run = nullptr;
}

TEST_F(LogViewWindow, SelectedByMouseAndKeysCopiedAndFound) {
    CChangingString log;
    log.Append("Circuit: rc-lowpass");
    AppendRows(log, 0, 50000);
    view.ShowLog(log);
    // A drag from the start of the first line to the middle of the second.
    const QRect first = view.CursorRect({0, 0});
    const QRect second = view.CursorRect({1, 4});
    ASSERT_TRUE(first.isValid() && second.isValid());
    SendMouse(view.viewport(), QEvent::MouseButtonPress, first.center(), Qt::LeftButton);
    SendMouse(view.viewport(), QEvent::MouseMove, second.center(), Qt::LeftButton);
    SendMouse(view.viewport(), QEvent::MouseButtonRelease, second.center(), Qt::LeftButton);
    EXPECT_EQ(view.SelectedText(), "Circuit: rc-lowpass\n0e-9");
    Key(view, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), "Circuit: rc-lowpass\n0e-9");

    // A double click takes the word under it.
    DoubleClick(view.viewport(), view.CursorRect({0, 10}).center());
    EXPECT_EQ(view.SelectedText(), "rc");

    // Found from the selection on, forward and back; the window follows.
    ASSERT_TRUE(view.Find("49999e-9"));
    EXPECT_EQ(view.SelectionStart(), (LogPos{50000, 0}));
    EXPECT_LT(view.FirstVisibleLine(), 50000u);
    EXPECT_GE(view.FirstVisibleLine() + view.VisibleLineCount(), 50001u);
    EXPECT_FALSE(view.Find("49999e-9"));
    ASSERT_TRUE(view.Find("CIRCUIT", true));
    EXPECT_EQ(view.SelectionStart(), (LogPos{0, 0}));
    EXPECT_EQ(view.FirstVisibleLine(), 0u);
    EXPECT_FALSE(view.Find("CIRCUIT", false, true));

    // Select All and the Edit menu's Copy: every line.
    Key(view, Qt::Key_A, Qt::ControlModifier);
    view.OnCommand(ID_EDIT_COPY);
    EXPECT_EQ(QApplication::clipboard()->text().count('\n'), 50000);
    CCmdUI copy(ID_EDIT_COPY);
    EXPECT_TRUE(view.OnUpdateCommand(copy));
    EXPECT_TRUE(copy.IsEnabled());

    // Ctrl+End shows the last line at the bottom; Ctrl+Home the first.
    Key(view, Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(view.FirstVisibleLine() + view.VisibleLineCount(), 50001u);
    Key(view, Qt::Key_Home, Qt::ControlModifier);
    EXPECT_EQ(view.FirstVisibleLine(), 0u);
}

TEST_F(LogViewWindow, LongLinesWrapAtTheWindowsWidth) {
    const std::string longLine(400, 'x');
    view.SetText("short\n" + longLine + "\nlast");
    const QRect start = view.CursorRect({1, 0});
    const QRect end = view.CursorRect({1, longLine.size()});
    EXPECT_GT(end.top(), start.top()) << "the long line goes on below";
    EXPECT_LT(end.right(), view.viewport()->width());
    EXPECT_GT(view.CursorRect({2, 0}).top(), end.top());

    // Wrapped lines everywhere: the last line still reaches the bottom.
    std::string text;
    for (int i = 0; i < 2000; ++i) text += std::to_string(i) + " " + longLine + "\n";
    text += "the end";
    view.SetText(text);
    view.ScrollToEnd();
    EXPECT_EQ(view.FirstVisibleLine() + view.VisibleLineCount(), view.Text().LineCount());
    const QRect last = view.CursorRect({2000, 7});
    ASSERT_TRUE(last.isValid());
    EXPECT_LE(last.bottom(), view.viewport()->height());
}

TEST_F(LogViewWindow, PrintsEveryLineOverItsPages) {
    if (!QPrinterInfo::availablePrinterNames().isEmpty()) GTEST_SKIP() << "a printer is installed";
    std::string text;
    for (int i = 0; i < 300; ++i) text += "line " + std::to_string(i) + "\n";
    view.SetText(text);
    TempFolderForTest folder;
    const std::string pdf = folder.Path("log.pdf");
    ui.AnswerFile(pdf);
    view.OnPrint();
    QFile file(QString::fromStdString(pdf));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // A page holds some fifty lines of the log's font between its margins.
    const int pages = bytes.count("/Type /Page\n") + bytes.count("/Type /Page\r") +
                      bytes.count("/Type /Page ") + bytes.count("/Type /Page/");
    EXPECT_GE(pages, 5) << bytes.size();
    EXPECT_LE(pages, 8);
}

}  // namespace
