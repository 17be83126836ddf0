// The circuit's commands on its selected part: scaling its symbol (undone
// and redone byte for byte, its top-left pin kept in place), the package
// commands' refusals and updates, and editing a shared process model as
// text.
#include "document/PartCommands.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "behaviors/BuiltInTypes_support.h"
#include "behaviors/ModelClass.h"
#include "behaviors/PrimitiveBehavior.h"
#include "behaviors/PrimitiveModel.h"
#include "digital/PortParts.h"
#include "document/ScalePartDlg.h"
#include "document/circuitfile/circuit_file_support.h"
#include "editor/CktViewHost.h"
#include "editor/EditTextFieldDlg.h"
#include "editor/UndoGroup.h"
#include "editor/editor_support.h"
#include "model/ExtPin.h"
#include "model/PinList.h"
#include "model/TextUtil.h"
#include "platform/CmdTarget.h"
#include "platform/DialogRegistry.h"
#include "platform/ScriptedUi.h"
#include "symbols/Symbol.h"

namespace part_commands_test {

using Bytes = std::vector<uint8_t>;
// These ids only fill the CCmdUI objects of the enabling tests; the commands themselves are called
// directly.
constexpr int ID_SCALE = 40415;
constexpr int ID_PACKAGE = 40486;

// A resistor and a capacitor joined by a wire, the resistor selected, on a
// view with a recording window.
class SelectedPart : public ::testing::Test {
protected:
    // Pin 1 of R1 is joined to pin 0 of C1, the one connection the tests watch. Ending the edit
    // and updating the wires settles the nets before a test reads them. Setting target selects
    // nothing yet, as Scale makes the selection itself.
    void SetUp() override {
        circuitfile::Builder b(doc);
        r1 = b.Place(circuitfile::FactoryModel(kClassResistor), "R1", 320, 320);
        c1 = b.Place(circuitfile::FactoryModel(kClassCapacitor), "C1", 960, 640);
        b.Join(r1, 1, c1, 0);
        view.view.EndEditUpdate(true);
        doc.UpdateWires(false, true, false);
        target = r1;
    }

    // The pending edit is ended and the wires are updated first, so that two saves compare settled
    // circuits and differ only by what a command changed.
    Bytes Saved() {
        view.view.EndEditUpdate(true);
        doc.UpdateWires(false, true, false);
        return circuitfile::Save(doc);
    }
    // The smallest x and y of the part's pins on the drawing.
    static CPoint PinsTopLeft(CPart* part) {
        // Starting from INT_MAX lets the first pin replace both coordinates. A part without pins
        // would return the starting corner unchanged.
        CPoint corner(INT_MAX, INT_MAX);
        for (int g = 0; g < 2; ++g)
            for (CElementInList* e : part->GetExtPins()->Group(g)) {
                // Pin coordinates are relative to the part, so its position is added to get
                // drawing coordinates. The smallest x and the smallest y are kept separately and
                // may come from different pins.
                auto* pin = static_cast<CExtPin*>(e);
                if (pin == nullptr) continue;
                corner.x = std::min(corner.x, part->GetPosition().x + pin->x);
                corner.y = std::min(corner.y, part->GetPosition().y + pin->y);
            }
        return corner;
    }
    // Scale Symbol Size on the target, selected alone, answered with the
    // factor (0: Cancel). An end of edit drops the selection, so it is made
    // just before.
    void Scale(double factor) {
        // Everything is deselected first so that the target is the only selected part. With a null
        // target nothing is selected, which is the case one test needs.
        view.view.DeselectParts();
        if (target != nullptr) doc.SelectPart(target);
        // The factor the box opened with is recorded before it is overwritten. If the command
        // never opens the box, shown gains no entry, and the tests use this to tell a refusal from
        // a cancel.
        ScopedDialogHandler<CScalePartDlg> answer([factor, this](CScalePartDlg& d) {
            shown.push_back(d.scaleFactor);
            if (factor == 0) return DialogResult::Cancel;
            d.scaleFactor = factor;
            return DialogResult::Ok;
        });
        OnScaleSymbol(doc);
    }

