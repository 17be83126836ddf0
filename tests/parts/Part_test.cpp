// The placed part's life: construction, copies and the model references
// they take, model release, model swaps, kinds, display switches and the
// digital value queries.
#include "parts/Part.h"

#include <gtest/gtest.h>

#include "behaviors/PrimitiveModel.h"
#include "parts_support.h"
#include "platform/ScriptedUi.h"

namespace {

// A part with no document, symbol or model must still answer every query here without a null check
// by the caller. Unknown class, group and pin value come back as -1 and a missing parameter as
// null, while both pin lists exist from the start.
TEST(Part, DefaultPartHasNothingAndAnswersNeutrally) {
    CPart part;
    EXPECT_EQ(part.GetSymbol(), nullptr);
    EXPECT_EQ(part.GetBehavior(), nullptr);
    EXPECT_EQ(part.m_section, -1);
    EXPECT_EQ(part.m_isDevice, 1);
    EXPECT_EQ(part.GetRefCount(), 0);
    EXPECT_EQ(part.m_lastValue, -99999.0);
    EXPECT_EQ(part.GetModelClass(), -1);
    EXPECT_EQ(part.GetModelGroup(), -1);
    EXPECT_FALSE(part.IsDigital());
    EXPECT_FALSE(part.IsAnalog());
    EXPECT_FALSE(part.IsSource());
    EXPECT_FALSE(part.NeedsOtherModel());
    EXPECT_EQ(part.FindParam("r"), nullptr);
    // An unreadable value is -1, because 0 is a valid reading. The delay on the next line has no
    // such clash and answers 0.
    EXPECT_EQ(part.ReadPinBits(0, 3, 1), -1);
    EXPECT_EQ(part.MaxPinDelay(0, 3, 1), 0);
    EXPECT_NE(part.GetIntPins(), nullptr);
    EXPECT_NE(part.GetExtPins(), nullptr);
}

// The section depends on how the part was built: the document constructor gives 1, while a part
// from MakePart has -1 even though it also receives a document.
TEST(Part, ConstructorsSetTheSectionAsEachOneSays) {
    CCktDoc doc;
    CPart fromDoc(&doc);
    EXPECT_EQ(fromDoc.m_section, 1);
    EXPECT_EQ(fromDoc.GetDocument(), &doc);

    auto part = MakePart(MakeSymbolNamed({"R+", "R-"}), MakeResistor(), &doc);
    EXPECT_EQ(part->m_section, -1);
    // The count equals the number of parts holding the model, so a freshly built part must leave
    // it at 1, not 2.
    EXPECT_EQ(part->GetBehavior()->GetRefCount(), 1);
    EXPECT_EQ(part->GetBehavior()->GetOwnerPart(), part.get());
    EXPECT_EQ(part->GetSymbol()->GetPart(), part.get());
    EXPECT_FALSE(part->m_rect.IsRectNull());
    EXPECT_EQ(part->m_rect, part->m_oldRect);
    EXPECT_TRUE(part->IsResistor());
    EXPECT_EQ(part->GetModelGroup(), kGroupPrimitive);
}

// Copying goes by the kind of model. A primitive model is cloned, so original and copy each hold a
// model with count 1; a macro model is shared and its count rises by one per copy. The symbol is
// cloned, and the new pins, symbol and model must all point back at the copy.
TEST(Part, CopyClonesAPrimitiveModelAndSharesAMacroModel) {
    // The scripted UI collects message texts, which lets the last check show that neither copying
    // nor destroying these parts put up a message.
    ScriptedUi ui;
    auto primitive = MakePart(MakeSymbolNamed({"R+", "R-"}), MakeResistor());
    primitive->m_instanceName = "R1";
    primitive->SetDisplaySwitch(CPart::kShowValues, true);
    {
        CPart copy(*primitive);
        EXPECT_NE(copy.GetBehavior(), primitive->GetBehavior());
        EXPECT_EQ(copy.GetBehavior()->GetRefCount(), 1);
        EXPECT_EQ(primitive->GetBehavior()->GetRefCount(), 1);
        EXPECT_EQ(copy.GetBehavior()->GetOwnerPart(), &copy);
        EXPECT_EQ(copy.m_instanceName, "R1");
        EXPECT_TRUE(copy.IsDisplayOverridden(CPart::kShowValues));
        EXPECT_NE(copy.GetSymbol(), primitive->GetSymbol());
        EXPECT_EQ(copy.GetSymbol()->GetPart(), &copy);
        ASSERT_EQ(copy.GetExtPins()->Group(0).GetSize(), 2);
        for (int j = 0; j < 2; ++j) {
            // The copied pins must be bound again to the copy's own symbol. A pointer kept from
            // the source would dangle once the source part is deleted.
            EXPECT_EQ(copy.GetExtPin(j)->GetSymbolPin(), copy.GetSymbol()->GetPin(j));
            EXPECT_EQ(copy.GetExtPin(j)->GetPart(), &copy);
        }
        EXPECT_EQ(copy.GetIntPin(0)->GetPart(), &copy);
        EXPECT_NE(copy.MiniPins().GetElementAs(0), primitive->MiniPins().GetElementAs(0));
    }

    TestModel* macro = MakeModelNamed({"IN", "OUT"});
    // The flag has to be set before the copy is made, since it decides there between cloning and
    // sharing.
    macro->macro = true;
    auto shared = MakePart(MakeSymbolNamed({"IN", "OUT"}), macro);
    ASSERT_EQ(macro->GetRefCount(), 1);
    {
        // The count goes from 1 to 2 while this copy lives, and its destructor at the end of the
        // block must bring it back to 1.
        CPart copy(*shared);
        EXPECT_EQ(copy.GetBehavior(), macro);
        EXPECT_EQ(macro->GetRefCount(), 2);
    }
    EXPECT_EQ(macro->GetRefCount(), 1);
    EXPECT_TRUE(ui.Texts().empty());
}

// Two parts share one model, and the count goes from 2 to 1 when the second lets go. The first is
// then destroyed and drops the last reference, so a pointer left in the second would refer to
// freed memory when its own destructor runs.
TEST(Part, ReleasingASharedModelNeverLeavesADanglingPointer) {
    TestModel* macro = MakeModelNamed({"A"});
    macro->macro = true;
    auto first = MakePart(nullptr, macro);
    auto second = std::make_unique<CPart>(*first);
    ASSERT_EQ(macro->GetRefCount(), 2);
    second->ReleaseContents();
    EXPECT_EQ(second->GetBehavior(), nullptr);
    EXPECT_EQ(macro->GetRefCount(), 1);
    first.reset();
    // The second part holds nothing it could free a second time.
    second.reset();
}

// Assigning over a part that shares a model must drop exactly one reference, 2 to 1, so that the
// other holder keeps a live model. The source's primitive model is then cloned, as in the copy
// constructor.
TEST(Part, AssignFromReleasesTheReplacedSharedModel) {
    TestModel* shared = MakeModelNamed({"A"});
    shared->macro = true;
    auto holder = MakePart(nullptr, shared);
    auto part = std::make_unique<CPart>(*holder);
    ASSERT_EQ(shared->GetRefCount(), 2);

    auto source = MakePart(MakeSymbolNamed({"R+", "R-"}), MakeResistor());
    source->m_deviceName = "RES";
    source->SetPosition(5, 6);
    part->AssignFrom(*source);
    EXPECT_EQ(shared->GetRefCount(), 1);
    EXPECT_EQ(holder->GetBehavior(), shared);
    EXPECT_NE(part->GetBehavior(), source->GetBehavior());
    EXPECT_TRUE(part->IsResistor());
    EXPECT_EQ(part->m_deviceName, "RES");
    EXPECT_EQ(part->GetPosition(), (CPoint{5, 6}));
    // The pins follow the symbol the part now owns, not the source's symbol and not the state
    // before the assignment.
    EXPECT_EQ(part->GetExtPin(1)->GetSymbolPin(), part->GetSymbol()->GetPin(1));
}

// A destructor cannot refuse, so the open editor leads to a message and not to a stop. Comparing
// the whole list checks both the wording and that it appears once.
TEST(Part, DeletingAPartWhoseSymbolIsOpenWarnsOnceAndStillDeletes) {
    ScriptedUi ui;
    auto part = MakePart(MakeSymbolNamed({"A"}), MakeModelNamed({"A"}));
    part->m_symbolOpenInEditor = 1;
    part.reset();
    EXPECT_EQ(ui.Texts(), (std::vector<std::string>{"Symbol is still being edited."}));
}

TEST(Part, SetModelClassKeepsTheLowEightBits) {
    auto part = MakePart(nullptr, MakeModelNamed({"A"}));
    // 0x104 is 260; masking with 0xFF leaves 4, which falls in the primitive group. The later 35
    // fits in eight bits and passes unchanged into the subcircuit group.
    part->SetModelClass(0x104);
    EXPECT_EQ(part->GetModelClass(), 4);
    EXPECT_EQ(part->GetModelGroup(), kGroupPrimitive);
    part->SetModelClass(35);
    EXPECT_EQ(part->GetModelGroup(), kGroupSubckt);
    // The part and its model must report the same group after the class is set through the part.
    EXPECT_EQ(part->GetBehavior()->GetModelGroup(), kGroupSubckt);
}

// A swap exchanges the active and alternate models and rewrites the model pin name in each record
// through the map for that direction. The first swap turns "in" into "A" and "out" into "Y"; the
// second looks up "A" and "Y" in the other map.
TEST(Part, SwapModelsRenamesTheRecordsThroughThePinMaps) {
    auto part = MakePart(MakeSymbolNamed({"IN", "OUT"}), MakeModelNamed({"in", "out"}));
    TestModel* digital = MakeModelNamed({"A", "Y"});
    digital->digital = true;
    // The test holds its own reference during the hand-over and gives it back afterwards, so the
    // model lives on through the part's reference.
    digital->AddRef();
    part->SetAltBehavior(digital);
    digital->Release();
    part->AnalogToDigitalPins() = {{"in", "A"}, {"out", "Y"}};
    // Only "A" has a way back. "Y" has no entry, which decides the name left after the second
    // swap.
    part->DigitalToAnalogPins() = {{"A", "in"}};

    part->SwapModels();
    EXPECT_EQ(part->GetBehavior(), digital);
    EXPECT_EQ(part->MiniPins().GetElementAs(0)->modelPinName, "A");
    EXPECT_EQ(part->MiniPins().GetElementAs(1)->modelPinName, "Y");

    part->SwapModels();
    EXPECT_EQ(part->MiniPins().GetElementAs(0)->modelPinName, "in");
    // No entry: the name stays.
    EXPECT_EQ(part->MiniPins().GetElementAs(1)->modelPinName, "Y");
}

// Mode 0 asks for the digital model and mode 1 for the analog one, while mode 2 leaves the active
// model in place. The mode comes in as an argument; the document's own mode is not touched here.
TEST(Part, SwapModelForModeFollowsTheCircuitMode) {
    CCktDoc doc;
    auto part = MakePart(MakeSymbolNamed({"A"}), MakeModelNamed({"A"}), &doc);
    // Without an alternate model nothing changes.
    CBehavior* analog = part->GetBehavior();
    part->SwapModelForMode(0);
    EXPECT_EQ(part->GetBehavior(), analog);

    TestModel* digital = MakeModelNamed({"A"});
    digital->digital = true;
    digital->AddRef();
    part->SetAltBehavior(digital);
    digital->Release();
    part->SwapModelForMode(1);
    EXPECT_EQ(part->GetBehavior(), analog);
    part->SwapModelForMode(2);
    EXPECT_EQ(part->GetBehavior(), analog);
    part->SwapModelForMode(0);
    EXPECT_EQ(part->GetBehavior(), digital);
    // Asking for the same mode again must change nothing. A plain exchange on each call would
    // bring the analog model back here.
    part->SwapModelForMode(0);
    EXPECT_EQ(part->GetBehavior(), digital);
    part->SwapModelForMode(1);
    EXPECT_EQ(part->GetBehavior(), analog);
}

// With a symbol, mode 1 is satisfied only by an analog model and mode 0 only by a digital one, so
// a missing model also counts as a need. Mode 2 with no model and a part without a symbol both
// answer false.
TEST(Part, NeedsOtherModelByCircuitMode) {
    struct Case {
        int mode;
        bool symbol;
        int model;  // 0 none, 1 analog, 2 digital
        bool expected;
    };
    const Case cases[] = {
        {1, true, 0, true}, {1, true, 1, false}, {1, true, 2, true},  {0, true, 0, true},
        {0, true, 1, true}, {0, true, 2, false}, {2, true, 0, false}, {1, false, 0, false},
    };
    for (const Case& c : cases) {
        // The document is declared before the part, so in each round the part is destroyed first
        // and never outlives the document it points to.
        CCktDoc doc;
        doc.SetCircuitMode(c.mode);
        TestModel* model = nullptr;
        if (c.model != 0) {
            model = MakeModelNamed({"A"});
            model->digital = c.model == 2;
        }
        auto part = MakePart(c.symbol ? MakeSymbolNamed({"A"}) : nullptr, model, &doc);
        EXPECT_EQ(part->NeedsOtherModel(), c.expected)
            << "mode " << c.mode << " symbol " << c.symbol << " model " << c.model;
    }
}

// Here the change starts at the document, which must pass its new mode on to the parts placed in
// it. Going from 1 to 2 keeps the analog model; going to 0 brings in the digital one.
TEST(Part, DocumentModeSwitchSwapsThePartsModels) {
    ScriptedUi ui;
    CCktDoc doc;
    doc.SetCircuitMode(1);
    // Place takes over the unique_ptr and returns a plain pointer, so the test must not delete the
    // part itself.
    CPart* part = Place(doc, MakePart(MakeSymbolNamed({"A"}), MakeModelNamed({"A"})));
    TestModel* digital = MakeModelNamed({"A"});
    digital->digital = true;
    digital->AddRef();
    part->SetAltBehavior(digital);
    digital->Release();
    doc.SetCircuitMode(2);
    EXPECT_NE(part->GetBehavior(), digital);
    doc.SetCircuitMode(0);
    EXPECT_EQ(part->GetBehavior(), digital);
}

// A switch answers with the document's setting until the part overrides it, and again once the
// override is cleared.
TEST(Part, DisplaySwitchesFollowTheDocumentUnlessOverridden) {
    CCktDoc doc;
    CPart part(&doc);
    // Despite its name, this document field is the one ShowRefNames falls back on.
    doc.m_showTitles = 1;
    doc.m_showDeviceNames = 0;
    EXPECT_TRUE(part.ShowRefNames());
    EXPECT_FALSE(part.ShowDeviceNames());
    part.SetDisplaySwitch(CPart::kShowRefNames, false);
    part.SetDisplaySwitch(CPart::kShowDeviceNames, true);
    EXPECT_FALSE(part.ShowRefNames());
    EXPECT_TRUE(part.ShowDeviceNames());
    // The override words keep their own order.
    EXPECT_EQ(part.DisplayOverrideWords()[5], 1);
    EXPECT_EQ(part.DisplayOverrideWords()[4], 1);
    // The value words are indexed by the switch constant itself, so an index that fits one array
    // must not be carried over to the other.
    EXPECT_EQ(part.DisplayValueWords()[CPart::kShowDeviceNames], 1);
    // The value set earlier was false, so true here can only come from the document's setting.
    part.ClearDisplayOverride(CPart::kShowRefNames);
    EXPECT_TRUE(part.ShowRefNames());

    // With neither an override nor a document to ask, the switch reads as off.
    CPart loose;
    EXPECT_FALSE(loose.ShowValues());
}

// The first pin of the range gives the lowest bit. Levels 1, 0, 1, 1 make 1 + 4 + 8 = 13.
TEST(Part, DigitalValuesComposeFromThePinWords) {
    TestModel* model = MakeModelNamed({"Q0", "Q1", "Q2", "Q3"});
    auto part = MakePart(nullptr, model);
    const int32_t levels[] = {1, 0, 1, 1};
    for (int i = 0; i < 4; ++i) {
        // The cast is unchecked and relies on the model from MakeModelNamed having ValuePin pins.
        auto* pin = static_cast<ValuePin*>(model->GetPin(i));
        pin->value = levels[i];
        pin->delay = 10 * (i + 1);
    }
    EXPECT_EQ(part->ReadPinBits(0, 3, 1), 0b1101);
    // With step 2 only pins 0 and 2 are read, and their bits are packed next to each other: 1 and
    // 1 give 3, not 5.
    EXPECT_EQ(part->ReadPinBits(0, 3, 2), 0b11);
    EXPECT_EQ(part->ReadPinValue(0, 3), 13);
    // A reversed range is treated differently by each query: ReadPinValue gives 0, ReadPinBits
    // gives -1 and MaxPinDelay gives 0.
    EXPECT_EQ(part->ReadPinValue(3, 0), 0);
    EXPECT_EQ(part->ReadPinBits(3, 0, 1), -1);
    EXPECT_EQ(part->MaxPinDelay(0, 3, 1), 40);
    // Step 2 visits pins 0 and 2 with delays 10 and 30; the 20 of pin 1 is passed over.
    EXPECT_EQ(part->MaxPinDelay(0, 2, 2), 30);
    EXPECT_EQ(part->MaxPinDelay(3, 0, 1), 0);
    // A step below one still ends.
    EXPECT_EQ(part->ReadPinBits(0, 1, 0), 0b01);

    // One unknown pin makes the whole range unknown, whatever the others hold. The range 0 to 1
    // does not include pin 2 and still reads 1.
    static_cast<ValuePin*>(model->GetPin(2))->value = -1;
    EXPECT_EQ(part->ReadPinBits(0, 3, 1), -1);
    EXPECT_EQ(part->ReadPinValue(0, 3), -1);
    EXPECT_EQ(part->ReadPinValue(0, 1), 1);
}

// A resistor's pins carry no digital value, so even the delay is -1 here, unlike the 0 given for
// an empty range or a part without a model.
TEST(Part, BehaviourPinsAnswerUnknownValues) {
    auto part = MakePart(nullptr, MakeResistor());
    EXPECT_EQ(part->ReadPinValue(0, 1), -1);
    EXPECT_EQ(part->MaxPinDelay(0, 1, 1), -1);
}

TEST(Part, FindParamGivesTheModelItsDocumentFirst) {
    CCktDoc doc;
    auto part = MakePart(nullptr, MakeResistor());
    // The document is attached after the model is in place, so the model has to be given it later;
    // by the time FindParam has returned, it points to the same document.
    part->SetDocumentPointer(&doc);
    part->SetParamValue("resistance", "4.7k");
    // The name was set in lower case and is found with a capital, so the lookup ignores case.
    CValue* value = part->FindParam("Resistance");
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(value->GetText(), "4.7k");
    EXPECT_EQ(part->GetBehavior()->GetDocument(), &doc);
    EXPECT_EQ(part->FindParam("nothing"), nullptr);
}

// Resetting a part in use must let go of its model and symbol, empty the external pin group and
// return the position to the origin.
TEST(Part, ResetStateGivesUpWhatALivePartHolds) {
    auto part = MakePart(MakeSymbolNamed({"R+", "R-"}), MakeResistor());
    part->SetPosition(10, 20);
    part->ResetState();
    EXPECT_EQ(part->GetBehavior(), nullptr);
    EXPECT_EQ(part->GetSymbol(), nullptr);
    EXPECT_EQ(part->GetPosition(), (CPoint{0, 0}));
    EXPECT_EQ(part->GetExtPins()->Group(0).GetSize(), 0);
}

// Marking twice must put the part in the selection only once, yet each call invalidates the view,
// hence one selected part and a count of 2. The selection also reaches down to the symbol's
// drawing entries.
TEST(Part, MarkChangedSelectsAndAsksForARedraw) {
    ViewDoc doc;
    CPart* part = Place(doc, MakePart(MakeSymbolNamed({"A"}), MakeModelNamed({"A"})));
    part->MarkChanged();
    part->MarkChanged();
    EXPECT_TRUE(part->IsSelected());
    EXPECT_TRUE(part->GetSymbol()->GetDrawingEntry(0)->IsSelected());
    EXPECT_EQ(doc.GetSelectedParts().GetSize(), 1);
    EXPECT_TRUE(doc.redrawNeeded);
    EXPECT_TRUE(doc.IsModified());
    EXPECT_EQ(doc.invalidated, 2);
}

TEST(Part, CenterIsThePositionAndHalfTheBody) {
    auto part = MakePart(MakeSymbolNamed({"A"}), MakeModelNamed({"A"}));
    part->SetPosition(100, 200);
    const CRect body = part->GetBodyRect();
    EXPECT_EQ(part->GetCenter(), (CPoint{100 + body.Width() / 2, 200 + body.Height() / 2}));
    CPart empty;
    // Without a symbol the body adds nothing, so the centre is the bare position.
    EXPECT_EQ(empty.GetCenter(), (CPoint{0, 0}));
}

// RelinkChildren has to restore each back pointer cut below, on pins, symbol, model and records
// alike.
TEST(Part, RelinkChildrenMakesThePartTheirOwnerAgain) {
    auto part = MakePart(MakeSymbolNamed({"A", "B"}), MakeModelNamed({"A", "B"}));
    CBehavior* model = part->GetBehavior();
    // As a loader leaves them: nothing points back at the part yet.
    part->GetIntPin(0)->SetPart(nullptr);
    part->GetExtPin(1)->SetPart(nullptr);
    part->GetSymbol()->SetPart(nullptr);
    model->SetOwnerPart(nullptr);
    model->GetPin(1)->m_owner = nullptr;
    part->MiniPins().GetElementAs(0)->owner = nullptr;

    part->RelinkChildren();
    EXPECT_EQ(part->GetIntPin(0)->GetPart(), part.get());
    EXPECT_EQ(part->GetExtPin(1)->GetPart(), part.get());
    EXPECT_EQ(part->GetSymbol()->GetPart(), part.get());
    EXPECT_EQ(model->GetOwnerPart(), part.get());
    // The owner of a model pin is the model, not the part, so the relinking must go one level
    // deeper here.
    EXPECT_EQ(model->GetPin(1)->m_owner, model);
    EXPECT_EQ(part->MiniPins().GetElementAs(0)->owner, part.get());
}

TEST(Part, FindProcessModelIgnoresCase) {
    CCktDoc doc;
    auto* model = new CPrimitiveModel;
    model->SetName("QN2222");
    model->AddToList(doc.GetProcessModels());
    model->AddRef();
    CPrimitiveModel* found = nullptr;
    EXPECT_TRUE(doc.FindProcessModel("qn2222", found));
    EXPECT_EQ(found, model);
    // A failed search also clears the result, so a caller cannot go on with the model found
    // before.
    EXPECT_FALSE(doc.FindProcessModel("Q2", found));
    EXPECT_EQ(found, nullptr);
}

TEST(Part, FindPartUsingSameSkipsTheExceptedPart) {
    CCktDoc doc;
    TestModel* macro = MakeModelNamed({"A"});
    macro->macro = true;
    macro->m_subcktName = "AMP";
    CPart* first = Place(doc, MakePart(nullptr, macro));
    // The copy shares the macro model, so two placed parts now point to one model. With the first
    // excepted, the search can succeed only through the second.
    CPart* second = Place(doc, std::make_unique<CPart>(*first));
    CBehavior* found = nullptr;
    EXPECT_EQ(macro->FindPartUsingSame(first, doc.GetParts(), found), 1);
    EXPECT_EQ(found, macro);
    EXPECT_EQ(second->GetBehavior(), macro);

    auto plain = MakePart(nullptr, MakeResistor());
    // No placed part uses this resistor's model, so the answer is 0 and the pointer left from the
    // search above is cleared.
    EXPECT_EQ(plain->GetBehavior()->FindPartUsingSame(nullptr, doc.GetParts(), found), 0);
    EXPECT_EQ(found, nullptr);
}

}  // namespace
