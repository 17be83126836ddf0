// A black-background graph printed to a PDF file comes out black on white,
// and the graph keeps its own colours.
#include <gtest/gtest.h>

#undef signals
#include <QApplication>
#include <QImage>
#include <QPrinter>
#include <QProcess>
#include <QTemporaryDir>

#include "../GraphViewTesting.h"
#include "QtTestArgs.h"
#include "graphview/ui/GraphPrint.h"

TEST(GraphPrintTest, ABlackGraphPrintsBlackOnWhite) {
    QApplication qapp{g_argc, g_argv};
    std::vector<double> times;
    for (int i = 0; i < 50; ++i) times.push_back(i);
    auto r = MakeResult(1, times, {"v(a)"},
                        [](const std::string&, double t) { return std::sin(t / 5); });
    GraphFixture g(r.Get(), {"v(a)"});
    g.view.OnInitialUpdate();
    g.doc.m_backColor = RGB(0, 0, 0);
    g.doc.m_axisColor = RGB(0, 255, 0);
    g.doc.m_graphTitle = "Printed";
    QTemporaryDir dir;
    const QString pdf = dir.filePath("graph.pdf");
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    ASSERT_TRUE(PrintGraph(g.view, printer, 96, 96));
    EXPECT_EQ(g.doc.m_backColor, RGB(0, 0, 0));
    EXPECT_EQ(g.doc.m_axisColor, RGB(0, 255, 0));
    const QString png = dir.filePath("page");
    if (QProcess::execute("pdftoppm", {"-png", "-r", "40", "-singlefile", pdf, png}) != 0)
        GTEST_SKIP() << "pdftoppm is not installed";
    QImage page(png + ".png");
    ASSERT_FALSE(page.isNull());
    int white = 0, dark = 0;
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x) {
            const QColor c = page.pixelColor(x, y);
            if (c.lightness() > 240) ++white;
            if (c.lightness() < 100) ++dark;
        }
    const int all = page.width() * page.height();
    EXPECT_GT(white, all * 9 / 10);
    EXPECT_GT(dark, 50);
}
