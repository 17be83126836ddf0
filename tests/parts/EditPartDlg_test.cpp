// "Edit Part" on its own data and through CPart::EditProperties: the copy the
// dialog works on, the package fields, the pin questions of OK and the
// model buttons.
#include "parts/EditPartDlg.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "document/ModelMerge.h"
#include "parts/MatchModelPinsDlg.h"
#include "parts/ModelPinFlagsDlg.h"
#include "parts/PartPackage.h"
#include "parts/PartPin.h"
#include "parts_support.h"
#include "platform/DialogRegistry.h"
#include "platform/FileVersion.h"
#include "platform/ScriptedUi.h"
#include "preview_support.h"

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// The part as its file bytes. Comparing two of these covers whatever the record holds, without
// naming the fields one by one.
std::vector<uint8_t> PartRecord(const CPart& part) {
    FileVersionScope scope(156, 156);
    Archive ar;
    ar.WriteObject(&part);
    return ar.Bytes();
}

// Places a part whose symbol and model pins are given separately, so a test can make them agree or
// differ. The document takes the part over, and the returned pointer is for looking at it.
CPart* PlaceNamed(CCktDoc& doc, const std::vector<std::string>& symbolPins,
                  const std::vector<std::string>& modelPins, const std::string& name,
                  ModelClass code = 1) {
    auto part = MakePart(MakeSymbolNamed(symbolPins), MakeModelNamed(modelPins, code));
    part->m_instanceName = name;
    part->m_namePrefix = "U";
    part->m_deviceName = "DEV";
    return Place(doc, std::move(part));
}

// Changes the part by each route the dialog offers here, through its name field, both pin dialogs
// and a new symbol, and then cancels. The record must come out byte for byte as before.
TEST(EditPartDlg, CancelLeavesThePartsRecordAsItWas) {
    ScriptedUi ui;
    ScopedUiInstall install(ui);
    CCktDoc doc;
    CPart* part = PlaceNamed(doc, {"A", "B"}, {"A", "B"}, "U1");
    const std::vector<uint8_t> before = PartRecord(*part);
    // This handler and the next answer the dialogs that the edit handler opens through
    // OnEditModelPins and OnConnectSymbolPins. Both return OK, so their changes are accepted
    // inside the outer dialog, and it is the outer Cancel that has to discard them.
    ScopedDialogHandler<CModelPinFlagsDlg> flags([](CModelPinFlagsDlg& d) {
        d.OnInitDialog();
        d.OnToggleActive();
        return DialogResult::Ok;
    });
    ScopedDialogHandler<CMatchModelPinsDlg> match([](CMatchModelPinsDlg& d) {
        d.OnInitDialog();
        d.OnSelectConnection(0);
        d.OnRemove();
        return DialogResult::Ok;
    });
    ScopedDialogHandler<CEditPartDlg> edit([](CEditPartDlg& d) {
        d.OnInitDialog();
        d.instanceName = "U7";
        d.OnEditModelPins();
        d.OnConnectSymbolPins();
        d.GetWorkingCopy()->SetSymbol(MakeSymbolNamed({"X", "Y", "Z"}));
        d.GetWorkingCopy()->RebuildPins();
        return DialogResult::Cancel;
    });
    part->EditProperties(nullptr, &doc);
    EXPECT_EQ(PartRecord(*part), before);
    EXPECT_EQ(part->m_instanceName, "U1");
    // Opening and cancelling must not mark the document as changed either.
    EXPECT_FALSE(doc.IsModified());
}

TEST(EditPartDlg, PackageFieldsAndTheNameOfDeviceInstanceAndSection) {
    ScriptedUi ui;
    ScopedUiInstall install(ui);
    struct Case {
        int parts;
        CEditPartDlg::PackageControls shown;
    };
    // The number is how many parts sit in the device: none shows no package fields, one shows the
    // fields, and two add the button.
    for (const Case& c : std::vector<Case>{{0, CEditPartDlg::kNoPackage},
                                           {1, CEditPartDlg::kDeviceFields},
                                           {2, CEditPartDlg::kDeviceFieldsAndButton}}) {
        CCktDoc doc;
        CPart* a = PlaceNamed(doc, {"A"}, {"A"}, "U1A");
        CPart* b = PlaceNamed(doc, {"A"}, {"A"}, "U1B");
        // Two slots are needed so that the second part can go to slot 1 below.
        a->m_partsPerPackage = b->m_partsPerPackage = 2;
        if (c.parts > 0) {
            auto* device = new CPartPackage(*a, &doc);
            device->SetName("U1");
            device->AddToList(doc.GetPartPackages());
            device->AddRef();
            // Slot 1 is section B, and this is the part the dialog edits, so the name set further
            // down is "U1" plus "B".
            device->AddPartAtSection(b, 1, false);
            if (c.parts > 1) device->AddPartAtSection(a, 0, false);
        }
        CEditPartDlg dlg(*b, &doc);
        dlg.OnInitDialog();
        EXPECT_EQ(dlg.packageControls, c.shown) << c.parts;
        if (c.parts == 0) continue;
        EXPECT_EQ(dlg.deviceInstance, "U1");
        EXPECT_EQ(dlg.section, "B");
        EXPECT_EQ(dlg.deviceTitle, "DEV");
        dlg.OnSetNameToDeviceInstance();
        EXPECT_EQ(dlg.instanceName, "U1B");
    }
}

