// The network analyzer part's deck lines in each network analysis state,
// and what it needs of its pins and behavior.
#include "analysis/NetworkAnalyzer.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "behaviors/BehaviorFactory.h"
#include "behaviors/NetworkAnalyzerBeh.h"
#include "document/CktDoc.h"
#include "engine/SimIF.h"
#include "model/IntPin.h"
#include "model/Wire.h"
#include "platform/ScriptedUi.h"

namespace {

// Compared character for character, double spaces included.
const char kAttachMessage[] =
    "You need to attach circuitry to at least the two left-most pins of the network analyzer "
    "for a one-port analysis.  Hook up circuitry to all 4 pins of the network analyzer for "
    "two-port analysis.";

// The network analysis state for one test, put back afterwards.
class StateScope {
public:
    // The whole state is copied before the two fields change, so the destructor restores it fully,
    // even when a failed ASSERT leaves the test early.
    StateScope(int16_t ports, int16_t subRun) : m_saved(NetworkAnalysis) {
        NetworkAnalysis.portCount = ports;
        NetworkAnalysis.subRunIndex = subRun;
    }
    ~StateScope() { NetworkAnalysis = m_saved; }

private:
    NetworkAnalysisState m_saved;
};

// An analyzer named NA1 whose pins sit on the wires in, 0, out and 0.
struct Bench {
    CCktDoc doc;
    // Held by a reference count: the constructor takes one reference and the destructor drops it.
    // That happens before doc is destroyed, so the wires' document is still there when the part
    // lets go.
    CNetworkAnalyzer* part = new CNetworkAnalyzer;
    CNetworkAnalyzerBeh* behavior = nullptr;

    // Gives the part this many pins and wires up the first four at most; with 2 only "in" and the
    // first "0" are connected.
    explicit Bench(int pins = 4) {
        part->AddRef();
        part->m_instanceName = "NA1";
        behavior = dynamic_cast<CNetworkAnalyzerBeh*>(CreateBehavior(kClassNetworkAnalyzer, ""));
        part->SetBehavior(behavior);
        // The pins must exist before GetIntPin can hand them out below.
        part->SetPinListStateNoRebuild(pins, 0, pins, 0);
        const char* names[] = {"in", "0", "out", "0"};
        for (int i = 0; i < pins && i < 4; ++i) {
            CWire* wire = nullptr;
            doc.NewWire(wire);
            wire->name = names[i];
            part->GetIntPin(i)->SetWire(wire);
        }
    }
    ~Bench() { part->Release(); }
};

TEST(NetworkAnalyzer, DeckLinesByState) {
    // Sub-run 0 drives the first port with AC 1 and sub-run 1 the second, while sub-run 2 puts
    // resistors of the behavior's value in place of the sources. Sub-run -1 also writes resistors,
    // 1G if no value is given, and doesn't mind a port count of 0. From sub-run 0 on, a count of 0
    // or less gives the message and no lines.
    const struct {
        int16_t ports, subRun;
        const char* value;  // the behavior's value; null: unspecified
        std::string lines;
        bool message;
    } cases[] = {
        {1, 0, nullptr, "v1NA1 in 0 0 AC 1\nv2NA1 out 0 0\n", false},
        {2, 1, nullptr, "v1NA1 in 0 0\nv2NA1 out 0 0 AC 1\n", false},
        {2, 2, "50", "r1_NA1 in 0 50\nr2_NA1 out 0 50\n", false},
        {0, -1, nullptr, "r1_NA1 in 0 1G\nr2_NA1 out 0 1G\n", false},
        {0, -1, "75", "r1_NA1 in 0 75\nr2_NA1 out 0 75\n", false},
        {0, 0, "50", "", true},
        {-1, 3, nullptr, "", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.ports << " ports, sub-run " << c.subRun);
        ScriptedUi ui;
        Bench bench;
        ASSERT_NE(bench.behavior, nullptr);
        // A null value leaves the behavior unspecified, which is how the 1G default is reached.
        if (c.value != nullptr) bench.behavior->GetValue().Parse(c.value);
        StateScope state(c.ports, c.subRun);
        EXPECT_EQ(bench.part->WriteRezerLines(0, 0, 0), c.lines);
        EXPECT_EQ(ui.Texts(), c.message ? std::vector<std::string>{kAttachMessage}
                                        : std::vector<std::string>{});
        EXPECT_EQ(bench.behavior->GetOwnerPart(), bench.part);
    }
}

TEST(NetworkAnalyzer, OrdinaryDecksTerminateThePorts) {
    // Until a network analysis is prepared no sub-run is under way, so a
    // circuit holding an analyzer runs without the attach message.
    const NetworkAnalysisState fresh;
    EXPECT_EQ(fresh.subRunIndex, -1);
    EXPECT_EQ(fresh.portCount, 0);
    EXPECT_EQ(fresh.seriesActive, 0);
    ScriptedUi ui;
    Bench bench;
    // Sets the defaults in the global state, so the outcome doesn't hang on what it held before.
    StateScope state(fresh.portCount, fresh.subRunIndex);
    EXPECT_EQ(bench.part->WriteRezerLines(0, 0, 0), "r1_NA1 in 0 1G\nr2_NA1 out 0 1G\n");
    EXPECT_TRUE(ui.Texts().empty());
}

TEST(NetworkAnalyzer, MissingPinsAreNamedAndNeverRead) {
    // One-port analysis is asked for, yet two or three pins are still refused: the lines name both
    // ports, so all four pins are needed.
    for (int pins : {0, 2, 3}) {
        ScriptedUi ui;
        Bench bench(pins);
        StateScope state(1, 0);
        EXPECT_EQ(bench.part->WriteRezerLines(0, 0, 0), "") << pins;
        EXPECT_EQ(ui.Texts(),
                  std::vector<std::string>{"The network analyzer NA1 needs four connected pins; "
                                           "it is left out of the simulation."});
    }
    ScriptedUi ui;
    Bench bench;
    // Here all four pins exist but the third has no wire, which must be refused like a missing
    // pin. Sub-run -1 shows that ordinary decks are checked too.
    bench.part->GetIntPin(2)->SetWire(nullptr);
    StateScope state(0, -1);
    EXPECT_EQ(bench.part->WriteRezerLines(0, 0, 0), "");
    EXPECT_EQ(ui.Texts().size(), 1u);
}

TEST(NetworkAnalyzer, KindsAndCopies) {
    Bench bench;
    EXPECT_TRUE(bench.part->IsNetworkAnalyzer());
    EXPECT_TRUE(bench.part->IsAnalog());
    bench.part->SetBehavior(nullptr);
    EXPECT_TRUE(bench.part->IsAnalog()) << "whatever its behavior";
    CPart plain;
    EXPECT_FALSE(plain.IsNetworkAnalyzer());

    // Clone returns the base type, so the cast shows that the copy is still an analyzer and not a
    // plain part.
    std::unique_ptr<CElementInList> copy(bench.part->Clone());
    EXPECT_NE(dynamic_cast<CNetworkAnalyzer*>(copy.get()), nullptr);

    // The record makes an object from the class name alone, and what it makes must be of this very
    // class.
    const ClassRecord* record = ClassRecord::Find("CNetworkAnalyzer");
    ASSERT_NE(record, nullptr);
    std::unique_ptr<Persistent> made(record->create());
    EXPECT_NE(dynamic_cast<CNetworkAnalyzer*>(made.get()), nullptr);
    EXPECT_EQ(record->schema, 0x80000000u);
}

}  // namespace
