// A name beyond ASCII as a user meets it: a circuit saved under a name with
// accents, closed and opened again, shows that name as it was typed in its
// window's title, in the Workspace tree, in File's recent list and in the
// titles of the graphs its run opens.
#include <QMenu>
#include <QMenuBar>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>

#include "RoadSupport.h"
#include "app/ui/TreeViewWorkspace.h"
#include "platform/FilePaths.h"
#include "platform/ui/QtDrawContext.h"

using namespace road;

namespace {

using AccentedNames = WorkbenchRoad;

// Every item text of the Workspace tree.
QStringList TreeTexts(CMainFrame& frame) {
    QStringList texts;
    CTreeViewWorkspace* tree = frame.TabViewBar()->WorkspaceTreeView();
    std::function<void(QTreeWidgetItem*)> walk = [&](QTreeWidgetItem* item) {
        texts << item->text(0);
        for (int i = 0; i < item->childCount(); ++i) walk(item->child(i));
    };
    for (int i = 0; i < tree->topLevelItemCount(); ++i) walk(tree->topLevelItem(i));
    return texts;
}

// A surface that keeps the texts drawn on it, as the paint engine is given
// them, and nothing else.
class TextCatcher : public QPaintDevice {
public:
    explicit TextCatcher(QSize size) : m_size(size) {}
    ~TextCatcher() override = default;
    const QStringList& Texts() const { return m_engine.texts; }
    QPaintEngine* paintEngine() const override { return &m_engine; }

protected:
    int metric(PaintDeviceMetric metric) const override {
        switch (metric) {
            case PdmWidth:
                return m_size.width();
            case PdmHeight:
                return m_size.height();
            case PdmDpiX:
            case PdmDpiY:
            case PdmPhysicalDpiX:
            case PdmPhysicalDpiY:
                return 96;
            case PdmDepth:
                return 32;
            case PdmNumColors:
                return 0x7FFFFFFF;
            case PdmDevicePixelRatio:
                return 1;
            case PdmDevicePixelRatioScaled:
                return static_cast<int>(devicePixelRatioFScale());
            default:
                return QPaintDevice::metric(metric);
        }
    }

private:
    class Engine : public QPaintEngine {
    public:
        Engine() : QPaintEngine(QPaintEngine::AllFeatures) {}
        bool begin(QPaintDevice*) override { return true; }
        bool end() override { return true; }
        void updateState(const QPaintEngineState&) override {}
        void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
        void drawPath(const QPainterPath&) override {}
        void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
        void drawImage(const QRectF&, const QImage&, const QRectF&,
                       Qt::ImageConversionFlags) override {}
        void drawTextItem(const QPointF&, const QTextItem& item) override { texts << item.text(); }
        Type type() const override { return QPaintEngine::User; }
        QStringList texts;
    };
    QSize m_size;
    mutable Engine m_engine;
};

}  // namespace

TEST_F(AccentedNames, ACircuitSavedUnderAnAccentedNameShowsThatNameAsTyped) {
    Start();
    // The name as the file system holds it, in UTF-8.
    const std::string name =
        "my r\xC3\xA9sum\xC3\xA9 \xC3\xBC"
        "ber circuit";
    const QString typed = QStringLiteral(u"my résumé über circuit");
    const std::string path = work.Path(name + ".ckt");

    // Save As under the new name, the window closed, File > Open again.
    CktViewWidget* example = OpenExample("rc-lowpass.ckt");
    ASSERT_NE(example, nullptr);
    frame->MdiArea()->setActiveSubWindow(WindowOf(*frame, example));
    QApplication::processEvents();
    ui.AnswerFile(path);
    CommandAction(*frame, ID_FILE_SAVE_AS)->trigger();
    QApplication::processEvents();
    ASSERT_TRUE(std::filesystem::exists(path)) << ::testing::PrintToString(ui.Texts());
    // The example's graphs close with it.
    ui.Answer(MsgAnswer::Yes);
    WindowOf(*frame, example)->close();
    PumpUntil([] { return false; }, 200);
    ui.Clear();
    ui.AnswerFile(path);
    CommandAction(*frame, ID_FILE_OPEN)->trigger();
    PumpUntil([] { return false; }, 200);
    CktViewWidget* widget = CircuitWindowOf(*frame, path);
    ASSERT_NE(widget, nullptr) << DescribeWindows(*frame) << ::testing::PrintToString(ui.Texts());
    EXPECT_TRUE(ui.Texts().empty()) << ::testing::PrintToString(ui.Texts());

    // The circuit's window and its item in the tree.
    QMdiSubWindow* window = WindowOf(*frame, widget);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->windowTitle(), typed + QStringLiteral(".ckt"));
    frame->RebuildWorkspaceTree();
    EXPECT_TRUE(TreeTexts(*frame).contains(typed + QStringLiteral(".ckt")))
        << TreeTexts(*frame).join('\n').toStdString();

    // The recent list, as File shows it.
    for (QMenu* menu : frame->menuBar()->findChildren<QMenu*>()) emit menu->aboutToShow();
    QAction* recent = nullptr;
    for (QAction* action : frame->findChildren<QAction*>())
        if (action->data().toInt() == ID_FILE_MRU_FILE1 && action->isVisible()) recent = action;
    ASSERT_NE(recent, nullptr);
    EXPECT_EQ(recent->text(), QStringLiteral("&1 ") + QString::fromStdString(FullPath(path)));
    EXPECT_TRUE(recent->text().endsWith(typed + QStringLiteral(".ckt")))
        << recent->text().toStdString();

    // A run: each graph's window and item are titled after the circuit.
    Schematic sheet(*widget);
    UserHands hands(*frame, sheet);
    std::vector<GraphWidget*> graphs;
    ASSERT_TRUE(Run(hands, 1, &graphs)) << ::testing::PrintToString(ui.Texts());
    ASSERT_FALSE(graphs.empty());
    frame->RebuildWorkspaceTree();
    const QStringList tree = TreeTexts(*frame);
    for (GraphWidget* graph : graphs) {
        const QString title = WindowOf(*frame, graph)->windowTitle();
        EXPECT_TRUE(title.startsWith(typed)) << title.toStdString();
        EXPECT_TRUE(tree.contains(title)) << tree.join('\n').toStdString();
        // The title drawn above the plot.
        TextCatcher drawn(graph->size());
        {
            QPainter painter(&drawn);
            QtDrawContext dc(painter);
            graph->View().OnDraw(dc);
        }
        EXPECT_TRUE(drawn.Texts().contains(title)) << drawn.Texts().join('\n').toStdString();
    }
    // The Window menu lists the windows by the same names.
    for (QMenu* menu : frame->menuBar()->findChildren<QMenu*>()) emit menu->aboutToShow();
    QStringList listed;
    for (QAction* action : frame->findChildren<QAction*>())
        if (action->data().toInt() >= kFirstMdiChildCommand && action->text().contains(typed))
            listed << action->text();
    EXPECT_GE(listed.size(), 2) << listed.join('\n').toStdString();
    ScreenshotWindow(*frame, "accented-names");
}
