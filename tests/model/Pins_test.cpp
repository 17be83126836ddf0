// Internal and external pins and the pin holders of a part.
#include <gtest/gtest.h>

#include <cfloat>
#include <memory>
#include <string>

#include "model/ExtPin.h"
#include "model/IntPin.h"
#include "model/Letter.h"
#include "model/PinList.h"
#include "model/wiring_support.h"
#include "symbols/Pin.h"

namespace pins_test {

TEST(IntPin, ResetValues) {
    CIntPin pin;
    EXPECT_EQ(pin.value, -99999.0);
    EXPECT_EQ(pin.displayValue, -99999.0);
    EXPECT_EQ(pin.displayLevel, -999.0);
    EXPECT_EQ(pin.displayLevelLog, -999.0);
    EXPECT_EQ(pin.nodeNumber, -1);
    EXPECT_EQ(pin.extPinIndex, -1);
    EXPECT_EQ(pin.oldWireIndex, -1);
    // Starting at the opposite ends of the range lets the first UpdateMinMax replace both limits,
    // whatever the value is.
    EXPECT_EQ(pin.runningMax, -DBL_MAX);
    EXPECT_EQ(pin.runningMin, DBL_MAX);
    EXPECT_EQ(pin.GetWire(), nullptr);
}

TEST(IntPin, ValuesNegatedOnlyWhenReversedAndSet) {
    CIntPin pin;
    pin.reversed = 1;
    // -99999 marks a pin with no value yet. It must come back unchanged even on a reversed pin;
    // negated, it would look like a real 99999.
    EXPECT_EQ(pin.GetValue(true), -99999.0);
    pin.SetValue(2.5);
    EXPECT_EQ(pin.GetValue(true), -2.5);
    EXPECT_EQ(pin.GetValue(false), 2.5);
    pin.SetValue(-1.0);
    EXPECT_EQ(pin.previousValue, 2.5);
    // The first update comes after the value has gone from 2.5 to -1, so 2.5 never enters the
    // limits: the updates see -1 and 4 only.
    pin.UpdateMinMax();
    pin.SetValue(4.0);
    pin.UpdateMinMax();
    EXPECT_EQ(pin.runningMax, 4.0);
    EXPECT_EQ(pin.runningMin, -1.0);
}

TEST(IntPin, CopyLeavesTheWireAndTheUserName) {
    CWire wire;
    TestPart part;
    CIntPin pin;
    wire.AddPin(&pin);
    pin.SetPart(&part);
    pin.userNamed = 1;
    pin.nodeName = "N";
    pin.nodeNumber = 3;
    pin.active = 1;
    pin.extPinIndex = 2;
    std::unique_ptr<CElementInList> copy(pin.Clone());
    auto* c = static_cast<CIntPin*>(copy.get());
    // The wire lists only the original pin, so a copy that kept the pointer would name a wire that
    // does not know it. The part pointer below is copied as it is.
    EXPECT_EQ(c->GetWire(), nullptr);
    EXPECT_EQ(c->userNamed, 0);
    EXPECT_EQ(c->nodeName, "N");
    EXPECT_EQ(c->nodeNumber, 3);
    EXPECT_EQ(c->active, 1);
    EXPECT_EQ(c->extPinIndex, 2);
    EXPECT_EQ(c->GetPart(), &part);
}

TEST(IntPin, UserNamedFlagInsideThePartRecord) {
    CIntPin pin;
    pin.userNamed = 1;
    Archive ar;
    pin.StoreExtra(ar);
    EXPECT_EQ(ar.Bytes(), (std::vector<uint8_t>{1, 0, 0, 0}));
    CIntPin back;
    Archive in(ar.Bytes());
    back.LoadExtra(in);
    EXPECT_EQ(back.userNamed, 1);
}

TEST(ExtPin, NameComesFromTheSymbolPinWhenThereIsOne) {
    CExtPin pin;
    pin.ownName = "own";
    EXPECT_EQ(pin.GetName(), "own");
    CPin symbolPin;
    pin.SetSymbolPin(&symbolPin);
    EXPECT_EQ(pin.GetName(), "");  // even an empty symbol pin name wins
    symbolPin.SetName("B");
    EXPECT_EQ(pin.GetName(), "B");
}

TEST(ExtPin, CopyAndAssign) {
    TestCircuit c;
    TestPart* part = c.AddPart("P");
    CExtPin* pin = part->AddPin(5, 6, 3);
    CVertex* v = c.AddVertex(5, 6);
    pin->AttachToVertex(v, false);
    pin->words[0] = 1;
    pin->words[1] = 2;
    pin->widthFixing = 1;
    pin->ownName = "X";

    CExtPin copy(*pin);
    EXPECT_EQ(copy.GetVertex(), nullptr);
    EXPECT_EQ(copy.width, 3);
    EXPECT_EQ(copy.words[0], 0);  // the first word is not copied
    EXPECT_EQ(copy.words[1], 2);
    EXPECT_EQ(copy.GetPart(), part);
    EXPECT_EQ(copy.ownName, "X");

    // Assigning attaches to the other pin's vertex.
    CExtPin fresh;
    fresh.Assign(*pin);
    EXPECT_EQ(fresh.GetVertex(), v);
    EXPECT_EQ(fresh.GetPosition(), (CPoint{5, 6}));
    fresh.DetachFromVertex(false);
}

TEST(ExtPin, BrokenLabelLinksAreWrittenAsNoObject) {
    TestCircuit c;
    TestPart* part = c.AddPart("P");
    CExtPin* pin = part->AddPin(0, 0);
    auto* own = new CLetter(&c.doc);
    own->AddToList(c.doc.GetLetters());
    // LinkToPinName sets both directions, letter to pin and pin to letter; SetNodeLabel below sets
    // only the pin's side.
    own->LinkToPinName(1, "N", pin);
    auto* foreign = new CLetter(&c.doc);
    foreign->AddToList(c.doc.GetLetters());
    pin->SetNodeLabel(foreign);  // the letter does not point back

    Archive ar;
    pin->StoreLabels(ar);
    Archive in(ar.Bytes());
    CExtPin back;
    back.LoadLabels(in);
    EXPECT_EQ(back.GetNodeLabel(), nullptr);
    ASSERT_NE(back.GetNameLabel(), nullptr);
    EXPECT_EQ(back.GetNameLabel()->text, "N");
    // Storing also clears the broken link in the pin itself, not only in the record.
    EXPECT_EQ(pin->GetNodeLabel(), nullptr);
    // The letter was made by the load and belongs to no list, so it is freed here.
    delete back.GetNameLabel();
}

TEST(PinList, CloneKeepsHolesAndCounters) {
    CIntPins pins;
    auto* a = new CIntPin;
    auto* b = new CIntPin;
    a->AddToList(pins.Group(0));
    b->AddToList(pins.Group(1));
    auto* gone = new CIntPin;
    gone->AddToList(pins.Group(1));
    // The pin gone sat in slot 1 of group 1. Clearing the slot does not release it, hence the
    // Release that follows; the size stays 2 with the hole at the end.
    pins.Group(1).ClearSlot(gone->GetIndex());
    gone->Release();
    ASSERT_EQ(pins.Group(1).GetSize(), 2);

    std::unique_ptr<CIntPins> copy(pins.Clone());
    EXPECT_EQ(copy->Group(1).GetElement(1), nullptr);
    ASSERT_NE(copy->Group(1).GetElement(0), nullptr);
    EXPECT_NE(copy->Group(1).GetElement(0), b);
    EXPECT_EQ(copy->Group(1).GetElement(0)->GetIndex(), 0);
    EXPECT_NE(copy->Group(0).GetElement(0), a);
    EXPECT_EQ(copy->Group(1).GetLiveCount(), pins.Group(1).GetLiveCount());
    EXPECT_EQ(copy->Group(1).GetSizeMark(), pins.Group(1).GetSizeMark());

    copy->ReleaseAll();
    EXPECT_EQ(copy->Group(0).GetSize(), 0);
    EXPECT_EQ(copy->Group(1).GetLiveCount(), 0);
}

TEST(PinList, BusPins) {
    TestPart part;
    for (int i = 0; i < 4; ++i) part.AddPin(i, 0);
    CIntPins& ints = *part.GetIntPins();
    // Pins 0 to 3 exist. The arguments 1 and 2 must lead to pin 3, their sum, when the flag is
    // true, and to pin 1 when it is false, so swapped cases show up.
    EXPECT_EQ(ints.GetBusPin(true, 1, 2), part.GetIntPin(3));
    EXPECT_EQ(ints.GetBusPin(false, 1, 2), part.GetIntPin(1));
    CExtPins& exts = *part.GetExtPins();
    EXPECT_EQ(exts.GetBusEndPin(true, true, 0), part.GetExtPin(1));
    EXPECT_EQ(exts.GetBusEndPin(false, true, 0), part.GetExtPin(3));
    EXPECT_EQ(exts.GetBusEndPin(false, false, 2), part.GetExtPin(2));
}

TEST(PinList, DamagedGroupsAreLoadErrors) {
    // A group holding another class of element.
    {
        CMyObArray group, empty;
        auto* vertex = new CVertex;
        vertex->AddToList(group);
        Archive ar;
        // The pin list reads two groups in a row, so an empty second array follows the damaged
        // one; the load then fails because of the class and not for lack of bytes.
        group.Serialize(ar);
        empty.Serialize(ar);
        Archive in(ar.Bytes());
        CIntPins pins;
        EXPECT_THROW(pins.Serialize(in), ArchiveError);
    }
    // One pin named by both groups is released once only.
    {
        CMyObArray group;
        auto* pin = new CExtPin;
        pin->AddToList(group);
        Archive ar;
        group.Serialize(ar);
        // The second write only refers back to the pin already in the archive, so after loading
        // both groups would name one object. The load must fail and take it out of group 1, which
        // leaves group 0 as the only one to free it.
        group.Serialize(ar);
        Archive in(ar.Bytes());
        CExtPins pins;
        EXPECT_THROW(pins.Serialize(in), ArchiveError);
        EXPECT_EQ(pins.Group(1).GetElement(0), nullptr);
    }
}

}  // namespace pins_test
