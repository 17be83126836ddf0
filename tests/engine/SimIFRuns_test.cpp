// The engine interface's selection, run counting, control lines a netlist
// lacks, its record in the circuit file at several versions, its copy and
// the set-ups results bring.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "analysis/AnalysisKind.h"
#include "analysis/Simulation.h"
#include "document/CircuitFile.h"
#include "document/CktDoc.h"
#include "engine/SimIF.h"
#include "model/Value.h"
#include "platform/Archive.h"
#include "platform/FileVersion.h"
#include "platform/ScriptedUi.h"

namespace {

// The setters reach further than the getters. Selecting noise also marks the integrated-noise
// set-up, and selecting distortion marks each kind in the loop, but each getter answers from a
// single set-up. Clearing only the integrated one therefore leaves noise selected.
TEST(SimIFSelection, CoveringSettersAndFirstObjectGetters) {
    CSimIF simIF;
    simIF.SetNoiseSelected(true);
    EXPECT_TRUE(simIF.IsNoiseSelected());
    EXPECT_EQ(simIF.GetAnalysis(kAnalysisIntNoise)->m_enabled, 1);
    simIF.SetDistoSelected(true);
    for (int kind = kAnalysisDisto; kind <= kAnalysisDisto2F1MinusF2; ++kind)
        EXPECT_EQ(simIF.GetAnalysis(static_cast<int16_t>(kind))->m_enabled, 1) << kind;
    simIF.GetAnalysis(kAnalysisDisto)->m_enabled = 0;
    EXPECT_FALSE(simIF.IsDistoSelected()) << "reads the first object only";
    simIF.GetAnalysis(kAnalysisIntNoise)->m_enabled = 0;
    EXPECT_TRUE(simIF.IsNoiseSelected());
    simIF.m_icEnabled = simIF.m_nodesetEnabled = simIF.m_reservedFlag = 1;
    simIF.SetTranSelected(true);
    simIF.DeselectAllAnalyses();
    EXPECT_FALSE(simIF.IsTranSelected());
    EXPECT_FALSE(simIF.IsNoiseSelected());
    EXPECT_EQ(simIF.m_icEnabled + simIF.m_nodesetEnabled + simIF.m_reservedFlag, 0);
}

// The lookup returns the interface's own set-up object, so pointers are compared. A DC transfer
// curve titled Dual leads to the plain DC sweep set-up. The single word Transient and an empty
// title find nothing, so a caller must be ready for null.
TEST(SimIFSelection, TitlesNameSetups) {
    CSimIF simIF;
    EXPECT_EQ(simIF.GetAnalysisByTitle("TRANSIENT ANALYSIS"), simIF.GetAnalysis(kAnalysisTran));
    EXPECT_EQ(simIF.GetAnalysisByTitle("Network Analysis"), simIF.GetAnalysis(kAnalysisNetwork));
    EXPECT_EQ(simIF.GetAnalysisByTitle("DC Transfer Curve Dual"),
              simIF.GetAnalysis(kAnalysisDcSweep));
    EXPECT_EQ(simIF.GetAnalysisByTitle("Model Parameters results"),
              simIF.GetAnalysis(kAnalysisShowMod));
    EXPECT_EQ(simIF.GetAnalysisByTitle("Transient"), nullptr);
    EXPECT_EQ(simIF.GetAnalysisByTitle(""), nullptr);
    EXPECT_EQ(CSimIF::GetAnalysisKindCount(), 29);
}

// The number of runs is not the number of selections. AC sensitivity and Fourier add none by
// themselves, and the operating point shares one run with Show and ShowMod. Operating point, DC
// sweep, transient and Fourier together give 1 + 1 + 1 + 0 = 3.
TEST(SimIFRuns, CountRuns) {
    struct Case {
        std::vector<void (CSimIF::*)(bool)> select;
        int runs;
    };
    const Case cases[] = {
        {{}, 0},
        {{&CSimIF::SetAcSensSelected}, 0},
        {{&CSimIF::SetFourierSelected}, 0},
        {{&CSimIF::SetShowSelected}, 1},
        {{&CSimIF::SetOpSelected, &CSimIF::SetShowSelected, &CSimIF::SetShowModSelected}, 1},
        {{&CSimIF::SetOpSelected, &CSimIF::SetDcSweepSelected, &CSimIF::SetTranSelected,
          &CSimIF::SetFourierSelected},
         3},
        {{&CSimIF::SetAcSensSelected, &CSimIF::SetTranSelected}, 1},
        {{&CSimIF::SetNoiseSelected, &CSimIF::SetDistoSelected, &CSimIF::SetMcTranSelected,
          &CSimIF::SetNetworkAnalysisSelected},
         3},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        CSimIF simIF;
        for (auto setter : cases[i].select) (simIF.*setter)(true);
        EXPECT_EQ(simIF.CountRuns(), cases[i].runs) << i;
    }
}

// Blanks or a tab may stand before the command, but its case must agree, and a longer word such as
// .transient does not count. A parenthesis or the end of the text may follow it. A blank at the
// end of the command is part of the match, so ".options " rejects .optionsx.
TEST(SimIFRuns, DeckHasCommand) {
    struct Case {
        const char* command;
        const char* text;
        bool has;
    };
    const Case cases[] = {
        {".tran", "t\n  .tran 1u 1m\n", true}, {".tran", "t\n.TRAN 1u 1m\n", false},
        {".tran", "t\n.transient\n", false},   {".tran", ".tran", true},
        {".tran", ".tran(1u)", true},          {".op", ".options x=1\n.op\n", false},
        {".op", "\n\n\t.op\n", true},          {".op", "", false},
        {".mc ", "x\n.mc 10 tran\n", true},    {".options ", ".options gmin=1e-12\n", true},
        {".options ", ".optionsx\n", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CSimIF::DeckHasCommand(c.command, c.text), c.has)
            << c.command << " in " << c.text;
}

// The second argument picks the mode: -1 asks for the lines of all selected analyses at once, 0
// and up for those of one run. Three selections make only two runs here, because the Fourier line
// travels with the transient.
TEST(SimIFRuns, AppendMissingAnalysisLines) {
    CSimIF simIF;
    simIF.SetTranSelected(true);
    simIF.SetFourierSelected(true);
    simIF.SetOpSelected(true);
    const std::string tran = simIF.GetAnalysis(kAnalysisTran)->GetCardText();
    const std::string four = simIF.GetAnalysis(kAnalysisFourier)->GetCardText();
    // A text that has its transient line gets neither it nor the Fourier
    // line in the all-analyses mode.
    const std::string withTran = "t\n.tran 1u 1m\n.op\n.options x=1\n";
    EXPECT_EQ(simIF.AppendMissingAnalysisLines(withTran, -1), withTran);
    const std::string bare = "t\nR1 a 0 1\n";
    const std::string all = simIF.AppendMissingAnalysisLines(bare, -1);
    // The 5 is the length of .OP with its carriage return and line feed, so this compares the
    // original text plus the first appended line.
    EXPECT_EQ(all.substr(0, bare.size() + 5), bare + ".OP\r\n");
    EXPECT_NE(all.find(tran + four), std::string::npos);
    // Run by run: the operating point first, then the transient with its
    // Fourier line.
    EXPECT_EQ(simIF.AppendMissingAnalysisLines(bare, 0), bare + ".OP\r\n");
    EXPECT_EQ(simIF.AppendMissingAnalysisLines(bare, 1), bare + tran + four);
    // Runs are numbered from 0, so with two runs the index 2 lies past the last and nothing is
    // appended.
    EXPECT_EQ(simIF.AppendMissingAnalysisLines(bare, 2), bare);
}

// --- the record in the circuit file ------------------------------------------------------

class VersionScope {
public:
    // The initialisers save the old values before the body overwrites both globals. One scope must
    // cover the write and the read for both to use the same version.
    explicit VersionScope(uint16_t v) : m_written(FileVersionWritten), m_read(FileVersionRead) {
        FileVersionWritten = FileVersionRead = v;
    }
    // This also runs when a failed ASSERT returns from the test, so the changed version does not
    // leak into later tests.
    ~VersionScope() {
        FileVersionWritten = m_written;
        FileVersionRead = m_read;
    }

private:
    uint16_t m_written, m_read;
};

// An Archive made without bytes stores and one made from bytes loads. Serialize serves both
// directions, which is why the interface is not const here.
std::vector<uint8_t> WriteSimIF(CSimIF& simIF) {
    Archive ar;
    simIF.Serialize(ar);
    return ar.Bytes();
}

void Read(CSimIF& simIF, const std::vector<uint8_t>& bytes) {
    Archive ar(bytes);
    simIF.Serialize(ar);
}

// Sets what the version tests tell apart: the network analysis and the two control texts, which
// older records lack, beside AC sensitivity and the two flags, which come back at every version
// tested.
void MarkSource(CSimIF& simIF) {
    simIF.SetAcSensSelected(true);
    simIF.SetNetworkAnalysisSelected(true);
    simIF.SetTranSelected(true);
    simIF.m_icText = ".ic v(a)=1";
    simIF.m_nodesetText = ".nodeset v(b)=2";
    simIF.m_icEnabled = 1;
    simIF.m_nodesetEnabled = 1;
}

TEST(SimIFRecord, RoundTripsAtTheCurrentVersion) {
    VersionScope scope(156);
    CSimIF source;
    MarkSource(source);
    source.SetOptionByName("gmin", "1e-11");
    const std::vector<uint8_t> bytes = WriteSimIF(source);
    CSimIF copy;
    Read(copy, bytes);
    EXPECT_TRUE(copy.IsAcSensSelected());
    EXPECT_TRUE(copy.IsNetworkAnalysisSelected());
    EXPECT_TRUE(copy.IsTranSelected());
    EXPECT_EQ(copy.m_icText, ".ic v(a)=1");
    EXPECT_EQ(copy.m_nodesetText, ".nodeset v(b)=2");
    EXPECT_EQ(copy.BuildOptionsLine(), source.BuildOptionsLine());
    // Writing the copy again and comparing bytes also covers stored fields that no expectation
    // above names.
    const std::vector<uint8_t> again = WriteSimIF(copy);
    ASSERT_EQ(again.size(), bytes.size());
    // Stops at the first difference and prints the bytes around it. Taking the maximum with 40
    // before subtracting keeps the unsigned index from wrapping: i = 10 starts the excerpt at 0, i
    // = 100 at 60.
    for (size_t i = 0; i < bytes.size(); ++i)
        ASSERT_EQ(again[i], bytes[i])
            << "first difference at byte " << i << " of " << bytes.size() << ": "
            << std::string(bytes.begin() + std::max<size_t>(i, 40) - 40,
                           bytes.begin() + std::min(i + 20, bytes.size()));
}

// The rows place the arrival of the control texts after version 42 and no later than 60, and that
// of the network analysis after 60 and no later than 116.
TEST(SimIFRecord, OlderVersionsGateTheirItems) {
    struct Case {
        uint16_t version;
        bool acSens, network, texts;
    };
    for (const Case& c : {Case{40, true, false, false}, Case{42, true, false, false},
                          Case{60, true, false, true}, Case{116, true, true, true}}) {
        VersionScope scope(c.version);
        CSimIF source;
        MarkSource(source);
        const std::vector<uint8_t> bytes = WriteSimIF(source);
        CSimIF copy;
        Read(copy, bytes);
        EXPECT_EQ(copy.IsAcSensSelected(), c.acSens) << c.version;
        EXPECT_EQ(copy.IsNetworkAnalysisSelected(), c.network) << c.version;
        EXPECT_EQ(!copy.m_icText.empty(), c.texts) << c.version;
        EXPECT_EQ(copy.m_icEnabled, 1) << "the flags come back whatever the version";
        EXPECT_EQ(copy.m_nodesetEnabled, 1);
    }
}

// The source's values get the false number -7 before writing. A copy that took over those numbers
// would show -7, so finding the original ones at the same index means they do not depend on what
// the source held.
TEST(SimIFRecord, Version60RenumbersOptionValuesByPosition) {
    VersionScope scope(60);
    CSimIF source;
    std::vector<int16_t> numbers;
    for (CValue* value : source.GetOptionValues()) {
        numbers.push_back(value->GetParamNumber());
        value->SetParamNumber(-7);
    }
    const std::vector<uint8_t> bytes = WriteSimIF(source);
    CSimIF copy;
    Read(copy, bytes);
    // The copy may hold more values than were noted, but fewer would make the loop index past its
    // end.
    ASSERT_GE(copy.GetOptionValues().size(), numbers.size());
    for (size_t i = 0; i < numbers.size(); ++i)
        EXPECT_EQ(copy.GetOptionValues()[i]->GetParamNumber(), numbers[i]) << i;
}

TEST(SimIFCopy, KeepsNoRunsNorSessionAndSharesNoOptionValue) {
    CSimIF source;
    MarkSource(source);
    source.m_keepRuns = 0;
    source.m_sessionActive = 1;
    source.m_refreshIntervalMs = 250;
    CSimIF copy;
    copy.CopyFrom(source);
    EXPECT_TRUE(copy.IsTranSelected());
    EXPECT_EQ(copy.m_keepRuns, 0);
    EXPECT_EQ(copy.m_refreshIntervalMs, 250);
    EXPECT_TRUE(copy.m_icText.empty()) << "control texts are not copied";
    EXPECT_TRUE(copy.GetRunList().empty());
    EXPECT_EQ(copy.m_sessionActive, 0) << "a copy made during a run has no session of its own";
    ASSERT_EQ(copy.GetOptionValues().size(), source.GetOptionValues().size());
    // Addresses are compared, not contents: with a shared value, a change made through one
    // interface would show in the other. The equal options lines below show that the contents did
    // come across.
    for (size_t i = 0; i < copy.GetOptionValues().size(); ++i)
        EXPECT_NE(copy.GetOptionValues()[i], source.GetOptionValues()[i]);
    EXPECT_EQ(copy.BuildOptionsLine(), source.BuildOptionsLine());
    // A copied set-up must point back at its new owner, or it would go on using the source.
    EXPECT_EQ(copy.GetAnalysis(kAnalysisTran)->GetSimIF(), &copy);
}

}  // namespace

// What the user set up for the runs is part of the circuit: saved and
// opened again, the selections, the set-ups' values and the options are
// there, and the opened circuit saves to the same bytes.
TEST(SimIFRecord, ACircuitFileKeepsTheAnalysisSetUps) {
    ScriptedUi ui;
    CCktDoc original;
    CSimIF& simIF = *original.GetSimIF();
    simIF.SetTranSelected(true);
    simIF.SetAcSelected(true);
    ASSERT_TRUE(simIF.GetAnalysis(kAnalysisTran)->SetParamByName("tstop", "5m"));
    ASSERT_TRUE(simIF.GetAnalysis(kAnalysisAc)->SetParamByName("stop", "2meg"));
    simIF.SetOptionByName("reltol", "1e-5");
    simIF.m_icText = ".ic v(out)=0";
    std::vector<uint8_t> bytes;
    {
        FileVersionScope versions(FileVersionWritten, FileVersionWritten);
        Archive ar;
        WriteCircuitFile(ar, original);
        // The bytes are copied out because the archive ends with this block.
        bytes = ar.Bytes();
    }
    CCktDoc reopened;
    {
        FileVersionScope versions(FileVersionRead, FileVersionWritten);
        Archive ar(bytes);
        ASSERT_TRUE(reopened.SerializeCircuit(ar)) << ::testing::PrintToString(ui.Texts());
    }
    // Saved again before anything asks for a card (a transient card with
    // "uic" selects the initial conditions).
    {
        FileVersionScope versions(FileVersionWritten, FileVersionWritten);
        Archive again;
        WriteCircuitFile(again, reopened);
        const std::vector<uint8_t>& second = again.Bytes();
        ASSERT_EQ(second.size(), bytes.size());
        for (size_t i = 0; i < bytes.size(); ++i)
            ASSERT_EQ(second[i], bytes[i]) << "first difference at byte " << i;
    }
    CSimIF& read = *reopened.GetSimIF();
    EXPECT_TRUE(read.IsTranSelected());
    EXPECT_TRUE(read.IsAcSelected());
    EXPECT_FALSE(read.IsDcSweepSelected());
    const std::string tran = read.GetAnalysis(kAnalysisTran)->GetCardText();
    // The blanks on both sides make 5m a whole field of the card, not the tail of a longer number
    // such as 15m.
    EXPECT_NE(tran.find(" 5m "), std::string::npos) << tran;
    EXPECT_EQ(tran, simIF.GetAnalysis(kAnalysisTran)->GetCardText());
    EXPECT_EQ(read.GetAnalysis(kAnalysisAc)->GetCardText(),
              simIF.GetAnalysis(kAnalysisAc)->GetCardText());
    EXPECT_EQ(read.BuildOptionsLine(), simIF.BuildOptionsLine());
    EXPECT_EQ(read.m_icText, ".ic v(out)=0");
}

