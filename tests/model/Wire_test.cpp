// Wires: pin and model-pin bookkeeping, names, digital resolution and the
// geometry of the drawn net.
#include "model/Wire.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "model/Letter.h"
#include "model/wiring_support.h"
#include "platform/ScriptedUi.h"

namespace wire_test {

TEST(Wire, ConstructedAndCopied) {
    CWire wire;
    EXPECT_EQ(wire.nodeNumber, -1);
    EXPECT_EQ(wire.level, -2);
    EXPECT_EQ(wire.strength, 0);
    EXPECT_EQ(wire.analogValue, -99999.0);
    EXPECT_EQ(wire.runningMax, -2147483647.0);
    EXPECT_EQ(wire.runningMin, 2147483647.0);

    CIntPin pin;
    wire.AddPin(&pin);
    wire.name = "A";
    wire.nameSuffix = "s";
    wire.userNamed = 1;
    wire.level = 1;
    std::unique_ptr<CElementInList> copy(wire.Clone());
    auto* w = static_cast<CWire*>(copy.get());
    EXPECT_EQ(w->name, "A");
    EXPECT_EQ(w->nameSuffix, "s");
    EXPECT_EQ(w->level, 1);
    EXPECT_EQ(w->userNamed, 0);
    EXPECT_EQ(w->GetPinCount(), 0);
}

TEST(Wire, PinBookkeeping) {
    CWire wire;
    CIntPin a, b;
    wire.AddPin(&a);
    wire.AddPin(&a);
    EXPECT_EQ(wire.GetPinCount(), 1);
    EXPECT_EQ(a.GetWire(), &wire);
    wire.kernelFlag = 1;
    wire.SetPinAt(1, &b);
    EXPECT_EQ(b.GetWire(), &wire);
    wire.SetPinAt(2, &a);  // listed twice now
    wire.AddPin(&b);
    EXPECT_EQ(wire.kernelFlag, 0);

    wire.RemovePin(&a);  // every entry goes
    EXPECT_EQ(wire.GetPinCount(), 1);
    EXPECT_FALSE(wire.HasPin(&a));
    EXPECT_EQ(a.GetWire(), nullptr);

    wire.ForgetPin(&b);  // the pin is not told
    EXPECT_EQ(b.GetWire(), &wire);
    EXPECT_FALSE(wire.HasPin(&b));
}

TEST(Wire, SetWireCheckedLeavesTheOldWire) {
    CWire first, second;
    CIntPin pin;
    first.AddPin(&pin);
    pin.SetWireChecked(&second);
    EXPECT_FALSE(first.HasPin(&pin));
    EXPECT_EQ(pin.GetWire(), &second);
}

// A wire that dies leaves no dangling link in the pins that named it, even
// a pin the wire does not list.
TEST(Wire, APinsLinkToAWireThatDiedReadsAsNoWire) {
    CIntPin listed, unlisted;
    {
        CWire wire;
        wire.AddPin(&listed);
        unlisted.SetWire(&wire);
        EXPECT_EQ(unlisted.GetWire(), &wire);
    }
    EXPECT_EQ(listed.GetWire(), nullptr);
    EXPECT_EQ(unlisted.GetWire(), nullptr);
}

TEST(Wire, APinThatDiesLeavesItsWire) {
    CWire wire;
    {
        CIntPin pin;
        wire.AddPin(&pin);
    }
    EXPECT_EQ(wire.GetPinCount(), 0);
    // A pin listed but pointing elsewhere leaves a dead entry that reads as null.
    CWire other;
    {
        CIntPin pin;
        wire.AddPin(&pin);
        pin.SetWire(&other);
    }
    ASSERT_EQ(wire.GetPinCount(), 1);
    EXPECT_EQ(wire.GetPin(0), nullptr);
    wire.DisconnectAll();
    EXPECT_EQ(wire.GetPinCount(), 0);
}

// A net of many device pins asks its list through an index: each pin is
// still listed once, a pin that left is not found, and a pin that died
// without telling the wire does not hide a new pin made in its place.
TEST(Wire, ALongModelPinListListsEachPinOnce) {
    TestModel model;
    std::vector<TestBehPin*> pins;
    for (int i = 0; i < 100; ++i) pins.push_back(model.NewPin("P" + std::to_string(i)));
    CWire wire;
    for (int round = 0; round < 2; ++round) {
        for (TestBehPin* pin : pins) wire.AddModelPinOneWay(pin);
    }
    EXPECT_EQ(wire.GetModelPinCount(), 100);
    wire.RemoveModelPin(pins[50]);
    EXPECT_EQ(wire.GetModelPinCount(), 99);
    EXPECT_FALSE(wire.HasModelPin(pins[50]));
    EXPECT_TRUE(wire.HasModelPin(pins[51]));
    wire.AddModelPin(pins[50]);
    wire.AddModelPin(pins[50]);
    EXPECT_EQ(wire.GetModelPinCount(), 100);
    EXPECT_EQ(wire.GetModelPin(99), pins[50]);
    for (TestBehPin* pin : pins) EXPECT_TRUE(wire.HasModelPin(pin));

    // Listed one way only, so its death leaves a dead entry behind.
    auto* mortal = new TestBehPin;
    wire.AddModelPinOneWay(mortal);
    EXPECT_EQ(wire.GetModelPinCount(), 101);
    delete mortal;
    auto* reborn = new TestBehPin;  // may well take the same address
    EXPECT_FALSE(wire.HasModelPin(reborn));
    wire.AddModelPinOneWay(reborn);
    EXPECT_EQ(wire.GetModelPinCount(), 102);
    EXPECT_TRUE(wire.HasModelPin(reborn));
    wire.ForgetModelPin(reborn);
    delete reborn;
}

// A model shared by many parts has one pin on a wire of each: the pin's
// list keeps its order through drops, re-adds and wires that die.
TEST(Wire, APinOnManyWiresKeepsItsOrder) {
    TestModel model;
    TestBehPin* pin = model.NewPin("A");
    std::vector<std::unique_ptr<CWire>> wires;
    for (int i = 0; i < 100; ++i) {
        wires.push_back(std::make_unique<CWire>());
        wires.back()->AddModelPin(pin);
        pin->AddWire(wires.back().get());  // already listed: no second entry
    }
    auto listed = [&](std::initializer_list<int> dropped) {
        std::vector<CWire*> expected;
        for (int i = 0; i < static_cast<int>(wires.size()); ++i)
            if (wires[i] && std::find(dropped.begin(), dropped.end(), i) == dropped.end())
                expected.push_back(wires[i].get());
        return expected;
    };
    EXPECT_EQ(pin->GetWires(), listed({}));

    wires[3]->RemoveModelPin(pin);
    pin->RemoveWire(wires[3].get());  // twice does nothing more
    EXPECT_FALSE(pin->IsOnWire(wires[3].get()));
    EXPECT_TRUE(pin->IsOnWire(wires[4].get()));
    EXPECT_EQ(pin->GetWires(), listed({3}));
    EXPECT_EQ(pin->GetFirstWire(), wires[0].get());

    // A dying wire leaves the list through its own model pins.
    wires[0].reset();
    EXPECT_EQ(pin->GetFirstWire(), wires[1].get());
    EXPECT_EQ(pin->GetWires(), listed({3}));

    // Added again, the wire goes to the end.
    pin->AddWire(wires[3].get());
    std::vector<CWire*> expected = listed({3});
    expected.push_back(wires[3].get());
    EXPECT_EQ(pin->GetWires(), expected);

    // Most of them dropped: the rest keep their order, and the pin still
    // knows which it is on.
    for (int i = 5; i < 90; ++i) wires[i]->RemoveModelPin(pin);
    expected = {wires[1].get(), wires[2].get(), wires[4].get()};
    for (int i = 90; i < 100; ++i) expected.push_back(wires[i].get());
    expected.push_back(wires[3].get());
    EXPECT_EQ(pin->GetWires(), expected);
    for (int i = 5; i < 90; ++i) EXPECT_FALSE(pin->IsOnWire(wires[i].get())) << i;
    for (CWire* wire : expected) EXPECT_TRUE(pin->IsOnWire(wire));

    // A wire made where a dropped one was is a new wire to the pin.
    wires[50].reset();
    wires[50] = std::make_unique<CWire>();
    EXPECT_FALSE(pin->IsOnWire(wires[50].get()));
    pin->ConnectWire(wires[50].get());
    EXPECT_EQ(pin->GetWires(), (std::vector<CWire*>{wires[50].get()}));
    EXPECT_EQ(pin->GetCurrentWire(), wires[50].get());
}

TEST(Wire, ModelPinsAreLinkedBothWays) {
    TestModel model;
    TestBehPin* pin = model.NewPin("A");
    CWire a, b;
    a.AddModelPin(pin);
    a.AddModelPin(pin);
    EXPECT_EQ(a.GetModelPinCount(), 1);
    EXPECT_TRUE(pin->IsOnWire(&a));

    // Connecting to B leaves A; B lists it once and is the current wire.
    pin->ConnectWire(&b);
    EXPECT_FALSE(pin->IsOnWire(&a));
    EXPECT_FALSE(a.HasModelPin(pin));
    EXPECT_EQ(pin->GetWires(), (std::vector<CWire*>{&b}));
    EXPECT_EQ(pin->GetCurrentWire(), &b);
    EXPECT_EQ(b.GetModelPinCount(), 1);
    pin->SetCurrentWire(&a);
    pin->ConnectWire(&b);
    EXPECT_EQ(b.GetModelPinCount(), 1);
    EXPECT_EQ(pin->GetCurrentWire(), &b) << "connecting again to its wire makes it current";

    b.RemoveModelPin(pin);
    EXPECT_FALSE(pin->IsOnWire(&b));
    EXPECT_EQ(b.GetModelPinCount(), 0);

    pin->SetCurrentWire(&a);
    a.AddModelPinOneWay(pin);
    a.DisconnectAll();
    EXPECT_EQ(pin->GetCurrentWire(), nullptr);

    pin->ConnectWire(&a);
    EXPECT_EQ(pin->GetCurrentWire(), &a);
    pin->ConnectWire(nullptr);
    EXPECT_EQ(pin->GetFirstWire(), nullptr);
    EXPECT_EQ(pin->GetCurrentWire(), nullptr);
    EXPECT_FALSE(a.HasModelPin(pin));
}

TEST(Wire, DeadModelPinsAndWiresLeaveNoLinks) {
    CWire wire;
    TestModel model;
    {
        TestBehPin pin;
        pin.model = &model;
        wire.AddModelPin(&pin);
    }
    EXPECT_EQ(wire.GetModelPinCount(), 0);
    TestBehPin* pin = model.NewPin("P");
    {
        CWire shortLived;
        pin->AddWire(&shortLived);  // listed one way only
        pin->SetCurrentWire(&shortLived);
    }
    EXPECT_EQ(pin->GetFirstWire(), nullptr);
    EXPECT_EQ(pin->GetCurrentWire(), nullptr);
}

TEST(Wire, DropFlaggedModelPinsRemovesSubcircuitPins) {
    TestModel plain, subckt;
    subckt.subckt = true;
    CWire wire;
    TestBehPin* a = plain.NewPin("a");
    TestBehPin* b = subckt.NewPin("b");
    TestBehPin* c = subckt.NewPin("c");
    wire.AddModelPin(a);
    wire.AddModelPin(b);
    wire.AddModelPin(c);
    wire.DropFlaggedModelPins();
    EXPECT_EQ(wire.GetModelPinCount(), 1);
    EXPECT_EQ(wire.GetModelPin(0), a);
    EXPECT_FALSE(b->IsOnWire(&wire));
}

// ---- digital resolution -------------------------------------------------------

struct Driver {
    int level, strength;
};

// Resolves a wire whose model pins drive the given pairs, in order.
void Resolve(const std::vector<Driver>& drivers, CCktDoc* doc, int& level, int& strength) {
    TestModel model;
    CWire wire;
    for (size_t i = 0; i < drivers.size(); ++i) {
        TestBehPin* pin = model.NewPin("p" + std::to_string(i));
        model.drives[pin] = {drivers[i].level, drivers[i].strength};
        wire.AddModelPin(pin);
    }
    wire.ResolveValue(doc);
    level = wire.level;
    strength = wire.strength;
}

TEST(Wire, ResolutionTable) {
    const struct {
        std::vector<Driver> drivers;
        int level, strength;
    } cases[] = {
        {{{0, 3}, {1, 3}}, -1, 3},  // two strong drivers disagree
        {{{0, 3}, {1, 2}}, 0, 3},   // strong beats resistive
        {{{1, 2}, {0, 3}}, 0, 3},  {{{1, 3}, {1, 3}}, 1, 3},          {{{0, 1}, {1, 2}}, 1, 2},
        {{{1, 1}}, 1, 1},          {{{0, 1}, {1, 1}}, -1, 1},  // equal high impedance, different
                                                               // levels
        {{{-2, 0}}, -2, 0},        {{{1, 3}, {0, 3}, {0, 3}}, -1, 3},
    };
    CCktDoc doc;
    for (const auto& c : cases) {
        int level = 9, strength = 9;
        Resolve(c.drivers, &doc, level, strength);
        EXPECT_EQ(level, c.level) << "case with " << c.drivers.size() << " drivers, first "
                                  << c.drivers[0].level << "/" << c.drivers[0].strength;
        EXPECT_EQ(strength, c.strength);
    }
}

TEST(Wire, HighImpedanceReadsHighWhenTheOptionIsOn) {
    CCktDoc doc;
    int level = 0, strength = 0;
    Resolve({{0, 1}}, &doc, level, strength);
    EXPECT_EQ(level, 0);
    doc.showHighZAsHigh = true;
    Resolve({{0, 1}}, &doc, level, strength);
    EXPECT_EQ(level, 1);
    EXPECT_EQ(strength, 1);
}

TEST(Wire, AModelThatReportsNothingRepeatsThePreviousPair) {
    TestModel model;
    CWire wire;
    TestBehPin* a = model.NewPin("a");
    TestBehPin* b = model.NewPin("b");
    TestBehPin* probe = model.NewPin("probe");  // no drive entry
    model.drives[a] = {0, 2};
    model.drives[b] = {1, 3};
    wire.AddModelPin(a);
    wire.AddModelPin(b);
    wire.AddModelPin(probe);
    wire.ResolveValue(nullptr);
    EXPECT_EQ(wire.level, 1);
    EXPECT_EQ(wire.strength, 3);
}

TEST(Wire, ResolutionStopsAtTheFirstPinThatIsNotActiveDigital) {
    TestModel model, analog;
    analog.digital = false;
    CWire wire;
    TestBehPin* a = model.NewPin("a");
    TestBehPin* stop = analog.NewPin("stop");
    stop->digitalModelPin = false;
    TestBehPin* late = model.NewPin("late");
    model.drives[a] = {0, 2};
    model.drives[late] = {1, 3};
    wire.AddModelPin(a);
    wire.AddModelPin(stop);
    wire.AddModelPin(late);
    wire.ResolveValue(nullptr);
    EXPECT_EQ(wire.level, 0);
    EXPECT_EQ(wire.strength, 2);

    // A wire whose first pin is not active digital keeps its value.
    CWire kept;
    kept.level = 1;
    kept.strength = 3;
    kept.AddModelPin(stop);
    kept.AddModelPin(a);
    kept.ResolveValue(nullptr);
    EXPECT_EQ(kept.level, 1);
}

TEST(Wire, ValuesOutOfRangeAreReported) {
    ScriptedUi ui;
    int level = 0, strength = 0;
    Resolve({{5, 3}}, nullptr, level, strength);
    EXPECT_EQ(ui.Texts(), (std::vector<std::string>{" Error In wire value"}));
    EXPECT_EQ(level, 5);
}

TEST(Wire, PushingValuesToInputsAndDrivers) {
    CCktDoc doc;
    TestModel model, subckt;
    subckt.subckt = true;
    CWire wire;
    TestBehPin* a = model.NewPin("a");
    TestBehPin* s = subckt.NewPin("s");
    TestBehPin* oneWay = model.NewPin("oneWay");
    wire.AddModelPin(a);
    wire.AddModelPin(s);
    wire.AddModelPinOneWay(oneWay);
    wire.level = 1;
    wire.strength = 3;

    wire.PushValueToInputs(&doc);
    EXPECT_EQ(model.inputs[a], std::make_pair(1, 3));
    EXPECT_EQ(subckt.inputs.count(s), 0u);  // subcircuit models take no input here
    EXPECT_EQ(doc.GetEvalList(), (std::vector<CModelLink*>{&model}));
    wire.PushValueToInputs(&doc);  // nothing changed: listed once still
    EXPECT_EQ(doc.GetEvalList().size(), 1u);

    wire.PushValueToDrivers(&doc);
    // Only pins that link back to the wire are driven quietly.
    EXPECT_EQ(model.quietInputs, (std::vector<std::string>{"a=1,3"}));
    EXPECT_EQ(subckt.quietInputs, (std::vector<std::string>{"s=1,3"}));
}

// ---- names and old links ---------------------------------------------------------

TEST(Wire, NamesReachThePinsAndTheirLabels) {
    TestCircuit c;
    TestPart* part = c.AddPart("R1");
    CExtPin* ext = part->AddPin(0, 0);
    CWire* wire = c.AddWire("");
    wire->AddPin(part->GetIntPin(0));
    auto* label = new CLetter(&c.doc);
    label->AddToList(c.doc.GetLetters());
    label->LinkToPinName(1, "old", ext);

    wire->SetName("VOUT", false);
    EXPECT_EQ(part->GetIntPin(0)->nodeName, "VOUT");
    EXPECT_EQ(label->GetText(), "old");
    wire->SetName("VOUT", true);
    EXPECT_EQ(label->GetText(), "VOUT");

    wire->SetNameAndFlag("IN", 1);
    EXPECT_EQ(wire->name, "IN");
    EXPECT_EQ(part->GetIntPin(0)->nodeName, "IN");
    EXPECT_EQ(part->GetIntPin(0)->userNamed, 1);
}

TEST(Wire, NearestNamedVertexNeedsASegmentAndTheExactName) {
    TestCircuit c;
    CVertex* far = c.AddVertex(100, 100);
    CVertex* nearButBare = c.AddVertex(1, 1);
    CVertex* nearOtherCase = c.AddVertex(2, 2);
    CVertex* other = c.AddVertex(50, 50);
    c.AddSegment(far, other);
    c.AddSegment(nearOtherCase, other);
    far->name = "N";
    nearButBare->name = "N";
    nearOtherCase->name = "n";
    CWire* wire = c.AddWire("N");
    EXPECT_EQ(wire->FindNearestNamedVertex(0, 0), far);
    CWire orphan;
    orphan.name = "N";
    EXPECT_EQ(orphan.FindNearestNamedVertex(0, 0), nullptr);
}

TEST(Wire, OldPinReferencesBecomeModelPinLinks) {
    TestModel own, other;
    own.pinsPerGroup = 2;
    other.pinsPerGroup = 2;
    for (int i = 0; i < 4; ++i) {
        own.NewPin("own" + std::to_string(i));
        other.NewPin("other" + std::to_string(i));
    }
    CWire wire;
    wire.oldPinRefs.Add(PinRef(-1, 2, 1));  // own model, group 3 - 2 = 1: pin 1
    wire.oldPinRefs.Add(PinRef(0, 2, 0));   // model 0, group 2: pin 2
    wire.oldPinRefs.Add(PinRef(0, 2, 5));   // outside the model's pins: skipped
    wire.LinkOldModelPins({&other}, &own);
    ASSERT_EQ(wire.GetModelPinCount(), 2);
    EXPECT_EQ(wire.GetModelPin(0)->GetName(), "own1");
    EXPECT_TRUE(wire.GetModelPin(0)->IsOnWire(&wire));
    EXPECT_EQ(wire.GetModelPin(1)->GetName(), "other2");
    EXPECT_FALSE(wire.GetModelPin(1)->IsOnWire(&wire));
    EXPECT_EQ(wire.GetModelPin(1)->GetCurrentWire(), &wire);

    // A part index outside the models is a load error.
    CWire bad;
    bad.oldPinRefs.Add(PinRef(3, 1, 0));
    EXPECT_THROW(bad.LinkOldModelPins({&other}, &own), ArchiveError);
}

TEST(Wire, DumpListsTheModelPins) {
    TestModel model;
    CWire wire;
    wire.name = "W";
    wire.AddModelPin(model.NewPin("A"));
    TestBehPin loose;
    loose.name = "B";
    wire.AddModelPin(&loose);
    EXPECT_EQ(wire.Dump(3),
              "Wire: W\nlevel: 3\n  PinName: A\n  Model RefName: U1\n  Model title: test model\n"
              "  PinName: B\n \n");
}

// ---- geometry over the drawn net -------------------------------------------------

TEST(Wire, BoundingRectangleOfTheDrawnNet) {
    TestCircuit c;
    TestPart* part = c.AddPart("R1");
    CExtPin* ext = part->AddPin(0, 0);
    CVertex* v0 = c.AddVertex(0, 0);
    CVertex* v1 = c.AddVertex(40, 0);
    CVertex* v2 = c.AddVertex(40, 30);
    c.AddSegment(v0, v1);
    c.AddSegment(v1, v2);
    ext->AttachToVertex(v0, false);
    CWire* wire = c.AddWire("N");
    wire->AddPin(part->GetIntPin(0));

    EXPECT_TRUE(wire->IsInsideRect({0, 0, 40, 30}));
    EXPECT_FALSE(wire->IsInsideRect({0, 0, 39, 30}));
    EXPECT_TRUE(wire->OverlapsRect({10, -5, 100, 100}));
    EXPECT_FALSE(wire->OverlapsRect({50, 50, 60, 60}));
    EXPECT_TRUE(wire->NetInsideRect(v2, {0, 0, 40, 30}));

    std::vector<CVertex*> visited;
    wire->OffsetNet(v0, visited, 5, 5);
    EXPECT_EQ(v2->GetPosition(), (CPoint{45, 35}));
    EXPECT_EQ(visited.size(), 3u);

    CWire lonely;
    EXPECT_TRUE(lonely.IsInsideRect({0, 0, 1, 1}));
}

TEST(Wire, TouchesVertexAndFindsUnvisitedPinVertices) {
    TestCircuit c;
    TestPart* part = c.AddPart("R1");
    CExtPin* e0 = part->AddPin(0, 0);
    CExtPin* e1 = part->AddPin(10, 0);
    CVertex* v0 = c.AddVertex(0, 0);
    CVertex* v1 = c.AddVertex(10, 0);
    e0->AttachToVertex(v0, false);
    e1->AttachToVertex(v1, false);
    CWire* wire = c.AddWire("N");
    wire->AddPin(part->GetIntPin(0));
    wire->AddPin(part->GetIntPin(1));
    EXPECT_TRUE(wire->TouchesVertex(v1));
    CVertexArray visited;
    v0->MarkVisited(visited, true);
    EXPECT_EQ(wire->FindUnvisitedPinVertex(visited), v1);
    v1->MarkVisited(visited, true);
    EXPECT_EQ(wire->FindUnvisitedPinVertex(visited), nullptr);
}

}  // namespace wire_test
