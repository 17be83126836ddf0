// The bus part: pin order, the connection-text grammar, mapped-mode maps
// and the data of the "Bus Connections" dialog.
#include "parts/Bus.h"

#include <gtest/gtest.h>

#include "parts/parts_support.h"
#include "platform/DialogRegistry.h"
#include "platform/RecordingDrawContext.h"
#include "platform/ScriptedUi.h"

namespace {

// The constructor itself sorts the pins and reports bad names, so a test needs its ScriptedUi in
// place before calling this.
std::unique_ptr<TBus> MakeBus(const std::vector<std::string>& pins) {
    return std::make_unique<TBus>(MakeSymbolNamed(pins), nullptr, nullptr);
}

// Reads the parsed ranges directly, so that parsing can be checked apart from the text that is
// written back.
std::vector<std::pair<int, int>> BusItems(const TBus& bus, int row) {
    std::vector<std::pair<int, int>> items;
    for (const auto& c : bus.GetTapList(row)) items.emplace_back(c->start, c->count);
    return items;
}

// One bus serves all cases, so each parse also has to replace the list left by the one before:
// after "5", the empty text must leave no items.
TEST(BusConnectionText, GrammarRoundTrips) {
    struct Case {
        std::string text;
        bool ok;
        std::vector<std::pair<int, int>> items;
        std::string readBack;
    };
    // Both ends of a range count, so 8:11 is {8, 4}. A trailing comma is accepted, and in 2x9
    // parsing stops at the x without failing. Bit 255 is accepted and 256 refused, and a number
    // too long for an int must be refused too, not wrapped into range.
    const std::vector<Case> cases = {
        {"0:3,8:11", true, {{0, 4}, {8, 4}}, "0:3, 8:11"},
        {"5", true, {{5, 1}}, "5"},
        {"", true, {}, ""},
        {" 1 ,\t2:3\n", true, {{1, 1}, {2, 2}}, "1, 2:3"},
        {"0:3,", true, {{0, 4}}, "0:3"},
        {"1,2x9", true, {{1, 1}, {2, 1}}, "1, 2"},
        {"255", true, {{255, 1}}, "255"},
        // Refused like a grammar error, keeping what came before.
        {"1,:", false, {{1, 1}}, "1"},
        {"1:", false, {}, ""},
        {"3:1", false, {}, ""},
        {"2,0:99999999", false, {{2, 1}}, "2"},
        {"256", false, {}, ""},
        {"99999999999999999999", false, {}, ""},
    };
    ScriptedUi ui;
    auto bus = MakeBus({"IN", "OUT1"});
    // In plain mode the connection text comes from the pin widths, so reading back the parsed list
    // needs mapped mode.
    bus->m_plainMode = 0;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.text);
        EXPECT_EQ(bus->ParseConnectionText(0, k.text), k.ok);
        EXPECT_EQ(BusItems(*bus, 0), k.items);
        EXPECT_EQ(bus->GetConnectionText(0), k.readBack);
    }
}

// Taps sort by number, so OUT2 comes before OUT10; sorting by name would put OUT10 ahead of it.
// The symbol's pins must be reordered along with the part's, since both are looked up by the same
// index.
TEST(BusPins, OrderedInFirstThenTapsByNumber) {
    ScriptedUi ui;
    auto bus = MakeBus({"OUT10", "IN", "OUT2", "OUT1"});
    std::vector<std::string> ext, symbol;
    for (int i = 0; i < 4; ++i) {
        ext.push_back(bus->GetExtPin(i)->GetName());
        symbol.push_back(bus->GetSymbol()->GetPin(i)->GetName());
        EXPECT_EQ(bus->GetExtPin(i)->GetIndex(), i);
    }
    const std::vector<std::string> expected{"IN", "OUT1", "OUT2", "OUT10"};
    EXPECT_EQ(ext, expected);
    EXPECT_EQ(symbol, expected);
    EXPECT_EQ(bus->m_sideFlag, 1);
    EXPECT_EQ(bus->m_boundPinCount, 4);
    EXPECT_TRUE(ui.Texts().empty());

    // The mirrored scheme, with OUT as the main pin and the in pins as taps. It clears the side
    // flag, and the names match in lower case as well.
    auto reversed = MakeBus({"in2", "OUT", "in1"});
    EXPECT_EQ(reversed->m_sideFlag, 0);
    EXPECT_EQ(reversed->GetExtPin(0)->GetName(), "OUT");
    EXPECT_EQ(reversed->GetExtPin(1)->GetName(), "in1");
}

