// The device dialogs on their own data: Set up Device Pins, Edit Device and
// the commands of the part that run them with Device and Section.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "device_support.h"
#include "editor/UndoGroup.h"
#include "parts/DeviceSectionDlg.h"
#include "parts/EditDeviceDlg.h"
#include "parts/PartDialogs.h"
#include "parts/SetupDevicePinsDlg.h"
#include "platform/DialogRegistry.h"
#include "platform/ScriptedUi.h"
#include "preview_support.h"

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Flattens the pin map to "group.pin=pad" strings in entry order, so a test compares the whole map
// at once. Null slots are skipped, which means the position of a string need not equal the index
// of its entry. The pad is shown as stored, "3" and not the "03" of the dialog's rows.
std::vector<std::string> MapOf(const CPartPackage& device) {
    std::vector<std::string> entries;
    for (int k = 0; k < device.GetPinMapSize(); ++k)
        if (const CPackagePin* e = device.GetPinMapEntry(k))
            entries.push_back(e->m_group + "." + e->m_symbolPinName + "=" + e->m_padName);
    return entries;
}

// A Set up Device Pins dialog on a copy of the device, opened.
struct PinsDialog {
    // SetDevice has to come before OnInitDialog, because the rows and counts the tests read are
    // filled from the device when the dialog opens.
    explicit PinsDialog(const CPartPackage& device) {
        dlg.SetDevice(MakeDeviceWorkingCopy(device));
        dlg.OnInitDialog();
    }
    CSetupDevicePinsDlg dlg;
};

// Follows one pin through connect, show matched, reorder, select and disconnect. The steps build
// on each other, so moving one changes the rows that the later ones expect.
TEST(SetupDevicePinsDlg, PadRowsHideMatchedPadsUntilAsked) {
    ScriptedUi ui;
    ScopedUiInstall install(ui);
    CCktDoc doc;
    CPartPackage* device = PlaceQuadGate(doc, 4);
    PinsDialog p(*device);
    CSetupDevicePinsDlg& dlg = p.dlg;
    // Pad numbers are filled up to two digits in the rows, so the 14 pads of DIP14 run from "01"
    // to "14".
    EXPECT_THAT(dlg.packagePinRows, ElementsAre("01", "02", "03", "04", "05", "06", "07", "08",
                                                "09", "10", "11", "12", "13", "14"));
    EXPECT_EQ(dlg.packageName, "DIP14");
    EXPECT_EQ(dlg.deviceName, "7400");
    EXPECT_EQ(dlg.activeGroup, 0);
    EXPECT_EQ(dlg.partsPerPkg, 4);
    // The rows of section A stand bare, while those of B, C and D carry a tab and the device name.
    // A selection has to pass the full row text, as "B.A\t7400" does further down.
    EXPECT_THAT(dlg.partPinRows,
                ElementsAre("A.A", "A.B", "A.Y", "B.A\t7400", "B.B\t7400", "B.Y\t7400", "C.A\t7400",
                            "C.B\t7400", "C.Y\t7400", "D.A\t7400", "D.B\t7400", "D.Y\t7400"));
    dlg.OnSelectPartPin("A.Y");
    EXPECT_EQ(dlg.group, "A");
    EXPECT_EQ(dlg.symbolPinName, "Y");
    EXPECT_EQ(dlg.part, "7400");
    dlg.OnSelectPackagePin("03");
    EXPECT_TRUE(dlg.OnConnect());
    // The pad picked as "03" is stored without its leading zero, as "3"; the connection row pads
    // it again for display.
    EXPECT_THAT(MapOf(*dlg.GetDevice()), ElementsAre("A.Y=3"));
    EXPECT_THAT(dlg.connectionRows, ElementsAre("03\tA.Y"));
    // Matched pads and pins drop out of both lists, so index 2 moves on to the next free one: "03"
    // gives way to "04" and "A.Y" to "B.A".
    EXPECT_EQ(dlg.packagePinRows[2], "04");
    EXPECT_EQ(dlg.partPinRows[2], "B.A\t7400");
    dlg.OnShowMatched();
    // Matched rows return at their old places, in parentheses. The text is therefore "(03)" and
    // not "03", and the selections below have to match that form.
    EXPECT_EQ(dlg.packagePinRows[2], "(03)");
    EXPECT_EQ(dlg.partPinRows[2], "(A.Y)");
    dlg.OnToggleOrder();
    EXPECT_EQ(dlg.orderButtonText, "Symbol Pin / Package Pin");
    EXPECT_THAT(dlg.connectionRows, ElementsAre("A.Y\t03"));
    // A connection row brings back its part pin and pad.
    dlg.OnSelectConnection(0);
    EXPECT_EQ(dlg.partPinSelection, "(A.Y)");
    EXPECT_EQ(dlg.packagePinNumber, "03");
    EXPECT_EQ(dlg.packagePinSelection, "(03)");
    // Connecting the same pad again is refused.
    dlg.OnSelectPartPin("B.A\t7400");
    // The number is set straight in the field, since the field is what OnConnect reads. Pad 3
    // already belongs to A.Y, so giving it to B.A as well would put two part pins on one pad.
    dlg.packagePinNumber = "03";
    EXPECT_FALSE(dlg.OnConnect());
    EXPECT_THAT(ui.Texts(), ElementsAre("Two distinct part pins with the same package pin name.  "
                                        "This is not allowed.  Please check your "
                                        "specifications."));
    // The refused connect added nothing, so taking away A.Y=3, the one entry, leaves the map
    // empty.
    dlg.OnDisconnect();
    EXPECT_THAT(MapOf(*dlg.GetDevice()), IsEmpty());
    // The device itself is untouched: the caller takes the copy's map.
    EXPECT_THAT(MapOf(*device), IsEmpty());
}