// Replaces the symbol of a part whose model has the pins A and B. OnOk may ask twice, first about
// the pins that do not fit and then about the remaining conflict, and a No to either keeps the
// dialog open.
TEST(EditPartDlg, OkAsksThePinQuestionsAndNoKeepsTheDialogOpen) {
    const std::string more =
        "More symbol pins than simulation model pins.  Are you sure that you want to replace "
        "the existing symbol for the part?";
    const std::string missing =
        "Simulation Pin named 'B' does not match any symbol pin.  Simulation model pin names "
        "must match symbol pin names for the part to be functional.  Are you sure that you want "
        "to replace the existing symbol for the part?";
    const std::string conflict =
        "Part is still in conflict.  Do you want to exit the dialog anyway?";
    struct Case {
        std::vector<std::string> symbolPins;
        std::vector<MsgAnswer> answers;
        bool closes;
        std::vector<std::string> texts;
    };
    // Three symbol pins against two model pins bring up the first question, and one symbol pin
    // leaves B without a partner. The conflict question follows a Yes, so a case answered No at
    // once expects a single text.
    for (const Case& c : std::vector<Case>{
             {{"A", "B"}, {}, true, {}},
             {{"A", "B", "C"}, {MsgAnswer::No}, false, {more}},
             {{"A", "B", "C"}, {MsgAnswer::Yes, MsgAnswer::Yes}, true, {more, conflict}},
             {{"A"}, {MsgAnswer::No}, false, {missing}},
             {{"A"}, {MsgAnswer::Yes, MsgAnswer::No}, false, {missing, conflict}},
         }) {
        ScriptedUi ui;
        ScopedUiInstall install(ui);
        CCktDoc doc;
        CPart* part = PlaceNamed(doc, {"A", "B"}, {"A", "B"}, "U1");
        CEditPartDlg dlg(*part, &doc);
        dlg.OnInitDialog();
        // The new symbol goes to the working copy after the dialog has opened, so the mismatch is
        // first met by OnOk.
        dlg.GetWorkingCopy()->SetSymbol(MakeSymbolNamed(c.symbolPins));
        for (MsgAnswer a : c.answers) ui.Answer(a);
        EXPECT_EQ(dlg.OnOk(), c.closes) << c.symbolPins.size();
        EXPECT_EQ(ui.Texts(), c.texts);
    }
}

TEST(EditPartDlg, OkRefusesAnIllegalName) {
    ScriptedUi ui;
    ScopedUiInstall install(ui);
    CCktDoc doc;
    CPart* part = PlaceNamed(doc, {"A", "B"}, {"A", "B"}, "U1");
    CEditPartDlg dlg(*part, &doc);
    dlg.OnInitDialog();
    // The hyphen is outside the allowed characters, so OK is refused before anything reaches the
    // part.
    dlg.instanceName = "U-1";
    EXPECT_FALSE(dlg.OnOk());
    EXPECT_THAT(ui.Texts(),
                ElementsAre("Illegal name.  Numbers, Letters, Spaces, $ and _ are OK."));
}

