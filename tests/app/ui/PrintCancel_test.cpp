// A printout under way shows the "Printing" box with the document and the
// page being printed, and the workbench keeps answering meanwhile. Cancel
// stops it after the page being printed: the PDF file ends after that page
// and the workbench says the printout was cancelled. Closing the window
// that prints stops it too, and the window goes once it has.
#include <QDialogButtonBox>
#include <QLabel>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProcess>
#include <QPushButton>
#include <QtTest/QTest>
#include <fstream>

#include "Patience.h"
#include "app/ui/LogView.h"
#include "app/ui/TextView.h"
#include "digital/ui/DigitalGraphWidget.h"
#include "table_view_road_support.h"

using namespace road;

namespace {

namespace fs = std::filesystem;

// The box of the printout under way, when one shows.
QWidget* PrintBox() {
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->objectName() == QLatin1String("printProgress") && widget->isVisible())
            return widget;
    return nullptr;
}

// The number of the page the box shows; 0 without one.
int BoxPage(QWidget& box) {
    auto* page = box.findChild<QLabel*>(QLatin1String("printPage"));
    if (page == nullptr) return 0;
    return page->text().section(QLatin1Char(' '), -1).toInt();
}

void ClickCancel(QWidget& box) {
    auto* buttons = box.findChild<QDialogButtonBox*>();
    ASSERT_NE(buttons, nullptr);
    QPushButton* cancel = buttons->button(QDialogButtonBox::Cancel);
    ASSERT_NE(cancel, nullptr);
    QTest::mouseClick(cancel, Qt::LeftButton);
}

// What poppler makes of a PDF file: its page count, -1 when it cannot read
// it; the last page is drawn too, so a page cut short shows.
int PdfPages(const std::string& path) {
    QProcess info;
    info.start(QStringLiteral("pdfinfo"), {QString::fromStdString(path)});
    if (!info.waitForFinished(kPatienceMs) || info.exitCode() != 0) return -1;
    int pages = -1;
    for (const QString& line : QString::fromLatin1(info.readAllStandardOutput()).split('\n'))
        if (line.startsWith(QStringLiteral("Pages:")))
            pages = line.section(':', 1).trimmed().toInt();
    if (pages <= 0) return pages;
    QProcess draw;
    const QString last = QString::number(pages);
    draw.start(QStringLiteral("pdftoppm"),
               {QStringLiteral("-r"), QStringLiteral("10"), QStringLiteral("-f"), last,
                QStringLiteral("-l"), last, QString::fromStdString(path)});
    draw.setStandardOutputFile(QProcess::nullDevice());
    if (!draw.waitForFinished(kPatienceMs) || draw.exitCode() != 0) return -1;
    return pages;
}

// A run's log of that many lines, as the engine writes it.
std::string LongLog(int lines) {
    std::string text = "Circuit: rc-lowpass\n";
    text.reserve(static_cast<size_t>(lines) * 32);
    for (int i = 0; i < lines; ++i)
        text += std::to_string(i) + "e-9\tv(out)=" + std::to_string(i % 997) + "e-3\n";
    return text;
}

class PrintCancel : public TableViewRoad {
protected:
    void SetUp() override {
        WorkbenchRoad::SetUp();
        if (!QPrinterInfo::availablePrinterNames().isEmpty())
            GTEST_SKIP() << "this machine has a printer";
    }

    // What was seen while the active window printed.
    struct Printout {
        bool boxShown = false;
        QString document;
        int lastPage = 0;  // the highest page the box showed
        int turns = 0;     // turns of a zero-time timer while it printed
        bool acted = false;
    };