// Checks which stored entries survive the opening of the dialog on a 14-pad package: pads 1 and 14
// stay, pad 20 and pad "A1" go.
TEST(SetupDevicePinsDlg, ConnectionRowsAndTheEntriesTheFillingDrops) {
    ScriptedUi ui;
    ScopedUiInstall install(ui);
    CCktDoc doc;
    CPart* only = PlaceGate(doc, "U9", 1);
    auto* device = new CPartPackage(*only, &doc);
    device->SetPackage(MakePackage("DIP14", 14));
    device->AddToList(doc.GetPartPackages());
    // The list's hold on the device is counted here by hand, next to AddToList; the part is
    // attached in a step of its own.
    device->AddRef();
    device->AddPartAtSection(only, 0, false);
    device->AppendPinMapEntry(MakeMapEntry("A", "A", "1"));
    // Pad 20 lies beyond the 14 pads, so this entry is dropped with a message. The next one, "A1",
    // is not a plain number and is dropped without any message.
    device->AppendPinMapEntry(MakeMapEntry("B", "A", "20"));
    device->AppendPinMapEntry(MakeMapEntry("Y", "A", "A1"));
    device->AppendPinMapEntry(MakeMapEntry("VCC", "COM", "14"));
    // The filling runs in this constructor, so all four entries have to be in the map before it.
    PinsDialog p(*device);
    // One single-slot part: group A shows the bare symbol pin name.
    EXPECT_THAT(p.dlg.connectionRows, ElementsAre("01\tA", "14\tCOM.VCC"));
    EXPECT_THAT(ui.Texts(),
                ElementsAre("Pin name: B, Pad: 20.   This pin's pad number is greater than the "
                            "package's number of pads.  This pin-pad relation will be cleared."));
    EXPECT_THAT(MapOf(*p.dlg.GetDevice()), ElementsAre("A.A=1", "COM.VCC=14"));
}

