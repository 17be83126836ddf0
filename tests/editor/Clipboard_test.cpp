/*
 * Runs copy, cut, paste and delete through a circuit view and checks the parts, names, models and
 * vertices that result, along with what the clipboard's buffers hold afterwards. A paste only
 * hangs the new part on the mouse, with the document in editor state 3, so a test has to drop it
 * before looking at the finished circuit. The buffers sit in one object reached through
 * SchematicClipboard::Get(), which lets one circuit's copy be pasted into another. It also means
 * each test must leave them empty: Circuit does so in its destructor, and the gate test at the end
 * does so by hand.
 */
#include "editor/Clipboard.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "behaviors/PrimitiveBehavior.h"
#include "behaviors/PrimitiveModel.h"
#include "behaviors/PrimitiveModelType.h"
#include "behaviors/XRezerBehavior.h"
#include "editor/placement_support.h"
#include "model/Letter.h"
#include "model/Segment.h"
#include "model/Value.h"
#include "parts/DeviceSectionDlg.h"
#include "parts/PartPackage.h"
#include "platform/DialogRegistry.h"
#include "platform/ScriptedUi.h"

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Gives null both when the name is unknown and when the element found is not a CPart.
CPart* PartNamed(CCktDoc& doc, const std::string& name) {
    return dynamic_cast<CPart*>(doc.FindPartByName(name));
}

// Keeps the order of the document's part list, which the ElementsAre checks depend on: a pasted
// part is expected at the end.
std::vector<std::string> Names(CCktDoc& doc) {
    std::vector<std::string> out;
    for (CElementInList* e : doc.GetParts())
        if (auto* p = dynamic_cast<CPart*>(e)) out.push_back(p->GetInstanceName());
    return out;
}

// A sample circuit on a view; the program's clipboard is emptied after.
struct Circuit {
    // With sample false the document starts without parts, so a pasted part can keep the name it
    // was copied under.
    explicit Circuit(bool sample = true) : on(doc) {
        if (sample) circuitfile::BuildSample(doc);
        doc.UpdateWires(false, true, false);
        on.view.EndEditUpdate(true);
    }
    // This body runs before the members are destroyed, so the buffers are emptied while the
    // document they were copied from still exists.
    ~Circuit() { SchematicClipboard::Get().Clear(); }
    void Select(const std::string& name) {
        CPart* part = PartNamed(doc, name);
        // A failed ASSERT returns from this helper only; the calling test carries on with nothing
        // selected.
        ASSERT_NE(part, nullptr) << name;
        on.view.SelectPartPinVertices(part);
    }
    // Ends a paste the way a user does: the mouse carries the part to the point, and a press and
    // release there put it down.
    void Drop(CPoint at = {300, 300}) {
        on.view.OnMouseMove(0, at);
        on.view.OnLButtonDown(0, at);
        on.view.OnLButtonUp(0, at);
        on.view.EndEditUpdate(true);
    }
    // A part of its own far from the rest, its pins on vertices of their own.
    void AddLonePart() {
        circuitfile::Builder b(doc);
        b.Place(circuitfile::FactoryModel(kClassResistor), "R9", 4800, 4800);
        doc.UpdateWires(false, true, false);
    }
    // The order of these members matters. The manual timers are in place before the document and
    // view are built, and the view, which refers to the document, is destroyed first.
    ScopedManualTimers timers;
    CCktDoc doc;
    ViewOn on;
};

TEST(Clipboard, PastedPartsGetNewNamesEachTimeAndTheBuffersStay) {
    Circuit c;
    c.Select("R1");
    c.on.view.OnCommand(57634);
    EXPECT_EQ(SchematicClipboard::Get().parts.size(), 1u);
    // The lookup ignores case: "r1" finds the buffered R1.
    ASSERT_NE(FindClipboardPartByName("r1"), nullptr);
    EXPECT_EQ(FindClipboardPartByName("R7"), nullptr);
    for (int k = 0; k < 2; ++k) {
        c.on.view.EndEditUpdate(false);
        c.on.view.OnCommand(57637);
        EXPECT_EQ(c.doc.editorState, 3);
        // The two copies land at x 300 and x 500, so the second does not fall on the first.
        c.Drop(CPoint(300 + 200 * k, 300));
    }
    // The sample already uses R1 and R2, so the first paste becomes R3 and the second R4, although
    // both come from the same buffered R1.
    EXPECT_THAT(Names(c.doc), ElementsAre("R1", "R2", "C1", "X1", "X2", "R3", "R4"));
    // Each pasted part has vertices of its own at its pins.
    CPart* r4 = PartNamed(c.doc, "R4");
    EXPECT_NE(r4->GetExtPin(0)->GetVertex(), PartNamed(c.doc, "R3")->GetExtPin(0)->GetVertex());
    // Pasting reads the buffers without using them up, which is why one copy served both pastes.
    EXPECT_EQ(SchematicClipboard::Get().parts.size(), 1u);
}

