// File > Print Setup on a machine with no printer: its own dialog comes up
// (not a word about printers), and the orientation chosen there reaches
// every printout, every print preview and the schematic's page cells, and
// stays after a restart. The printed schematic carries the border band when
// the border is shown, and its title block keeps its text at any scale.
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>

#include "PdfText.h"
#include "app/ui/PageSetupDialog.h"
#include "digital/ui/DigitalGraphWidget.h"
#include "document/CktDoc.h"
#include "document/TitleBlock.h"
#include "parts/TitleBox.h"
#include "table_view_road_support.h"

using namespace road;

namespace {

namespace fs = std::filesystem;

bool IsLandscape(const QSizeF& page) { return page.width() > page.height(); }

// The band's column letters as a line of the page's text.
bool HoldsBandLetters(const QString& text) {
    static const QRegularExpression letters(QStringLiteral("\\bA\\s+B\\s+C\\s+D\\b"));
    return letters.match(text).hasMatch();
}

// File > Print Setup of the frame, answered with the orientation (and the
// left margin, in inches, when given); false when the dialog did not come.
bool PrintSetup(CMainFrame& frame, bool landscape, double leftMargin = -1) {
    bool answered = false;
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<PageSetupDialog*>(QApplication::activeModalWidget());
        if (dialog == nullptr) return;
        answered = true;
        dialog
            ->findChild<QRadioButton*>(landscape ? PageSetupDialog::kLandscapeName
                                                 : PageSetupDialog::kPortraitName)
            ->click();
        if (leftMargin >= 0)
            dialog->findChild<QDoubleSpinBox*>(PageSetupDialog::kMarginNames[0])
                ->setValue(leftMargin);
        dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
    });
    frame.RefreshCommandUI();
    QAction* setup = CommandAction(frame, ID_FILE_PRINT_SETUP);
    if (setup == nullptr || !setup->isEnabled()) return false;
    setup->trigger();
    PumpFor(100);
    return answered;
}

// File > Print of the frame's active window to `pdf`: the file chooser
// answered, or the print dialog of the windows that ask it even without a
// printer. The size of each page printed.
std::vector<QSizeF> PrintToPdf(CMainFrame& frame, ScriptedUi& ui, const std::string& pdf) {
    QTimer dialogs;
    dialogs.setInterval(20);
    QObject::connect(&dialogs, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget());
        if (dialog == nullptr) return;
        dialog->printer()->setOutputFileName(QString::fromStdString(pdf));
        dialog->done(QDialog::Accepted);
    });
    dialogs.start();
    ui.AnswerFile(pdf);
    frame.RefreshCommandUI();
    QAction* print = CommandAction(frame, ID_FILE_PRINT);
    EXPECT_TRUE(print != nullptr && print->isEnabled());
    if (print != nullptr) print->trigger();
    PumpFor(100);
    EXPECT_TRUE(ui.Texts().empty()) << ::testing::PrintToString(ui.Texts());
    // The windows that ask the print dialog leave the file's answer.
    ui.Clear();
    return PdfPageSizes(QString::fromStdString(pdf));
}

class PageSetupRoad : public TableViewRoad {
protected:
    void SetUp() override {
        WorkbenchRoad::SetUp();
        if (!QPrinterInfo::availablePrinterNames().isEmpty())
            GTEST_SKIP() << "this machine has a printer";
    }

    std::vector<QSizeF> Print(const std::string& pdf) { return PrintToPdf(*frame, ui, pdf); }

    struct Preview {
        int pages = 0;
        bool landscape = false;
    };

    // File > Print Preview of the active window: what it showed.
    Preview PrintPreview() {
        Preview seen;
        WatchPrintPreview([&] { Command(ID_FILE_PRINT_PREVIEW); },
                          [&](QPrintPreviewDialog& dialog, QPrintPreviewWidget& pages) {
                              seen.pages = pages.pageCount();
                              seen.landscape = pages.orientation() == QPageLayout::Landscape &&
                                               dialog.printer()->pageLayout().orientation() ==
                                                   QPageLayout::Landscape;
                          });
        return seen;
    }