// Edits the first of two connections and compares the whole map afterwards. An accepted change
// replaces the entry, and a refused one has to leave both the entries and their order as they
// were.
TEST(SetupDevicePinsDlg, ARefusedChangeKeepsTheOldConnection) {
    struct Case {
        std::string devicePin, pad;
        bool accepted;
        std::vector<std::string> map;
        std::vector<std::string> texts;
    };
    // In the accepted case the changed entry moves to the end: A.A=1 is taken out and A.A=5 is
    // added after A.B=2. In the refused cases A.A=1 keeps its first place, which shows that the
    // checks come before the removal takes effect.
    for (const Case& c : std::vector<Case>{
             {"IN2", "05", true, {"A.B=2", "A.A=5"}, {}},
             {"IN2", "", false, {"A.A=1", "A.B=2"}, {"Package pin must have a value."}},
             {"IN2",
              "15",
              false,
              {"A.A=1", "A.B=2"},
              {"Package pin not found.  Can't create this connection."}},
             {"IN2B",
              "05",
              false,
              {"A.A=1", "A.B=2"},
              {"Two part pins with the same device pin name.  This is not allowed."}},
         }) {
        ScriptedUi ui;
        ScopedUiInstall install(ui);
        CCktDoc doc;
        CPartPackage* device = PlaceQuadGate(doc, 1);
        // The two entries carry the device pin names IN1 and IN2B. Typing IN2 for the first is
        // therefore free, while typing IN2B collides with the second.
        device->AppendPinMapEntry(MakeMapEntry("A", "A", "1", "IN1"));
        device->AppendPinMapEntry(MakeMapEntry("B", "A", "2", "IN2B"));
        PinsDialog p(*device);
        CSetupDevicePinsDlg& dlg = p.dlg;
        dlg.OnSelectConnection(0);
        // Stops the case if row 0 is not pin A, since the edit below would then change the other
        // entry and the map comparison would mislead.
        ASSERT_EQ(dlg.symbolPinName, "A");
        dlg.devicePinName = c.devicePin;
        dlg.packagePinNumber = c.pad;
        EXPECT_EQ(dlg.OnAcceptChange(), c.accepted) << c.devicePin << c.pad;
        EXPECT_EQ(MapOf(*dlg.GetDevice()), c.map) << c.devicePin << c.pad;
        EXPECT_EQ(ui.Texts(), c.texts);
    }
}

// A special pin belongs to no gate and goes to the group COM. Its pad still has to exist in the
// package and be free, and the wording of the refusal depends on whether the name on the taken pad
// is the same.
TEST(SetupDevicePinsDlg, AddSpecialPinChecksItsPad) {
    struct Case {
        std::string name, pad;
        std::vector<std::string> map;
        std::vector<std::string> texts;
    };
    // Pad 1 is already held by A.A. GND on pad 1 is refused for a different symbol pin, and A on
    // pad 1 as a duplicate, although the old entry is in group A and the new one in COM. Pad 16 is
    // past the 14 pads of the package.
    for (const Case& c : std::vector<Case>{
             {"VCC", "14", {"A.A=1", "COM.VCC=14"}, {}},
             {"GND",
              "1",
              {"A.A=1"},
              {"Two device pins with the same package pin name but different symbol pins.  This "
               "is not allowed."}},
             {"A",
              "1",
              {"A.A=1"},
              {"Can't have two device pins with the same name and package "
               "pin name."}},
             {"GND", "16", {"A.A=1"}, {"Package pin not found.  Can't create this connection."}},
         }) {
        ScriptedUi ui;
        ScopedUiInstall install(ui);
        CCktDoc doc;
        CPartPackage* device = PlaceQuadGate(doc, 1);
        device->AppendPinMapEntry(MakeMapEntry("A", "A", "1"));
        // Plays the user of the prompt: it fills in the data and answers OK. It has to be
        // registered before OnAddSpecialPin runs, and it goes away at the end of each pass
        // together with the case it refers to.
        ScopedDialogHandler<CAddPinDlgData> add([&](CAddPinDlgData& d) {
            d.pinName = c.name;
            d.packagePin = c.pad;
            d.group = "COM";
            d.pinType = "Power (+)";
            return DialogResult::Ok;
        });
        PinsDialog p(*device);
        p.dlg.OnAddSpecialPin();
        EXPECT_EQ(MapOf(*p.dlg.GetDevice()), c.map) << c.name;
        EXPECT_EQ(ui.Texts(), c.texts) << c.name;
    }
}

