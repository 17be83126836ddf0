// Closing a window gives the work back to the window that was active before
// it: for every kind of window (a report, a run's log, a graph, a table, a
// timing diagram, a circuit) and every way of closing one (its close button,
// File > Close, Ctrl+F4, the program itself), so the next command acts on
// the document the user was working in.
#include <QFile>
#include <QStyle>
#include <QStyleOptionComplex>
#include <QStyleOptionTitleBar>
#include <QTest>

#include "app/ui/LogView.h"
#include "app/ui/table_view_road_support.h"
#include "parts/Part.h"
#include "parts/PartPackage.h"

namespace windowactivationroad_test {
namespace {

using namespace road;

enum class Way { CloseButton, FileClose, CtrlF4, Program };
constexpr Way kWays[] = {Way::CloseButton, Way::FileClose, Way::CtrlF4, Way::Program};

const char* NameOf(Way way) {
    switch (way) {
        case Way::CloseButton:
            return "its close button";
        case Way::FileClose:
            return "File > Close";
        case Way::CtrlF4:
            return "Ctrl+F4";
        case Way::Program:
            return "the program";
    }
    return "?";
}

std::string Describe(const QMdiSubWindow* window) {
    if (window == nullptr) return "no window";
    return "[" + window->windowTitle().toStdString() + " " +
           window->widget()->metaObject()->className() + "]";
}

class WindowActivationRoad : public TableViewRoad {
protected:
    QMdiSubWindow* Active() const { return frame->MdiArea()->activeSubWindow(); }

    // The window brought forward, restored when minimized, as the Window
    // menu brings it.
    void Bring(QMdiSubWindow* window) {
        ASSERT_NE(window, nullptr);
        if (window->isMinimized()) window->showNormal();
        frame->MdiArea()->setActiveSubWindow(window);
        PumpFor(50);
        ASSERT_EQ(Active(), window) << Describe(window);
    }
    void Bring(QWidget* widget) { Bring(WindowOf(*frame, widget)); }

    // The close button a user clicks: in the menu bar while the window is
    // maximized there, else on the window's own title bar.
    bool ClickCloseButton(QMdiSubWindow& window) {
        QWidget* controls = frame->menuBar()->cornerWidget(Qt::TopRightCorner);
        if (window.isMaximized() && controls != nullptr && controls->isVisible()) {
            QStyleOptionComplex option;
            option.initFrom(controls);
            option.subControls =
                QStyle::SC_MdiMinButton | QStyle::SC_MdiNormalButton | QStyle::SC_MdiCloseButton;
            const QRect button = controls->style()->subControlRect(
                QStyle::CC_MdiControls, &option, QStyle::SC_MdiCloseButton, controls);
            QTest::mouseMove(controls, QPoint(0, 0));
            QTest::mouseMove(controls, button.center());
            PumpFor(50);
            QTest::mouseClick(controls, Qt::LeftButton, Qt::NoModifier, button.center());
            return true;
        }
        QStyleOptionTitleBar option;
        option.initFrom(&window);
        option.subControls = QStyle::SC_All;
        option.titleBarFlags = window.windowFlags();
        option.titleBarState = window.windowState();
        const int height = window.style()->pixelMetric(QStyle::PM_TitleBarHeight, &option, &window);
        option.rect = QRect(0, 0, window.width(), height);
        const QRect button = window.style()->subControlRect(
            QStyle::CC_TitleBar, &option, QStyle::SC_TitleBarCloseButton, &window);
        if (!button.isValid()) return false;
        // The title bar knows the button under the pointer from its moves,
        // and a pointer already there (over the button of the window closed
        // before) does not move.
        QTest::mouseMove(&window, window.rect().center());
        QTest::mouseMove(&window, button.center());
        PumpFor(50);
        QTest::mouseClick(&window, Qt::LeftButton, Qt::NoModifier, button.center());
        return true;
    }