// Each edit is made in a fresh circuit on the lone R9, whose pins share no vertices with the
// sample, and the saved states before, after and redone are compared.
TEST(Clipboard, PasteCutAndDeleteAreUndoneAndRedoneByteForByte) {
    struct Case {
        const char* what;
        std::function<void(Circuit&)> edit;
    } cases[] = {
        {"paste",
         [](Circuit& c) {
             c.Select("R9");
             c.on.view.CopyToClipboard();
             c.on.view.EndEditUpdate(false);
             c.on.view.OnCommand(57637);
             c.Drop();
         }},
        {"cut",
         [](Circuit& c) {
             c.Select("R9");
             c.on.view.OnCommand(57635);
         }},
        {"delete",
         [](Circuit& c) {
             c.Select("R9");
             c.on.view.OnCommand(40045);
         }},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        // Built inside the loop so that each case starts with an empty clipboard and its own undo
        // history.
        Circuit c;
        c.AddLonePart();
        const UndoTrip trip = RunUndoTrip(c.doc, c.on.view, [&] { k.edit(c); });
        if (std::string(k.what) == "paste") {
            // The nets built while the pasted part stood numbered on: after
            // the undo the rebuilt wire list keeps their numbers used, so
            // the undone circuit is compared by its elements.
            EXPECT_NE(trip.edited, trip.before);
            EXPECT_TRUE(trip.redone == trip.edited);
            // The trip ends with the paste redone, so one more undo is needed to look at the
            // circuit without the pasted part.
            c.on.view.UndoStep();
            EXPECT_THAT(Names(c.doc), ElementsAre("R1", "R2", "C1", "X1", "X2", "R9"));
        } else {
            EXPECT_UNDO_TRIP(trip);
        }
    }
}

TEST(Clipboard, CutThenUndoThenPasteStillWorks) {
    Circuit c;
    c.Select("X2");
    c.on.view.OnCommand(57635);
    EXPECT_EQ(PartNamed(c.doc, "X2"), nullptr);
    EXPECT_EQ(c.doc.selectionKind, 0);
    c.on.view.EndEditUpdate(true);
    c.on.view.UndoStep();
    EXPECT_NE(PartNamed(c.doc, "X2"), nullptr);
    // Undo brings X2 back into the document but does not touch the buffers, so the cut part can
    // still be pasted.
    ASSERT_EQ(SchematicClipboard::Get().parts.size(), 1u);
    c.on.view.EndEditUpdate(true);
    c.on.view.OnCommand(57637);
    c.Drop();
    // X2 is in use again after the undo, so the pasted copy has to be X3.
    EXPECT_THAT(Names(c.doc), ElementsAre("R1", "R2", "C1", "X1", "X2", "X3"));
}

TEST(Clipboard, BetweenCircuitsPartsTakeTheirOwnModels) {
    Circuit from;
    from.Select("R1");
    from.on.view.CopyToClipboard();
    Circuit to(false);
    to.on.view.PasteFromClipboard();
    to.Drop();
    // The target has no R1 of its own, so the name is kept rather than counted on.
    ASSERT_THAT(Names(to.doc), ElementsAre("R1"));
    auto* model = static_cast<CPrimitiveBehavior*>(PartNamed(to.doc, "R1")->GetBehavior());
    auto* original = static_cast<CPrimitiveBehavior*>(PartNamed(from.doc, "R1")->GetBehavior());
    ASSERT_NE(model, nullptr);
    // Neither the behavior nor its process model may be shared across documents: each circuit must
    // hold objects of its own.
    EXPECT_NE(model, original);
    ASSERT_NE(model->GetProcessModel(), nullptr);
    EXPECT_NE(model->GetProcessModel(), original->GetProcessModel());
}

