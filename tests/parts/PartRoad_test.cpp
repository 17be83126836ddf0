// A placed part from start to end: made from a symbol and a resistor,
// placed with its pins on vertices, turned and flipped, renamed and the
// rename undone, copied and deleted; and the model editing around it.
#include <gtest/gtest.h>

#include "behaviors/PrimitiveModel.h"
#include "digital/DigitalModel.h"
#include "digital/PinEvent.h"
#include "editor/SchematicSettings.h"
#include "editor/UndoGroup.h"
#include "model/Segment.h"
#include "model/Vertex.h"
#include "model/Wire.h"
#include "parts/PartDialogs.h"
#include "parts_support.h"
#include "platform/DialogRegistry.h"
#include "platform/ScriptedUi.h"

namespace {

// Takes placed parts through the edits a user or an import makes and checks that the links around
// them stay consistent. Pins, vertices, wires and model pins refer to one another from both sides,
// so a step that changes one side has to change the other, and the checks often look at both.
// Models and list elements are reference counted, and the expected counts show who still holds
// what after a copy, a replacement or a delete. Dialogs are answered by scoped handlers and
// messages are collected by ScriptedUi, so nothing waits for a user.
std::vector<CPoint> PinPositions(const CPart& part) {
    std::vector<CPoint> positions;
    for (CElementInList* e : part.GetExtPins()->Group(0)) {
        positions.push_back(static_cast<const CExtPin*>(e)->GetPosition());
    }
    return positions;
}

// Counts references, not vertices: a vertex shared by two pins of the part adds 2. The vertex list
// may have empty slots, which are passed over.
int CountPinRefsTo(CCktDoc& doc, int partIndex) {
    int count = 0;
    for (CElementInList* e : doc.GetVertices()) {
        const auto* vertex = static_cast<const CVertex*>(e);
        if (vertex == nullptr) continue;
        for (int i = 0; i < vertex->GetPinRefs().GetSize(); ++i) {
            count += vertex->GetPinRefs()[i].partIndex == partIndex ? 1 : 0;
        }
    }
    return count;
}

TEST(PartRoad, PlaceTurnRenameCopyDelete) {
    ScriptedUi ui;
    ViewDoc doc;
    CPart* part = Place(doc, MakePart(MakeSymbol({{"R+", 0, 32}, {"R-", 96, 32}}), MakeResistor()));
    part->SetNameWithPrefix("1");
    // The position must be set before the vertices are created, because each vertex is put at the
    // pin's own offset plus the part's position.
    part->SetPosition(960, 480);
    ASSERT_EQ(part->m_instanceName, "R1");

    // Placed: every external pin stands on a vertex at its place.
    part->CreatePinVertices(&doc);
    EXPECT_EQ(doc.queued, 2);
    for (int i = 0; i < 2; ++i) {
        const CExtPin* pin = part->GetExtPin(i);
        ASSERT_NE(pin->GetVertex(), nullptr);
        EXPECT_EQ(pin->GetVertex()->GetPosition(),
                  (CPoint{pin->x + part->m_x, pin->y + part->m_y}));
        // FindPinRef gives the place of the reference on the vertex, so 0 is a hit and a negative
        // number means not found.
        EXPECT_GE(pin->GetVertex()->FindPinRef(part->GetIndex(), i), 0);
    }
    EXPECT_EQ(CountPinRefsTo(doc, part->GetIndex()), 2);

    // Four quarter turns and two mirrorings bring every pin back.
    const std::vector<CPoint> placed = PinPositions(*part);
    part->m_oldRect = CRect(0, 0, 288, 96);
    for (int turn = 0; turn < 4; ++turn) {
        part->Transform(1, 0);
        // Checked after the first turn only, to show that turning moves the pins at all; without
        // it a Transform that did nothing would pass the check after four turns.
        if (turn == 0) EXPECT_NE(PinPositions(*part), placed);
    }
    EXPECT_EQ(PinPositions(*part), placed);
    EXPECT_EQ(part->m_oldRect, CRect(0, 0, 288, 96));
    part->Transform(0, 1);
    EXPECT_NE(PinPositions(*part), placed);
    part->Transform(0, 1);
    EXPECT_EQ(PinPositions(*part), placed);
    // A half turn and a mirroring can be applied in either order with the same result, so doing
    // the pair twice cancels both.
    part->Transform(2, 2);
    part->Transform(2, 2);
    EXPECT_EQ(PinPositions(*part), placed);

    // Renamed inside an undo group, and undone.
    CUndoGroup group("Set Title of part instance");
    // The group is a local object, so the document may point to it only around the rename. It is
    // taken off again before Undo, which also keeps the undo itself from being recorded in the
    // group.
    doc.SetUndoGroup(&group);
    ScopedDialogHandler<CPartNameDlgData> answer([](CPartNameDlgData& data) {
        // The dialog must open with the current name already filled in; the handler then replaces
        // it as a user would.
        EXPECT_EQ(data.name, "R1");
        data.name = "Rload";
        return DialogResult::Ok;
    });
    part->SetTitleFromDialog(nullptr);
    doc.SetUndoGroup(nullptr);
    EXPECT_EQ(part->m_instanceName, "Rload");
    group.Undo();
    EXPECT_EQ(part->m_instanceName, "R1");
    // The model carries the part's name as well, so undoing the rename has to restore both places.
    EXPECT_EQ(part->GetBehavior()->m_partName, "R1");

    // Copied: the copy has its own model and stands on no vertex.
    std::unique_ptr<CPart> copy(static_cast<CPart*>(part->Clone()));
    EXPECT_NE(copy->GetBehavior(), part->GetBehavior());
    EXPECT_EQ(copy->GetBehavior()->GetRefCount(), 1);
    EXPECT_EQ(copy->GetExtPin(0)->GetVertex(), nullptr);
    EXPECT_EQ(PinPositions(*copy), placed);
    copy.reset();
    // Destroying the copy must not disturb the original, whose two pin references are still on the
    // vertices.
    EXPECT_EQ(CountPinRefsTo(doc, part->GetIndex()), 2);

    // Deleted: no pin reference stays on the vertices.
    const int index = part->GetIndex();
    part->RemoveFromList(doc.GetParts());
    part->Release();
    EXPECT_EQ(CountPinRefsTo(doc, index), 0);
    for (CElementInList* e : doc.GetVertices()) {
        // The vertices themselves stay. A count of 1 means the deleted part's pins have given back
        // their holds and just one remains.
        if (e != nullptr) EXPECT_EQ(e->GetRefCount(), 1);
    }
    EXPECT_TRUE(ui.Texts().empty());
}

TEST(PartRoad, CancelledNameDialogChangesNothing) {
    ScriptedUi ui;
    CCktDoc doc;
    CPart* part = Place(doc, MakePart(nullptr, MakeResistor()));
    part->AssignInstanceName("R3", false);
    ScopedDialogHandler<CPartNameDlgData> answer([](CPartNameDlgData& data) {
        // The name is changed before cancelling, so the test shows that the dialog's result
        // decides and not whether its data differ.
        data.name = "other";
        return DialogResult::Cancel;
    });
    part->SetTitleFromDialog(nullptr);
    EXPECT_EQ(part->m_instanceName, "R3");
}

TEST(PartRoad, PinsFollowTheSymbolAndSnapToWireVertices) {
    ScriptedUi ui;
    ViewDoc doc;
    CPart* part =
        Place(doc, MakePart(MakeSymbol({{"A", 0, 32}, {"B", 64, 32}}), MakeModelNamed({"A", "B"})));
    // Moves the pin off its place by hand, so that the check below sees SyncPinsToVertices put it
    // back where the symbol has it, at the scaled height.
    part->GetExtPin(0)->SetPosition(1, 1);
    part->SyncPinsToVertices();
    const double s = SchematicSettings::Get().SymbolScale();
    EXPECT_EQ(part->GetExtPin(0)->GetPosition(), (CPoint{0, static_cast<int32_t>(32 * s)}));

    // An imported wire ends near the pin: its named vertex moves onto it.
    CWire* wire = nullptr;
    doc.NewWire(wire);
    wire->name = "in";
    CVertex* ends[2] = {nullptr, nullptr};
    doc.AddVertexAt(10, 100, ends[0], false, -1);
    doc.AddVertexAt(500, 100, ends[1], false, -1);
    auto* segment = new CSegment;
    segment->SetDocument(&doc);
    segment->AddToList(doc.GetSegments());
    // The hold for the list is taken by hand here, next to AddToList.
    segment->AddRef();
    for (int e = 0; e < 2; ++e) {
        // Both ends get the wire's name, so either one could match by name. The end at (10, 100)
        // is the one expected to move to the pin, not the one at (500, 100).
        ends[e]->name = "in";
        ends[e]->AddSegment(segment, false);
        segment->SetEnd(e, ends[e], false);
    }
    part->GetIntPin(0)->SetWire(wire);
    // Taken before the snap, since it is the vertex that must move and not the pin.
    const CPoint target = part->GetExtPin(0)->GetPosition();
    part->SnapPinsToWireVertices(&doc);
    EXPECT_EQ(part->GetExtPin(0)->GetVertex(), ends[0]);
    EXPECT_EQ(ends[0]->GetPosition(), target);
    EXPECT_GE(ends[0]->FindPinRef(part->GetIndex(), 0), 0);
    // The second pin is on no wire and stays off every vertex.
    EXPECT_EQ(part->GetExtPin(1)->GetVertex(), nullptr);
    // Only the pin's side of this link was set by the test, so it is cleared by hand before the
    // document goes away.
    part->GetIntPin(0)->SetWire(nullptr);
}

// A model whose property dialog is replaced by flags: a test chooses whether the edit marks the
// model as changed, adds a pin or offers another model, then reads back how often and in which run
// mode it was called. Clone is overridden so that copies keep this behavior.
struct EditingModel : public TestModel {
    EditingModel() = default;
    EditingModel(const EditingModel&) = default;
    CElementInList* Clone() const override { return new EditingModel(*this); }
    void EditProperties(CCktDoc* doc, CPartBase* part, CBehavior** replacement) override {
        ++edits;
        m_edited = markEdited ? 1 : 0;
        if (doc != nullptr) runModeDuringEdit = doc->digitalRunMode;
        // The count is read before the pin is adopted, so a model with the single pin "A" gets
        // "EXTRA" at position 1, directly after it.
        if (grow) AdoptPin(new ValuePin("EXTRA", GetPinCount(), 0, GetPinCount()));
        if (replace != nullptr) *replacement = replace;
    }
    int edits = 0;
    bool markEdited = false;
    bool grow = false;
    int runModeDuringEdit = -1;
    CBehavior* replace = nullptr;
};

EditingModel* MakeEditingModel(ModelClass code, const std::vector<std::string>& pins) {
    auto* model = new EditingModel;
    model->SetModelClass(code);
    for (size_t k = 0; k < pins.size(); ++k) {
        const auto n = static_cast<int32_t>(k);
        model->AdoptPin(new ValuePin(pins[k], n, 0, n));
    }
    return model;
}

TEST(PartRoad, GroundHasNoModelProperties) {
    ScriptedUi ui;
    EditingModel* ground = MakeEditingModel(kClassGround, {});
    ground->AttachDevInfo(FindDevInfoByName("GROUND"), 0, 0);
    auto part = MakePart(nullptr, ground);
    part->EditModel(nullptr, 0);
    // The edit must stop before EditProperties is reached; the user gets the message instead.
    EXPECT_EQ(ground->edits, 0);
    EXPECT_EQ(ui.Texts(), (std::vector<std::string>{"No model properties for ground"}));
}

TEST(PartRoad, EditingAModelRestartsTheDigitalRun) {
    struct Case {
        int runMode;
        uint8_t keep;
        int after;
        std::vector<int> timers;
    };
    // Run mode 1 comes back with a timer of 1 and mode 2 with a timer of 750. With keep set the
    // run stays stopped, and a document that was not running has nothing to restart, so neither
    // starts a timer.
    const Case cases[] = {
        {1, 0, 1, {1}},
        {2, 0, 2, {750}},
        {1, 1, 0, {}},
        {0, 0, 0, {}},
    };
    for (const Case& c : cases) {
        ScriptedUi ui;
        ViewDoc doc;
        EditingModel* model = MakeEditingModel(kClassSubckt, {"A"});
        model->markEdited = true;
        CPart* part = Place(doc, MakePart(nullptr, model));
        part->AssignInstanceName("X1", false);
        doc.digitalRunMode = c.runMode;
        part->EditModel(nullptr, c.keep);
        // The run is stopped before the model is edited, in the case with keep set too, so the
        // model never changes under a running simulation.
        EXPECT_EQ(model->runModeDuringEdit, 0);
        EXPECT_EQ(doc.digitalRunMode, c.after) << c.runMode;
        EXPECT_EQ(doc.timers, c.timers) << c.runMode;
        EXPECT_TRUE(doc.IsModified());
        EXPECT_EQ(part->m_instanceName, "XX1");
    }
}

TEST(PartRoad, ASubcircuitThatGainedAPinGetsNewRecords) {
    ScriptedUi ui;
    CCktDoc doc;
    EditingModel* model = MakeEditingModel(kClassSubckt, {"A"});
    model->grow = true;
    CPart* part = Place(doc, MakePart(MakeSymbolNamed({"A", "EXTRA"}), model));
    part->AssignInstanceName("X1", false);
    // The symbol has two pins but the model only one, and the records follow the model, so there
    // is one until the edit adds "EXTRA".
    ASSERT_EQ(part->MiniPins().GetSize(), 1);
    part->EditModel(nullptr, 0);
    EXPECT_EQ(part->MiniPins().GetSize(), 2);

    // A resistor's value edit keeps the records.
    EditingModel* resistor = MakeEditingModel(kClassResistor, {"R+", "R-"});
    CPart* plain = Place(doc, MakePart(MakeSymbolNamed({"R+", "R-"}), resistor));
    plain->AssignInstanceName("R1", false);
    // The address is kept, not the contents: records that were rebuilt with equal values would
    // still be different objects.
    CMiniPartPin* before = plain->MiniPins().GetElementAs(0);
    plain->EditModel(nullptr, 0);
    EXPECT_EQ(plain->MiniPins().GetElementAs(0), before);
}

TEST(PartRoad, AReplacementModelTakesTheOldOnesPlace) {
    ScriptedUi ui;
    CCktDoc doc;
    TestModel* shared = MakeModelNamed({"A"});
    shared->macro = true;
    CPart* holder = Place(doc, MakePart(nullptr, shared));
    holder->AssignInstanceName("X1", false);

    EditingModel* editing = MakeEditingModel(kClassParamSubckt, {});
    editing->macro = true;
    CPart* part = Place(doc, MakePart(nullptr, editing));
    part->AssignInstanceName("X2", false);
    // Copying a part shares a macro model instead of cloning it, which gives the count of 2 below.
    // The resistor copied in the first test got a model of its own.
    CPart* other = Place(doc, std::make_unique<CPart>(*part));
    other->AssignInstanceName("X3", false);
    ASSERT_EQ(editing->GetRefCount(), 2);

    editing->replace = shared;
    part->EditModel(nullptr, 0);
    EXPECT_EQ(part->GetBehavior(), shared);
    // One hold from holder and one from part. Had the replacement been installed without a new
    // hold, deleting either part would take the model away from the other.
    EXPECT_EQ(shared->GetRefCount(), 2);
    // The model the other part still uses is released, not lost.
    EXPECT_EQ(editing->GetRefCount(), 1);
    EXPECT_EQ(other->GetBehavior(), editing);
}

}  // namespace