// The four pin sets fail for different reasons: a tap with a foreign name, taps that share the
// main pin's prefix, no main pin at all, and 33 taps. Each must give the message exactly once.
TEST(BusPins, NamesOutsideEitherSchemeOrTooManyTapsGetTheBusMessage) {
    std::vector<std::string> wide{"IN"};
    for (int i = 1; i <= 33; ++i) wide.push_back("OUT" + std::to_string(i));
    for (const auto& pins : std::vector<std::vector<std::string>>{
             {"IN", "A1"}, {"IN", "IN1"}, {"OUT1", "OUT2"}, wide}) {
        ScriptedUi ui;
        auto bus = MakeBus(pins);
        EXPECT_EQ(ui.Texts(), std::vector<std::string>{BusNamingMessage("")}) << pins[1];
    }
}

// The taps use main bits 0 and 1, then 2, then 0 again. That makes 3 main bits but 2 + 1 + 1 = 4
// tap bits, because a main bit may feed several taps.
TEST(BusMappedMode, ConnectionMapAndPins) {
    ScriptedUi ui;
    auto bus = MakeBus({"IN", "OUT1", "OUT2", "OUT3"});
    bus->m_plainMode = 0;
    ASSERT_TRUE(bus->ParseConnectionText(0, "0:1"));
    ASSERT_TRUE(bus->ParseConnectionText(1, "2"));
    ASSERT_TRUE(bus->ParseConnectionText(2, "0"));
    EXPECT_EQ(bus->GetMainWidth(), 3);
    EXPECT_EQ(bus->GetTapWidth(), 4);
    bus->RebuildConnectionLists();
    // The map goes from tap bit to main bit and the lists go the other way. Tap bits 0 and 3 both
    // land on main bit 0, hence {0, 3} in its list.
    EXPECT_EQ(bus->m_connectionMap, (std::vector<uint16_t>{0, 1, 2, 0}));
    EXPECT_EQ(bus->m_bitConnections, (std::vector<std::vector<uint16_t>>{{0, 3}, {1}, {2}}));
    bus->RebuildPinsFromTokens();
    EXPECT_EQ(bus->m_mainBitCount, 3);
    EXPECT_EQ(bus->m_tapBitCount, 4);
    // Each state holds name, width and first internal pin. The main pin takes 0 to 2 and the taps
    // follow without gaps from 3, giving 3 + 4 = 7 internal pins.
    EXPECT_EQ(
        ExtPinStates(*bus),
        (std::vector<ExtPinState>{{"IN", 3, 0}, {"OUT1", 2, 3}, {"OUT2", 1, 5}, {"OUT3", 1, 6}}));
    EXPECT_EQ(bus->GetIntPins()->Group(0).GetSize(), 7);
    // OUT1 owns internal pins 3 and 4, so pin 4 is its bit 4 - 3 = 1, while pin 6 lies outside it
    // and gives -1. With false the pin number comes back unchanged.
    EXPECT_EQ(bus->GetBitOfPin(true, 4, 1), 1);
    EXPECT_EQ(bus->GetBitOfPin(true, 6, 1), -1);
    EXPECT_EQ(bus->GetBitOfPin(false, 4, 1), 4);
}

// In plain mode the taps take the main bits in turn: OUT1 gets bit 0, OUT2 the next seven, 1:7,
// and OUT3 with width 0 gets an empty text.
TEST(BusPlainMode, ConnectionTextsFollowThePinRuns) {
    ScriptedUi ui;
    auto bus = MakeBus({"IN", "OUT1", "OUT2", "OUT3"});
    const int widths[] = {8, 1, 7, 0};
    for (int i = 0; i < 4; ++i) bus->GetExtPin(i)->width = static_cast<int16_t>(widths[i]);
    // Setting a width doesn't touch the internal pins, so they are rebuilt before anything is read
    // from them.
    bus->RebuildIntPins();
    EXPECT_EQ(bus->GetConnectionText(0), "0");
    EXPECT_EQ(bus->GetConnectionText(1), "1:7");
    EXPECT_EQ(bus->GetConnectionText(2), "");
    EXPECT_EQ(bus->GetIntPins()->Group(0).GetSize(), 16);
    // IN holds internal pins 0 to 7 and OUT1 holds 8, so 9 is the first one of OUT2.
    EXPECT_EQ(bus->GetIntPin(9)->extPinIndex, 2);
}

