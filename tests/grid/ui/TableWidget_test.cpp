// A result table window over a graph document: filled, grown as points
// arrive, copied, printed to PDF and looked at.
#include "grid/ui/TableWidget.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QPainter>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QTemporaryDir>
#include <QTimer>
#include <cmath>
#include <string>
#include <vector>

#include "FormScreenshot.h"
#include "QtTestArgs.h"
#include "digital/DigitalSignal.h"
#include "graphdoc/GraphDoc.h"
#include "grid/ui/QtGridWidget.h"
#include "platform/ScriptedUi.h"
#include "platform/ui/QtDrawContext.h"
#include "results/Signal.h"

namespace {

// Makes a shown signal. Without an index it is marked as an index itself; with one it refers to it
// by pointer and by name, so the index signal has to be made first.
TSignal* Vector(const std::string& name, TSignal* index) {
    auto* s = new TSignal(name, name);
    if (index) {
        s->SetIndexSignal(index);
        s->SetIndexName(index->GetName());
    } else {
        s->SetIndexFlag(1);
    }
    s->SetShown(1);
    return s;
}

TEST(TableWidget, GrowsWhilePointsArriveCopiesAndPrints) {
    QApplication app(g_argc, g_argv);
    ScriptedUi ui;
    CGraphDoc doc;
    doc.SetTitle("rc-Table");
    TSignal* time = Vector("time", nullptr);
    TSignal* in = Vector("v(in)", time);
    TSignal* out = Vector("v(out)", time);
    doc.AddSignal(time, true, true, false);
    doc.AddSignal(in, true, true, false);
    doc.AddSignal(out, true, true, false);
    // Each call adds one value to all three signals, which keeps them the same length. v(out) is a
    // charging curve with a time constant of 1 ms: point 10, at 1e-3, is 1 - 1/e, about 0.632.
    auto point = [&](int i) {
        const double t = i * 1e-4;
        time->AppendValue(t);
        in->AppendValue(1.0);
        out->AppendValue(1.0 - std::exp(-t / 1e-3));
    };
    // Two points are there before the document is attached, so the first fill has rows to show and
    // the later ones must be added to them.
    point(0);
    point(1);

    TableWidget widget;
    widget.View().AttachDocument(&doc);
    widget.View().OnInitialUpdate();
    widget.resize(520, 360);
    widget.show();
    QApplication::processEvents();
    CResultGrid& grid = widget.View().Grid();
    EXPECT_EQ(grid.GetNumberRows(), 2);
    EXPECT_EQ(grid.QuickGetText(2, -1), "v(out)");

    for (int i = 2; i < 40; ++i) {
        point(i);
        // Five points arrive between updates, so one update has to add several rows. The last in
        // the loop comes at point 35, and the call after it brings in 36 to 39.
        if (i % 5 == 0) widget.View().OnUpdate(nullptr, 1);
    }
    widget.View().OnUpdate(nullptr, 1);
    QApplication::processEvents();
    ASSERT_EQ(grid.GetNumberRows(), 40);
    for (int i = 0; i < 40; ++i) {
        ASSERT_EQ(grid.QuickGetText(2, i),
                  doc.FormatNumberE(out->GetReal(i), static_cast<unsigned>(doc.m_digits), false));
        ASSERT_EQ(grid.QuickGetText(-1, i), std::to_string(i + 1));
    }

    // Copy puts exactly the selection on the clipboard.
    grid.CGridCtrl::SetCurrentCell(1, 2);
    // Drops whatever the move of the current cell selected, so that only the block below is
    // copied.
    grid.ClearSelection();
    grid.CGridCtrl::SelectRange(1, 2, 2, 3);
    const std::string copied = widget.View().OnCopy();
    // Tabs part the columns and newlines the rows, with nothing after the last cell.
    EXPECT_EQ(copied, grid.QuickGetText(1, 2) + "\t" + grid.QuickGetText(2, 2) + "\n" +
                          grid.QuickGetText(1, 3) + "\t" + grid.QuickGetText(2, 3));
    EXPECT_EQ(ui.Clipboard().value_or(""), copied);

    Screenshot(widget, "result-table");

    // To PDF: every page the pagination makes.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = dir.filePath(QStringLiteral("table.pdf"));
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(file);
    printer.setFullPage(true);
    {
        // This block ends the painter, after the draw context that uses it, and so completes the
        // file before its size is read.
        QPainter painter(&printer);
        QtDrawContext dc(painter);
        const int pages = widget.View().OnBeginPrinting(dc);
        EXPECT_TRUE(widget.View().Printing());
        ASSERT_GE(pages, 1);
        for (int page = 1; page <= pages; ++page) {
            if (page > 1) printer.newPage();
            widget.View().OnPrint(dc, page);
        }
        widget.View().OnEndPrinting();
    }
    // A low bound that only catches an empty or barely started file.
    EXPECT_GT(QFile(file).size(), 1000);
    widget.View().AttachDocument(nullptr);
}

// A message handler is a plain function and can capture nothing, so what it hears is kept in a
// static list that both it and the test can reach.
std::vector<std::string>& QtWarnings() {
    static std::vector<std::string> said;
    return said;
}

void KeepQtWarning(QtMsgType, const QMessageLogContext&, const QString& text) {
    QtWarnings().push_back(text.toStdString());
}

// Print Preview of a table over several pages, closed once it shows them:
// the painter is left as the print found it, with no word on the error
// output.
TEST(TableWidget, APrintPreviewLeavesThePainterBalanced) {
    QApplication app(g_argc, g_argv);
    ScriptedUi ui;
    CGraphDoc doc;
    doc.SetTitle("rc-Table");
    TSignal* time = Vector("time", nullptr);
    TSignal* out = Vector("v(out)", time);
    doc.AddSignal(time, true, true, false);
    doc.AddSignal(out, true, true, false);
    for (int i = 0; i < 300; ++i) {
        time->AppendValue(i * 1e-4);
        out->AppendValue(1.0 - std::exp(-i * 0.1));
    }
    TableWidget widget;
    widget.View().AttachDocument(&doc);
    widget.View().OnInitialUpdate();
    widget.resize(520, 360);
    widget.show();
    QApplication::processEvents();

    int shownPages = 0;
    QTimer poll;
    poll.setInterval(20);
    // The preview runs its own event loop inside OnFilePrint, so the test can act only from a
    // timer firing in that loop. Each tick returns until the dialog is up and has pages, then
    // notes their number and closes it, which lets the print call return.
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<QPrintPreviewDialog*>(QApplication::activeModalWidget());
        if (dialog == nullptr) return;
        auto* pages = dialog->findChild<QPrintPreviewWidget*>();
        if (pages == nullptr || pages->pageCount() == 0) return;
        shownPages = pages->pageCount();
        dialog->reject();
    });
    poll.start();
    // The list outlives a single test, so it is emptied just before the handler goes in. The
    // former handler is put back right after the print, so only what the preview says is judged.
    QtWarnings().clear();
    const QtMessageHandler previous = qInstallMessageHandler(KeepQtWarning);
    widget.View().OnFilePrint(true);
    qInstallMessageHandler(previous);
    poll.stop();
    EXPECT_GT(shownPages, 1);
    EXPECT_TRUE(ui.Texts().empty()) << ::testing::PrintToString(ui.Texts());
    for (const std::string& said : QtWarnings())
        EXPECT_EQ(said.find("QPainter"), std::string::npos) << said;
    for (const std::string& said : QtWarnings())
        EXPECT_EQ(said.find("saved states"), std::string::npos) << said;
    EXPECT_FALSE(widget.View().Printing());
    widget.View().AttachDocument(nullptr);
}

}  // namespace