TEST(SetupDevicePinsDlg, WithoutAnActivePartCountsStayAndNothingIsPainted) {
    ScriptedUi ui;
    ScopedUiInstall install(ui);
    CCktDoc doc;
    CPartPackage* device = PlaceQuadGate(doc, 2);
    PinsDialog p(*device);
    CSetupDevicePinsDlg& dlg = p.dlg;
    RecordingDrawContext drawn;
    // This first drawing, with an active part, proves that the call does paint. Without it the
    // empty result at the end would say little.
    dlg.DrawActivePart(drawn, CRect(0, 0, 120, 120));
    ExpectDrawnInsideShrunkFrame(drawn, CRect(0, 0, 120, 120));
    // A group no part of the device names leaves no active part.
    dlg.groupNames.push_back("7402");
    // The device has the one group 7400 at index 0, so the name just pushed is reached with index
    // 1.
    dlg.OnSelectActivePart(1);
    EXPECT_EQ(dlg.GetActivePart(), nullptr);
    // With no active part the count of 9 has nothing to apply to: the field goes back to 4, and
    // both placed gates keep their 4.
    dlg.OnPartsPerPkgChanged(9);
    EXPECT_EQ(dlg.partsPerPkg, 4);
    for (CPart* part : dlg.GetDevice()->m_parts) EXPECT_EQ(part->m_partsPerPackage, 4);
    RecordingDrawContext dc;
    dlg.DrawActivePart(dc, CRect(0, 0, 120, 120));
    EXPECT_TRUE(dc.Drawn().empty());
}

// ---- Edit Device ---------------------------------------------------------------------

TEST(EditDeviceDlg, ChangeSubPartNamesGivesEachTheInstanceNameAndItsLetters) {
    ScriptedUi ui;
    ScopedUiInstall install(ui);
    CCktDoc doc;
    CPartPackage* device = PlaceQuadGate(doc, 4);
    // Gives the gates the names GA to GD, which differ from the device name U1, so that the
    // renaming below can be seen.
    for (CPart* part : device->m_parts) part->m_instanceName = "G" + part->m_sectionSuffix;
    CEditDeviceDlg dlg(0, device->m_parts.front());
    dlg.OnInitDialog();
    EXPECT_EQ(dlg.instanceName, "U1");
    EXPECT_EQ(dlg.deviceTitle, "7400");
    EXPECT_EQ(dlg.packageText, "DIP14");
    EXPECT_THAT(dlg.subPartNames, ElementsAre("GA", "GB", "GC", "GD"));
    EXPECT_EQ(dlg.activeText, "GA");
    EXPECT_EQ(dlg.partsPerPkg, 4);
    dlg.OnChangeSubPartNames();
    // Each new name is the instance name followed by the section letters: U1 and C give U1C,
    // whatever the gate was called before.
    EXPECT_THAT(dlg.subPartNames, ElementsAre("U1A", "U1B", "U1C", "U1D"));
    EXPECT_THAT(dlg.subPartRows, ElementsAre("U1A\t7400", "U1B\t7400", "U1C\t7400", "U1D\t7400"));
    // The device's own parts keep their names until the caller applies them.
    EXPECT_EQ(device->m_parts.front()->m_instanceName, "GA");
}

TEST(EditDeviceDlg, ConnectPinsNeedsAPackageAndASymbol) {
    ScriptedUi ui;
    ScopedUiInstall install(ui);
    CCktDoc doc;
    CPartPackage* device = PlaceQuadGate(doc, 1);
    // Both the package and the remembered package name are removed, so the dialog finds no package
    // by either route.
    device->SetPackage(nullptr);
    device->m_packageName.clear();
    CEditDeviceDlg dlg(0, device->m_parts.front());
    dlg.OnInitDialog();
    dlg.OnConnectPins();
    EXPECT_THAT(ui.Texts(),
                ElementsAre("Select a package and a symbol before setting package pins."));
}