    ScriptedUi ui;
    CCktDoc doc;
    // Declared after doc, so the view is built on a finished document and destroyed before it.
    ViewOn view{doc};
    CPart* r1 = nullptr;
    CPart* c1 = nullptr;
    CPart* target = nullptr;
    std::vector<double> shown;
};

// Vertices that keep with pins move with them, so the wire follows.
class KeepingVertices : public CktViewHost {
public:
    // The tests put this host in place with CktViewHost::Install and must put the earlier one
    // back, because the object is local to the test.
    bool KeepVerticesWithPins() const override { return true; }
};

// What the drawing shows of the part: symbol size and factor, position,
// pins and whether its second pin shares C1's net.
struct PartPicture {
    double factor;
    CRect symbol;
    CPoint position;
    std::vector<CPoint> pins;
    bool joined;
    // The factor is compared exactly, without a tolerance, so an undo has to bring back the very
    // same double.
    bool operator==(const PartPicture&) const = default;
};
// With this operator GoogleTest prints both pictures in readable form when a comparison fails.
std::ostream& operator<<(std::ostream& os, const PartPicture& p) {
    os << p.factor << " [" << p.symbol.left << "," << p.symbol.top << "," << p.symbol.right << ","
       << p.symbol.bottom << "] @" << p.position.x << "," << p.position.y << " pins";
    for (const CPoint& pin : p.pins) os << " " << pin.x << "," << pin.y;
    return os << (p.joined ? " joined" : " apart");
}

// The dialog asks for the new scale: 2 doubles the symbol, 1 after it
// scales by a half and brings it back; each step is undone and redone, byte
// for byte and by its drawing and nets.
TEST_F(SelectedPart, ScalingByTwoThenByAHalfIsUndoneAndRedone) {
    KeepingVertices keeping;
    CktViewHost* previous = CktViewHost::Install(&keeping);
    // Taking a picture is not passive: it ends the edit and updates the wires, which also drops
    // the selection. Scale therefore selects the part again on each round.
    const auto picture = [this] {
        view.view.EndEditUpdate(true);
        doc.UpdateWires(false, true, false);
        PartPicture p{r1->GetSymbol()->GetScaleFactor(),
                      r1->GetSymbol()->GetBounds(),
                      r1->GetPosition(),
                      {},
                      false};
        for (CElementInList* e : r1->GetExtPins()->Group(0)) {
            auto* pin = static_cast<CExtPin*>(e);
            p.pins.emplace_back(r1->GetPosition().x + pin->x, r1->GetPosition().y + pin->y);
        }
        // A pin without any wire counts as apart, so a lost net shows up as a difference and not
        // as a null access.
        CWire* wire = r1->GetIntPin(1)->GetWire();
        p.joined = wire != nullptr && wire->HasPin(c1->GetIntPin(0));
        return p;
    };
    const CPoint corner = PinsTopLeft(r1);
    const PartPicture original = picture();
    // The number typed is the scale wanted, not a multiplier. The first round goes from 1 to 2;
    // the second starts at 2 and asks for 1, so the symbol is multiplied by 1/2.
    for (double scale : {2.0, 1.0}) {
        SCOPED_TRACE(scale);
        const PartPicture before = picture();
        const Bytes beforeBytes = Saved();
        Scale(scale);
        const PartPicture scaled = picture();
        const Bytes scaledBytes = Saved();
        // If scaling did nothing, the undo and redo comparisons below would pass without proving
        // anything, so a visible change is required first.
        EXPECT_FALSE(scaled == before);
        EXPECT_DOUBLE_EQ(scaled.factor, scale);
        EXPECT_TRUE(scaled.joined) << scaled;
        EXPECT_EQ(PinsTopLeft(r1), corner) << "the top-left pin stays";
        EXPECT_EQ(doc.GetUndoList().back()->GetLabel(), "Change Symbol");
        EXPECT_TRUE(doc.IsModified());
        // The undo is held against the state before this round and the redo against the state
        // after it. Ending on the redo leaves the scaled part as the start of the next round.
        view.view.UndoStep();
        EXPECT_EQ(picture(), before);
        EXPECT_TRUE(Saved() == beforeBytes);
        view.view.RedoStep();
        EXPECT_EQ(picture(), scaled);
        EXPECT_TRUE(Saved() == scaledBytes);
    }
    CktViewHost::Install(previous);
    // Each box opened with the scale in force at that moment: 1 before the doubling and 2 before
    // the return.
    EXPECT_EQ(shown, (std::vector<double>{1.0, 2.0}));
    // 2 and 1/2 are exact in binary and their product is exactly 1, so even the strict comparison
    // of factors must hold after both rounds.
    EXPECT_TRUE(picture() == original);
    EXPECT_TRUE(ui.Texts().empty());
}

// Without kept vertices each pin takes a new vertex where it now stands:
// the moved pin leaves the wire, and the undo puts it back on it. (The net
// split and joined again takes new node numbers, so no byte check here.)
TEST_F(SelectedPart, ScalingGivesMovedPinsNewVerticesAndUndoJoinsThemAgain) {
    const CPoint corner = PinsTopLeft(r1);
    const CPoint position = r1->GetPosition();
    Scale(2.0);
    EXPECT_EQ(PinsTopLeft(r1), corner);
    // The nets follow the new vertices only once the wires are updated, so this comes before the
    // pin's wire is read.
    doc.UpdateWires(false, true, false);
    EXPECT_FALSE(r1->GetIntPin(1)->GetWire()->HasPin(c1->GetIntPin(0)));
    view.view.UndoStep();
    view.view.EndEditUpdate(true);
    doc.UpdateWires(false, true, false);
    EXPECT_TRUE(r1->GetIntPin(1)->GetWire()->HasPin(c1->GetIntPin(0)));
    // Keeping the top-left pin in place may shift the part's origin, so the undo has to restore
    // the position as well as the scale.
    EXPECT_EQ(r1->GetPosition(), position);
    EXPECT_DOUBLE_EQ(r1->GetSymbol()->GetScaleFactor(), 1.0);
}

TEST_F(SelectedPart, DoublingDoublesTheSymbolAndKeptVerticesKeepTheWire) {
    KeepingVertices keeping;
    CktViewHost* previous = CktViewHost::Install(&keeping);
    const CRect before = r1->GetSymbol()->GetBounds();
    Scale(2.0);
    // The earlier host is put back straight after the command. The ASSERT further down leaves the
    // test when it fails, and a restore placed after it would be skipped, leaving the installed
    // host pointing at a dead local.
    CktViewHost::Install(previous);
    const CRect after = r1->GetSymbol()->GetBounds();
    EXPECT_EQ(after.Width(), 2 * before.Width());
    EXPECT_EQ(after.Height(), 2 * before.Height());
    // The new geometry reaches the nets with this update; without it the check below would look at
    // the wiring from before the scaling.
    doc.UpdateWires(false, true, false);
    CIntPin* joined = r1->GetIntPin(1);
    ASSERT_NE(joined->GetWire(), nullptr);
    EXPECT_TRUE(joined->GetWire()->HasPin(c1->GetIntPin(0))) << "the wire still joins C1";
}

TEST_F(SelectedPart, CancelLeavesThePartAndAnEmptyStep) {
    const Bytes before = Saved();
    // The count is taken after Saved has ended any pending edit, so the one step added below comes
    // from the command alone.
    const size_t steps = doc.GetUndoList().size();
    Scale(0);
    // The undo step is opened whatever the box answers. A cancel therefore still adds a "Change
    // Symbol" step, but one that holds no commands and leaves the saved bytes as they were.
    ASSERT_EQ(doc.GetUndoList().size(), steps + 1);
    EXPECT_EQ(doc.GetUndoList().back()->GetLabel(), "Change Symbol");
    EXPECT_EQ(doc.GetUndoList().back()->GetCount(), 0);
    EXPECT_TRUE(Saved() == before);
}

TEST_F(SelectedPart, ALegacyPortOrAPartWithoutSymbolIsNotScalable) {
    // The port is put into the document by hand: it gets its document, its place in the parts
    // list, a reference and then a symbol. Since it does have a symbol, the refusal below is not
    // for the lack of one.
    auto* port = new TInPort;
    port->SetDocument(&doc);
    port->AddToList(doc.GetParts());
    port->AddRef();
    port->SetSymbol(circuitfile::TwoPinSymbol("PORT", nullptr));
    port->symbolLayout = 0;
    target = port;
    // The answer is queued before the command runs because the message box opens inside it.
    ui.Answer(MsgAnswer::Ok);
    Scale(2.0);
    EXPECT_EQ(ui.Texts(), (std::vector<std::string>{"The symbol for this part is not scalable."}));
    EXPECT_DOUBLE_EQ(port->GetSymbol()->GetScaleFactor(), 1.0);
}

TEST_F(SelectedPart, NothingSelectedScalesNothingAndDisablesTheCommand) {
    target = nullptr;
    const size_t steps = doc.GetUndoList().size();
    Scale(2.0);
    // Unlike a cancel, a missing selection ends the command before the box opens and before an
    // undo step is made.
    EXPECT_TRUE(shown.empty());
    EXPECT_EQ(doc.GetUndoList().size(), steps);
    // This local ui is the state of a menu command and hides the fixture's scripted ui of the same
    // name.
    CCmdUI ui(ID_SCALE);
    OnUpdateScaleSymbol(doc, ui);
    EXPECT_FALSE(ui.IsEnabled());
    doc.SelectPart(r1);
    // The same object, disabled a moment ago, is passed in again, so the handler has to switch the
    // command on as well as off.
    OnUpdateScaleSymbol(doc, ui);
    EXPECT_TRUE(ui.IsEnabled());
}

TEST_F(SelectedPart, PackageCommandsNeedAPackage) {
    doc.SelectPart(r1);
    CCmdUI ui(ID_PACKAGE);
    OnUpdateHasPackage(doc, ui);
    EXPECT_FALSE(ui.IsEnabled());
    // The fixture's scripted ui is hidden by the local CCmdUI and is reached through this. The
    // command is run although it is disabled, and must then refuse with a message of its own.
    this->ui.Answer(MsgAnswer::Ok);
    OnMatchPackagePins(doc);
    EXPECT_EQ(this->ui.Texts(), (std::vector<std::string>{"No package available for this part."}));
}

}  // namespace part_commands_test

