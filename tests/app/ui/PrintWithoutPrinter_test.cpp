// Printing on a machine with no printer installed: Print Preview shows the
// printout on a PDF page without a word about printers, and Print writes a
// PDF file the user names; for a schematic and for the graph of its run,
// whose printed X labels run to the end of its range as on the screen.
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPrinterInfo>
#include <fstream>

#include "PdfText.h"
#include "RoadSupport.h"
#include "platform/RecordingDrawContext.h"

using namespace road;

namespace {

namespace fs = std::filesystem;

class PrintWithoutPrinter : public WorkbenchRoad {
protected:
    void SetUp() override {
        WorkbenchRoad::SetUp();
        if (!QPrinterInfo::availablePrinterNames().isEmpty())
            GTEST_SKIP() << "this machine has a printer";
    }

    struct Preview {
        bool shown = false;
        int pages = 0;
        bool pdf = false;
    };

    // Print Preview of the active window: what the preview showed before
    // the user closed it.
    Preview PrintPreview() {
        Preview seen;
        WatchPrintPreview(
            [&] {
                frame->RefreshCommandUI();
                QAction* preview = CommandAction(*frame, ID_FILE_PRINT_PREVIEW);
                EXPECT_NE(preview, nullptr);
                if (preview != nullptr) preview->trigger();
            },
            [&](QPrintPreviewDialog& dialog, QPrintPreviewWidget& pages) {
                seen.shown = true;
                seen.pages = pages.pageCount();
                seen.pdf = dialog.printer()->outputFormat() == QPrinter::PdfFormat;
                ScreenshotWindow(dialog, "print-preview");
            });
        return seen;
    }

    // Print of the active window with the file chooser answered.
    void Print(const std::string& answer) {
        ui.AnswerFile(answer);
        frame->RefreshCommandUI();
        QAction* print = CommandAction(*frame, ID_FILE_PRINT);
        ASSERT_NE(print, nullptr);
        print->trigger();
        PumpUntil([] { return false; }, 100);
    }

    // A PDF file with something on its page.
    static void ExpectPdf(const std::string& path) {
        ASSERT_TRUE(fs::exists(path)) << path;
        std::ifstream in(path, std::ios::binary);
        std::string head(5, '\0');
        in.read(head.data(), 5);
        EXPECT_EQ(head, "%PDF-");
        EXPECT_GT(fs::file_size(path), 1000u);
    }

    // Both roads through the active window: the preview, a PDF file, and a
    // file in a folder that is not there.
    void PreviewAndPrint(const std::string& name) {
        SCOPED_TRACE(name);
        const Preview preview = PrintPreview();
        EXPECT_TRUE(preview.shown);
        EXPECT_GE(preview.pages, 1);
        EXPECT_TRUE(preview.pdf);
        EXPECT_TRUE(ui.Texts().empty()) << ::testing::PrintToString(ui.Texts());

        const std::string pdf = work.Path(name + ".pdf");
        Print(pdf);
        EXPECT_TRUE(ui.Texts().empty()) << ::testing::PrintToString(ui.Texts());
        ExpectPdf(pdf);

        const std::string nowhere = work.Path("no-such-folder") + "/" + name + ".pdf";
        Print(nowhere);
        EXPECT_EQ(ui.Texts(), std::vector<std::string>{"The printout could not be written to " +
                                                       nowhere + "."});
        ui.Clear();

        // Cancelling the chooser prints nothing and says nothing.
        const auto count = [&] {
            return std::distance(fs::directory_iterator(work.Dir() / "work"),
                                 fs::directory_iterator());
        };
        const auto files = count();
        ui.CancelFile();
        frame->RefreshCommandUI();
        CommandAction(*frame, ID_FILE_PRINT)->trigger();
        PumpUntil([] { return false; }, 100);
        EXPECT_TRUE(ui.Texts().empty());
        EXPECT_EQ(count(), files);
    }
};

TEST_F(PrintWithoutPrinter, TheSchematicAndItsGraphPreviewAndPrintToPdf) {
    Start();
    CktViewWidget* widget = OpenExample("rc-lowpass.ckt");
    ASSERT_NE(widget, nullptr);
    Schematic sheet(*widget);
    PreviewAndPrint("schematic");

    // The run's graphs take the same roads.
    UserHands hands(*frame, sheet);
    QAction* run = hands.RunButton();
    ASSERT_TRUE(run != nullptr && run->isEnabled());
    run->trigger();
    ASSERT_TRUE(
        PumpUntil([&] { return EngineDone() && Windows<GraphWidget>(*frame).size() >= 2; }));
    PumpUntil([] { return false; }, 300);
    GraphWidget* graph = Windows<GraphWidget>(*frame).front();
    frame->MdiArea()->setActiveSubWindow(dynamic_cast<QMdiSubWindow*>(graph->parentWidget()));
    PumpUntil([] { return false; }, 100);
    PreviewAndPrint("graph");
}

// The common-emitter example's AC graph, lgX off, printed to a PDF file:
// its range ends a hair short of 100 MHz, and the page's X labels still run
// to 100.000Meg, as the screen's do.
TEST_F(PrintWithoutPrinter, ThePrintedAcGraphKeepsItsLastXLabel) {
    Start();
    CktViewWidget* widget = OpenExample("common-emitter.ckt");
    ASSERT_NE(widget, nullptr);
    Schematic sheet(*widget);
    UserHands hands(*frame, sheet);
    std::vector<GraphWidget*> graphs;
    ASSERT_TRUE(Run(hands, 1, &graphs)) << ::testing::PrintToString(ui.Texts());
    GraphWidget* ac = nullptr;
    for (GraphWidget* graph : Windows<GraphWidget>(*frame))
        if (graph->View().GetGraphDoc()->m_analysisKind == kAnalysisAc) ac = graph;
    ASSERT_NE(ac, nullptr) << DescribeWindows(*frame);
    frame->MdiArea()->setActiveSubWindow(dynamic_cast<QMdiSubWindow*>(ac->parentWidget()));
    PumpUntil([] { return false; }, 100);
    CGraphView& view = ac->View();
    ASSERT_EQ(view.GetGraphDoc()->m_logX, 0);
    ASSERT_LT(view.m_xRight, 100e6) << "the range ends short of 100 MHz";
    ASSERT_GT(view.m_xRight, 100e6 - 1);

    const QSize size = ac->viewport()->size();
    RecordingDrawContext screen(CSize(size.width(), size.height()));
    view.OnDraw(screen);
    std::vector<std::string> shown;
    for (const DrawRecord& r : screen.Records())
        if (r.op == DrawOp::TextOut) shown.push_back(r.text);
    ASSERT_NE(std::find(shown.begin(), shown.end(), "100.000Meg"), shown.end())
        << ::testing::PrintToString(shown);

    const std::string pdf = work.Path("ac.pdf");
    Print(pdf);
    EXPECT_TRUE(ui.Texts().empty()) << ::testing::PrintToString(ui.Texts());
    ExpectPdf(pdf);
    const QString printed = PdfPageText(QString::fromStdString(pdf), 1);
    ASSERT_FALSE(printed.isEmpty()) << "pdftotext read nothing";
    EXPECT_TRUE(printed.contains(QStringLiteral("90.000Meg"))) << printed.toStdString();
    EXPECT_TRUE(printed.contains(QStringLiteral("100.000Meg"))) << printed.toStdString();
}

}  // namespace
