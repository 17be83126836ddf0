// A wire of 20,000 segments between two parts, written by the program's own
// circuit-file writer: every segment record nests inside the one before, and
// such a file once could not be opened again. It must open field for field
// and save to the same bytes.
#include <gtest/gtest.h>

#include <vector>

#include "document/circuitfile/circuit_file_support.h"
#include "platform/ScriptedUi.h"

using namespace circuitfile;

namespace {

TEST(CircuitFileDeepWire, AWireOf20000SegmentsSavesAndOpensAgain) {
    constexpr int kSegments = 20000;
    ScriptedUi ui;
    CCktDoc original;
    Builder b(original);
    CPart* r1 = b.Place(FactoryModel(kClassResistor), "R1", 0, 0);
    CPart* r2 = b.Place(FactoryModel(kClassResistor), "R2", 0, 96 * 10);
    // A staircase from R1's second pin that ends on R2's first pin.
    CVertex* previous = b.At(r1, 1);
    CVertex* last = b.At(r2, 0);
    for (int i = 1; i < kSegments; ++i) {
        CVertex* next = nullptr;
        original.AddVertexAt(previous->x + (i % 2 == 1 ? 96 : 0),
                             previous->y + (i % 2 == 0 ? 96 : 0), next, false, -1);
        AddSegmentBetween(original, previous, next);
        previous = next;
    }
    AddSegmentBetween(original, previous, last);
    original.wiringOutOfDate = true;
    const int vertices = original.GetVertices().GetSize();

    const std::vector<uint8_t> bytes = Save(original);
    ASSERT_FALSE(bytes.empty());

    CCktDoc read;
    ASSERT_TRUE(Open(read, bytes));
    EXPECT_FALSE(read.m_loadFailed);
    EXPECT_EQ(read.GetSegments().GetSize(), kSegments);
    EXPECT_EQ(read.GetVertices().GetSize(), vertices);
    EXPECT_EQ(Save(read), bytes);
    // R1's second pin and R2's first pin end on the one long net.
    read.UpdateWires(false, true, false);
    std::vector<CWire*> wires;
    for (CPart* part : CircuitParts(read))
        for (CElementInList* p : part->GetIntPins()->Group(0))
            wires.push_back(static_cast<CIntPin*>(p)->GetWire());
    ASSERT_EQ(wires.size(), 4u);
    ASSERT_NE(wires[1], nullptr);
    EXPECT_EQ(wires[1], wires[2]);
    EXPECT_NE(wires[0], wires[1]);
    EXPECT_TRUE(ui.Texts().empty());
}

}  // namespace