namespace {

TEST(PartRoad, APinOnSeveralWiresGrowsOneModelPinPerWire) {
    ScriptedUi ui;
    CCktDoc doc;
    TestModel* model = MakeModelNamed({});
    model->digital = true;
    CPart* part = Place(doc, MakePart(MakeSymbolNamed({"D"}), model));
    part->CreatePinVertices(&doc);
    CWire* wires[2] = {nullptr, nullptr};
    doc.NewWire(wires[0]);
    doc.NewWire(wires[1]);
    wires[0]->name = "a";
    wires[0]->nodeNumber = 4;
    wires[1]->name = "b";
    CVertex* vertex = part->GetExtPin(0)->GetVertex();
    ASSERT_NE(vertex, nullptr);
    // Slot 1 is empty. Slot numbers, not the order of the wires, go into the pin names and bit
    // numbers, so the pins become "D:0" and "D:2" and no pin is made for the gap.
    vertex->wireSlots = {wires[0]->GetIndex(), -1, wires[1]->GetIndex()};

    part->BuildPinsFromWires(&doc);
    ASSERT_EQ(model->GetPinCount(), 2);
    EXPECT_EQ(model->GetPin(0)->m_name, "D:0");
    EXPECT_EQ(model->GetPin(1)->m_name, "D:2");
    EXPECT_EQ(model->GetPin(1)->m_position, 2);
    EXPECT_TRUE(model->GetPin(0)->IsOnWire(wires[0]));
    EXPECT_TRUE(wires[1]->HasModelPin(model->GetPin(1)));
    EXPECT_EQ(part->GetIntPin(0)->GetWire(), wires[0]);
    EXPECT_EQ(part->GetIntPin(0)->nodeNumber, 4);
    EXPECT_EQ(part->GetIntPin(0)->nodeName, "a");
    EXPECT_TRUE(wires[0]->HasPin(part->GetIntPin(0)));
    // The external pin now spans two internal pins, beginning at internal pin 0.
    EXPECT_EQ(ExtPinStates(*part), (std::vector<ExtPinState>{{"D", 2, 0}}));
    ASSERT_EQ(part->MiniPins().GetSize(), 2);
    EXPECT_EQ(part->MiniPins().GetElementAs(1)->bitNumber, 2);
    EXPECT_EQ(part->MiniPins().GetElementAs(1)->symbolPinName, "D");

    // One more wire on the pin: one more internal pin, model pin and record.
    part->AddPinForExtPin(part->GetExtPin(0), 2);
    EXPECT_EQ(part->GetExtPin(0)->width, 3);
    ASSERT_EQ(model->GetPinCount(), 3);
    EXPECT_EQ(model->GetPin(2)->m_name, "D");
    EXPECT_EQ(part->MiniPins().GetElementAs(2)->bitNumber, 2);
    // A count that does not match changes nothing.
    part->AddPinForExtPin(part->GetExtPin(0), 7);
    EXPECT_EQ(model->GetPinCount(), 3);

    // Empties the model, the internal pins and the records together, and takes the pins off the
    // wires as well, so no wire is left with a pointer to a removed pin.
    part->DetachPins();
    EXPECT_EQ(model->GetPinCount(), 0);
    EXPECT_EQ(part->GetIntPins()->Group(0).GetSize(), 0);
    EXPECT_EQ(part->MiniPins().GetSize(), 0);
    EXPECT_EQ(wires[0]->GetPinCount(), 0);
    EXPECT_EQ(wires[0]->GetModelPinCount(), 0);
}

TEST(PartRoad, DetachedPinsLeaveNoEventsOnTheQueue) {
    ScriptedUi ui;
    CCktDoc doc;
    auto* model = new CDigitalModel;
    model->AddModelPin("Y", kDirectionOutput);
    model->AddModelPin("A", kDirectionInput);
    CPart* part = Place(doc, MakePart(MakeSymbolNamed({"Y", "A"}), model));
    TModelPin* kept = model->FindModelPin("Y");
    TModelPin* dropped = model->FindModelPin("A");
    kept->AddRef();  // another holder keeps this pin alive past the detach
    // The events of the kept pin enclose the one of the dropped pin, so detaching has to take out
    // events of both pins wherever they stand in the queue.
    doc.eventQueue.ScheduleEvent(new CPinEvent(kept, 1, 3, 10));
    doc.eventQueue.ScheduleEvent(new CPinEvent(dropped, 0, 3, 20));
    doc.eventQueue.ScheduleEvent(new CPinEvent(kept, 0, 3, 30));

    part->DetachPins();
    EXPECT_TRUE(doc.eventQueue.IsEmpty());
    // The kept pin outlives the detach, so its own link must be cleared too; otherwise it would go
    // on pointing at a queue and an event it no longer belongs to.
    EXPECT_EQ(kept->eventLink.queue, nullptr);
    EXPECT_EQ(kept->eventLink.first, nullptr);
    // Running on reaches none of the pins (under the sanitizer: no freed
    // pin is touched).
    doc.stepInterval.SetInteger(100);
    doc.StepDigitalSim();
    // Still at -1, so neither of the events scheduled for this pin was carried out.
    EXPECT_EQ(kept->driveLevel, -1);
    kept->Release();
}

TEST(PartRoad, ClearingPinNetsLeavesThePinsInPlace) {
    ScriptedUi ui;
    CCktDoc doc;
    CPart* part = Place(doc, MakePart(MakeSymbolNamed({"A", "B"}), MakeModelNamed({"A", "B"})));
    CWire* wire = nullptr;
    doc.NewWire(wire);
    wire->AddPin(part->GetIntPin(0));
    part->GetIntPin(0)->SetWire(wire);
    // The wire lists internal pins and model pins separately, so both links are made in both
    // directions and each of the four has to be cleared.
    wire->AddModelPin(part->GetBehavior()->GetPin(0));
    part->GetBehavior()->GetPin(0)->SetCurrentWire(wire);

    EXPECT_EQ(part->ClearPinNets(), part->GetBehavior());
    EXPECT_EQ(part->GetIntPin(0)->GetWire(), nullptr);
    EXPECT_FALSE(wire->HasPin(part->GetIntPin(0)));
    EXPECT_EQ(wire->GetModelPinCount(), 0);
    EXPECT_EQ(part->GetBehavior()->GetPin(0)->GetCurrentWire(), nullptr);
    // Unlike DetachPins, which empties the group, this removes only the connections, and the pins
    // can be wired again.
    EXPECT_EQ(part->GetIntPins()->Group(0).GetSize(), 2);
}

TEST(PartRoad, ImportedPartsGetModelsOfTheirOwn) {
    ScriptedUi ui;
    CCktDoc doc;
    auto* processModel = new CPrimitiveModel;
    processModel->SetName("DMOD");
    processModel->AddToList(doc.GetProcessModels());
    // AddToList takes no hold by itself. This one stands for the list, and the resistor's makes
    // the 2 asserted below.
    processModel->AddRef();
    CResistorBehavior* resistor = MakeResistor();
    resistor->SetProcessModel(processModel);
    CPart* part = Place(doc, MakePart(nullptr, resistor));
    part->AssignInstanceName("R7", false);
    ASSERT_EQ(processModel->GetRefCount(), 2);

    part->MakeModelsPrivate(&doc);
    CPrimitiveModel* own = part->GetBehavior()->GetProcessModel();
    ASSERT_NE(own, nullptr);
    EXPECT_NE(own, processModel);
    EXPECT_EQ(own->GetRefCount(), 1);
    // Drops from 2 to 1: the resistor gave up its hold on the shared process model when it took
    // its own copy, and the one in the document's list remains.
    EXPECT_EQ(processModel->GetRefCount(), 1);
    EXPECT_EQ(own->GetDocument(), &doc);

    TestModel* macro = MakeModelNamed({"A"}, kClassOpamp);
    macro->macro = true;
    CPart* first = Place(doc, MakePart(nullptr, macro));
    CPart* second = Place(doc, std::make_unique<CPart>(*first));
    ASSERT_EQ(macro->GetRefCount(), 2);
    second->MakeModelsPrivate(&doc);
    EXPECT_NE(second->GetBehavior(), macro);
    EXPECT_EQ(second->GetBehavior()->GetRefCount(), 1);
    // Only the part that was made private changes. It lets go of the shared macro and holds a copy
    // with a count of 1, while the first part keeps the original.
    EXPECT_EQ(macro->GetRefCount(), 1);
    EXPECT_EQ(first->GetBehavior(), macro);
}

}  // namespace