TEST(BusDialog, EditModelShowsTheTapsAndParsesOnOk) {
    ScriptedUi ui;
    CCktDoc doc;
    auto bus = MakeBus({"IN", "OUT1", "OUT2"});
    bus->SetDocumentPointer(&doc);
    BusConnectionsData shown;
    ScopedDialogHandler<BusConnectionsData> answer([&shown](BusConnectionsData& d) {
        // Copied before the answers are filled in, so the later checks see what the bus offered to
        // the dialog.
        shown = d;
        // Turning automatic distribution off is what switches the bus to mapped mode, where the
        // row texts count.
        d.autoDistribute = false;
        d.rows[0] = "0:3";
        d.rows[1] = "4, 6";
        return DialogResult::Ok;
    });
    bus->EditModel(nullptr, 0);
    EXPECT_EQ(shown.tapCount, 2);
    EXPECT_TRUE(shown.autoDistribute);
    EXPECT_EQ(bus->m_plainMode, 0);
    EXPECT_EQ(bus->GetConnectionText(0), "0:3");
    EXPECT_EQ(bus->GetConnectionText(1), "4, 6");
    EXPECT_EQ(bus->m_edited, 1);
    EXPECT_TRUE(doc.changedSinceReset);
    bus->SetDocumentPointer(nullptr);
}

TEST(BusDialog, CancelChangesNothing) {
    ScriptedUi ui;
    auto bus = MakeBus({"IN", "OUT1"});
    ScopedDialogHandler<BusConnectionsData> answer([](BusConnectionsData& d) {
        // The data is changed before Cancel is returned, so the test fails if the bus takes over
        // values without looking at the result.
        d.autoDistribute = false;
        return DialogResult::Cancel;
    });
    bus->EditModel(nullptr, 0);
    EXPECT_EQ(bus->m_plainMode, 1);
    EXPECT_EQ(bus->m_edited, 0);
}

// The tap lists hold their items through pointers. Parsing new text into the original would show
// up in the copy if the two shared them.
TEST(Bus, CopyHasItsOwnConnectionLists) {
    ScriptedUi ui;
    auto bus = MakeBus({"IN", "OUT1"});
    bus->m_plainMode = 0;
    bus->ParseConnectionText(0, "1:2");
    TBus copy(*bus);
    bus->ParseConnectionText(0, "5");
    EXPECT_EQ(copy.GetConnectionText(0), "1:2");
    EXPECT_EQ(copy.m_plainMode, 0);
    bus->ResetState();
    EXPECT_EQ(bus->m_plainMode, 1);
}

}  // namespace

namespace {

// Keeps just the text output, in drawing order, so lines and other shapes don't affect the
// comparison.
std::vector<std::string> DrawnTexts(const RecordingDrawContext& dc) {
    std::vector<std::string> texts;
    for (const DrawRecord& r : dc.Drawn()) {
        if (r.op == DrawOp::TextOut) texts.push_back(r.text);
    }
    return texts;
}

TEST(BusDrawing, ConnectionTextsOnlyWhenShownAndNotWhileRubberBanding) {
    ScriptedUi ui;
    auto bus = MakeBus({"IN", "OUT1", "OUT2"});
    const int widths[] = {4, 2, 2};
    // Widths of 2 and 2 share out the four main bits as 0:1 and 2:3, the texts expected once the
    // labels are shown.
    for (int i = 0; i < 3; ++i) bus->GetExtPin(i)->width = static_cast<int16_t>(widths[i]);
    bus->RebuildIntPins();
    // Labels are hidden on a new bus, so nothing has to be set for this first drawing. Each
    // drawing gets its own context because records would otherwise add up.
    RecordingDrawContext hidden;
    bus->DrawPortState(&hidden, 4, 0);
    EXPECT_TRUE(DrawnTexts(hidden).empty());

    bus->m_hideConnectionLabels = 0;
    RecordingDrawContext shown;
    bus->DrawPortState(&shown, 4, 0);
    EXPECT_EQ(DrawnTexts(shown), (std::vector<std::string>{"0:1", "2:3"}));
    RecordingDrawContext banding;
    // The labels are still switched on here, so it is the 3 passed in place of 4 that keeps the
    // texts from being drawn.
    bus->DrawConnectionTexts(&banding, 3, 0);
    EXPECT_TRUE(DrawnTexts(banding).empty());
}

}  // namespace