    // Printed to a PDF file and previewed, every page landscape.
    void ExpectLandscape(const std::string& name) {
        SCOPED_TRACE(name);
        const std::vector<QSizeF> pages = Print(work.Path(name + ".pdf"));
        ASSERT_FALSE(pages.empty()) << "no PDF pages";
        for (const QSizeF& page : pages)
            EXPECT_TRUE(IsLandscape(page)) << page.width() << " x " << page.height();
        const Preview preview = PrintPreview();
        EXPECT_GE(preview.pages, 1);
        EXPECT_TRUE(preview.landscape);
    }
};

TEST_F(PageSetupRoad, LandscapeReachesEveryPrintoutPreviewAndPageCell) {
    Start();
    CktViewWidget* widget = OpenExample("common-emitter.ckt");
    ASSERT_NE(widget, nullptr);
    CCktView& view = widget->View();
    ASSERT_LT(view.m_pageExtentX, view.m_pageExtentY) << "the sheet's cells start upright";

    ASSERT_TRUE(PrintSetup(*frame, true));
    EXPECT_TRUE(ui.Texts().empty()) << ::testing::PrintToString(ui.Texts());
    EXPECT_EQ(workbench.App().m_nPrinterOrientation, 2);
    // The sheet's page cells turn with the page at once.
    widget->update();
    PumpFor(100);
    EXPECT_GT(view.m_pageExtentX, view.m_pageExtentY);
    ExpectLandscape("schematic");

    // The run's graph and its table.
    Schematic sheet(*widget);
    UserHands hands(*frame, sheet);
    std::vector<GraphWidget*> graphs;
    ASSERT_TRUE(Run(hands, 1, &graphs)) << ::testing::PrintToString(ui.Texts());
    PumpFor(300);
    ASSERT_FALSE(graphs.empty());
    Activate(graphs.front());
    ExpectLandscape("graph");
    TableWidget* table = OpenTableView();
    ASSERT_NE(table, nullptr) << DescribeWindows(*frame);
    ExpectLandscape("table");

    // The counter's timing diagram.
    fs::copy_file(Z9_SOURCE_DIR "/data/examples/counter-run.txt", work.Path("counter-run.txt"));
    ASSERT_NE(OpenExample("counter.ckt"), nullptr);
    const NewWindows<DigitalGraphWidget> timing(*frame);
    ASSERT_TRUE(RunDigital(work.Path("counter-run.txt"))) << ::testing::PrintToString(ui.Texts());
    ASSERT_EQ(timing.Count(), 1u);
    Activate(timing.Found()[0]);
    ExpectLandscape("timing");

    // Portrait again: the pages stand upright again.
    ASSERT_TRUE(PrintSetup(*frame, false));
    Activate(widget);
    const std::vector<QSizeF> upright = Print(work.Path("upright.pdf"));
    ASSERT_FALSE(upright.empty());
    EXPECT_FALSE(IsLandscape(upright.front()));
}

// The printed schematic with View > Show Schematic Border on carries the
// band of column letters along the page's top; with it off, none.
TEST_F(PageSetupRoad, ThePrintedSchematicCarriesTheBorderBandWhenItIsShown) {
    Start();
    CktViewWidget* widget = OpenExample("common-emitter.ckt");
    ASSERT_NE(widget, nullptr);
    CCktDoc& doc = *widget->View().GetDocument();
    for (const bool shown : {true, false}) {
        SCOPED_TRACE(shown ? "border shown" : "border hidden");
        Activate(widget);
        if ((doc.m_showBorder != 0) != shown) Command(ID_VIEW_SHOW_SCHEMATIC_BORDER);
        ASSERT_EQ(doc.m_showBorder != 0, shown);
        const std::string pdf = work.Path(shown ? "with-border.pdf" : "without-border.pdf");
        ASSERT_FALSE(Print(pdf).empty());
        const QString text = PdfPageText(QString::fromStdString(pdf), 1);
        EXPECT_EQ(HoldsBandLetters(text), shown) << text.toStdString();
    }
}

