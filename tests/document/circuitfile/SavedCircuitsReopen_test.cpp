// Circuits the program itself saved and its reader then refused: wires that
// named the pins of the mixed-signal converters, which no record of the file
// holds, and graph copies without plots, which no reader keeps while their
// later settings records were counted for them. Such files open with what
// the user drew; what the program saves now reopens to the same parts,
// wires and nets; and a save whose bytes would not open leaves the file on
// disk as it was.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "document/CircuitFile.h"
#include "document/CircuitFileRecords.h"
#include "document/circuitfile/circuit_file_support.h"
#include "document/circuitfile/circuit_shape.h"
#include "engine/SimIF.h"
#include "graphdoc/GraphDoc.h"
#include "model/PinList.h"
#include "model/Value.h"
#include "platform/Archive.h"
#include "platform/ScriptedUi.h"
#include "results/Signal.h"

namespace {

std::vector<uint8_t> Fixture(const std::string& name) {
    return Archive::ReadFile(std::string(Z9_FIXTURES_DIR) + "/document/unloadable/" + name);
}

// A graph of the analysis kind with one plot of its own, or none left (as
// Edit Plots leaves a table whose plots were all taken off).
std::unique_ptr<CGraphDoc> Graph(int kind, GraphKind graphKind, bool withPlot) {
    auto graph = std::make_unique<CGraphDoc>();
    graph->m_analysisKind = static_cast<int16_t>(kind);
    graph->m_graphKind = graphKind;
    if (withPlot) {
        TSignal source("v(out)", "v(out)");
        TSignal* plot = graph->AddSignal(&source, true, false, false);
        if (plot != nullptr) plot->SetShown(1);
    }
    return graph;
}

TEST(SavedCircuitsReopen, FilesSavedWithConverterPinsOrEmptyGraphCopiesOpenWhole) {
    for (const char* file : {"rcsub.ckt", "dinv.ckt", "ce-saved-with-results.ckt"}) {
        SCOPED_TRACE(file);
        ScriptedUi ui;
        CCktDoc doc;
        std::string reason;
        EXPECT_TRUE(CircuitBytesReopen(Fixture(file), &reason)) << reason;
        ASSERT_TRUE(circuitfile::Open(doc, Fixture(file))) << testing::PrintToString(ui.Texts());
        EXPECT_TRUE(ui.Texts().empty()) << testing::PrintToString(ui.Texts());
        const circuitfile::Shape opened = circuitfile::ShapeOf(doc);
        EXPECT_FALSE(opened.parts.empty());
        const std::vector<uint8_t> saved = circuitfile::Save(doc);
        ASSERT_FALSE(saved.empty());
        CCktDoc reopened;
        ASSERT_TRUE(CircuitBytesReopen(saved, &reason)) << reason;
        ASSERT_TRUE(circuitfile::Open(reopened, saved)) << testing::PrintToString(ui.Texts());
        EXPECT_EQ(circuitfile::ShapeOf(reopened), opened);
    }
}

TEST(SavedCircuitsReopen, GraphCopiesWithoutPlotsAreNotWrittenAndTheRestReopen) {
    ScriptedUi ui;
    CCktDoc doc;
    circuitfile::BuildSample(doc);
    CSimIF* simIF = doc.GetSimIF();
    ASSERT_NE(simIF, nullptr);
    // Operating point and AC with plots; noise and Fourier tables whose
    // plots Edit Plots took off; a second AC graph of the same kind.
    const struct {
        int kind;
        GraphKind graphKind;
        bool withPlot;
    } graphs[] = {{0, kGraphTable, true},
                  {2, kGraphCartesian, true},
                  {5, kGraphTable, false},
                  {9, kGraphTable, false},
                  {2, kGraphPolar, true}};
    for (const auto& g : graphs)
        simIF->StoreGraphCopy(Graph(g.kind, g.graphKind, g.withPlot).get());
    ASSERT_EQ(simIF->GetGraphCopies().size(), 5u);
    const std::vector<uint8_t> saved = circuitfile::Save(doc);
    ASSERT_FALSE(saved.empty());
    CCktDoc reopened;
    ASSERT_TRUE(circuitfile::Open(reopened, saved)) << testing::PrintToString(ui.Texts());
    std::vector<std::pair<int, int>> kinds;
    for (const CGraphDoc* copy : reopened.GetSimIF()->GetGraphCopies())
        kinds.emplace_back(copy->m_analysisKind, copy->m_graphKind);
    EXPECT_EQ(kinds, (std::vector<std::pair<int, int>>{
                         {0, kGraphTable}, {2, kGraphCartesian}, {2, kGraphPolar}}));
}

// A stand-in title block record that writes a value no record adopts: the
// reader refuses such a file, as it refused the files above.
class OrphanTitleBlock : public TitleBlockRecord {
public:
    void Write(Archive& ar, CCktDoc&) override {
        CValue value;
        ar.WriteObject(&value);
    }
    void Read(Archive& ar, CCktDoc&) override { ar.ReadObject(); }
};

TEST(SavedCircuitsReopen, ASaveThatWouldNotOpenLeavesTheFileOnDisk) {
    ScriptedUi ui;
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("z9-reopen-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    const std::string path = (folder / "kept.ckt").string();
    CCktDoc doc;
    circuitfile::BuildSample(doc);
    ASSERT_TRUE(doc.OnSaveDocument(path)) << testing::PrintToString(ui.Texts());
    const std::vector<uint8_t> good = Archive::ReadFile(path);
    ASSERT_TRUE(CircuitBytesReopen(good));

    std::unique_ptr<TitleBlockRecord>& title = CircuitFileRecords::Get().titleBlock;
    std::unique_ptr<TitleBlockRecord> kept = std::move(title);
    title = std::make_unique<OrphanTitleBlock>();
    doc.SetModifiedFlag(true);
    const bool saved = doc.OnSaveDocument(path);
    title = std::move(kept);

    EXPECT_FALSE(saved);
    EXPECT_EQ(ui.Texts(),
              (std::vector<std::string>{"The circuit was not saved: as it stands it would not open "
                                        "again, so the file was left as it was."}));
    EXPECT_TRUE(doc.IsModified());
    EXPECT_EQ(Archive::ReadFile(path), good);
    std::filesystem::remove_all(folder);
}

}  // namespace