namespace process_model_text_test {

// Two resistors sharing one process model, the first selected.
class ProcessModelText : public BuiltInTypesTest {
protected:
    void SetUp() override {
        BuiltInTypesTest::SetUp();
        circuitfile::Builder b(doc);
        r1 = b.Place(circuitfile::FactoryModel(kClassResistor), "R1", 320, 320);
        r2 = b.Place(circuitfile::FactoryModel(kClassResistor), "R2", 960, 320);
        shared = new CPrimitiveModel;
        // A result of 1 means the card was read. The tests build on this model, so the setup stops
        // if it was not.
        ASSERT_EQ(shared->ParseModelText(".model rm r r=2k"), 1);
        shared->AddToList(doc.GetProcessModels());
        shared->AddRef();
        // Both behaviors get the same object and not a copy each, which is what lets an edit made
        // through R1 show up in R2.
        for (CPart* part : {r1, r2})
            static_cast<CPrimitiveBehavior*>(part->GetBehavior())->SetProcessModel(shared);
        doc.SelectPart(r1);
        // The flag is cleared last, after the placing and sharing, so that a later IsModified
        // tells only what the command did.
        doc.SetModifiedFlag(false);
    }
    // The command with the text the user leaves in the box.
    void Edit(const std::string& typed) {
        // The card offered is noted before the typed text replaces it. The box always answers OK,
        // so what happens next depends on the text alone.
        ScopedDialogHandler<CEditTextFieldDlg> answer([&](CEditTextFieldDlg& d) {
            shown = d.text;
            d.text = typed;
            return DialogResult::Ok;
        });
        OnEditProcessModelText(doc);
    }
    // The card is read through the part and not from shared, so it shows what that part really
    // uses.
    static std::string Card(CPart* part) {
        return part->GetBehavior()->GetProcessModel()->WriteModelText();
    }