TEST(EditPartDlg, MakeModelUniqueAndTheOtherModelButtons) {
    ScriptedUi ui;
    ScopedUiInstall install(ui);
    CCktDoc doc;
    // Parameterized macro-models (class 28) are shared by the parts using them.
    TestModel* shared = MakeModelNamed({"A", "B"}, 28);
    shared->macro = true;
    shared->SetModelName("AMP");
    shared->AddToList(doc.GetBehaviors());
    // Counts the hold of the document's model list, apart from the holds of the parts that use the
    // model.
    shared->AddRef();
    auto first = MakePart(MakeSymbolNamed({"A", "B"}), shared);
    first->m_instanceName = "X1";
    CPart* one = Place(doc, std::move(first));
    {
        // So far one part uses the model, so there is nothing to separate and the button answers
        // with a notice.
        CEditPartDlg dlg(*one, &doc);
        dlg.OnInitDialog();
        EXPECT_TRUE(dlg.ShowsMacroModelButtons());
        dlg.OnMakeModelUnique();
        EXPECT_THAT(ui.Texts(), ElementsAre("This model is already unique."));
    }
    // The second part takes the same model object, and from here on the model is shared.
    auto second = MakePart(MakeSymbolNamed({"A", "B"}), shared);
    second->m_instanceName = "X2";
    CPart* two = Place(doc, std::move(second));
    struct Case {
        std::string typed;
        std::string message;
    };
    // Typing "amp" for AMP counts as the same name, since case is ignored. AMP2 is a new name and
    // is accepted without a message.
    for (const Case& c : std::vector<Case>{
             {"amp", "Model is still the same."}, {"", "Invalid Model Name"}, {"AMP2", ""}}) {
        // The same ui serves all passes, so texts left from the pass before have to go first.
        ui.Clear();
        ScopedDialogHandler<CSetModelNameDlgData> prompt([&](CSetModelNameDlgData& d) {
            d.name = c.typed;
            return DialogResult::Ok;
        });
        CEditPartDlg dlg(*two, &doc);
        dlg.OnInitDialog();
        dlg.OnMakeModelUnique();
        if (c.message.empty()) {
            EXPECT_THAT(ui.Texts(), IsEmpty());
            EXPECT_EQ(dlg.modelName, "AMP2");
            // The working copy now has a model of its own under the new name, while the shared one
            // keeps the name AMP for the other part.
            EXPECT_NE(dlg.GetWorkingCopy()->GetBehavior(), shared);
            EXPECT_EQ(shared->GetModelName(), "AMP");
        } else {
            EXPECT_THAT(ui.Texts(), ElementsAre(c.message)) << c.typed;
        }
    }
    {
        ui.Clear();
        CEditPartDlg dlg(*two, &doc);
        dlg.OnInitDialog();
        // Takes the model off the copy, so both buttons have nothing to work on and each gives its
        // own notice.
        dlg.GetWorkingCopy()->SetBehavior(nullptr);
        dlg.OnEditModel();
        dlg.OnEditModelPins();
        EXPECT_THAT(ui.Texts(),
                    ElementsAre("Select a model before editing it.",
                                "Can't set model pins if there is no simulation model selected."));
    }
}

// The counterpart of the cancel test: a rename, a new description and a pin type are accepted with
// OK and have to arrive in the placed part, its device and the document.
TEST(EditPartDlg, OkCopiesTheEditIntoThePartWithTheRenameAndTheDeviceName) {
    ScriptedUi ui;
    ScopedUiInstall install(ui);
    ViewDoc doc;
    CPart* part = PlaceNamed(doc, {"A", "B"}, {"A", "B"}, "U1");
    auto* device = new CPartPackage(*part, &doc);
    device->SetName("U1");
    device->AddToList(doc.GetPartPackages());
    device->AddRef();
    device->AddPartAtSection(part, 0, false);
    // Answers the pin dialog opened by OnConnectSymbolPins below and changes the type of the first
    // pin, which is checked in the part at the end.
    ScopedDialogHandler<CMatchModelPinsDlg> match([](CMatchModelPinsDlg& d) {
        d.OnInitDialog();
        d.OnSelectConnection(0);
        d.pinType = "Input";
        d.OnModifySelectedPin();
        return DialogResult::Ok;
    });
    ScopedDialogHandler<CEditPartDlg> edit([](CEditPartDlg& d) {
        d.OnInitDialog();
        d.instanceName = "U5";
        d.description = "changed";
        d.OnConnectSymbolPins();
        // A refused OK is turned into Cancel, so an unexpected refusal would leave the old name in
        // place and fail the checks below.
        return d.OnOk() ? DialogResult::Ok : DialogResult::Cancel;
    });
    part->EditProperties(nullptr, &doc);
    EXPECT_EQ(part->m_instanceName, "U5");
    // Taking over the edited copy must not pull the part out of its device. The device is the same
    // object as before and has followed the new name, from U1 to U5.
    EXPECT_EQ(part->GetPartPackage(), device);
    EXPECT_EQ(device->GetName(), "U5");
    EXPECT_EQ(part->m_edited, 1);
    EXPECT_TRUE(doc.IsModified());
    EXPECT_EQ(part->MiniPins().GetElementAs(0)->electricalType, "Input");
    EXPECT_EQ(ExtPinStates(*part), (std::vector<ExtPinState>{{"A", 1, 0}, {"B", 1, 1}}));
    EXPECT_THAT(ui.Texts(), IsEmpty());
}

TEST(EditPartDlg, PreviewDrawsInsideTheFrame) {
    ScriptedUi ui;
    ScopedUiInstall install(ui);
    CCktDoc doc;
    CPart* part = PlaceNamed(doc, {"A", "B"}, {"A", "B"}, "U1");
    CEditPartDlg dlg(*part, &doc);
    dlg.OnInitDialog();
    RecordingDrawContext dc;
    // The frame is set off from the origin by 10 in both directions, so drawing that ignores its
    // position would be caught.
    dlg.DrawPreview(dc, CRect(10, 10, 210, 160));
    ExpectDrawnInsideShrunkFrame(dc, CRect(10, 10, 210, 160));
}

}  // namespace