    // File > Print of the active window to `pdf`. While it prints, a
    // zero-time timer counts its turns, and once the box shows page `at`
    // (never when 0), `act` runs on it: Cancel pressed unless told.
    Printout Print(const std::string& pdf, int at,
                   const std::function<void(QWidget& box)>& act = ClickCancel) {
        Printout seen;
        bool printing = true;
        // Windows that ask the print dialog even without a printer: it is
        // answered with the same file.
        QTimer dialogs;
        dialogs.setInterval(20);
        QObject::connect(&dialogs, &QTimer::timeout, [&] {
            auto* dialog = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget());
            if (dialog == nullptr) return;
            dialog->printer()->setOutputFormat(QPrinter::PdfFormat);
            dialog->printer()->setOutputFileName(QString::fromStdString(pdf));
            dialog->done(QDialog::Accepted);
        });
        dialogs.start();
        QTimer turns;
        turns.setInterval(0);
        QObject::connect(&turns, &QTimer::timeout, [&] {
            if (!printing) return;
            ++seen.turns;
            QWidget* box = PrintBox();
            if (box == nullptr) return;
            seen.boxShown = true;
            if (auto* name = box->findChild<QLabel*>(QLatin1String("printDocument")))
                seen.document = name->text();
            seen.lastPage = std::max(seen.lastPage, BoxPage(*box));
            if (at > 0 && !seen.acted && BoxPage(*box) >= at) {
                seen.acted = true;
                act(*box);
            }
        });
        turns.start();
        ui.AnswerFile(pdf);
        frame->RefreshCommandUI();
        QAction* print = CommandAction(*frame, ID_FILE_PRINT);
        EXPECT_TRUE(print != nullptr && print->isEnabled());
        if (print != nullptr) print->trigger();
        printing = false;
        turns.stop();
        PumpUntil([] { return false; }, 100);
        EXPECT_EQ(PrintBox(), nullptr) << "the box goes with the printout";
        return seen;
    }

    void Activate(QWidget* widget) {
        frame->MdiArea()->setActiveSubWindow(WindowOf(*frame, widget));
        PumpUntil([] { return false; }, 100);
    }

    // The circuit's run, and its first graph window.
    GraphWidget* RunCircuit(CktViewWidget& widget) {
        Schematic sheet(widget);
        UserHands hands(*frame, sheet);
        std::vector<GraphWidget*> graphs;
        if (!Run(hands, 1, &graphs) || graphs.empty()) return nullptr;
        PumpUntil([] { return false; }, 300);
        return graphs.front();
    }

    // The run's log window, now holding a long log.
    CLogView* LongLogWindow(int lines) {
        CktViewWidget* widget = OpenExample("rc-lowpass.ckt");
        if (widget == nullptr || RunCircuit(*widget) == nullptr) return nullptr;
        const std::vector<CLogView*> logs = Windows<CLogView>(*frame);
        if (logs.empty()) return nullptr;
        logs.back()->SetText(LongLog(lines));
        Activate(logs.back());
        return logs.back();
    }
};

TEST_F(PrintCancel, ALongLogKeepsTheWorkbenchAnsweringAndStopsAtCancel) {
    Start();
    const int lines = 1000000;
    CLogView* log = LongLogWindow(lines);
    ASSERT_NE(log, nullptr) << DescribeWindows(*frame);
    const size_t logLines = log->Text().LineCount();
    const std::string pdf = work.Path("log.pdf");
    const Printout seen = Print(pdf, 4);

    EXPECT_TRUE(seen.boxShown);
    EXPECT_EQ(seen.document.toStdString(), log->GetDocument()->GetTitle());
    ASSERT_TRUE(seen.acted) << "the box never showed page 4";
    // The timer turned between the pages, not only once they were done.
    EXPECT_GE(seen.turns, 3);
    // Pages 1 to 3 were whole when Cancel came; the fourth never started.
    EXPECT_EQ(PdfPages(pdf), 3);
    // A page holds well under a thousand lines: the whole log is far more.
    EXPECT_LT(3, lines / 1000);
    EXPECT_EQ(ui.Texts(), std::vector<std::string>{"Printing of " + log->GetDocument()->GetTitle() +
                                                   " was cancelled after page 3; " + pdf +
                                                   " holds pages 1 to 3."});
    // The window is as it was, and prints again.
    ui.Clear();
    EXPECT_EQ(log->Text().LineCount(), logLines);
    const Printout again = Print(work.Path("again.pdf"), 2);
    EXPECT_TRUE(again.acted);
    EXPECT_EQ(PdfPages(work.Path("again.pdf")), 1);
}

// The window that prints closed (as by the window manager, or by a program
// deleting it) in the middle: the printout stops there, its file is whole,
// and the window is gone afterwards. A second Print meanwhile starts
// nothing.
TEST_F(PrintCancel, ClosingTheLogWindowWhileItPrintsStopsThePrintout) {
    Start();
    CLogView* log = LongLogWindow(200000);
    ASSERT_NE(log, nullptr) << DescribeWindows(*frame);
    const std::string title = log->GetDocument()->GetTitle();
    QPointer<QMdiSubWindow> window = WindowOf(*frame, log);
    ASSERT_FALSE(window.isNull());
    const QPointer<CLogView> alive = log;
    int boxes = 0;
    const std::string pdf = work.Path("closed.pdf");
    const Printout seen = Print(pdf, 3, [&](QWidget&) {
        // Print again: refused while this one goes on; its file is not asked for.
        ui.AnswerFile(work.Path("second.pdf"));
        log->OnCommand(ID_FILE_PRINT);
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (widget->objectName() == QLatin1String("printProgress") && widget->isVisible())
                ++boxes;
        window->close();
    });
    ASSERT_TRUE(seen.acted);
    EXPECT_EQ(boxes, 1);
    EXPECT_FALSE(fs::exists(work.Path("second.pdf")));
    EXPECT_EQ(PdfPages(pdf), 2);
    EXPECT_TRUE(PumpUntil([&] { return alive.isNull(); })) << DescribeWindows(*frame);
    EXPECT_TRUE(Windows<CLogView>(*frame).empty());
    EXPECT_EQ(ui.Texts(),
              std::vector<std::string>{"Printing of " + title + " was cancelled after page 2; " +
                                       pdf + " holds pages 1 to 2."});
}

