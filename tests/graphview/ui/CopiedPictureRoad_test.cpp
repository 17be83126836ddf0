// The picture a user copies from a graph window with Ctrl+C: the raster
// copy that other programs paste shows the graph's labels as the window
// shows them, the last X label whole at the right edge.
#include <QBuffer>
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <map>

#include "app/ui/RoadSupport.h"
#include "platform/ui/QtUi.h"

using namespace road;

namespace {

// Where a label's ink lies in a picture, and its ink as a mask.
struct Ink {
    QRect box;
    std::vector<bool> mask;  // box.width() x box.height(), row by row
};

int Lightness(QRgb c) { return (qRed(c) * 11 + qGreen(c) * 16 + qBlue(c) * 5) / 32; }

// The ink of the rightmost label in the rows of a line of labels: the
// columns holding pixels far from the line's commonest colour, the last run
// of them that no wide gap breaks.
Ink LastLabelInk(const QImage& picture, int top, int rows) {
    Ink ink;
    top = std::max(0, top);
    const int bottom = std::min(picture.height(), top + rows);
    std::map<QRgb, int> counts;
    for (int y = top; y < bottom; ++y)
        for (int x = 0; x < picture.width(); ++x) ++counts[picture.pixel(x, y)];
    QRgb background = 0;
    int most = -1;
    for (const auto& [colour, n] : counts)
        if (n > most) most = n, background = colour;
    const auto inked = [&](int x, int y) {
        return std::abs(Lightness(picture.pixel(x, y)) - Lightness(background)) > 80;
    };
    int right = -1, left = -1, gap = 0;
    for (int x = picture.width() - 1; x >= 0; --x) {
        bool any = false;
        for (int y = top; y < bottom && !any; ++y) any = inked(x, y);
        if (any) {
            if (right < 0) right = x;
            left = x;
            gap = 0;
        } else if (right >= 0 && ++gap > 5) {
            break;
        }
    }
    if (right < 0) return ink;
    int inkTop = bottom, inkBottom = top - 1;
    for (int y = top; y < bottom; ++y)
        for (int x = left; x <= right; ++x)
            if (inked(x, y)) inkTop = std::min(inkTop, y), inkBottom = std::max(inkBottom, y);
    ink.box = QRect(QPoint(left, inkTop), QPoint(right, inkBottom));
    for (int y = inkTop; y <= inkBottom; ++y)
        for (int x = left; x <= right; ++x) ink.mask.push_back(inked(x, y));
    return ink;
}

// Pixels where two masks of one size disagree.
int Mismatches(const Ink& a, const Ink& b) {
    int n = 0;
    for (size_t k = 0; k < a.mask.size() && k < b.mask.size(); ++k) n += a.mask[k] != b.mask[k];
    return n;
}

// The road's scripted answers, with pictures put on the desktop's clipboard
// as the program puts them.
class DesktopClipboard : public ScriptedUi {
public:
    bool SetClipboardPicture(const std::string& svg, CSize pixels) override {
        return m_desktop.SetClipboardPicture(svg, pixels);
    }
    bool SetClipboardPaintedPicture(const std::string& svg, CSize pixels,
                                    const PicturePainter& paint) override {
        return m_desktop.SetClipboardPaintedPicture(svg, pixels, paint);
    }

private:
    QtUi m_desktop;
};

void SaveForAPerson(const QImage& picture, const std::string& name) {
    if (const char* folder = std::getenv("Z9_SCREENSHOT_DIR"))
        picture.save(QString::fromStdString(std::string(folder) + "/" + name + ".png"));
}

}  // namespace

class CopiedPictureRoad : public WorkbenchRoad {
public:
    // The rc-lowpass example run with the Run button: its AC and transient
    // graph windows.
    std::pair<GraphWidget*, GraphWidget*> RunRcLowpass() {
        CktViewWidget* widget = OpenExample("rc-lowpass.ckt");
        if (widget == nullptr) {
            ADD_FAILURE() << "rc-lowpass.ckt did not open";
            return {};
        }
        Schematic sheet(*widget);
        UserHands hands(*frame, sheet);
        std::vector<GraphWidget*> graphs;
        if (!Run(hands, 2, &graphs)) {
            ADD_FAILURE() << ::testing::PrintToString(ui.Texts()) << road::DescribeWindows(*frame);
            return {};
        }
        GraphWidget *ac = nullptr, *transient = nullptr;
        for (GraphWidget* graph : graphs) {
            const int kind = graph->View().GetGraphDoc()->m_analysisKind;
            if (kind == kAnalysisAc) ac = graph;
            if (kind == kAnalysisTran) transient = graph;
        }
        if (ac == nullptr || transient == nullptr) ADD_FAILURE() << road::DescribeWindows(*frame);
        return {ac, transient};
    }

