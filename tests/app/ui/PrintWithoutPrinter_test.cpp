// Printing on a machine with no printer installed: Print Preview shows the
// printout on a PDF page without a word about printers, and Print writes a
// PDF file the user names; for a schematic and for the graph of its run.
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPrinterInfo>
#include <fstream>

#include "RoadSupport.h"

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
        QTimer poll;
        poll.setInterval(20);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            auto* dialog = qobject_cast<QPrintPreviewDialog*>(QApplication::activeModalWidget());
            if (dialog == nullptr) return;
            auto* pages = dialog->findChild<QPrintPreviewWidget*>();
            if (pages == nullptr || pages->pageCount() == 0) return;
            seen.shown = true;
            seen.pages = pages->pageCount();
            seen.pdf = dialog->printer()->outputFormat() == QPrinter::PdfFormat;
            ScreenshotWindow(*dialog, "print-preview");
            dialog->reject();
        });
        poll.start();
        frame->RefreshCommandUI();
        QAction* preview = CommandAction(*frame, ID_FILE_PRINT_PREVIEW);
        EXPECT_NE(preview, nullptr);
        if (preview != nullptr) preview->trigger();
        PumpUntil([] { return false; }, 100);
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
    ASSERT_TRUE(PumpUntil(
        [&] {
            return EngineRun.running == 0 && EngineRun.currentSession == nullptr &&
                   Windows<GraphWidget>(*frame).size() >= 2;
        },
        30000));
    PumpUntil([] { return false; }, 300);
    GraphWidget* graph = Windows<GraphWidget>(*frame).front();
    frame->MdiArea()->setActiveSubWindow(dynamic_cast<QMdiSubWindow*>(graph->parentWidget()));
    PumpUntil([] { return false; }, 100);
    PreviewAndPrint("graph");
}

}  // namespace