namespace {

// A counter's timing table: its traces by event time, printed through the
// window's print routine and looked at.
TEST(TableWidget, ATimingTablePrintsThroughItsWindow) {
    QApplication app(g_argc, g_argv);
    ScriptedUi ui;
    CGraphDoc doc;
    doc.SetTitle("counter-Table");
    auto trace = [&](const std::string& name, int width, bool inverted) {
        auto* t = new TDigitalSignal;
        t->SetName(name);
        t->bitCount = width;
        t->negativeLogic = inverted ? 1 : 0;
        // The trace keeps the slot number that the document's list gives it.
        t->SetIndex(doc.m_digitalTraces.Add(t));
        t->AddRef();
        return t;
    };
    TDigitalSignal* clock = trace("CLK", 1, false);
    TDigitalSignal* count = trace("Q", 4, false);
    TDigitalSignal* clear = trace("CLRN", 1, true);
    clear->AppendChange(0, 0, 0, 3, 0);
    clear->AppendChange(1200, 1, 0, 3, 0);
    // The clock changes every 500 ticks, 0 to 19500. The count follows 100 ticks after each rising
    // edge once the clear has gone high at 1200: i = 3 gives 1 at 1600, i = 33 wraps 16 to 0, and
    // i = 39 gives 3 at 19600.
    for (int i = 0; i < 40; ++i) {
        clock->AppendChange(i * 500, i % 2, 0, 3, 0);
        if (i % 2 == 1 && i * 500 > 1200) count->AppendChange(i * 500 + 100, (i / 2) % 16, 0, 3, 0);
    }

    TableWidget widget;
    widget.View().AttachDocument(&doc);
    widget.View().OnInitialUpdate();
    widget.resize(520, 360);
    widget.show();
    QApplication::processEvents();
    CResultGrid& grid = widget.View().Grid();
    EXPECT_EQ(grid.QuickGetText(0, -1), "Time");
    // A trace with negative logic has its name in brackets; column 3 is the third trace, after the
    // time in column 0.
    EXPECT_EQ(grid.QuickGetText(3, -1), "(CLRN)");
    // The lines are the times at which any trace changes: 40 of the clock, 19 of the count and the
    // clear's 1200 make 60, so the clock's alone would not pass.
    EXPECT_GT(grid.GetNumberRows(), 40);
    Screenshot(widget, "timing-table");

    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = dir.filePath(QStringLiteral("timing.pdf"));
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(file);
    // One call does the whole print, pages and painter included, and must leave the view out of
    // its printing state.
    ASSERT_TRUE(PrintTable(widget.View(), printer));
    EXPECT_FALSE(widget.View().Printing());
    EXPECT_GT(QFile(file).size(), 1000);
    widget.View().AttachDocument(nullptr);
}

}  // namespace
