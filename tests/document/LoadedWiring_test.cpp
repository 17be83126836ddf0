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

// Takes the counted reference the document's lists hold, as a loader does.
void AdoptList(CMyObArray& list) {
    for (CElementInList* e : list) {
        if (e != nullptr) e->AddRef();
    }
}

TEST(LoadedWiring, AnOlderFormatCircuitComesBackLinked) {
    std::vector<uint8_t> bytes;
    {
        FileVersionScope versions(80, 80);
        TestCircuit c;
        TestPart* part = c.AddPart("R1");
        CExtPin* pin = part->AddPin(0, 0);
        CVertex* v0 = c.AddVertex(0, 0);
        CVertex* v1 = c.AddVertex(10, 0);
        c.AddSegment(v0, v1);
        pin->AttachToVertex(v0, false);
        CWire* wire = c.AddWire("N");
        wire->AddPin(part->GetIntPin(0));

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
    TestPart* part = c.AddPart("R1");
    part->GetExtPins()->Serialize(in);
    EXPECT_TRUE(in.AtEnd());
    AdoptList(c.doc.GetVertices());
    AdoptList(c.doc.GetSegments());
    for (int g = 0; g < 2; ++g) {
        for (CElementInList* e : part->GetExtPins()->Group(g)) {
            if (e != nullptr) static_cast<CExtPin*>(e)->SetPart(part);
        }
    }
    CWire* wire = c.AddWire("N");
    auto* intPin = new CIntPin;
    intPin->AddToList(part->GetIntPins()->Group(0));
    intPin->SetPart(part);
    intPin->oldWireIndex = 0;

    c.doc.LinkOldIndexes();
    c.doc.CheckPinIndexes();

    auto* v0 = static_cast<CVertex*>(c.doc.GetVertices().GetAt(0));
    auto* v1 = static_cast<CVertex*>(c.doc.GetVertices().GetAt(1));
    auto* seg = static_cast<CSegment*>(c.doc.GetSegments().GetAt(0));
    EXPECT_EQ(v0->GetSegments(), (std::vector<CSegment*>{seg}));
    EXPECT_EQ(v1->GetSegments(), (std::vector<CSegment*>{seg}));
    EXPECT_EQ(seg->GetEnd(0), v0);
    EXPECT_EQ(seg->GetEnd(1), v1);
    EXPECT_EQ(part->GetExtPin(0)->GetVertex(), v0);
    EXPECT_EQ(intPin->GetWire(), wire);
    EXPECT_EQ(v0->GetNetName(), "");
    bool vertical = true;
    EXPECT_EQ(v1->GetLabelPosition(vertical), (CPoint{5, 0}));
}

TEST(LoadedWiring, OldIndexesThatNameNothingAreLoadErrors) {
    const struct {
        const char* what;
        void (*damage)(TestCircuit&, TestPart&, CVertex&, CSegment&);
    } cases[] = {
        {"segment of a vertex",
         [](TestCircuit&, TestPart&, CVertex& v, CSegment&) { v.oldSegmentIndexes = {7}; }},
        {"segment end",
         [](TestCircuit&, TestPart&, CVertex&, CSegment& s) {
             s.ClearEnd(1, false);
             s.oldEnd[1] = 5;
         }},
        {"vertex of a pin", [](TestCircuit&, TestPart& p, CVertex&,
                               CSegment&) { p.GetExtPin(0)->oldVertexIndex = 9; }},
        {"wire of a pin",
         [](TestCircuit&, TestPart& p, CVertex&, CSegment&) { p.GetIntPin(0)->oldWireIndex = 3; }},
        {"a segment index naming a vertex",
         [](TestCircuit&, TestPart&, CVertex& v, CSegment&) {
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
        circuit.doc.CheckPinIndexes();  // sound as built
        c.damage(*part, *v);
        EXPECT_THROW(circuit.doc.CheckPinIndexes(), ArchiveError) << c.what;
    }
    // A reference to a part that is gone is left to the walks.
    TestCircuit circuit;
    CVertex* v = circuit.AddVertex(0, 0);
    v->GetPinRefs().Add(PinRef(3, 0, 99));
    EXPECT_NO_THROW(circuit.doc.CheckPinIndexes());
}

}  // namespace loadedwiring_test