// The log's document closed under it (as when its project goes): the same,
// and the window is destroyed once the printout has stopped.
TEST_F(PrintCancel, ALogWhoseDocumentClosesWhileItPrintsEndsItsFile) {
    Start();
    CLogView* log = LongLogWindow(200000);
    ASSERT_NE(log, nullptr) << DescribeWindows(*frame);
    CDocument* doc = log->GetDocument();
    ASSERT_NE(doc, nullptr);
    const QPointer<CLogView> alive = log;
    const std::string pdf = work.Path("destroyed.pdf");
    const Printout seen = Print(pdf, 2, [&](QWidget&) { doc->OnCloseDocument(); });
    ASSERT_TRUE(seen.acted);
    // The printout stops as the events after the close are handled: within
    // a page.
    const int pages = PdfPages(pdf);
    EXPECT_GE(pages, 1);
    EXPECT_LE(pages, 2);
    // The window, held back until then, goes as the event loop takes it.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(alive.isNull());
    EXPECT_TRUE(Windows<CLogView>(*frame).empty());
    ASSERT_EQ(ui.Texts().size(), 1u);
    EXPECT_NE(ui.Texts()[0].find("was cancelled after page " + std::to_string(pages)),
              std::string::npos)
        << ui.Texts()[0];
}

// Each window's printout: whole when left alone, with the box shown all the
// while and not a word said; cancelled on its second page (on its first
// when it has only one), it holds the pages before and says so.
TEST_F(PrintCancel, EveryWindowsPrintoutShowsTheBoxAndStopsAtCancel) {
    Start();
    CktViewWidget* circuit = OpenExample("rc-lowpass.ckt");
    ASSERT_NE(circuit, nullptr);
    // Printed large, the schematic takes several pages.
    circuit->View().GetDocument()->m_printoutResolution = 600;
    GraphWidget* graph = RunCircuit(*circuit);
    ASSERT_NE(graph, nullptr) << DescribeWindows(*frame);
    Activate(graph);
    TableWidget* tableWindow = OpenTableView();
    ASSERT_NE(tableWindow, nullptr) << DescribeWindows(*frame);
    fs::copy_file(Z9_SOURCE_DIR "/data/examples/counter-run.txt", work.Path("counter-run.txt"));
    CktViewWidget* counter = OpenExample("counter.ckt");
    ASSERT_NE(counter, nullptr);
    const NewWindows<DigitalGraphWidget> timing(*frame);
    ASSERT_TRUE(RunDigital(work.Path("counter-run.txt"))) << ::testing::PrintToString(ui.Texts());
    ASSERT_EQ(timing.Count(), 1u);
    {
        std::ofstream notes(work.Path("notes.txt"));
        for (int i = 0; i < 400; ++i) notes << "note " << i << "\n";
    }
    workbench.App().OpenDocumentFile(work.Path("notes.txt"));
    PumpUntil([] { return false; }, 200);
    const std::vector<CTextView*> texts = Windows<CTextView>(*frame);
    ASSERT_EQ(texts.size(), 1u) << DescribeWindows(*frame);

    struct Case {
        const char* name;
        QWidget* window;
        bool severalPages;
    };
    const Case cases[] = {{"schematic", circuit, true},
                          {"graph", graph, false},
                          {"table", tableWindow, true},
                          {"timing", timing.Found()[0], false},
                          {"text", texts[0], true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Activate(c.window);
        ui.Clear();
        const std::string whole = work.Path(std::string(c.name) + "-whole.pdf");
        const Printout full = Print(whole, 0);
        EXPECT_TRUE(full.boxShown);
        EXPECT_TRUE(ui.Texts().empty()) << ::testing::PrintToString(ui.Texts());
        const int pages = PdfPages(whole);
        ASSERT_GE(pages, 1);
        EXPECT_EQ(pages > 1, c.severalPages) << pages;
        EXPECT_EQ(full.lastPage, pages);

        const std::string cut = work.Path(std::string(c.name) + "-cancelled.pdf");
        const int at = pages > 1 ? 2 : 1;
        const Printout cancelled = Print(cut, at);
        ASSERT_TRUE(cancelled.acted);
        ASSERT_EQ(ui.Texts().size(), 1u);
        const std::string said = ui.Texts()[0];
        EXPECT_NE(said.find("was cancelled"), std::string::npos) << said;
        if (at == 1) {
            // Nothing was printed: no file was begun.
            EXPECT_NE(said.find("nothing was printed"), std::string::npos) << said;
            EXPECT_FALSE(fs::exists(cut));
        } else {
            EXPECT_NE(said.find(cut + " holds that page"), std::string::npos) << said;
            EXPECT_EQ(PdfPages(cut), 1);
        }
    }
}

}  // namespace