// The title block, with a title the user gave it, printed at 400 %: it
// stands in the corner of every page, and every page holds every letter of
// its text (measured on the screen, the text printed wider than the block
// and ran off the page).
TEST_F(PageSetupRoad, TheTitleBlockKeepsItsTextAtFourHundredPercent) {
    Start();
    CktViewWidget* widget = OpenExample("common-emitter.ckt");
    ASSERT_NE(widget, nullptr);
    CCktDoc& doc = *widget->View().GetDocument();
    ASSERT_NE(doc.m_showTitleBox, 0);
    ASSERT_EQ(doc.m_titleBoxPosition, 0) << "a block on every page";
    CTitleBox* block = GetTitleBox(doc);
    ASSERT_NE(block, nullptr);
    ASSERT_TRUE(block->SetParamText("title", "CE STAGE"));
    block->UpdateTextFields(false);
    doc.m_printoutResolution = 400;
    const std::string pdf = work.Path("title-400.pdf");
    const std::vector<QSizeF> pages = Print(pdf);
    ASSERT_GT(pages.size(), 1u);
    for (size_t page = 1; page <= pages.size(); ++page) {
        SCOPED_TRACE("page " + std::to_string(page));
        const QString text = PdfPageText(QString::fromStdString(pdf), static_cast<int>(page));
        EXPECT_TRUE(text.simplified().contains(QStringLiteral("CE STAGE"))) << text.toStdString();
    }
}

class PageSetupKept : public RoadTest {
protected:
    void SetUp() override {
        RoadTest::SetUp();
        if (!QPrinterInfo::availablePrinterNames().isEmpty())
            GTEST_SKIP() << "this machine has a printer";
    }
};

// Landscape chosen, the program ended and started again: Print Setup shows
// landscape and the margin chosen, the sheet's cells lie across, and the
// printout is landscape.
TEST_F(PageSetupKept, LandscapeIsKeptAcrossARestart) {
    {
        Workbench first;
        ASSERT_TRUE(first.Start({}));
        first.Frame()->show();
        ASSERT_TRUE(PrintSetup(*first.Frame(), true, 0.75));
        for (QAction* action : first.Frame()->findChildren<QAction*>())
            if (action->data().toInt() == ID_APP_EXIT) {
                ui.Answer(MsgAnswer::No);
                action->trigger();
                break;
            }
        PumpFor(100);
    }
    ui.Clear();
    Workbench again;
    ASSERT_TRUE(again.Start({}));
    CMainFrame& frame = *again.Frame();
    frame.resize(1280, 900);
    frame.show();
    EXPECT_EQ(again.App().m_nPrinterOrientation, 2);
    EXPECT_EQ(again.App().circuit.PrintLeftMargin, 75);
    bool shownLandscape = false;
    double shownMargin = 0;
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<PageSetupDialog*>(QApplication::activeModalWidget());
        if (dialog == nullptr) return;
        shownLandscape =
            dialog->findChild<QRadioButton*>(PageSetupDialog::kLandscapeName)->isChecked();
        shownMargin = dialog->findChild<QDoubleSpinBox*>(PageSetupDialog::kMarginNames[0])->value();
        dialog->reject();
    });
    frame.RefreshCommandUI();
    CommandAction(frame, ID_FILE_PRINT_SETUP)->trigger();
    PumpFor(100);
    EXPECT_TRUE(shownLandscape);
    EXPECT_DOUBLE_EQ(shownMargin, 0.75);

    const std::string path = work.Path("common-emitter.ckt");
    fs::copy_file(Z9_SOURCE_DIR "/data/examples/common-emitter.ckt", path);
    ui.AnswerFile(path);
    CommandAction(frame, ID_FILE_OPEN)->trigger();
    PumpFor(200);
    CktViewWidget* widget = CircuitWindowOf(frame, path);
    ASSERT_NE(widget, nullptr) << DescribeWindows(frame);
    EXPECT_GT(widget->View().m_pageExtentX, widget->View().m_pageExtentY);
    const std::vector<QSizeF> pages = PrintToPdf(frame, ui, work.Path("after-restart.pdf"));
    ASSERT_FALSE(pages.empty());
    EXPECT_TRUE(IsLandscape(pages.front()));
}

}  // namespace