TEST(EditDeviceDlg, ActivePartPreviewDrawsInsideItsFrame) {
    ScriptedUi ui;
    ScopedUiInstall install(ui);
    CCktDoc doc;
    CPartPackage* device = PlaceQuadGate(doc, 1);
    CEditDeviceDlg dlg(0, device->m_parts.front());
    dlg.OnInitDialog();
    RecordingDrawContext dc;
    // The frame starts at (20, 20) and not at the origin, so a preview that ignored the frame's
    // position would draw outside it and fail.
    dlg.DrawActivePart(dc, CRect(20, 20, 220, 170));
    ExpectDrawnInsideShrunkFrame(dc, CRect(20, 20, 220, 170));
}

// ---- the part's device commands --------------------------------------------------------

TEST(PartDeviceCommands, SetPartsGroupMovesAGateToANewInstanceInOneUndoStep) {
    ScriptedUi ui;
    ScopedUiInstall install(ui);
    CCktDoc doc;
    CPartPackage* u1 = PlaceQuadGate(doc, 4);
    // All four sections are taken, and index 2 is the gate in section C.
    CPart* gate = u1->m_parts[2];
    // This handler runs inside SetPartGroup, in place of the user. Open has to come first, as it
    // fills the instance name and the rows that are checked here.
    ScopedDialogHandler<CDeviceSectionDlg> answer([](CDeviceSectionDlg& d) {
        d.Open();
        EXPECT_EQ(d.instanceText, "U1");
        // Only the gate's own slot is free in U1.
        EXPECT_THAT(d.sectionRows, ElementsAre("C"));
        EXPECT_TRUE(d.NewDevice());
        EXPECT_EQ(d.instanceText, "U2");
        EXPECT_THAT(d.sectionRows, ElementsAre("A", "B", "C", "D"));
        // Ok turns the letter into a zero-based slot, so "B" becomes 1, the value m_section has
        // afterwards.
        d.sectionText = "B";
        d.Ok();
        return DialogResult::Ok;
    });
    const size_t undoBefore = doc.GetUndoList().size();
    gate->SetPartGroup();
    // An assertion that stops the test, because back() on an empty list is undefined. Exactly one
    // new step also means that making U2 and moving the gate are undone together.
    ASSERT_EQ(doc.GetUndoList().size(), undoBefore + 1);
    EXPECT_EQ(doc.GetUndoList().back()->GetLabel(), "Set Part's Group");
    CPartPackage* u2 = gate->GetPartPackage();
    ASSERT_NE(u2, u1);
    EXPECT_EQ(u2->GetName(), "U2");
    EXPECT_EQ(gate->m_section, 1);
    EXPECT_EQ(gate->m_sectionSuffix, "B");
    EXPECT_EQ(u1->m_parts.size(), 3u);
    EXPECT_EQ(doc.GetPartPackages().FindElement(u2) >= 0, true);
    // One undo step puts the gate back in its old section.
    doc.SetUndoGroup(nullptr);
    // The pointer is moved out first, so pop_back drops an empty one and the step stays alive
    // while it runs and until the test ends.
    std::unique_ptr<CUndoGroup> step = std::move(doc.GetUndoList().back());
    doc.GetUndoList().pop_back();
    step->Undo();
    EXPECT_EQ(gate->GetPartPackage(), u1);
    EXPECT_EQ(gate->m_sectionSuffix, "C");
    EXPECT_EQ(u1->m_parts.size(), 4u);
    // Undo takes back the new device too, so the name U2 is no longer found in the document.
    EXPECT_EQ(doc.FindPartPackageByName("U2"), nullptr);
    EXPECT_THAT(ui.Texts(), IsEmpty());
}

