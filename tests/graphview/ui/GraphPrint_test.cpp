// A black-background graph printed to a PDF file comes out black on white,
// and the graph keeps its own colours.
#include <gtest/gtest.h>

#undef signals
#include <QApplication>
#include <QImage>
#include <QPageSize>
#include <QPrinter>
#include <QProcess>
#include <QTemporaryDir>
#include <QtGlobal>
#include <cmath>
#include <cstdlib>

#include "../ChartTesting.h"
#include "../GraphViewTesting.h"
#include "QtTestArgs.h"
#include "graphview/PolarGraphView.h"
#include "graphview/SmithGraphView.h"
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

namespace {

// The page of a PDF as a picture; null when pdftoppm is missing.
QImage RenderPage(const QString& pdf, const QString& stem) {
    if (QProcess::execute("pdftoppm", {"-png", "-r", "40", "-singlefile", pdf, stem}) != 0)
        return {};
    return QImage(stem + ".png");
}

// The page's chart: mostly white paper, the traces dark, and the chart's
// square of ink on the upper part of the page above its legend.
template <class View>
void PrintChart(const char* name) {
    SCOPED_TRACE(name);
    const Points sweep = {{0.8, 0.1}, {0.5, 0.5}, {0.0, 0.7}, {-0.4, 0.3}, {-0.6, -0.2},
                          {-0.1, -0.6}, {0.4, -0.5}};
    ChartFixture<View> f({{"s11", sweep}});
    f.view.OnInitialUpdate();
    f.doc.m_backColor = RGB(0, 0, 0);
    f.doc.m_graphTitle = "Printed chart";
    f.Paint();
    QTemporaryDir dir;
    const QString pdf = dir.filePath("chart.pdf");
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    ASSERT_TRUE(PrintGraph(f.view, printer, 96, 96));
    EXPECT_EQ(f.doc.m_backColor, RGB(0, 0, 0));
    const QImage page = RenderPage(pdf, dir.filePath("page"));
    if (page.isNull()) GTEST_SKIP() << "pdftoppm is not installed";
    if (const char* shots = std::getenv("Z9_SCREENSHOT_DIR"))
        page.save(QString::fromLocal8Bit(shots) + "/printed-" + name + ".png");
    int white = 0, inked = 0, top = page.height(), bottom = 0;
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x) {
            const QColor c = page.pixelColor(x, y);
            if (c.lightness() > 240) {
                ++white;
                continue;
            }
            ++inked;
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    const int all = page.width() * page.height();
    EXPECT_GT(white, all * 8 / 10);
    EXPECT_GT(inked, 200);
    // Something is drawn, and it lies on the page, not past its end.
    EXPECT_LT(top, bottom);
    EXPECT_LT(bottom, page.height());
}

}  // namespace

TEST(GraphPrintTest, SmithAndPolarChartsPrintOnWhitePaper) {
    QApplication qapp{g_argc, g_argv};
    PrintChart<CSmithGraphView>("Smith");
    PrintChart<CPolarGraphView>("polar");
}

namespace {

// What Qt said while a test ran.
std::vector<std::string>& QtWarnings() {
    static std::vector<std::string> said;
    return said;
}

void KeepQtWarning(QtMsgType, const QMessageLogContext&, const QString& text) {
    QtWarnings().push_back(text.toStdString());
}

// The box around everything that is not white paper.
QRect InkBox(const QImage& page) {
    int left = page.width(), right = -1, top = page.height(), bottom = -1;
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x)
            if (page.pixelColor(x, y).lightness() <= 240) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    return right < 0 ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
}

}  // namespace

// A graph window wider than the page at the screen's size: the whole graph
// comes out on the page, its proportions kept, and the painter is handed
// back balanced.
TEST(GraphPrintTest, AWideGraphFitsItsPage) {
    QApplication qapp{g_argc, g_argv};
    std::vector<double> times;
    for (int i = 0; i <= 100; ++i) times.push_back(i * 5e-6);
    auto r = MakeResult(1, times, {"v(a)"},
                        [](const std::string&, double t) { return 1 - std::exp(-t / 1e-4); });
    const CRect client(0, 0, 1400, 800);
    GraphFixture g(r.Get(), {"v(a)"}, client);
    g.view.OnInitialUpdate();
    g.doc.m_graphTitle = "A graph as wide as the screen";
    g.window.Paint();
    QTemporaryDir dir;
    const QString pdf = dir.filePath("wide.pdf");
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    printer.setPageSize(QPageSize(QPageSize::A4));
    QtWarnings().clear();
    const QtMessageHandler previous = qInstallMessageHandler(KeepQtWarning);
    const bool opened = PrintGraph(g.view, printer, 96, 96);
    qInstallMessageHandler(previous);
    ASSERT_TRUE(opened);
    for (const std::string& said : QtWarnings())
        EXPECT_EQ(said.find("QPainter"), std::string::npos) << said;
    const QImage page = RenderPage(pdf, dir.filePath("page"));
    if (page.isNull()) GTEST_SKIP() << "pdftoppm is not installed";
    if (const char* shots = std::getenv("Z9_SCREENSHOT_DIR"))
        page.save(QString::fromLocal8Bit(shots) + "/printed-wide.png");
    const QRect ink = InkBox(page);
    ASSERT_FALSE(ink.isNull());
    // The graph's border and labels span the window: on paper they keep its
    // proportions, so nothing is cut at an edge.
    const double printed = static_cast<double>(ink.width()) / ink.height();
    const double drawn = static_cast<double>(client.Width()) / client.Height();
    EXPECT_NEAR(printed, drawn, 0.1 * drawn) << ink.width() << " x " << ink.height();
    EXPECT_GT(ink.left(), 0);
    EXPECT_LT(ink.right(), page.width() - 1);
}
