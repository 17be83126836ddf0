// The stimulus-file commands from the menus that carry them besides the
// schematic's: the counter's timing window (Simulation > Do Command File...,
// Process Test Vector File..., Create Command File..., Create Test Vector
// File...) acting on the counter's run, and a mixed circuit's Analog
// Simulation > Load Test Vector File... filling its engine digital source.
#include <QMenu>
#include <QMenuBar>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "app/ui/RoadSupport.h"
#include "behaviors/PrimitiveModel.h"
#include "behaviors/XRezerBehavior.h"
#include "digital/DigitalSimResDoc.h"
#include "digital/EngineTestVectors.h"
#include "digital/ui/DigitalGraphWidget.h"
#include "model/Value.h"

using namespace road;

namespace {

namespace fs = std::filesystem;

std::string FileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The trace table's lines up to and with the one of that time (ns).
std::string LinesThrough(const std::string& table, int ns) {
    char time[32];
    std::snprintf(time, sizeof time, "\r\n%8d", ns);
    const size_t at = table.find(time);
    if (at == std::string::npos) return table;
    return table.substr(0, table.find("\r\n", at + 2));
}

class StimulusCommandsRoad : public WorkbenchRoad {
protected:
    QAction* MenuItem(int id) { return MenuBarItem(*frame, id); }

    // The menu item chosen with the file chooser answered `path`: the
    // chooser's request as the command made it.
    FileChooserRequest Choose(int id, const std::string& path) {
        QAction* item = MenuItem(id);
        EXPECT_NE(item, nullptr) << id << " not in menu " << frame->MenuId();
        if (item == nullptr) return {};
        EXPECT_TRUE(item->isEnabled()) << id;
        ui.Clear();
        ui.AnswerFile(path);
        item->trigger();
        PumpFor(200);
        for (const ScriptedUi::Record& record : ui.Records())
            if (record.kind == ScriptedUi::Kind::OpenFile ||
                record.kind == ScriptedUi::Kind::SaveFile)
                return record.file;
        ADD_FAILURE() << id << " showed no file chooser " << ::testing::PrintToString(ui.Texts())
                      << ::testing::PrintToString(ui.Problems());
        return {};
    }