    // The active window closed that way; false when it stayed open.
    bool CloseBy(Way way) {
        QPointer<QMdiSubWindow> window = Active();
        if (window.isNull()) {
            ADD_FAILURE() << "no active window to close";
            return false;
        }
        // A document that asks to be saved is left unsaved.
        for (int i = 0; i < 4; ++i) ui.Answer(MsgAnswer::No);
        switch (way) {
            case Way::CloseButton:
                if (!ClickCloseButton(*window)) ADD_FAILURE() << "no close button";
                break;
            case Way::FileClose:
                // Chosen from the event loop, as a click on the menu comes.
                if (QAction* close = MenuBarItem(*frame, ID_FILE_CLOSE);
                    close != nullptr && close->isEnabled())
                    QTimer::singleShot(0, close, &QAction::trigger);
                else
                    ADD_FAILURE() << "File > Close is not there in " << Describe(window);
                break;
            case Way::CtrlF4: {
                QWidget* focus = QApplication::focusWidget();
                QTest::keyClick(focus != nullptr ? focus : window->widget(), Qt::Key_F4,
                                Qt::ControlModifier);
                break;
            }
            case Way::Program:
                dynamic_cast<CFrameWnd&>(*window).PostClose();
                break;
        }
        PumpUntil([&] { return window.isNull(); });
        PumpFor(100);
        asked = ui.Texts();
        ui.Clear();
        return window.isNull();
    }

    // Closes the active window that way and expects `before` active again,
    // its view the one the next command goes to.
    void ExpectCloseGivesBack(Way way, QMdiSubWindow* before, const std::string& what) {
        SCOPED_TRACE(what + " closed by " + NameOf(way));
        const std::string closing = Describe(Active());
        const bool maximized = Active() != nullptr && Active()->isMaximized();
        ASSERT_TRUE(CloseBy(way)) << closing << " stayed open " << DescribeWindows(*frame)
                                  << ::testing::PrintToString(asked);
        EXPECT_EQ(Active(), before) << "after " << closing << " went: " << Describe(Active())
                                    << " instead of " << Describe(before);
        // A maximized layout stays maximized.
        if (maximized && Active() != nullptr) EXPECT_TRUE(Active()->isMaximized());
        CView* view = nullptr;
        if (auto* child = dynamic_cast<CFrameWnd*>(before)) view = child->GetActiveView();
        EXPECT_EQ(frame->GetActiveView(), view);
    }

    // The window of the report of that title, if one is open.
    QMdiSubWindow* Report(const QString& title) {
        for (QMdiSubWindow* window : frame->MdiArea()->subWindowList())
            if (dynamic_cast<CLogView*>(window->widget()) != nullptr &&
                window->windowTitle() == title)
                return window;
        return nullptr;
    }

    // The circuit's graph window of that analysis, if one is open.
    GraphWidget* GraphOfKind(int kind) {
        for (GraphWidget* graph : Windows<GraphWidget>(*frame))
            if (graph->View().GetGraphDoc() != nullptr &&
                graph->View().GetGraphDoc()->m_analysisKind == kind)
                return graph;
        return nullptr;
    }

    QMdiSubWindow* LogWindowOf(CCktDoc& circuit) {
        CCircuitProject* project = circuit.m_pProject;
        auto* log = project != nullptr ? dynamic_cast<CLogView*>(project->GetLogView()) : nullptr;
        return log != nullptr ? WindowOf(*frame, log) : nullptr;
    }

    // The menu bar's item of the active window, chosen.
    void Choose(int id) {
        QAction* item = MenuBarItem(*frame, id);
        ASSERT_NE(item, nullptr) << id << " not in menu " << frame->MenuId();
        ASSERT_TRUE(item->isEnabled()) << item->text().toStdString() << " is greyed";
        item->trigger();
        PumpFor(200);
    }

