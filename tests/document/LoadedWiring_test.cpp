// Wiring read from files: older index links turned into object links, and
// bad indexes refused as load errors.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "document/CktDoc.h"
#include "model/wiring_support.h"
#include "platform/Archive.h"
#include "platform/FileVersion.h"

namespace loadedwiring_test {

// Only the vertices, the segments and one part's external pins pass through the archive. The part,
// the wire and the internal pin of the second circuit are made by hand, so that an index to a wire
// is resolved along with those from the file.
TEST(LoadedWiring, AnOlderFormatCircuitComesBackLinked) {
    std::vector<uint8_t> bytes;
    {
        // The format version holds for the life of this object. The block ends it after writing,
        // so the reading half sets up a scope of its own with the same numbers.
        FileVersionScope versions(80, 80);
        TestCircuit c;
        TestPart* part = AddPinnedSegment(c, "N").part;

        Archive ar;
        c.doc.GetVertices().Serialize(ar);
        c.doc.GetSegments().Serialize(ar);
        part->GetExtPins()->Serialize(ar);
        bytes = ar.Bytes();
    }

    FileVersionScope versions(80, 80);
    TestCircuit c;
    Archive in(bytes);
    c.doc.GetVertices().Serialize(in);
    c.doc.GetSegments().Serialize(in);
    c.doc.AdoptLoadedElements();
    TestPart* part = c.AddPart("R1");
    // The holder is read into a part the archive knows nothing of, and it must come third, as it
    // was written after the vertices and segments.
    part->GetExtPins()->Serialize(in);
    EXPECT_TRUE(in.AtEnd());
    for (int g = 0; g < 2; ++g) {
        for (CElementInList* e : part->GetExtPins()->Group(g)) {
            // The link from pin to part is set by hand after the read. A group can hold empty
            // slots, hence the null test.
            if (e != nullptr) static_cast<CExtPin*>(e)->SetPart(part);
        }
    }
    CWire* wire = c.AddWire("N");
    auto* intPin = new CIntPin;
    intPin->AddToList(part->GetIntPins()->Group(0));
    intPin->SetPart(part);
    // Wire N is the first wire of this circuit, so index 0 names it. The pin gets no object link
    // here; LinkOldIndexes has to make it.
    intPin->oldWireIndex = 0;

    c.doc.LinkOldIndexes();
    c.doc.CheckPinIndexes();

    auto* v0 = static_cast<CVertex*>(c.doc.GetVertices().GetAt(0));
    auto* v1 = static_cast<CVertex*>(c.doc.GetVertices().GetAt(1));
    auto* seg = static_cast<CSegment*>(c.doc.GetSegments().GetAt(0));
    // Both directions are checked: the vertices list the segment, and the segment points back at
    // its ends in the stored order.
    EXPECT_EQ(v0->GetSegments(), (std::vector<CSegment*>{seg}));
    EXPECT_EQ(v1->GetSegments(), (std::vector<CSegment*>{seg}));
    EXPECT_EQ(seg->GetEnd(0), v0);
    EXPECT_EQ(seg->GetEnd(1), v1);
    EXPECT_EQ(part->GetExtPin(0)->GetVertex(), v0);
    EXPECT_EQ(intPin->GetWire(), wire);
    EXPECT_EQ(v0->GetNetName(), "N");
    bool vertical = true;
    EXPECT_EQ(v1->GetLabelPosition(vertical), (CPoint{5, 0}));
}

// Each row starts from a sound circuit with one pin, two vertices and one segment, then spoils an
// old index, so the throw can be put down to that index.
TEST(LoadedWiring, OldIndexesThatNameNothingAreLoadErrors) {
    const struct {
        const char* what;
        // Lambdas without captures convert to plain function pointers, which lets a row hold its
        // damage as code. All rows share one signature, whichever object they touch.
        void (*damage)(TestCircuit&, TestPart&, CVertex&, CSegment&);
    } cases[] = {
        {"segment of a vertex",
         [](TestCircuit&, TestPart&, CVertex& v, CSegment&) { v.oldSegmentIndexes = {7}; }},
        {"segment end",
         [](TestCircuit&, TestPart&, CVertex&, CSegment& s) {
             // AddSegment has already given this end a vertex. It is cleared first so that index 5
             // is what decides the end, and with vertices 0 and 1 only, 5 names nothing.
             s.ClearEnd(1, false);
             s.oldEnd[1] = 5;
         }},
        {"vertex of a pin", [](TestCircuit&, TestPart& p, CVertex&,
                               CSegment&) { p.GetExtPin(0)->oldVertexIndex = 9; }},
        {"wire of a pin",
         [](TestCircuit&, TestPart& p, CVertex&, CSegment&) { p.GetIntPin(0)->oldWireIndex = 3; }},
        {"a segment index naming a vertex",
         [](TestCircuit&, TestPart&, CVertex& v, CSegment&) {
             // Index 1 would be valid among the vertices, of which there are two, but there is one
             // segment, in slot 0. The lookup must therefore go to the list of the right kind.
             v.oldSegmentIndexes = {-1, 1};  // slot 1 of the segment list is empty
         }},
    };
    for (const auto& c : cases) {
        TestCircuit circuit;
        TestPart* part = circuit.AddPart("P");
        part->AddPin(0, 0);
        CVertex* v0 = circuit.AddVertex(0, 0);
        CSegment* s = circuit.AddSegment(v0, circuit.AddVertex(5, 0));
        c.damage(circuit, *part, *v0, *s);
        EXPECT_THROW(circuit.doc.LinkOldIndexes(), ArchiveError) << c.what;
    }
}

TEST(LoadedWiring, PinIndexesOutsideTheirPartAreLoadErrors) {
    const struct {
        const char* what;
        void (*damage)(TestPart&, CVertex&);
    } cases[] = {
        {"internal pins past the group", [](TestPart& p, CVertex&) { p.GetExtPin(0)->width = 3; }},
        {"negative first internal pin",
         [](TestPart& p, CVertex&) { p.GetExtPin(0)->firstIntPin = -2; }},
        {"external pin past the group",
         [](TestPart& p, CVertex&) { p.GetIntPin(0)->extPinIndex = 4; }},
        {"reference past the pins",
         [](TestPart&, CVertex& v) { v.GetPinRefs().Add(PinRef(0, 0, 2)); }},
        {"reference to group 5",
         [](TestPart&, CVertex& v) { v.GetPinRefs().Add(PinRef(0, 5, 0)); }},
    };
    for (const auto& c : cases) {
        TestCircuit circuit;
        TestPart* part = circuit.AddPart("P");
        part->AddPin(0, 0);
        part->AddPin(5, 0);
        CVertex* v = circuit.AddVertex(0, 0);
        // Without this call a circuit that was bad from the start would pass the test below for
        // the wrong reason.
        circuit.doc.CheckPinIndexes();  // sound as built
        c.damage(*part, *v);
        EXPECT_THROW(circuit.doc.CheckPinIndexes(), ArchiveError) << c.what;
    }
    // A reference to a part that is gone is left to the walks.
    TestCircuit circuit;
    CVertex* v = circuit.AddVertex(0, 0);
    // No part exists here, so there is nothing to measure pin 99 against, and the check must pass
    // over the reference instead of throwing.
    v->GetPinRefs().Add(PinRef(3, 0, 99));
    EXPECT_NO_THROW(circuit.doc.CheckPinIndexes());
}

}  // namespace loadedwiring_test

