// The bus part's archive record: tap lists, mode, per-bit lists and the
// label switch come back, and the pins are ordered again after reading.
#include <gtest/gtest.h>

#include <memory>

#include "behaviors/Behavior_support.h"
#include "parts/Bus.h"
#include "parts/parts_support.h"
#include "platform/ScriptedUi.h"

namespace {

// Turns one tap's list into start and count pairs, so 6:7 reads as {6, 2}. Row 0 is the first tap,
// not the main pin.
std::vector<std::pair<int, int>> Items(const TBus& bus, int row) {
    std::vector<std::pair<int, int>> items;
    for (const auto& c : bus.GetTapList(row)) items.emplace_back(c->start, c->count);
    return items;
}

TEST(BusRecord, AMappedBusComesBackWithItsListsAndPinOrder) {
    // One version from each side of the point where the label switch enters the record.
    for (uint16_t version : {uint16_t{156}, uint16_t{100}}) {
        SCOPED_TRACE(version);
        ScriptedUi ui;
        // The pins are named out of order on purpose, so that the order after reading has
        // something to prove.
        auto bus =
            std::make_unique<TBus>(MakeSymbolNamed({"OUT2", "IN", "OUT1"}), nullptr, nullptr);
        bus->m_plainMode = 0;
        ASSERT_TRUE(bus->ParseConnectionText(0, "0:3"));
        ASSERT_TRUE(bus->ParseConnectionText(1, "4, 6:7"));
        bus->m_mainBitCount = 8;
        // Set by hand and different from what the lists add up to, 4 + 1 + 2 = 7 bits. Getting 4
        // back shows that the stored number was read, not counted again.
        bus->m_tapBitCount = 4;
        bus->m_boundPinCount = 3;
        // The empty list in the middle must keep its place, or the list for bit 2 would move down
        // to bit 1.
        bus->m_bitConnections = {{1, 2}, {}, {7}};
        // The opposite of the value a bus has when the record carries no switch, so a version 100
        // read gives 1 and a later one gives 0.
        bus->m_hideConnectionLabels = 0;

        // Storing and loading must use the same version, because the record's layout depends on
        // it.
        const std::vector<uint8_t> bytes = StoreObject(*bus, version);
        std::unique_ptr<TBus> read(LoadObject<TBus>(bytes, version));
        ASSERT_NE(read, nullptr);
        EXPECT_EQ(read->m_plainMode, 0);
        EXPECT_EQ(Items(*read, 0), (std::vector<std::pair<int, int>>{{0, 4}}));
        EXPECT_EQ(Items(*read, 1), (std::vector<std::pair<int, int>>{{4, 1}, {6, 2}}));
        EXPECT_EQ(read->m_mainBitCount, 8);
        EXPECT_EQ(read->m_tapBitCount, 4);
        EXPECT_EQ(read->m_boundPinCount, 3);
        EXPECT_EQ(read->m_bitConnections, bus->m_bitConnections);
        // The label switch is stored from version 101 on.
        EXPECT_EQ(read->m_hideConnectionLabels, version > 100 ? 0 : 1);
        EXPECT_EQ(ExtPinStates(*read), ExtPinStates(*bus));
        // Read again, the pins are in the order the first read gave them.
        const std::vector<uint8_t> again = StoreObject(*read, version);
        std::unique_ptr<TBus> third(LoadObject<TBus>(again, version));
        // Comparing whole records also covers stored fields that have no check of their own above.
        EXPECT_EQ(StoreObject(*third, version), again);
    }
}

TEST(BusRecord, ACutRecordIsALoadError) {
    ScriptedUi ui;
    auto bus = std::make_unique<TBus>(MakeSymbolNamed({"IN", "OUT1"}), nullptr, nullptr);
    // A list with entries makes some of the cuts fall inside the nested list data.
    bus->m_bitConnections = {{1, 2, 3}};
    const std::vector<uint8_t> bytes = StoreObject(*bus, 156);
    // Tries each proper prefix, from no bytes at all to one byte short; the full record is left
    // out because it loads. An exception of another type fails the test as well.
    for (size_t cut = 0; cut < bytes.size(); ++cut) {
        FileVersionScope scope(156, 156);
        Archive ar(std::vector<uint8_t>(bytes.begin(), bytes.begin() + static_cast<long>(cut)));
        EXPECT_THROW(ar.ReadWhole([&] { ar.ReadObject(); }), ArchiveError) << cut;
    }
}

}  // namespace
