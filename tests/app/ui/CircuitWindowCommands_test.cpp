// The circuit window's own commands through the real main window: Reset
// bringing the state display up to date after a run, the simulation
// toolbar's toggle, Fit Circuit in View and the two report windows.
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QTextDocument>
#include <QTextOption>
#include <QToolBar>

#include "RoadSupport.h"
#include "analysis/Simulation.h"
#include "app/ui/LogView.h"
#include "model/Letter.h"
#include "model/RezerNumber.h"
#include "model/Wire.h"
#include "parts/Part.h"
#include "parts/PartPackage.h"

using namespace road;

namespace {

namespace fs = std::filesystem;

// The schematic's Reset.
constexpr int kReset = 40031;

class CircuitWindowCommands : public RoadTest {
protected:
    void Start() {
        ASSERT_TRUE(workbench.Start({}));
        frame = workbench.Frame();
        frame->resize(1280, 900);
        frame->show();
        QApplication::processEvents();
    }

    // A copy of the RC example opened with File > Open, its window
    // maximized and active.
    CktViewWidget* OpenRcExample(const std::string& name) {
        const std::string path = work.Path(name);
        fs::copy_file(Z9_SOURCE_DIR "/data/examples/rc-lowpass.ckt", path,
                      fs::copy_options::overwrite_existing);
        ui.AnswerFile(path);
        CommandAction(*frame, ID_FILE_OPEN)->trigger();
        PumpUntil([] { return false; }, 200);
        for (QMdiSubWindow* window : frame->MdiArea()->subWindowList()) {
            auto* widget = dynamic_cast<CktViewWidget*>(window->widget());
            if (widget == nullptr || widget->View().GetDocument()->GetPathName() != path) continue;
            frame->MdiArea()->setActiveSubWindow(window);
            window->showMaximized();
            PumpUntil([] { return false; }, 100);
            return widget;
        }
        ADD_FAILURE() << "not opened " << name << " " << DescribeWindows(*frame);
        return nullptr;
    }

    // The voltage labels of the schematic: each one's text and the text
    // its net's present value gives.
    static std::vector<std::pair<std::string, std::string>> VoltageLabels(CCktDoc& doc) {
        std::vector<std::pair<std::string, std::string>> labels;
        for (CElementInList* e : doc.GetLetters()) {
            auto* letter = dynamic_cast<CLetter*>(e);
            if (letter == nullptr || !letter->IsSecondLabel()) continue;
            const CWire* wire = doc.FindWireByName(letter->GetSecondText());
            std::string present = "no net " + letter->GetSecondText();
            if (wire != nullptr)
                present = FormatWithScaleSuffixShort(wire->analogValue, true) + "V";
            labels.emplace_back(letter->GetText(), present);
        }
        return labels;
    }