namespace loadedwiring_roundtrip_test {

// Writes the lists of a circuit as the document lays them out (parts, then
// the drawn wiring and the nets, then each part's pin holders).
std::vector<uint8_t> StoreCircuit(TestCircuit& c) {
    // LoadCircuit must read in exactly this order. A list added or moved here has to be added or
    // moved there too.
    Archive ar;
    c.doc.GetParts().Serialize(ar);
    c.doc.GetVertices().Serialize(ar);
    c.doc.GetSegments().Serialize(ar);
    c.doc.GetWires().Serialize(ar);
    for (CElementInList* e : c.doc.GetParts()) {
        auto* part = static_cast<TestPart*>(e);
        part->GetExtPins()->Serialize(ar);
        part->GetIntPins()->Serialize(ar);
    }
    return ar.Bytes();
}

void LoadCircuit(const std::vector<uint8_t>& bytes, TestCircuit& c) {
    Archive in(bytes);
    // The global is set for as long as the archive is being read and reset before the links are
    // made, so that it does not keep pointing at a circuit that goes away with its test.
    DocumentBeingLoaded = &c.doc;
    c.doc.GetParts().Serialize(in);
    c.doc.GetVertices().Serialize(in);
    c.doc.GetSegments().Serialize(in);
    c.doc.GetWires().Serialize(in);
    // This comes after the four lists and before the pin holders, which are then read part by part
    // in the order of the loaded part list.
    c.doc.AdoptLoadedElements();
    for (CElementInList* e : c.doc.GetParts()) {
        auto* part = static_cast<TestPart*>(e);
        part->GetExtPins()->Serialize(in);
        part->GetIntPins()->Serialize(in);
        for (CElementInList* pin : part->GetExtPins()->Group(0)) {
            if (pin != nullptr) static_cast<CExtPin*>(pin)->SetPart(part);
        }
    }
    DocumentBeingLoaded = nullptr;
    EXPECT_TRUE(in.AtEnd());
    // Both formats go through this call, so it must also accept a circuit stored at version 156.
    // The range check follows once the links stand.
    c.doc.LinkOldIndexes();
    c.doc.CheckPinIndexes();
}

// Two parts joined by an L-shaped net named OUT, and a third part on its own.
void Build(TestCircuit& c) {
    TestPart* u1 = c.AddPart("U1");
    TestPart* r1 = c.AddPart("R1");
    TestPart* r2 = c.AddPart("R2");
    // The pins sit at the same coordinates as the end vertices a and b below, with the corner at
    // (40, 0) between them.
    CExtPin* out = u1->AddPin(0, 0);
    CExtPin* in = r1->AddPin(40, 30);
    r2->AddPin(100, 100);
    CVertex* a = c.AddVertex(0, 0);
    CVertex* corner = c.AddVertex(40, 0);
    CVertex* b = c.AddVertex(40, 30);
    c.AddSegment(a, corner);
    c.AddSegment(corner, b);
    out->AttachToVertex(a, false);
    in->AttachToVertex(b, false);
    // Creation order matters to the test: OUT takes wire slot 0 and the nameless wire slot 1,
    // where the pin of R2 is later looked for.
    CWire* net = c.AddWire("OUT");
    net->AddPin(u1->GetIntPin(0));
    net->AddPin(r1->GetIntPin(0));
    CWire* lone = c.AddWire("");
    lone->AddPin(r2->GetIntPin(0));
    // Numbering comes last, when the wires have their pins; the pin of R2, on wire 1, gets node 1.
    c.doc.NumberNodes();
}

TEST(LoadedWiring, TheCurrentFormatRoundTripsTheWholeGraph) {
    for (uint16_t version : {uint16_t{156}, uint16_t{80}}) {
        FileVersionScope versions(version, version);
        TestCircuit original;
        Build(original);
        const std::vector<uint8_t> bytes = StoreCircuit(original);

        TestCircuit loaded;
        LoadCircuit(bytes, loaded);
        // Storing the loaded circuit again and comparing bytes covers all that is written, without
        // naming fields. The checks below look at links and derived values.
        EXPECT_EQ(StoreCircuit(loaded), bytes) << version;

        auto* a = static_cast<CVertex*>(loaded.doc.GetVertices().GetAt(0));
        auto* b = static_cast<CVertex*>(loaded.doc.GetVertices().GetAt(2));
        EXPECT_EQ(a->GetNetName(), "OUT") << version;
        EXPECT_EQ(b->FindNetWire()->name, "OUT") << version;
        bool vertical = false;
        // The label of a sits halfway along the segment from (0, 0) to the corner at (40, 0),
        // hence (20, 0).
        EXPECT_EQ(a->GetLabelPosition(vertical), (CPoint{20, 0})) << version;
        EXPECT_EQ(a->GetPinRefs()[0], PinRef(0, 0, 0)) << version;
        auto* r2 = static_cast<TestPart*>(loaded.doc.GetParts().GetAt(2));
        EXPECT_EQ(r2->GetIntPin(0)->nodeNumber, 1) << version;  // wire 0 is ground
        EXPECT_EQ(r2->GetIntPin(0)->GetWire(), loaded.doc.GetWires().GetAt(1)) << version;

        // Editing the loaded graph keeps its counts straight.
        auto* segment = static_cast<CSegment*>(loaded.doc.GetSegments().GetAt(1));
        // Segment 1 runs from the corner to b and is the only one at b, so its count must drop
        // from 1 to 0.
        loaded.doc.DeleteSegment(0, segment, false);
        EXPECT_EQ(b->GetSegmentCount(), 0) << version;
        EXPECT_EQ(loaded.doc.GetVertices().GetAt(2), b) << version;  // its pin keeps it
    }
}

}  // namespace loadedwiring_roundtrip_test