    void Activate(QWidget* widget) {
        frame->MdiArea()->setActiveSubWindow(WindowOf(*frame, widget));
        PumpFor(50);
    }
};

// The counter run from its schematic is the reference. From the timing
// window: its run kept as a command file and a vector table, a Reset, the
// README's command file and the kept one each giving the same diagram, and
// the vector table driving the input as it was driven.
TEST_F(StimulusCommandsRoad, TheTimingWindowsStimulusCommandsActOnTheCircuit) {
    Start();
    const std::string readmeRun = work.Path("counter-run.txt");
    fs::copy_file(Z9_SOURCE_DIR "/data/examples/counter-run.txt", readmeRun);
    CktViewWidget* sheet = OpenExample("counter.ckt");
    ASSERT_NE(sheet, nullptr);
    ASSERT_TRUE(RunDigital(readmeRun)) << ::testing::PrintToString(ui.Texts());
    const auto diagrams = Windows<DigitalGraphWidget>(*frame);
    ASSERT_EQ(diagrams.size(), 1u);
    DigitalGraphWidget* timing = diagrams.front();
    CCktDoc* circuit = timing->View().GetCircuitDoc();
    ASSERT_NE(circuit, nullptr);
    CDigitalSimResDoc* results = circuit->GetDigitalResults();
    ASSERT_NE(results, nullptr);
    const std::string reference = results->BuildTraceTable();
    const int64_t referenceEnd = circuit->digitalTime;
    ASSERT_GT(referenceEnd, 0);

    Activate(timing);
    ASSERT_EQ(frame->MenuId(), 702);
    const std::string kept = work.Path("kept-run.txt");
    EXPECT_EQ(Choose(ID_CREATE_COMMAND_FILE, kept).filter,
              "textfile (*.txt)|*.txt|All Files (*.*)|*.*||");
    const std::string keptText = FileText(kept);
    EXPECT_EQ(keptText.rfind("Reset\r\n", 0), 0u) << keptText;
    EXPECT_NE(keptText.find("Go 2000\r\n"), std::string::npos) << keptText;
    const std::string vectors = work.Path("kept-vectors.txt");
    Choose(ID_CREATE_TEST_VECTOR_FILE, vectors);
    const std::string vectorText = FileText(vectors);
    EXPECT_EQ(vectorText.rfind("Time\t", 0), 0u) << vectorText;

    const auto reset = [&] {
        QAction* item = MenuItem(ID_RESET_SIMULATION);
        ASSERT_NE(item, nullptr);
        item->trigger();
        PumpFor(100);
        EXPECT_EQ(circuit->digitalTime, 0);
        EXPECT_NE(results->BuildTraceTable(), reference);
    };
    for (const std::string& commands : {readmeRun, kept}) {
        SCOPED_TRACE(commands);
        reset();
        EXPECT_EQ(Choose(ID_DO_COMMAND_FILE, commands).filter,
                  "command file (*.txt)|*.txt|All Files (*.*)|*.*||");
        // The run may go on in slices after the command returns.
        EXPECT_TRUE(PumpUntil([&] { return circuit->digitalTime == referenceEnd; }))
            << circuit->digitalTime;
        PumpFor(100);
        EXPECT_EQ(results->BuildTraceTable(), reference);
        EXPECT_TRUE(ui.Texts().empty()) << ::testing::PrintToString(ui.Texts());
    }

    reset();
    const FileChooserRequest asked = Choose(ID_PROCESS_TEST_VECTOR_FILE, vectors);
    EXPECT_EQ(asked.filter, "test vector file (*.txt)|*.txt|All Files (*.*)|*.*||");
    EXPECT_TRUE(ui.Texts().empty()) << ::testing::PrintToString(ui.Texts());
    EXPECT_TRUE(PumpUntil([&] { return circuit->digitalTime >= 1200; })) << circuit->digitalTime;
    PumpFor(200);
    // The vectors' run is the reference's as far as the vectors go.
    const std::string replayed = results->BuildTraceTable();
    EXPECT_EQ(LinesThrough(replayed, 120), LinesThrough(reference, 120)) << vectorText;
    CloseEverything();
}

// A mixed circuit with an engine digital source: Analog Simulation > Load
// Test Vector File... turns the file's column of the source's name into the
// source's waveform, which its engine deck carries.
TEST_F(StimulusCommandsRoad, LoadTestVectorFileFillsTheMixedCircuitsDigitalSource) {
    Start();
    Schematic sheet = NewCircuitWindow(*frame, ID_NEW_MIXED_CIRCUIT);
    UserHands hands(*frame, sheet);
    CPart* source =
        hands.Place({"Digital", "Sources and Ports", "Digital Source (XRezer)"}, {480, 480});
    ASSERT_NE(source, nullptr);
    CXRezerBehavior* behavior = EngineDigitalSourceOf(source);
    ASSERT_NE(behavior, nullptr);
    const std::string name = source->GetInstanceName();
    const std::string path = work.Path("vectors.txt");
    std::ofstream(path, std::ios::binary)
        << "; the source's levels\r\ntime " << name << "\r\n0 0\r\n10 1\r\n12.5 x\r\n25 0\r\n";
    sheet.Doc().SetModifiedFlag(false);

    ASSERT_EQ(frame->MenuId(), Menus::kMixedCircuitMenu);
    QAction* item = MenuItem(ID_LOAD_TEST_VECTOR_FILE);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->text(), QStringLiteral("Load Test Vector File..."));
    const FileChooserRequest asked = Choose(ID_LOAD_TEST_VECTOR_FILE, path);
    EXPECT_EQ(asked.filter, "test vector file (*.txt)|*.txt|All Files (*.*)|*.*||");
    EXPECT_EQ(asked.defaultExt, "txt");
    EXPECT_TRUE(ui.Texts().empty()) << ::testing::PrintToString(ui.Texts());
    const CValue* waveform = behavior->GetProcessModel()->GetValue(0);
    ASSERT_NE(waveform, nullptr);
    EXPECT_EQ(waveform->GetText(), "0n 0 \r\n10n 1 \r\n25n 0 \r\n");
    EXPECT_TRUE(sheet.Doc().IsModified());
    CloseEverything();
}

}  // namespace