    ScriptedUi ui;
    CCktDoc doc;
    CPart* r1 = nullptr;
    CPart* r2 = nullptr;
    CPrimitiveModel* shared = nullptr;
    std::string shown;
};

TEST_F(ProcessModelText, AnEditedCardChangesEveryPartThatSharesIt) {
    CCmdUI update(40451);
    OnUpdateEditProcessModelText(doc, update);
    EXPECT_TRUE(update.IsEnabled());
    const std::string before = Card(r1);
    Edit(".model rm r r=5k tc1=0.001");
    EXPECT_EQ(shown, before);
    EXPECT_NE(Card(r1), before);
    // The value goes from 2k to 5k, so finding "5k" proves that the new value arrived and not
    // merely that the text changed.
    EXPECT_NE(Card(r1).find("5k"), std::string::npos) << Card(r1);
    EXPECT_EQ(Card(r2), Card(r1));
    // Equal cards alone could also come from two separate models. The pointer check shows that the
    // command rewrote the shared model in place.
    EXPECT_EQ(r2->GetBehavior()->GetProcessModel(), shared) << "still the one shared model";
    EXPECT_TRUE(doc.IsModified());
}

TEST_F(ProcessModelText, ACardThatDoesNotParseChangesNothing) {
    const std::string before = Card(r1);
    Edit("this is no model card");
    EXPECT_EQ(Card(r1), before);
    EXPECT_EQ(Card(r2), before);
    // OK was pressed, but text that does not parse must not mark the circuit as changed.
    EXPECT_FALSE(doc.IsModified());
}

TEST_F(ProcessModelText, APartWithoutProcessModelDisablesTheCommand) {
    // Only R1 loses its model while R2 still has one, so the command is seen to go by the selected
    // part and not by the document's models.
    static_cast<CPrimitiveBehavior*>(r1->GetBehavior())->SetProcessModel(nullptr);
    CCmdUI update(40451);
    OnUpdateEditProcessModelText(doc, update);
    EXPECT_FALSE(update.IsEnabled());
    bool asked = false;
    ScopedDialogHandler<CEditTextFieldDlg> answer([&](CEditTextFieldDlg&) {
        asked = true;
        return DialogResult::Ok;
    });
    // The command is run despite being disabled and must return before it opens its box.
    OnEditProcessModelText(doc);
    EXPECT_FALSE(asked);
}

// A transistor's shared model whose parameters carry tolerances, set as the
// Set Tolerance box sets them.
class TransistorModelText : public BuiltInTypesTest {
protected:
    // Dev and lot each have a value, a group and a distribution. An empty text and a group of -1
    // leave that part of the tolerance unset, which is also how the tests clear one.
    struct Tolerance {
        const char* parameter;
        const char* dev;
        int32_t devGroup;
        const char* devDistribution;
        const char* lot;
        int32_t lotGroup;
        const char* lotDistribution;
    };