    Workbench workbench;
    CMainFrame* frame = nullptr;
};

// A transient run whose analysis asks for node voltages fills the nets as
// points arrive; its labels were made when the run began. Reset makes
// every label read its net's value at the run's end and paints the sheet.
TEST_F(CircuitWindowCommands, ResetShowsTheValuesTheRunLeft) {
    Start();
    CktViewWidget* widget = OpenRcExample("reset.ckt");
    ASSERT_NE(widget, nullptr);
    Schematic sheet(*widget);
    UserHands hands(*frame, sheet);
    CCktDoc& doc = sheet.Doc();
    // What the transient's "Circuit State Display Options" ask.
    CSimulation* tran = doc.GetSimIF()->GetAnalysis(kAnalysisTran);
    ASSERT_NE(tran, nullptr);
    tran->m_showNodeVoltages = 1;
    // The transient alone: the next run of a series starts from unset values.
    doc.GetSimIF()->SetAcSelected(false);

    frame->RefreshCommandUI();
    QAction* run = hands.RunButton();
    ASSERT_NE(run, nullptr);
    run->trigger();
    ASSERT_TRUE(PumpUntil(EngineDone)) << ::testing::PrintToString(ui.Texts());
    PumpUntil([] { return false; }, 300);
    ui.Clear();
    EXPECT_TRUE(doc.m_voltagesShown);
    // The capacitor's net ends the run near the pulse's top.
    CPart* capacitor = nullptr;
    for (CElementInList* e : doc.GetParts())
        if (auto* part = dynamic_cast<CPart*>(e);
            part != nullptr && part->GetInstanceName() == "C1")
            capacitor = part;
    ASSERT_NE(capacitor, nullptr);
    const CWire* out = static_cast<CIntPin*>(capacitor->GetIntPins()->Group(0).GetAt(0))->GetWire();
    ASSERT_NE(out, nullptr);
    EXPECT_NEAR(out->analogValue, 1.0, 0.02);

    frame->MdiArea()->setActiveSubWindow(dynamic_cast<QMdiSubWindow*>(widget->parentWidget()));
    PumpUntil([] { return false; }, 100);
    ASSERT_EQ(frame->GetActiveView(), &sheet.View());
    const auto stale = VoltageLabels(doc);
    frame->RunCommand(kReset);
    PumpUntil([] { return false; }, 100);
    const auto labels = VoltageLabels(doc);
    ASSERT_FALSE(labels.empty());
    EXPECT_NE(labels, stale) << "the labels read the run's end before Reset";
    bool outLabelled = false;
    for (const auto& [shown, present] : labels) {
        EXPECT_EQ(shown, present);
        outLabelled =
            outLabelled || shown == FormatWithScaleSuffixShort(out->analogValue, true) + "V";
    }
    EXPECT_TRUE(outLabelled);
    EXPECT_TRUE(ui.Texts().empty()) << ::testing::PrintToString(ui.Texts());
    if (std::getenv("Z9_SCREENSHOT_DIR") != nullptr) {
        widget->parentWidget()->showMaximized();
        PumpUntil([] { return false; }, 100);
        frame->RunCommand(ID_FIT_CIRCUIT_IN_VIEW);
        ScreenshotWindow(*frame, "reset-state-display");
    }

    // A circuit showing no state is left as it is.
    doc.m_voltagesShown = false;
    doc.m_showVoltages = 0;
    const auto before = VoltageLabels(doc);
    frame->RunCommand(kReset);
    EXPECT_EQ(VoltageLabels(doc), before);
}

// View > Simulation Toolbar from the circuit window hides the bar and shows
// it again; the menu item is checked as the frame wishes.
TEST_F(CircuitWindowCommands, TheSimulationToolbarToggleFlipsTheFramesWish) {
    Start();
    CktViewWidget* widget = OpenRcExample("toolbar.ckt");
    ASSERT_NE(widget, nullptr);
    QToolBar* bar = frame->SimToolBar();
    ASSERT_TRUE(bar->isVisible());
    const auto checked = [&] {
        CCmdUI state(ID_VIEW_SIMULATION_TOOLBAR);
        widget->View().OnUpdateCommand(state);
        return state.GetCheck();
    };
    EXPECT_EQ(checked(), 1);
    frame->RunCommand(ID_VIEW_SIMULATION_TOOLBAR);
    EXPECT_FALSE(bar->isVisible());
    EXPECT_FALSE(frame->Bars().m_bShowSimToolBar);
    EXPECT_EQ(checked(), 0);
    frame->RunCommand(ID_VIEW_SIMULATION_TOOLBAR);
    EXPECT_TRUE(bar->isVisible());
    EXPECT_EQ(checked(), 1);
    // Hidden behind the frame's back, the bar comes back as wished while
    // the circuit owns the bars.
    bar->hide();
    EXPECT_EQ(checked(), 1);
    EXPECT_TRUE(bar->isVisible());
}

// A digital circuit's Run steps it and the simulation toolbar says so; a
// reset of the engine empties the state field.
TEST_F(CircuitWindowCommands, TheSimulationFieldsFollowADigitalRun) {
    Start();
    const std::string path = work.Path("steps.ckt");
    fs::copy_file(Z9_SOURCE_DIR "/data/examples/counter.ckt", path,
                  fs::copy_options::overwrite_existing);
    ui.AnswerFile(path);
    CommandAction(*frame, ID_FILE_OPEN)->trigger();
    PumpUntil([] { return false; }, 200);
    CktViewWidget* widget = CircuitWindowOf(*frame, path);
    ASSERT_NE(widget, nullptr) << DescribeWindows(*frame);
    CCktDoc& doc = *widget->View().GetDocument();
    ASSERT_EQ(doc.GetCircuitMode(), 0);
    frame->MdiArea()->setActiveSubWindow(dynamic_cast<QMdiSubWindow*>(widget->parentWidget()));
    PumpUntil([] { return false; }, 50);
    CSimToolBar* bar = frame->SimToolBar();
    bar->m_stateField->setText(QStringLiteral("stale"));
    frame->RunCommand(ID_RUN);
    EXPECT_EQ(doc.digitalRunMode, 1);
    EXPECT_EQ(bar->m_stateField->text(), QStringLiteral("Running"));
    doc.digitalRunMode = 0;
    frame->RunCommand(ID_RESET_ENGINE);
    EXPECT_TRUE(bar->m_stateField->text().isEmpty());
}

// However the digital run of the active circuit advances (its step timer,
// a step, a stop or a reset that no frame command made), the simulation
// toolbar shows its time and state. A run of a circuit whose window is not
// the active one leaves the fields to the active window.
TEST_F(CircuitWindowCommands, TheTimeFieldFollowsEveryStepOfTheActiveCircuit) {
    Start();
    const std::string path = work.Path("status.ckt");
    fs::copy_file(Z9_SOURCE_DIR "/data/examples/counter.ckt", path,
                  fs::copy_options::overwrite_existing);
    ui.AnswerFile(path);
    CommandAction(*frame, ID_FILE_OPEN)->trigger();
    PumpUntil([] { return false; }, 200);
    CktViewWidget* widget = CircuitWindowOf(*frame, path);
    ASSERT_NE(widget, nullptr) << DescribeWindows(*frame);
    CCktDoc& doc = *widget->View().GetDocument();
    ASSERT_EQ(doc.GetCircuitMode(), 0);
    auto* counterWindow = dynamic_cast<QMdiSubWindow*>(widget->parentWidget());
    frame->MdiArea()->setActiveSubWindow(counterWindow);
    PumpUntil([] { return false; }, 50);
    CSimToolBar* bar = frame->SimToolBar();
    const auto fields = [&] {
        return bar->m_timeField->text().toStdString() + " " +
               bar->m_stateField->text().toStdString();
    };
    const auto shows = [&](const std::string& state) {
        return std::to_string(doc.digitalTime / 10) + "ns " + state;
    };

    // Go: the timer's steps move the time on with no command between.
    frame->RunCommand(ID_GO_FAST);
    ASSERT_EQ(doc.digitalRunMode, 1);
    const int64_t afterCommand = doc.digitalTime;
    ASSERT_TRUE(PumpUntil([&] { return doc.digitalTime > afterCommand + 1000; }));
    EXPECT_EQ(fields(), shows("Running"));
    if (std::getenv("Z9_SCREENSHOT_DIR") != nullptr) {
        counterWindow->showMaximized();
        frame->RunCommand(ID_FIT_CIRCUIT_IN_VIEW);
        ScreenshotWindow(*frame, "digital-run-status");
    }
    doc.OnDigitalStop();
    EXPECT_EQ(fields(), shows("Idle"));
    doc.StepDigitalSim();
    EXPECT_EQ(fields(), shows("Idle"));
    doc.digitalRunMode = 2;
    doc.StepDigitalSim();
    EXPECT_EQ(fields(), shows("Walking"));
    doc.ResetDigitalSim(0);
    EXPECT_EQ(fields(), "0ns Idle");

    // Another circuit's window active: the counter's steps show nothing.
    CktViewWidget* rc = OpenRcExample("status-rc.ckt");
    ASSERT_NE(rc, nullptr);
    ASSERT_EQ(frame->GetActiveView(), &rc->View());
    bar->m_timeField->setText(QStringLiteral("rc time"));
    bar->m_stateField->setText(QStringLiteral("rc state"));
    doc.StepDigitalSim();
    doc.StepDigitalSim();
    EXPECT_GT(doc.digitalTime, 0);
    EXPECT_EQ(fields(), "rc time rc state");
}

// Fit Circuit in View: the whole circuit fills the window.
TEST_F(CircuitWindowCommands, FitInViewShowsTheWholeCircuitLarge) {
    Start();
    CktViewWidget* widget = OpenRcExample("fit.ckt");
    ASSERT_NE(widget, nullptr);
    Schematic sheet(*widget);
    CCktView& view = sheet.View();
    view.SetScale(0.01);
    frame->RunCommand(ID_FIT_CIRCUIT_IN_VIEW);
    PumpUntil([] { return false; }, 100);
    CRect extent = view.SelectionExtent(true);
    // What stands above or left of the sheet's corner is never in view.
    extent.left = std::max(extent.left, 0);
    extent.top = std::max(extent.top, 0);
    const QSize client = widget->viewport()->size();
    const QPoint topLeft = sheet.Device({extent.left, extent.top});
    const QPoint bottomRight = sheet.Device({extent.right, extent.bottom});
    const QRect drawn(topLeft, bottomRight);
    EXPECT_TRUE(QRect(QPoint(0, 0), client).contains(drawn))
        << drawn.x() << "," << drawn.y() << " " << drawn.width() << "x" << drawn.height() << " in "
        << client.width() << "x" << client.height() << " extent " << extent.left << ","
        << extent.top << "," << extent.right << "," << extent.bottom << " scroll "
        << view.GetScrollPosition().x << "," << view.GetScrollPosition().y << " scale "
        << view.GetScale() << " total " << view.GetTotalSize().cx << "," << view.GetTotalSize().cy
        << " page " << view.GetPageSize().cx << "," << view.GetPageSize().cy;
    // It fills one direction (less the border's band and the margin) ...
    const double fill = std::max(static_cast<double>(drawn.width()) / (client.width() - 30),
                                 static_cast<double>(drawn.height()) / (client.height() - 30));
    EXPECT_GT(fill, 0.9);
    EXPECT_EQ(sheet.Doc().m_zoomFactor, view.GetScale());
}

// The two reports in windows of the circuit's project: the frame's caption
// names the report; the bill of materials lines its columns up at four tab
// stops; a second wiring check reuses its window.
TEST_F(CircuitWindowCommands, ReportsShowInCaptionedWindowsOfTheProject) {
    Start();
    CktViewWidget* widget = OpenRcExample("reports.ckt");
    ASSERT_NE(widget, nullptr);
    const auto reportWindows = [&](const QString& title) {
        std::vector<QMdiSubWindow*> found;
        for (QMdiSubWindow* window : frame->MdiArea()->subWindowList())
            if (dynamic_cast<CLogView*>(window->widget()) != nullptr &&
                window->windowTitle() == title)
                found.push_back(window);
        return found;
    };
    const auto activateCircuit = [&] {
        frame->MdiArea()->setActiveSubWindow(dynamic_cast<QMdiSubWindow*>(widget->parentWidget()));
        PumpUntil([] { return false; }, 50);
    };

    activateCircuit();
    frame->RunCommand(ID_BILL_OF_MATERIALS);
    PumpUntil([] { return false; }, 100);
    const auto bom = reportWindows(QStringLiteral("Bill Of Materials"));
    ASSERT_EQ(bom.size(), 1u) << DescribeWindows(*frame);
    auto* log = static_cast<CLogView*>(bom[0]->widget());
    EXPECT_TRUE(log->toPlainText().contains(QStringLiteral("R1")))
        << log->toPlainText().toStdString();
    EXPECT_TRUE(log->toPlainText().contains(QStringLiteral("C1")));
    const QList<QTextOption::Tab> tabs = log->TabStops();
    ASSERT_EQ(tabs.size(), 4);
    const double perTwip = log->logicalDpiX() / 1440.0;
    const int twips[] = {1500, 3500, 5000, 6500};
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(tabs[i].position, twips[i] * perTwip, 0.01) << i;
    ScreenshotWindow(*frame, "bill-of-materials");

    for (int pass = 0; pass < 2; ++pass) {
        activateCircuit();
        frame->RunCommand(ID_DIGITAL_SIMULATION_CHECK_FOR_WIRING_ERRORS);
        PumpUntil([] { return false; }, 100);
    }
    const auto wiring = reportWindows(QStringLiteral("Wiring errors"));
    ASSERT_EQ(wiring.size(), 1u) << DescribeWindows(*frame);
    // A plain report keeps the window's own tabs.
    EXPECT_TRUE(static_cast<CLogView*>(wiring[0]->widget())->TabStops().isEmpty());
}

// A PCB export that leaves a part out lists it in the "PCB export errors"
// window of the project, whose text shows it.
TEST_F(CircuitWindowCommands, PcbExportErrorsShowTheirTextInTheirWindow) {
    Start();
    CktViewWidget* widget = OpenRcExample("export.ckt");
    ASSERT_NE(widget, nullptr);
    CCktDoc& doc = *widget->View().GetDocument();
    CPart* resistor = nullptr;
    for (CElementInList* e : doc.GetParts())
        if (auto* part = dynamic_cast<CPart*>(e); part != nullptr && part->m_instanceName == "R1")
            resistor = part;
    ASSERT_NE(resistor, nullptr);
    // The resistor taken out of its package: the board has no place for it.
    if (CPartPackage* instance = resistor->GetPartPackage()) instance->RemovePart(resistor, false);
    ASSERT_EQ(resistor->GetPartPackage(), nullptr);

    ui.AnswerFile(work.Path("export.asc"));
    frame->RunCommand(ID_FILE_EXPORT_TO_PCB_ORCAD);
    PumpUntil([] { return false; }, 200);
    CLogView* errors = nullptr;
    for (QMdiSubWindow* window : frame->MdiArea()->subWindowList())
        if (auto* log = dynamic_cast<CLogView*>(window->widget());
            log != nullptr && window->windowTitle() == QStringLiteral("PCB export errors"))
            errors = log;
    ASSERT_NE(errors, nullptr) << DescribeWindows(*frame);
    ScreenshotWindow(*frame, "pcb-export-errors");
    EXPECT_TRUE(errors->toPlainText().contains(QStringLiteral("No package for part R1.1K")))
        << errors->toPlainText().toStdString();
    EXPECT_TRUE(ui.Texts().empty()) << ::testing::PrintToString(ui.Texts());
}

}  // namespace
