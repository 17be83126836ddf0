// Width passes and bus crossing on drawn circuits: markers and buses take
// the width of the nets they sit on.
#include <gtest/gtest.h>

#include "document/connectivity_support.h"
#include "parts/Bus.h"

using conn::Circuit;
using conn::Kind;

namespace {

// Widths of the outer pins in list order, so one comparison checks their number, order and widths.
std::vector<int> ExtWidths(const CPartBase& part) {
    std::vector<int> widths;
    for (CElementInList* e : part.GetExtPins()->Group(0))
        widths.push_back(static_cast<const CExtPin*>(e)->width);
    return widths;
}

// The first name given is the main end and the others are its taps, in order.
TBus* AddBus(Circuit& c, const std::vector<std::string>& pins) {
    return c.Place(new TBus(conn::SymbolWithPins(pins), nullptr, &c.doc), "BUS1");
}

TEST(BusWidths, MarkerOnAFourBitNetGetsFourPins) {
    ScriptedUi ui;
    Circuit c;
    TestPart* u1 = c.Wide("U1", {4});
    CPart* marker = c.Add("D", Kind::Marker, {"M"});
    c.Join(u1, 0, marker, 0);
    ASSERT_TRUE(c.doc.UpdateWires(false, false, false));
    EXPECT_TRUE(ui.Texts().empty());
    ASSERT_EQ(marker->GetIntPins()->Group(0).GetSize(), 4);
    EXPECT_EQ(ExtWidths(*marker), std::vector<int>{4});
    // The marker grew from one pin to four. Each bit has a wire of its own, shared by both parts
    // and named after the marker: bit 2 is "D_2".
    for (int bit = 0; bit < 4; ++bit) {
        SCOPED_TRACE(bit);
        CWire* wire = u1->GetIntPin(bit)->GetWire();
        ASSERT_NE(wire, nullptr);
        EXPECT_EQ(marker->GetIntPin(bit)->GetWire(), wire);
        EXPECT_EQ(wire->name, "D_" + std::to_string(bit));
    }
    // One slot per bit at the point where the wide pin connects.
    EXPECT_EQ(c.At(u1, 0)->wireSlots.size(), 4u);
}

TEST(BusWidths, EightBitMainEndSplitsIntoTwoTapsOfFour) {
    ScriptedUi ui;
    Circuit c;
    TestPart* u1 = c.Wide("U1", {8});
    TBus* bus = AddBus(c, {"IN", "OUT1", "OUT2"});
    c.Join(u1, 0, bus, 0);
    ASSERT_TRUE(c.doc.UpdateWires(false, false, false));
    EXPECT_TRUE(ui.Texts().empty());
    // With only the main end's width known, it is shared evenly: 8 over two taps gives 4 each, the
    // first taking bits 0 to 3 and the second 4 to 7.
    EXPECT_EQ(ExtWidths(*bus), (std::vector<int>{8, 4, 4}));
    EXPECT_EQ(bus->GetConnectionText(0), "0:3");
    EXPECT_EQ(bus->GetConnectionText(1), "4:7");
    // Each main bit crosses to its tap pin.
    for (int bit = 0; bit < 8; ++bit) {
        SCOPED_TRACE(bit);
        CWire* wire = u1->GetIntPin(bit)->GetWire();
        ASSERT_NE(wire, nullptr);
        EXPECT_EQ(bus->GetIntPin(bit)->GetWire(), wire);
        // Inner pins run main end first, then the taps: 0 to 7, 8 to 11, 12 to 15. Main bit 5 thus
        // meets pin 13, the second tap's bit 1.
        EXPECT_EQ(bus->GetIntPin(8 + bit)->GetWire(), wire);
    }
}

// Here the width travels the other way: the taps add up to 3 + 5 = 8 at the main end, and the
// marker there follows.
TEST(BusWidths, TapsOfThreeAndFiveMakeAnEightBitMainEnd) {
    ScriptedUi ui;
    Circuit c;
    TestPart* u1 = c.Wide("U1", {3});
    TestPart* u2 = c.Wide("U2", {5});
    TestPart* u3 = c.Wide("U3", {1});
    TBus* bus = AddBus(c, {"IN", "OUT1", "OUT2"});
    c.Join(u1, 0, bus, 1);
    c.Join(u2, 0, bus, 2);
    CPart* marker = c.Add("Q", Kind::Marker, {"M"});
    c.Join(bus, 0, marker, 0);
    (void)u3;
    ASSERT_TRUE(c.doc.UpdateWires(false, false, false));
    EXPECT_TRUE(ui.Texts().empty());
    EXPECT_EQ(ExtWidths(*bus), (std::vector<int>{8, 3, 5}));
    EXPECT_EQ(marker->GetIntPins()->Group(0).GetSize(), 8);
    // The second tap starts after the first one's three bits, so its bit 4 is main bit 3 + 4 = 7.
    EXPECT_EQ(u2->GetIntPin(4)->GetWire(), marker->GetIntPin(7)->GetWire());
    EXPECT_EQ(u2->GetIntPin(4)->GetWire()->name, "Q_7");
}

TEST(BusWidths, MappedBusCrossesBitsThroughItsLists) {
    ScriptedUi ui;
    Circuit c;
    TestPart* main = c.Wide("U1", {3});
    TestPart* a = c.Wide("U2", {2});
    TestPart* b = c.Wide("U3", {1});
    TBus* bus = AddBus(c, {"IN", "OUT1", "OUT2"});
    // Outside plain mode the parsed lists decide the crossing: the first tap takes main bits 1 and
    // 2, the second bit 0. They must be set before the widths are worked out.
    bus->m_plainMode = 0;
    ASSERT_TRUE(bus->ParseConnectionText(0, "1:2"));
    ASSERT_TRUE(bus->ParseConnectionText(1, "0"));
    c.Join(main, 0, bus, 0);
    c.Join(a, 0, bus, 1);
    c.Join(b, 0, bus, 2);
    ASSERT_TRUE(c.doc.UpdateWires(false, false, false));
    EXPECT_TRUE(ui.Texts().empty()) << ui.Texts()[0];
    EXPECT_EQ(a->GetIntPin(0)->GetWire(), main->GetIntPin(1)->GetWire());
    EXPECT_EQ(a->GetIntPin(1)->GetWire(), main->GetIntPin(2)->GetWire());
    EXPECT_EQ(b->GetIntPin(0)->GetWire(), main->GetIntPin(0)->GetWire());
    // Crossing must not merge the bits of the main end into one net.
    EXPECT_NE(main->GetIntPin(0)->GetWire(), main->GetIntPin(1)->GetWire());
}

TEST(BusWidths, AnOversizedBusStopsWithBothCycleMessagesInOrder) {
    ScriptedUi ui;
    Circuit c;
    TestPart* u1 = c.Wide("U1", {300});
    TBus* bus = AddBus(c, {"IN", "OUT1", "OUT2"});
    c.Join(u1, 0, bus, 0);
    c.doc.UpdateWires(false, false, false);
    EXPECT_EQ(ui.Texts(),
              (std::vector<std::string>{"Possible illegal cycle of bus connections.",
                                        "Possible illegal cycle of marker connections."}));
    // Stopping leaves the bus without inner pins, not with a part of the 300.
    EXPECT_EQ(bus->GetIntPins()->Group(0).GetSize(), 0);
}

}  // namespace