    void SetUp() override {
        BuiltInTypesTest::SetUp();
        circuitfile::Builder b(doc);
        q1 = b.Place(circuitfile::FactoryModel(kClassBJT), "Q1", 320, 320);
        shared = new CPrimitiveModel;
        ASSERT_EQ(shared->ParseModelText(".model q2n3904 npn is=6f bf=400 nf=1 vaf=74"), 1);
        shared->AddToList(doc.GetProcessModels());
        shared->AddRef();
        static_cast<CPrimitiveBehavior*>(q1->GetBehavior())->SetProcessModel(shared);
        doc.SelectPart(q1);
        doc.SetModifiedFlag(false);
        // The bare symbol's pins are not the point here.
        ui.Clear();
    }
    // A name leads first to an index among the type's definitions and then to a position among the
    // settable ones, and the model's values are held by that second position. The name must be a
    // settable parameter of the model's type.
    CValue& Value(const char* parameter) {
        CPrimitiveModelType* type = shared->GetModelType();
        return *shared->GetValue(type->SettablePositionOf(type->FindDefnIndex(parameter)));
    }
    // All six tolerance fields are written each time, so giving blanks removes whatever an earlier
    // call had set.
    void Give(const Tolerance& t) {
        CValue& value = Value(t.parameter);
        value.SetDevValue(t.dev);
        value.SetDevGroup(t.devGroup);
        value.SetDevDistribution(t.devDistribution);
        value.SetLotValue(t.lot);
        value.SetLotGroup(t.lotGroup);
        value.SetLotDistribution(t.lotDistribution);
    }
    // Edit Process (shared) Model As Text, the box answered with `typed`,
    // or OK as it stands when nothing is typed.
    void Edit(const std::optional<std::string>& typed = std::nullopt) {
        // With no typed text the box returns the card unchanged. An empty string counts as typed
        // and would blank the box.
        ScopedDialogHandler<CEditTextFieldDlg> answer([&](CEditTextFieldDlg& d) {
            shown = d.text;
            if (typed) d.text = *typed;
            return DialogResult::Ok;
        });
        OnEditProcessModelText(doc);
    }
    // Every value of the model: its text, whether given, its tolerances.
    std::vector<std::string> Values() {
        // Each line starts with the value's position, and null entries are skipped. A value that
        // was not given shows as "-", so a default that became explicit on reading is noticed.
        // Distributions are put in lower case because their letter case may change between writing
        // and reading.
        std::vector<std::string> out;
        for (int n = 0; n < shared->GetValueCount(); ++n) {
            const CValue* v = shared->GetValue(n);
            if (v == nullptr) continue;
            out.push_back(std::to_string(n) + ":" + (v->IsSpecified() ? v->GetText() : "-") +
                          " dev " + std::to_string(v->GetDevGroup()) + " " + v->GetDevValue() +
                          " " + ToLower(v->GetDevDistribution()) + " lot " +
                          std::to_string(v->GetLotGroup()) + " " + v->GetLotValue() + " " +
                          ToLower(v->GetLotDistribution()));
        }
        return out;
    }