// Goes through the two refusals and the one success in an order that matters for the texts at the
// end: first a part without a package, then a complete gate, then the same gate without its model.
TEST(PartDeviceCommands, SetUpPackagePinsNeedsAPackageAndAModel) {
    ScriptedUi ui;
    ScopedUiInstall install(ui);
    CCktDoc doc;
    CPart* loose = PlaceGate(doc, "U3", 1);
    EXPECT_FALSE(loose->SetUpPackagePins());
    CPartPackage* device = PlaceQuadGate(doc, 1, "U4");
    CPart* gate = device->m_parts.front();
    ScopedDialogHandler<CSetupDevicePinsDlg> pins([](CSetupDevicePinsDlg& d) {
        d.OnInitDialog();
        d.OnSelectPartPin("A.A");
        d.OnSelectPackagePin("01");
        d.OnConnect();
        return DialogResult::Ok;
    });
    EXPECT_TRUE(gate->SetUpPackagePins());
    // The map is read from the device itself and not from the dialog's copy, so this shows that OK
    // brings the connection over.
    EXPECT_THAT(MapOf(*device), ElementsAre("A.A=1"));
    gate->SetBehavior(nullptr);
    EXPECT_FALSE(gate->SetUpPackagePins());
    EXPECT_THAT(ui.Texts(),
                ElementsAre("Choose a package first.",
                            "Select a package and simulation model before setting package pins."));
}

// Renames a device through the dialog. A free name is taken and followed by a question about the
// part's name; a name in use leaves both names as they were.
TEST(PartDeviceCommands, EditDeviceRenamesTheInstanceOrRollsBack) {
    struct Case {
        std::string typed;
        std::vector<MsgAnswer> answers;
        std::string device, part;
        std::vector<std::string> texts;
    };
    for (const Case& c : std::vector<Case>{
             {"IC3",
              {MsgAnswer::Yes},
              "IC3",
              "IC3",
              {"Device name changed to IC3.  Change part "
               "name to IC3?"}},
             {"IC3",
              {MsgAnswer::No},
              "IC3",
              "G1",
              {"Device name changed to IC3.  Change part "
               "name to IC3?"}},
             {"U9",
              {},
              "U1",
              "G1",
              {"Device instance name is already in use.  It will be reset "
               "to its previous value."}},
         }) {
        ScriptedUi ui;
        ScopedUiInstall install(ui);
        CCktDoc doc;
        CPartPackage* device = PlaceQuadGate(doc, 1);
        // A second device holds the name U9, which makes the third case a clash. That case queues
        // no answer, because the name is refused with a notice and no question.
        PlaceQuadGate(doc, 1, "U9");
        CPart* gate = device->m_parts.front();
        gate->m_instanceName = "G1";
        ScopedDialogHandler<CEditDeviceDlg> edit([&](CEditDeviceDlg& d) {
            d.OnInitDialog();
            d.instanceName = c.typed;
            d.OnOk();
            return DialogResult::Ok;
        });
        // Answers have to be queued before the command starts, since the question comes up while
        // SetDeviceName is still running.
        for (MsgAnswer a : c.answers) ui.Answer(a);
        gate->SetDeviceName(nullptr, &doc);
        EXPECT_EQ(device->GetName(), c.device) << c.typed;
        EXPECT_EQ(gate->m_instanceName, c.part) << c.typed;
        EXPECT_EQ(ui.Texts(), c.texts) << c.typed;
    }
}

TEST(DeviceSectionDlg, NextDeviceWithoutCandidatesChangesNothing) {
    ScriptedUi ui;
    ScopedUiInstall install(ui);
    CCktDoc doc;
    CPart* gate = PlaceGate(doc, "U5", 2);
    auto* made = new CPartPackage(*gate, &doc);
    made->SetName("U5");
    CDeviceSectionDlg dlg;
    dlg.AdoptMadeInstance(made);
    // Leaves a current device but no candidate to step to. NextDevice has to cope with the empty
    // list and keep the device, the index 0 and the rows.
    dlg.candidates.clear();
    dlg.Open();
    // A copy and not a reference, since a reference would follow any change made by NextDevice and
    // compare equal to itself.
    const std::vector<std::string> rows = dlg.sectionRows;
    dlg.NextDevice();
    EXPECT_EQ(dlg.current, made);
    EXPECT_EQ(dlg.index, 0);
    EXPECT_EQ(dlg.sectionRows, rows);
    EXPECT_EQ(dlg.instanceText, "U5");
}

}  // namespace