    // What the last close asked.
    std::vector<std::string> asked;
};

// Circuit1 as the program starts (A), the RC low-pass (B) and the counter;
// from B a report, a run's log, a graph and its table, and the counter's
// timing diagram, each brought forward in turn. Each closed in turn comes
// back to the one brought forward before it; four rounds give each kind
// every way of closing. The circuits last.
TEST_F(WindowActivationRoad, ClosingAnyWindowActivatesTheOneActiveBeforeIt) {
    Start();
    CktViewWidget* a =
        Windows<CktViewWidget>(*frame).empty() ? nullptr : Windows<CktViewWidget>(*frame).front();
    ASSERT_NE(a, nullptr) << DescribeWindows(*frame);
    CktViewWidget* b = OpenExample("rc-lowpass.ckt", "b.ckt");
    ASSERT_NE(b, nullptr);
    CCktDoc& circuit = *b->View().GetDocument();
    std::filesystem::copy_file(Z9_SOURCE_DIR "/data/examples/counter-run.txt",
                               work.Path("counter-run.txt"));
    CktViewWidget* counter = OpenExample("counter.ckt");
    ASSERT_NE(counter, nullptr);
    Schematic sheet(*b);
    UserHands hands(*frame, sheet);

    for (int round = 0; round < 4; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        Bring(b);
        Choose(ID_BILL_OF_MATERIALS);
        QMdiSubWindow* report = Report(QStringLiteral("Bill Of Materials"));
        ASSERT_NE(report, nullptr) << DescribeWindows(*frame);

        Bring(b);
        ASSERT_TRUE(Run(hands, 1))
            << ::testing::PrintToString(ui.Texts()) << DescribeWindows(*frame);
        ui.Clear();
        QMdiSubWindow* log = LogWindowOf(circuit);
        ASSERT_NE(log, nullptr) << DescribeWindows(*frame);
        GraphWidget* graph = GraphOfKind(kAnalysisAc);
        ASSERT_NE(graph, nullptr) << DescribeWindows(*frame);
        Bring(graph);
        TableWidget* table = OpenTableView();
        ASSERT_NE(table, nullptr) << DescribeWindows(*frame);

        Bring(counter);
        ASSERT_TRUE(RunDigital(work.Path("counter-run.txt")))
            << ::testing::PrintToString(ui.Texts());
        ui.Clear();
        const auto timings = Windows<DigitalGraphWidget>(*frame);
        ASSERT_EQ(timings.size(), 1u) << DescribeWindows(*frame);

        // The order the user worked in; the last one is active.
        const std::vector<std::pair<QMdiSubWindow*, std::string>> worked = {
            {WindowOf(*frame, b), "the circuit"},
            {report, "the report"},
            {log, "the log"},
            {WindowOf(*frame, graph), "the graph"},
            {WindowOf(*frame, table), "the table"},
            {WindowOf(*frame, timings.front()), "the timing diagram"},
        };
        for (const auto& [window, what] : worked) Bring(window);
        for (size_t i = worked.size() - 1; i > 0; --i) {
            ASSERT_EQ(Active(), worked[i].first) << DescribeWindows(*frame);
            ExpectCloseGivesBack(kWays[(i + round) % 4], worked[i - 1].first, worked[i].second);
        }
    }

    // The circuits themselves: B closed from File > Close gives the work back
    // to the counter, the counter closed by Ctrl+F4 to Circuit1.
    Bring(a);
    Bring(counter);
    Bring(b);
    ExpectCloseGivesBack(Way::FileClose, WindowOf(*frame, counter), "the circuit B");
    ExpectCloseGivesBack(Way::CtrlF4, WindowOf(*frame, a), "the counter");
}

// Windows the program opens without showing them, hides or closes while
// another is active take nothing from the active one when they go.
TEST_F(WindowActivationRoad, AWindowThatWasNeverActiveLeavesTheActiveOneWhenItGoes) {
    Start();
    CktViewWidget* a = Windows<CktViewWidget>(*frame).front();
    CktViewWidget* b = OpenExample("rc-lowpass.ckt", "b.ckt");
    ASSERT_NE(b, nullptr);
    CDocTemplate* text = workbench.App().Template(590);
    ASSERT_NE(text, nullptr);
    // The user works in A, then in B and its report, then in B again; the
    // program opens two windows unseen and hides the report.
    Bring(a);
    Bring(b);
    Choose(ID_BILL_OF_MATERIALS);
    QPointer<QMdiSubWindow> report = Report(QStringLiteral("Bill Of Materials"));
    ASSERT_NE(report, nullptr);
    Bring(b);
    CDocument* unseen = text->OpenDocumentFile({}, false);
    CDocument* hidden = text->OpenDocumentFile({}, false);
    ASSERT_NE(unseen, nullptr);
    ASSERT_NE(hidden, nullptr);
    PumpFor(50);
    EXPECT_EQ(Active(), WindowOf(*frame, b)) << Describe(Active());
    dynamic_cast<CFrameWnd&>(*report).ActivateFrame(kShowHide);
    PumpFor(50);
    EXPECT_EQ(Active(), WindowOf(*frame, b)) << Describe(Active());

    for (CDocument* doc : {hidden, unseen}) {
        doc->OnCloseDocument();
        PumpFor(100);
        EXPECT_EQ(Active(), WindowOf(*frame, b)) << Describe(Active());
    }
    dynamic_cast<CFrameWnd&>(*report).PostClose();
    PumpUntil([&] { return report.isNull(); });
    PumpFor(100);
    ASSERT_TRUE(report.isNull());
    EXPECT_EQ(Active(), WindowOf(*frame, b)) << Describe(Active());
}

// The export road: Circuit1 empty, B with a part without a package. PCB
// export of B shows its errors; closing that window gives B back, so the
// next export and the bill of materials are B's.
TEST_F(WindowActivationRoad, AfterTheExportErrorsTheNextCommandActsOnTheExportedCircuit) {
    Start();
    CktViewWidget* b = OpenExample("rc-lowpass.ckt", "exported.ckt");
    ASSERT_NE(b, nullptr);
    CCktDoc& doc = *b->View().GetDocument();
    CPart* resistor = nullptr;
    for (CElementInList* e : doc.GetParts())
        if (auto* part = dynamic_cast<CPart*>(e); part != nullptr && part->m_instanceName == "R1")
            resistor = part;
    ASSERT_NE(resistor, nullptr);
    if (CPartPackage* instance = resistor->GetPartPackage()) instance->RemovePart(resistor, false);
    ASSERT_EQ(resistor->GetPartPackage(), nullptr);
    Bring(b);

    for (const Way way : kWays) {
        SCOPED_TRACE(std::string("the errors closed by ") + NameOf(way));
        const std::string path = work.Path("board-" + std::to_string(int(way)) + ".asc");
        ui.AnswerFile(path);
        Choose(ID_FILE_EXPORT_TO_PCB_ORCAD);
        ASSERT_TRUE(ui.Texts().empty()) << ::testing::PrintToString(ui.Texts());
        QMdiSubWindow* errors = Report(QStringLiteral("PCB export errors"));
        ASSERT_NE(errors, nullptr) << DescribeWindows(*frame);
        ASSERT_EQ(Active(), errors);
        QFile board(QString::fromStdString(path));
        ASSERT_TRUE(board.open(QIODevice::ReadOnly));
        EXPECT_TRUE(board.readAll().contains("C1")) << path;
        ExpectCloseGivesBack(way, WindowOf(*frame, b), "the PCB export errors");
    }

    Choose(ID_BILL_OF_MATERIALS);
    QMdiSubWindow* bill = Report(QStringLiteral("Bill Of Materials"));
    ASSERT_NE(bill, nullptr) << DescribeWindows(*frame);
    ScreenshotWindow(*frame, "bill-of-materials-after-export-errors");
    const QString rows = static_cast<CLogView*>(bill->widget())->toPlainText();
    EXPECT_TRUE(rows.contains(QStringLiteral("R1"))) << rows.toStdString();
    EXPECT_TRUE(rows.contains(QStringLiteral("C1"))) << rows.toStdString();
}

}  // namespace
}  // namespace windowactivationroad_test
