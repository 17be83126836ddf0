// A grid printed to PDF through QPrinter: the pages the pagination makes.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QPainter>
#include <QPrinter>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "QtTestArgs.h"
#include "grid/GridCtrl.h"
#include "grid/GridPrint.h"
#include "platform/ui/QtDrawContext.h"

namespace {

// The page count a PDF's page tree declares.
int PdfPages(const QString& file) {
    QFile pdf(file);
    // -1 cannot be taken for a count, so an unreadable file fails differently from one with no
    // pages.
    if (!pdf.open(QIODevice::ReadOnly)) return -1;
    // Latin-1 turns each byte into one character, so the binary streams in the file cannot upset
    // the decoding.
    const QString text = QString::fromLatin1(pdf.readAll());
    int pages = 0;
    // The character after "Page" must not be an s, which leaves out the /Pages nodes of the tree
    // itself.
    QRegularExpressionMatchIterator it =
        QRegularExpression(QStringLiteral("/Type\\s*/Page[^s]")).globalMatch(text);
    while (it.hasNext()) {
        it.next();
        ++pages;
    }
    return pages;
}

TEST(QtGridPrint, AThreeByTwoPageSheetPrintsSixPages) {
    QApplication app(g_argc, g_argv);
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = dir.filePath(QStringLiteral("grid.pdf"));

    CGridCtrl grid;
    grid.SetNumberCols(9);
    grid.SetNumberRows(60);
    for (int c = 0; c < 9; ++c) {
        grid.SetColWidth(c, 200);
        for (int r = 0; r < 60; ++r) {
            grid.QuickSetText(c, r, std::to_string(c) + "," + std::to_string(r));
        }
    }

    QPrinter printer(QPrinter::HighResolution);
    printer.setResolution(600);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(file);
    printer.setPageSize(QPageSize(QPageSize::Letter));
    printer.setFullPage(true);
    QPainter painter(&printer);
    int pages = 0;
    {
        QtDrawContext dc(painter);
        EXPECT_EQ(dc.GetDeviceCaps(DeviceCap::HorzSize), printer.widthMM());
        // 216 mm less two margins of 25 is 629 screen pixels: three columns
        // a band; 229 mm down holds 43 rows of 20.
        pages = grid.PrintInit(dc, 0, 0, 8, 59);
        // 9 columns at three a band make 3 bands, 60 rows at 43 a band make 2, and 3 * 2 is 6.
        ASSERT_EQ(pages, 6);
        EXPECT_EQ(grid.Printer().ColumnBands(), 3);
        EXPECT_EQ(grid.Printer().RowBands(), 2);
        // Pages run across before they run down: 1 to 3 take rows 0 to 42, so page 4 is back at
        // columns 0 to 2 with the 17 rows left.
        EXPECT_EQ(grid.Printer().Pages()[3], (CGridPrint::Page{4, 0, 2, 43, 59}));
        EXPECT_EQ(grid.Printer().UnitDivisor(), 11);
        for (int page = 1; page <= pages; ++page) {
            // The painter opens on the first page, so a new one is asked for only between pages;
            // another call would add a blank page to the count.
            if (page > 1) printer.newPage();
            EXPECT_EQ(grid.PrintPage(dc, page), 0);
        }
    }
    // Ending the painter completes the PDF, which has to happen before it is read back.
    painter.end();
    EXPECT_EQ(PdfPages(file), 6);
}

}  // namespace