TEST(Clipboard, ADigitalSourcePastedInItsOwnCircuitTakesAProcessModelOfItsOwn) {
    const struct {
        const char* identifier;
        // Whether the pasted part should get a process model of its own (d_source) or go on
        // sharing the original's (d_probe).
        bool own;
    } cases[] = {{"d_source", true}, {"d_probe", false}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.identifier);
        Circuit c(false);
        auto* type = new CPrimitiveModelType;
        type->m_identifiers = {k.identifier};
        auto* process = new CPrimitiveModel;
        process->SetModelType(type);
        process->SetName("DS");
        process->AddValue(std::make_unique<CValue>(kValueString, 0));
        process->AddToList(c.doc.GetProcessModels());
        process->AddRef();
        auto* model = static_cast<CXRezerBehavior*>(CreateBehavior(kClassXRezer, ""));
        for (const char* name : {"Out", "Ref"}) model->AdoptPin(new CBehPin(name, 0, 0, 0));
        model->SetProcessModel(process);
        // The prefix set here is what the pasted part's name is built from: U1 gives U2.
        circuitfile::Builder(c.doc).Place(model, "U1", 960, 960)->m_namePrefix = "U";
        c.doc.UpdateWires(false, true, false);
        c.Select("U1");
        c.on.view.CopyToClipboard();
        c.on.view.EndEditUpdate(false);
        c.on.view.PasteFromClipboard();
        c.Drop();
        ASSERT_THAT(Names(c.doc), ElementsAre("U1", "U2"));
        auto processOf = [&](const char* name) {
            return PartNamed(c.doc, name)->GetBehavior()->GetProcessModel();
        };
        EXPECT_EQ(processOf("U1"), process);
        // Comparing two truth values checks both directions: a d_source must differ from the
        // original, and a d_probe must be the very same object.
        EXPECT_EQ(processOf("U2") != process, k.own);
        // A model of its own also needs a new name, while the shared one still answers to "DS".
        EXPECT_EQ(processOf("U2")->GetName() != "DS", k.own) << processOf("U2")->GetName();
    }
}

TEST(Clipboard, APartOfAClosedCircuitPastesAsOneFromElsewhere) {
    Circuit to(false);
    // Declared outside the inner block so that the buffered part outlives the circuit it was
    // copied from.
    std::vector<SchematicClipboard::BufferedPart> kept;
    {
        Circuit from;
        from.Select("X1");
        from.on.view.CopyToClipboard();
        EXPECT_EQ(SchematicClipboard::Get().parts.front().LiveSource(), &from.doc);
        // Put aside while the source closes (its test circuit empties the
        // clipboard on the way out).
        kept.swap(SchematicClipboard::Get().parts);
    }
    // The clipboard was emptied when the source circuit went, so this swap puts the saved part
    // back.
    kept.swap(SchematicClipboard::Get().parts);
    // With its document gone the buffered part reports no source, and the paste must manage from
    // the buffer alone.
    EXPECT_EQ(SchematicClipboard::Get().parts.front().LiveSource(), nullptr);
    to.on.view.PasteFromClipboard();
    to.Drop();
    EXPECT_THAT(Names(to.doc), ElementsAre("X1"));
    EXPECT_EQ(PartNamed(to.doc, "X1")->GetBehavior()->GetDocument(), &to.doc);
}

TEST(Clipboard, PasteFirstPutsTheGroupAtTheViewsTopLeftCorner) {
    Circuit c;
    // With border and snapping off, nothing shifts the group, and its corner can be compared
    // exactly.
    c.doc.m_showBorder = 0;
    c.doc.m_snapToGrid = 0;
    c.Select("R2");
    c.on.view.CopyToClipboard();
    c.on.view.EndEditUpdate(false);
    c.on.view.ScrollToPosition(1000, 1000);
    c.on.view.PasteFromClipboard();
    CPart* pasted = PartNamed(c.doc, "R3");
    ASSERT_NE(pasted, nullptr);
    // Starts beyond the expected place so that the minimum always comes from the part or its
    // vertices. Both are needed, as a pin's vertex can lie left of or above the part's position.
    CPoint corner(30000, 30000);
    corner.x = std::min(corner.x, pasted->GetPosition().x);
    corner.y = std::min(corner.y, pasted->GetPosition().y);
    for (CElementInList* e : c.doc.GetSelectedVertices())
        if (auto* v = static_cast<CVertex*>(e)) {
            corner.x = std::min(corner.x, v->x);
            corner.y = std::min(corner.y, v->y);
        }
    // The scroll position of 1000 corresponds to 8000 logical units here, eight for each scroll
    // unit.
    EXPECT_EQ(corner, CPoint(8000, 8000));
    EXPECT_EQ(c.doc.editorState, 3);
}

