// The document's lookups and counts: which element wins when several
// qualify, and that holes in the lists are skipped.
#include <gtest/gtest.h>

#include "document/connectivity_support.h"
#include "model/Letter.h"

using conn::Circuit;
using conn::Kind;

namespace cktdoclookups_test {

// Lets a test choose the view scale directly, so the gravity lookup can be tried at several scales
// without a view.
class ScaledDoc : public CCktDoc {
public:
    double scale = 1.0;
    double GetViewScale() const override { return scale; }
};

// The vertex comes back through the third argument. Repeating a position gives a second, separate
// vertex, which the tests on duplicates depend on.
CVertex* VertexAt(CCktDoc& doc, int32_t x, int32_t y) {
    CVertex* v = nullptr;
    doc.AddVertexAt(x, y, v, false, -1);
    return v;
}

// Names match without regard to case, so both parts qualify for either spelling. A selected part
// beats a higher index; with no selection the later one wins.
TEST(CktDocLookups, FindPartByNamePrefersSelectedThenHighestIndex) {
    Circuit c;
    CPart* lower = c.Add("R1", Kind::Plain, {"1", "2"});
    CPart* higher = c.Add("r1", Kind::Plain, {"1", "2"});
    EXPECT_EQ(c.doc.FindPartByName("R1"), higher);
    lower->SetSelected(true);
    EXPECT_EQ(c.doc.FindPartByName("R1"), lower);
    // Leaves a hole in the list while the part itself lives on. It is added back at the end so
    // that the document's list holds it again before the circuit is torn down.
    c.doc.GetParts().ClearSlot(higher->GetIndex());
    lower->SetSelected(false);
    EXPECT_EQ(c.doc.FindPartByName("r1"), lower) << "a hole is skipped";
    higher->AddToList(c.doc.GetParts());
}

TEST(CktDocLookups, FindWireByPath) {
    ScriptedUi ui;
    Circuit c;
    auto d = c.AddDivider();
    // Wires exist only after this update, so it has to run before the pins are asked for theirs.
    ASSERT_TRUE(c.doc.UpdateWires(false, false, false));
    CWire* onPin = d.r1->GetIntPin(1)->GetWire();
    CWire* other = d.v1->GetIntPin(0)->GetWire();
    ASSERT_NE(onPin, nullptr);
    ASSERT_NE(other, nullptr);
    onPin->name = "a";
    other->name = "b";
    CExtPin* pin = d.r1->GetExtPin(1);
    // Added after the wires were updated, so this pin belongs to no wire. That makes it the
    // starting point for lookups that cannot lean on the pin's own wire.
    CExtPin* unwired = c.Add("R9", Kind::Plain, {"1", "2"})->GetExtPin(0);

    // An empty name gives the pin's own wire, and a null pin gives null whatever the name. A path
    // is cut at the slash and its first piece looked up: "a/zz" finds the wire named a, while
    // "zz/a" finds nothing because zz is no wire.
    const struct {
        const char* name;
        CExtPin* pin;
        CWire* expected;
    } cases[] = {
        {"a", pin, onPin},        {"", pin, onPin},
        {"A", pin, onPin},  // another case: the scan by name finds it
        {"b", pin, other},        {"b/c", pin, other},
        {"a/x", pin, onPin},      {"b", unwired, other},
        {"B", unwired, other},    {"zz", unwired, nullptr},
        {"a/zz", unwired, onPin}, {"zz/a", unwired, nullptr},
        {"a", nullptr, nullptr},
    };
    for (const auto& k : cases)
        EXPECT_EQ(c.doc.FindWireByPath(k.pin, k.name), k.expected)
            << k.name << (k.pin == unwired ? " (pin on no wire)" : "");

    // A pin on no wire takes a wire whose whole name matches before the
    // path is cut; a pin on another wire cuts the path at once.
    other->name = "b/c";
    // With a wire named "b" beside one named "b/c", the same path has two candidates. The unwired
    // pin gets the whole-name match and the wired pin gets the wire named by the first piece.
    CWire* third = d.r2->GetIntPin(1)->GetWire();
    third->name = "b";
    EXPECT_EQ(c.doc.FindWireByPath(unwired, "b/c"), other);
    EXPECT_EQ(c.doc.FindWireByPath(pin, "b/c"), third);
}

// Text is compared without case, but the position must match the rectangle's left and top exactly:
// 10, 20 is found and 10, 21 is not. Of two equal letters the later slot wins. The searches by
// part or pin follow the link instead, and a null part or pin gives null.
TEST(CktDocLookups, LettersByTextPositionAndLink) {
    Circuit c;
    CPart* r1 = c.Add("R1", Kind::Plain, {"1", "2"});
    CLetter* first = c.doc.AddLetter("Out", 10, 20, 40, 30);
    CLetter* second = c.doc.AddLetter("OUT", 10, 20, 40, 30);
    EXPECT_FALSE(first->IsSelected());
    EXPECT_EQ(first->GetDocument(), &c.doc);
    EXPECT_EQ(first->rect, CRect(10, 20, 40, 30));
    EXPECT_EQ(c.doc.FindLetter("out", 10, 20), second) << "the last slot wins";
    EXPECT_EQ(c.doc.FindLetter("out", 10, 21), nullptr);
    c.doc.GetLetters().ClearSlot(second->GetIndex());
    EXPECT_EQ(c.doc.FindLetter("out", 10, 20), first);
    second->AddToList(c.doc.GetLetters());

    CLetter* partLabel = c.doc.AddLetter("R1", 0, 0, 10, 10);
    partLabel->LinkToPart(1, "R1", r1);
    EXPECT_EQ(c.doc.FindPartLabel(r1), partLabel);
    EXPECT_EQ(c.doc.FindPartLabel(nullptr), nullptr);

    CLetter* nodeLabel = c.doc.AddLetter("n1", 0, 0, 10, 10);
    nodeLabel->LinkToPinAsNode(1, r1->GetExtPin(0));
    EXPECT_EQ(c.doc.FindLetterOfObject(r1->GetExtPin(0)), nodeLabel);
    EXPECT_EQ(c.doc.FindLetterOfObject(r1->GetExtPin(1)), nullptr);
    EXPECT_EQ(c.doc.FindNetLabelOfPin(nullptr), nullptr);
}

// The label is linked to one pin only, yet it is also found from another pin on the same wire. A
// pin on a different wire gets null, so the wires must be up to date before the search.
TEST(CktDocLookups, PinLabelOfThePinOrOfItsWire) {
    ScriptedUi ui;
    Circuit c;
    auto d = c.AddDivider();
    ASSERT_TRUE(c.doc.UpdateWires(false, false, false));
    CLetter* label = c.doc.AddLetter("5 V", 0, 0, 10, 10);
    label->LinkToPinLabel(1, "5 V", "", d.r1->GetExtPin(1));
    EXPECT_EQ(c.doc.FindPinLabel(d.r1->GetExtPin(1)), label);
    EXPECT_EQ(c.doc.FindPinLabel(d.r2->GetExtPin(0)), label) << "same wire";
    EXPECT_EQ(c.doc.FindPinLabel(d.r1->GetExtPin(0)), nullptr) << "another wire";

    // Two pins on no wire count as on the same (absent) wire.
    CPart* loose = c.Add("R9", Kind::Plain, {"1", "2"});
    CPart* loose2 = c.Add("R8", Kind::Plain, {"1", "2"});
    CLetter* looseLabel = c.doc.AddLetter("x", 0, 0, 10, 10);
    looseLabel->LinkToPinLabel(1, "x", "", loose->GetExtPin(0));
    // The label hangs on a pin of another part. It is found because both pins have a null wire and
    // the two nulls compare equal.
    EXPECT_EQ(c.doc.FindPinLabel(loose2->GetExtPin(1)), looseLabel);
}

// The two segments join the same vertices in opposite directions, so each matches either order of
// the end points. Without a selection the first is returned, and a selected one takes precedence
// over it.
TEST(CktDocLookups, FindSegmentTakesEitherOrderAndPrefersSelected) {
    Circuit c;
    CVertex* a = VertexAt(c.doc, 0, 0);
    CVertex* b = VertexAt(c.doc, 96, 0);
    CSegment* s1 = c.Segment(a, b);
    CSegment* s2 = c.Segment(b, a);
    EXPECT_EQ(c.doc.FindSegment(0, 0, 96, 0), s1);
    EXPECT_EQ(c.doc.FindSegment(96, 0, 0, 0), s1);
    EXPECT_EQ(c.doc.FindSegment(0, 0, 96, 1), nullptr);

    s2->SetSelected(true);
    EXPECT_EQ(c.doc.FindSegment(0, 0, 96, 0), s2) << "a selected duplicate is preferred";
    s1->SetSelected(true);
    EXPECT_EQ(c.doc.FindSegment(0, 0, 96, 0), s1) << "of selected ones, the first";

    s1->SetSelected(false);
    s2->SetSelected(false);
    // Both segments are unselected by now, so only the selected ends steer the choice. This lookup
    // also changes state: the duplicate it returns becomes selected and joins the selected list,
    // so callers cannot treat it as a pure query.
    a->SetSelected(true);
    b->SetSelected(true);
    EXPECT_EQ(c.doc.FindSegment(96, 0, 0, 0), s2) << "the duplicate goes with its ends";
    EXPECT_TRUE(s2->IsSelected());
    EXPECT_FALSE(s1->IsSelected()) << "the first match is left as it is";
    EXPECT_GE(c.doc.GetSelectedSegments().FindElement(s2), 0);
}

// The preference is the reverse of the one for parts and segments: an unselected vertex wins, and
// a selected one is returned only when no unselected one lies at that position.
TEST(CktDocLookups, VertexLookups) {
    ScaledDoc doc;
    CVertex* first = VertexAt(doc, 10, 10);
    CVertex* second = VertexAt(doc, 10, 10);
    VertexAt(doc, 20, 10);
    EXPECT_EQ(doc.FindVertexAt(10, 10), first);
    first->SetSelected(true);
    EXPECT_EQ(doc.FindVertexAt(10, 10), second);
    second->SetSelected(true);
    EXPECT_EQ(doc.FindVertexAt(10, 10), first) << "all selected: the first";
    EXPECT_EQ(doc.FindVertexAt(11, 10), nullptr);

    // A setting of zero or less turns the lookup off. A setting of 1 still finds the vertex at
    // scales 0.5 and 4.0, so whether the scale multiplies or divides, a reach below one whole unit
    // is not treated as off.
    const struct {
        int gravity;
        double scale;
        bool found;
    } gravity[] = {
        {5, 1.0, true}, {0, 1.0, false}, {1, 0.5, true}, {-3, 1.0, false}, {1, 4.0, true}};
    for (const auto& g : gravity) {
        doc.m_gravityPixels = g.gravity;
        doc.scale = g.scale;
        // Both vertices at this position are still selected from the checks above, so the first
        // one is the expected hit.
        EXPECT_EQ(doc.FindNearestVertex(10, 10), g.found ? first : nullptr)
            << g.gravity << " at scale " << g.scale;
    }
    doc.m_gravityPixels = 5;
    EXPECT_EQ(doc.FindNearestVertex(11, 10), nullptr) << "only an exact position counts";
    CCktDoc plain;
    CVertex* v = VertexAt(plain, 1, 2);
    plain.m_gravityPixels = 1;
    EXPECT_EQ(plain.FindNearestVertex(1, 2), v) << "without a view the scale is 1";
}

// The plain part in the first slot has a matching name but is passed over because of its kind. Of
// the two sources the earlier slot wins, and once it is a hole the current source is found.
TEST(CktDocLookups, SourceOrMeterPartsFirstSlotFirst) {
    Circuit c;
    c.Add("Vin", Kind::Plain, {"1", "2"});
    CPart* source = c.Add("VIN", Kind::VoltageSource, {"+", "-"});
    CPart* current = c.Add("vin", Kind::CurrentSource, {"+", "-"});
    EXPECT_EQ(c.doc.FindSourceOrMeterPart("vin"), source);
    c.doc.GetParts().ClearSlot(source->GetIndex());
    EXPECT_EQ(c.doc.FindSourceOrMeterPart("Vin"), current);
    source->AddToList(c.doc.GetParts());
    EXPECT_EQ(c.doc.FindSourceOrMeterPart("R1"), nullptr);
}

// An empty document counts zero for both. Clearing one slot takes the part count from 4 to 3, so
// the result is the number of occupied slots, not the length of the list.
TEST(CktDocLookups, CountsSkipHoles) {
    ScriptedUi ui;
    Circuit c;
    EXPECT_EQ(c.doc.CountParts(), 0);
    EXPECT_EQ(c.doc.CountWires(), 0);
    auto d = c.AddDivider();
    ASSERT_TRUE(c.doc.UpdateWires(false, false, false));
    EXPECT_EQ(c.doc.CountParts(), 4);
    EXPECT_EQ(c.doc.CountWires(), 3);
    c.doc.GetParts().ClearSlot(d.r1->GetIndex());
    EXPECT_EQ(c.doc.CountParts(), 3);
    d.r1->AddToList(c.doc.GetParts());
}

// The part passed in is left out of the search by its list index, not its address, and null leaves
// nothing out. Case is ignored, so "r1" clashes with R1 when asked for another part.
TEST(CktDocLookups, NameTestsCompareListIndexes) {
    Circuit c;
    CPart* r1 = c.Add("R1", Kind::Plain, {"1", "2"});
    CPart* r2 = c.Add("R2", Kind::Plain, {"1", "2"});
    r2->m_deckName = "RX";
    EXPECT_TRUE(c.doc.IsPartNameUnique("R1", r1)) << "against itself";
    EXPECT_FALSE(c.doc.IsPartNameUnique("r1", r2));
    EXPECT_TRUE(c.doc.IsPartNameUnique("R3", nullptr));
    EXPECT_FALSE(c.doc.IsPartSecondNameUnique("rx", r1));
    EXPECT_TRUE(c.doc.IsPartSecondNameUnique("RX", r2));
    EXPECT_FALSE(c.doc.IsRezerNameUnique("R2", r1));

    // A part carrying another's index (as a copy does) does not clash with it.
    const int index = r2->GetIndex();
    // For a moment r2 carries the index of r1, so the part really named R1 is taken for the one
    // asking and the name counts as free. With the index put back, the same question finds the
    // clash.
    r2->SetIndex(r1->GetIndex());
    EXPECT_TRUE(c.doc.IsPartNameUnique("R1", r2));
    r2->SetIndex(index);
    EXPECT_FALSE(c.doc.IsPartNameUnique("R1", r2));

    // A marker's name blocks "out" in the ordinary check but not in the one that ignores markers.
    // Asking on behalf of a marker does not lift the check against ordinary parts, so R2 is still
    // taken.
    CPart* marker = c.Add("OUT", Kind::Marker, {"1"});
    EXPECT_FALSE(c.doc.IsRezerNameUnique("out", r1));
    EXPECT_TRUE(c.doc.IsRezerNameUniqueIgnoringMarkers("out", r1));
    EXPECT_FALSE(c.doc.IsRezerNameUniqueIgnoringMarkers("R2", marker));
}

}  // namespace cktdoclookups_test