    // The graph's window brought forward and maximized, as a user works in
    // it.
    void Maximize(GraphWidget& graph) {
        QMdiSubWindow* window = road::WindowOf(*frame, &graph);
        frame->MdiArea()->setActiveSubWindow(window);
        window->showMaximized();
        graph.viewport()->setFocus();
        PumpUntil([] { return false; }, 300);
    }

    // lgX on the plot-control bar, clicked.
    void LogX(GraphWidget& graph) {
        frame->RefreshCommandUI();
        QAction* logX = road::CommandAction(*frame, ID_TOGGLE_LOG_X);
        ASSERT_NE(logX, nullptr);
        logX->trigger();
        PumpUntil([] { return false; }, 200);
        ASSERT_NE(graph.View().GetGraphDoc()->m_logX, 0);
    }

    // Ctrl+C in the graph window: the image the clipboard hands other
    // programs, read back from its PNG.
    QImage CopyPicture(GraphWidget& graph) {
        QGuiApplication::clipboard()->clear();
        frame->RefreshCommandUI();
        {
            DesktopClipboard desktop;
            road::PressKey(*frame, graph.viewport(), Qt::Key_C, Qt::ControlModifier);
            PumpUntil([] { return false; }, 100);
            EXPECT_TRUE(desktop.Texts().empty()) << ::testing::PrintToString(desktop.Texts());
        }
        PumpUntil([] { return false; }, 100);
        const QMimeData* data = QGuiApplication::clipboard()->mimeData();
        if (data == nullptr || !data->hasImage()) {
            ADD_FAILURE() << "no picture on the clipboard " << ::testing::PrintToString(ui.Texts());
            return {};
        }
        EXPECT_TRUE(data->hasFormat(QStringLiteral("image/svg+xml")));
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        qvariant_cast<QImage>(data->imageData()).save(&buffer, "PNG");
        return QImage::fromData(png, "PNG").convertToFormat(QImage::Format_RGB32);
    }

    // The last X label of the copied picture is whole: its ink ends inside
    // the picture and is the ink the window shows for it.
    void ExpectLastXLabelAsOnScreen(GraphWidget& graph, const std::string& name) {
        CGraphView& view = graph.View();
        const QImage screen =
            graph.viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const int screenTop = view.GetPlotAreaRect(kOutputScreen).top;
        const QImage copied = CopyPicture(graph);
        ASSERT_FALSE(copied.isNull());
        SaveForAPerson(screen, name + "-screen");
        SaveForAPerson(copied, name + "-copied");
        // The window's size.
        EXPECT_EQ(copied.size(), graph.viewport()->size());
        const int pictureTop = view.GetPlotAreaRect(kOutputPicture).top;
        // The X labels stand 18 pixels above the plot area, one line high.
        const int rows = std::abs(view.GetGraphDoc()->m_textFonts[kAxisFont].height) + 8;
        const Ink shown = LastLabelInk(screen, screenTop - 18, rows);
        const Ink pasted = LastLabelInk(copied, pictureTop - 18, rows);
        ASSERT_FALSE(shown.box.isEmpty()) << "no X label in the window";
        ASSERT_FALSE(pasted.box.isEmpty()) << "no X label in the copied picture";
        EXPECT_LT(pasted.box.right(), copied.width() - 1) << "the last X label is cut at the edge";
        EXPECT_LE(shown.box.right(), screen.width() - 1);
        EXPECT_EQ(pasted.box.size(), shown.box.size())
            << "window " << shown.box.x() << "+" << shown.box.width() << ", picture "
            << pasted.box.x() << "+" << pasted.box.width();
        if (pasted.box.size() == shown.box.size()) {
            EXPECT_LE(Mismatches(pasted, shown), static_cast<int>(shown.mask.size()) / 20);
        }
        EXPECT_TRUE(ui.Texts().empty()) << ::testing::PrintToString(ui.Texts());
    }
};

// The rc-lowpass AC graph with lgX on ends on "1.000Meg" at the right
// edge, and the transient graph on its last time; each copy shows it whole.
TEST_F(CopiedPictureRoad, TheLastXLabelIsWholeInTheCopiedPicture) {
    Start();
    const auto [ac, transient] = RunRcLowpass();
    ASSERT_NE(ac, nullptr);
    ASSERT_NE(transient, nullptr);
    {
        SCOPED_TRACE("AC, lgX");
        Maximize(*ac);
        LogX(*ac);
        ExpectLastXLabelAsOnScreen(*ac, "copied-ac");
    }
    {
        SCOPED_TRACE("transient");
        Maximize(*transient);
        ExpectLastXLabelAsOnScreen(*transient, "copied-transient");
    }
}