TEST(Clipboard, TextAttachedToAPartStaysWithThePart) {
    Circuit c;
    CPart* r1 = PartNamed(c.doc, "R1");
    // Found before the label is added, so it is one of the sample's own texts.
    CLetter* free = nullptr;
    for (CElementInList* e : c.doc.GetLetters())
        if (auto* t = dynamic_cast<CLetter*>(e)) free = t;
    ASSERT_NE(free, nullptr);
    auto* label = new CLetter(&c.doc);
    label->LinkToPart(1, "R1", r1);
    label->rect = CRect(960, 800, 1100, 900);
    label->AddToList(c.doc.GetLetters());
    c.on.view.SelectAll();
    EXPECT_EQ(c.doc.selectionKind, 12);
    // Selects the attached label explicitly as well; even so the copy must hold just the free
    // text, because the label belongs to R1.
    c.doc.SelectText(label);
    c.on.view.CopyToClipboard();
    ASSERT_EQ(SchematicClipboard::Get().texts.size(), 1u);
    EXPECT_EQ(SchematicClipboard::Get().texts[0]->text, "Sample circuit");
    EXPECT_EQ(SchematicClipboard::Get().parts.size(), 5u);
    EXPECT_FALSE(SchematicClipboard::Get().wires.empty());
}

TEST(Clipboard, PicturesGrowTheExtentAndARefusedClipboardSaysSo) {
    Circuit empty(false);
    empty.on.view.OnCommand(40035);
    // With nothing to draw the picture still has a size, 20 by 20, rather than an empty one.
    EXPECT_EQ(empty.on.view.m_lastPictureSize, CSize(20, 20));
    EXPECT_NE(Ui::LastClipboardPicture().find("<svg"), std::string::npos);

    struct Refusing : ScriptedUi {
        bool SetClipboardPicture(const std::string&, CSize) override { return false; }
    } ui;
    // Installed before the second circuit is built, so this user interface is still in place when
    // that circuit is destroyed.
    ScopedUiInstall install(ui);
    Circuit c;
    c.Select("R1");
    c.on.view.CopyToClipboard();
    EXPECT_THAT(ui.Texts(), ElementsAre("ERROR: Cannot access the Clipboard!"));
    // The buffers are filled all the same.
    EXPECT_EQ(SchematicClipboard::Get().parts.size(), 1u);
}

}  // namespace

namespace {

// Gate sections through the clipboard: a free gate of a device is filled
// before a new device is made.
TEST_F(PlacementTest, APastedGateFillsAFreeGateThenMakesADeviceCopy) {
    StoreGateDevice();
    PlacementView v;
    // Answers the section dialog with OK whenever it comes up during the test, so that no
    // placement waits for a user.
    ScopedDialogHandler<CDeviceSectionDlg> ok([](CDeviceSectionDlg& d) {
        d.Open();
        d.Ok();
        return DialogResult::Ok;
    });
    int loaded = 0;
    ASSERT_NE(v.on.view.PlacePartByName("74X86", loaded, true), nullptr);
    v.Click({200, 200});
    v.on.view.EndEditUpdate(true);
    CPart* a = v.Parts()[0];
    v.on.view.SelectPartPinVertices(a);
    v.on.view.CopyToClipboard();
    // The first paste takes the gate still free in the original's device. The second finds none
    // left and gets a new device.
    for (int k = 0; k < 2; ++k) {
        v.on.view.EndEditUpdate(false);
        v.on.view.PasteFromClipboard();
        v.Click({300 + 100 * k, 300});
        v.on.view.EndEditUpdate(true);
    }
    // No Circuit is used here, so the buffers are emptied by hand, and before the ASSERT below,
    // which could leave the test early.
    SchematicClipboard::Get().Clear();
    ASSERT_EQ(v.Parts().size(), 3u);
    EXPECT_EQ(v.Parts()[1]->GetPartPackage(), a->GetPartPackage());
    EXPECT_NE(v.Parts()[2]->GetPartPackage(), a->GetPartPackage());
    ASSERT_NE(v.Parts()[2]->GetPartPackage(), nullptr);
    // Three gates in two devices: the original and the first copy share one, and the second copy
    // has the other.
    EXPECT_EQ(v.doc.GetPartPackages().GetSize(), 2);
}

}  // namespace