    ScriptedUi ui;
    CCktDoc doc;
    CPart* q1 = nullptr;
    CPrimitiveModel* shared = nullptr;
    std::string shown;
};

TEST_F(TransistorModelText, ACardWithTolerancesReadsBackWhole) {
    // The cases go from a single dev tolerance on one parameter to a mix: both kinds with a group
    // and distributions on is, a lot alone on nf, and both kinds again on vaf.
    const std::vector<Tolerance> cases[] = {
        {{"bf", "5%", -1, "", "", -1, ""}},
        {{"vaf", "5%", -1, "", "", -1, ""}},
        {{"is", "10%", 2, "GAUSSIAN", "3%", -1, "UNIFORM"},
         {"nf", "", -1, "", "1%", 4, ""},
         {"vaf", "2%", -1, "UNIFORM", "4%", 1, "GAUSSIAN"}},
    };
    for (const std::vector<Tolerance>& tolerances : cases) {
        for (const Tolerance& t : tolerances) Give(t);
        const std::vector<std::string> before = Values();
        const std::string card = shared->WriteModelText();
        SCOPED_TRACE(card);
        // The card must really contain a tolerance; otherwise the round trip below could succeed
        // by losing it on both sides.
        ASSERT_NE(ToLower(card).find(" dev"), std::string::npos);
        // Nothing is typed, so the command has to read back exactly the text that the model wrote.
        Edit();
        EXPECT_EQ(shown, card);
        EXPECT_TRUE(ui.Texts().empty()) << ::testing::PrintToString(ui.Texts());
        EXPECT_EQ(Values(), before);
        EXPECT_EQ(shared->WriteModelText(), card);
        // Pressing OK on a card that reads counts as a change even when the text is the same.
        EXPECT_TRUE(doc.IsModified());
        // The cases share one model, so the tolerances, the messages and the modified flag are all
        // reset before the next case.
        for (const Tolerance& t : tolerances) Give({t.parameter, "", -1, "", "", -1, ""});
        ui.Clear();
        doc.SetModifiedFlag(false);
    }
}

TEST_F(TransistorModelText, ACardThatDoesNotReadWholeLeavesTheModelAsItWas) {
    // With a tolerance in place, a failed read that restored the values but dropped the tolerance
    // would be caught too.
    Give({"bf", "5%", -1, "", "", -1, ""});
    const std::vector<std::string> before = Values();
    const std::string card = shared->WriteModelText();
    // Each card begins with a valid is=7f and goes wrong later. A reader that stored values as it
    // went would already have replaced 6f by 7f when it met the error.
    const struct {
        const char* typed;
        const char* message;
    } cases[] = {
        {".model q2n3904 npn is=7f bogus=1 bf=300", "Parameter not found: bogus"},
        {".model q2n3904 npn is=7f bf=300 bogus", "Parameter not found: bogus"},
        {".model q2n3904 npn is=7f bf 300", "Misplaced ="},
        {".model q2n3904 npn is=7f bf=", "Illegal Value after parameter"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        Edit(std::string(c.typed));
        EXPECT_EQ(ui.Texts(), std::vector<std::string>{c.message});
        EXPECT_EQ(Values(), before);
        EXPECT_EQ(shared->WriteModelText(), card);
        EXPECT_FALSE(doc.IsModified());
        // The messages are compared as a whole list, so those of this card are removed before the
        // next one.
        ui.Clear();
    }
}

}  // namespace process_model_text_test
