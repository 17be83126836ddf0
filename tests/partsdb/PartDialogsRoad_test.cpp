// Whole roads through the part and device dialogs with a parts database of
// the test's own: a placed resistor changed in Edit Part and saved, a
// quad-gate device regrouped and set up through Edit Device, and the
// package lookups of Edit Device.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "PartsDb_support.h"
#include "behaviors/Behavior_support.h"
#include "behaviors/PassiveBehaviors.h"
#include "document/ChoosePart.h"
#include "editor/UndoGroup.h"
#include "parts/DeviceSectionDlg.h"
#include "parts/EditDeviceDlg.h"
#include "parts/EditPartDlg.h"
#include "parts/MatchModelPinsDlg.h"
#include "parts/SelectPackageDlg.h"
#include "parts/SetupDevicePinsDlg.h"
#include "parts/device_support.h"
#include "parts/preview_support.h"
#include "partsdb/SelectSimModelDlg.h"
#include "partsdb/SelectSymbolDlg.h"
#include "partsdb/StoreModes.h"
#include "platform/DialogRegistry.h"
#include "symbols/symbol_with_pins.h"

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// The test's database answers for the application.
class TestHooks : public ChoosePartHooks {
public:
    explicit TestHooks(PartsDatabase& parts) : m_parts(parts) {}
    PartsDatabase* GetParts() override { return &m_parts; }

private:
    PartsDatabase& m_parts;
};

// Installs the hooks for each test and takes them out again. Dialogs are not shown: a handler
// registered for a dialog's type gets the dialog object, works it through its methods and returns
// the result the user would have given.
class PartDialogsRoad : public StoreRoadTest {
protected:
    void SetUp() override {
        StoreRoadTest::SetUp();
        ChoosePartHooks::Install(&hooks);
    }
    void TearDown() override {
        ChoosePartHooks::Install(nullptr);
        StoreRoadTest::TearDown();
    }
    // The ASSERT inside a helper leaves only the helper, so a failed store is reported with its
    // name while the calling test goes on.
    void StoreSymbol(const std::string& name, const std::vector<std::string>& pins) {
        auto symbol = SymbolWithPins(pins);
        symbol->SetName(name);
        ASSERT_TRUE(symbol->StoreInDatabase(parts, CSymbol::kStoreNew)) << name;
    }
    void StoreResistorModel(const std::string& name, const std::string& description) {
        Held<CResistorBehavior> r(MakeBehavior<CResistorBehavior>(kClassResistor));
        r->SetModelName(name);
        r->m_description = description;
        ASSERT_TRUE(r->StoreDB(parts, kStoreModeNew)) << name;
    }
    std::string Path(const std::string& name) const { return (dir / name).string(); }

    // Binds to the base class's database, which is constructed before this member.
    TestHooks hooks{parts};
};

// Gives the part's pin records as "model pin>symbol pin", in list order. Null entries are passed
// over.
std::vector<std::string> RecordsOf(const CPart& part) {
    std::vector<std::string> pairs;
    for (CElementInList* e : part.MiniPins()) {
        const auto* r = static_cast<const CMiniPartPin*>(e);
        if (r != nullptr) pairs.push_back(r->modelPinName + ">" + r->symbolPinName);
    }
    return pairs;
}

// The document's list holds elements of a general type, so the first one that really is a CPart is
// taken, or null if there is none.
CPart* OnlyPart(CCktDoc& doc) {
    for (CElementInList* e : doc.GetParts())
        if (auto* part = dynamic_cast<CPart*>(e)) return part;
    return nullptr;
}

// One call, EditProperties, drives the whole road. The Edit Part handler opens the symbol, model
// and pin dialogs in turn, and each of those is answered by its own handler. The result is checked
// in the document first and then again after saving and reopening.
TEST_F(PartDialogsRoad, ResistorChangedInEditPartIsSavedAndReopened) {
    StoreSymbol("RES", {"1", "2"});
    StoreSymbol("RESBOX", {"L", "R"});
    StoreResistorModel("RCARBON", "carbon");
    StoreResistorModel("RMETAL", "metal film");

    CCktDoc doc;
    CResistorBehavior* model = MakeBehavior<CResistorBehavior>(kClassResistor);
    model->SetModelName("RCARBON");
    // The pin names are asked of the model, so the expectations hold whatever names the resistor
    // gives its pins. The symbol gets the same names, which is why the records start out pairing
    // each pin with its namesake.
    const std::string first = model->GetPinName(0), second = model->GetPinName(1);
    auto placed = MakePart(SymbolWithPins({first, second}), model, &doc);
    placed->m_instanceName = "R1";
    placed->m_namePrefix = "R";
    CPart* part = Place(doc, std::move(placed));
    ASSERT_THAT(RecordsOf(*part), ElementsAre(first + ">" + first, second + ">" + second));

    // Both stored symbols must be listed. RESBOX is chosen because its pins L and R differ in name
    // from those of the symbol now on the part.
    ScopedDialogHandler<CSelectAltSymbolDlg> symbols([](CSelectAltSymbolDlg& d) {
        d.OnInitDialog();
        d.ShowAllSymbols();
        EXPECT_THAT(d.m_lines, ElementsAre("RES", "RESBOX"));
        d.m_selectedLine = "RESBOX";
        d.ShowSelectedSymbol();
        return DialogResult::Ok;
    });
    ScopedDialogHandler<CSelectSimModelDlg> models([](CSelectSimModelDlg& d) {
        d.OnInitDialog();
        // The filter keeps RMETAL and drops RCARBON. The handler picks no row itself, so CanSelect
        // also shows that filtering leaves something selected. A Cancel here would make the model
        // name check in the Edit Part handler fail.
        d.nameFilter = "RM";
        d.ApplyFilter();
        EXPECT_THAT(d.rows, ElementsAre("RMETAL"));
        return d.CanSelect() ? DialogResult::Ok : DialogResult::Cancel;
    });
    // The model's pins go to the box's pins crosswise.
    ScopedDialogHandler<CMatchModelPinsDlg> match([&](CMatchModelPinsDlg& d) {
        d.OnInitDialog();
        // Nothing is connected when the dialog opens, so both connections below are made by hand.
        EXPECT_THAT(d.connectionRows, IsEmpty());
        EXPECT_THAT(d.symbolPinRows, ElementsAre("L", "R"));
        // A connection takes three steps: a model pin, a symbol pin, then Add New. The first model
        // pin goes to R, the box's second pin, so that a wrong match by position would show up
        // later.
        d.OnSelectModelPin(first);
        d.OnSelectSymbolPin("R");
        d.OnAddNew();
        d.OnSelectModelPin(second);
        d.OnSelectSymbolPin("L");
        d.OnAddNew();
        EXPECT_THAT(d.connectionRows, ElementsAre(first + "\tR\t0", second + "\tL\t0"));
        return DialogResult::Ok;
    });
    // The order matters: the new symbol and the new model must be in place before the pins are
    // connected, since the pin dialog has to offer L and R.
    ScopedDialogHandler<CEditPartDlg> edit([&](CEditPartDlg& d) {
        d.OnInitDialog();
        // TEST is the name the helper's symbol carries, as this test sets none of its own.
        EXPECT_EQ(d.symbolName, "TEST");
        EXPECT_EQ(d.modelName, "RCARBON");
        d.OnSelectSymbol();
        EXPECT_EQ(d.symbolName, "RESBOX");
        d.OnSelectModelFromDatabase();
        EXPECT_EQ(d.modelName, "RMETAL");
        EXPECT_EQ(d.modelDescription, "metal film");
        d.OnConnectSymbolPins();
        RecordingDrawContext dc;
        d.DrawPreview(dc, CRect(0, 0, 160, 120));
        ExpectDrawnInsideShrunkFrame(dc, CRect(0, 0, 160, 120));
        d.instanceName = "R7";
        // A refused OK is turned into Cancel, and the checks of the document after EditProperties
        // would then fail.
        return d.OnOk() ? DialogResult::Ok : DialogResult::Cancel;
    });
    part->EditProperties(nullptr, &doc);
    EXPECT_THAT(ui.Texts(), IsEmpty());
    EXPECT_EQ(part->m_instanceName, "R7");
    EXPECT_EQ(part->GetSymbol()->GetName(), "RESBOX");
    EXPECT_EQ(part->GetBehavior()->GetModelName(), "RMETAL");

    const std::string path = Path("edited.ckt");
    ASSERT_TRUE(doc.OnSaveDocument(path));
    // A second document reads the file, so nothing can be left over from the one that was edited.
    CCktDoc reopened;
    ASSERT_TRUE(reopened.OnOpenDocument(path));
    CPart* read = OnlyPart(reopened);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->m_instanceName, "R7");
    EXPECT_EQ(read->GetSymbol()->GetName(), "RESBOX");
    ASSERT_NE(read->GetBehavior(), nullptr);
    EXPECT_EQ(read->GetBehavior()->GetModelName(), "RMETAL");
    // The crosswise pairs must survive in the file: the first pin with R, the second with L.
    EXPECT_THAT(RecordsOf(*read), ElementsAre(first + ">R", second + ">L"));
    // Model pin 0 is wired to the symbol's second pin, model pin 1 to its first.
    EXPECT_EQ(IntPinBindings(*read), (std::vector<std::pair<int, int>>{{1, 1}, {0, 1}}));
    EXPECT_THAT(ui.Texts(), IsEmpty());
}

// Lists the pad of each gate pin as "instance.pin=pad". A pin without a map entry shows as "-", so
// a missing connection appears in the comparison instead of ending the test.
std::vector<std::string> PadsOfParts(const CPartPackage& device) {
    std::vector<std::string> pads;
    // The lookup cannot be called on a const device, although this helper only reads from it.
    auto* self = const_cast<CPartPackage*>(&device);
    for (const CPart* part : device.m_parts)
        for (const char* pin : {"A", "B", "Y"}) {
            // The gates share the pin names A, B and Y, so the section suffix is needed to tell
            // their entries apart.
            const CPackagePin* entry = self->FindPinMapEntry(pin, part->m_sectionSuffix);
            pads.push_back(part->m_instanceName + "." + pin + "=" +
                           (entry != nullptr ? entry->m_padName : std::string("-")));
        }
    return pads;
}

// Two roads over one device. The fourth gate is first moved to a device of its own and brought
// back by undo; then the whole device gets a package, pads and new names through Edit Device. The
// second part relies on the undo, since it expects four gates in U1.
TEST_F(PartDialogsRoad, QuadGateRegroupedThenSetUpThroughEditDevice) {
    Exec(
        "INSERT INTO PackageNew (Name, SymbolName, nPins, Description) VALUES "
        "('DIP14', 'DIP14SYM', 14, 'dual in-line, 14 pads')");
    // The symbol has four pins while the package row says 14 pads. The pad count checked later is
    // therefore the row's.
    StoreSymbol("DIP14SYM", {"1", "2", "3", "4"});
    CCktDoc doc;
    CPartPackage* u1 = PlaceQuadGate(doc, 4);
    // Names GA to GD are given so that the later names U1A to U1D can only come from the renaming
    // in Edit Device.
    for (CPart* gate : u1->m_parts) gate->m_instanceName = "G" + gate->m_sectionSuffix;
    // The device starts without a package, in object and in name, so that DIP14 must come from the
    // database.
    u1->SetPackage(nullptr);
    u1->m_packageName.clear();
    // The pointer is taken now because the device has only three parts once the gate has moved.
    CPart* moved = u1->m_parts[3];

    // Set Part's Group: the fourth gate goes to a new instance, one undo step.
    {
        ScopedDialogHandler<CDeviceSectionDlg> section([](CDeviceSectionDlg& d) {
            d.Open();
            d.NewDevice();
            d.Ok();
            return DialogResult::Ok;
        });
        // Only the difference is checked, as placing the gates may already have left steps in the
        // list.
        const size_t before = doc.GetUndoList().size();
        moved->SetPartGroup();
        EXPECT_EQ(doc.GetUndoList().size(), before + 1);
        EXPECT_EQ(moved->GetPartPackage()->GetName(), "U2");
        // The new instance offers the gate its own section letters first.
        EXPECT_EQ(moved->m_sectionSuffix, "D");
        EXPECT_EQ(u1->m_parts.size(), 3u);
        doc.SetUndoGroup(nullptr);
        // The step is taken out of the list before it is undone, and the test owns it until the
        // block ends.
        std::unique_ptr<CUndoGroup> step = std::move(doc.GetUndoList().back());
        doc.GetUndoList().pop_back();
        step->Undo();
        // The suffix is D before and after the undo, so it is the device pointer that shows the
        // gate is back in U1.
        EXPECT_EQ(moved->GetPartPackage(), u1);
        EXPECT_EQ(moved->m_sectionSuffix, "D");
    }

    // Edit Device: the package from the database, the pins set up, the
    // sub-parts renamed.
    ScopedDialogHandler<CSelectPackageDlg> packages([](CSelectPackageDlg& d) {
        d.OnInitDialog();
        EXPECT_THAT(d.rows, ElementsAre("DIP14"));
        // Row 0 is DIP14, the only row listed.
        d.selectedRow = 0;
        d.OnOk();
        return DialogResult::Ok;
    });
    ScopedDialogHandler<CSetupDevicePinsDlg> pins([](CSetupDevicePinsDlg& d) {
        d.OnInitDialog();
        EXPECT_EQ(d.packageName, "DIP14");
        // The pads count on across the groups, three to a gate: A.A gets pad 1, B.A pad 4 and D.Y
        // pad 12. Pads 13 and 14 stay free.
        int pad = 1;
        for (const char* group : {"A", "B", "C", "D"})
            for (const char* pin : {"A", "B", "Y"}) {
                if (pad > 12) break;
                d.OnSelectPartPin(std::string(group) + "." + pin);
                d.OnSelectPackagePin(CSetupDevicePinsDlg::NumberText(pad++));
                // Each pair of selections must be accepted at once; the expected pad list below
                // depends on all twelve.
                EXPECT_TRUE(d.OnConnect());
            }
        RecordingDrawContext dc;
        d.DrawPackage(dc, CRect(0, 0, 150, 150));
        ExpectDrawnInsideShrunkFrame(dc, CRect(0, 0, 150, 150));
        return DialogResult::Ok;
    });
    ScopedDialogHandler<CEditDeviceDlg> device([](CEditDeviceDlg& d) {
        d.OnInitDialog();
        // The package comes first, because the pin dialog opened by OnConnectPins expects to find
        // DIP14 already chosen.
        d.OnSelectPackage();
        EXPECT_EQ(d.packageText, "DIP14");
        EXPECT_EQ(d.packageDescription, "dual in-line, 14 pads");
        d.OnConnectPins();
        // Renames the gates from their G names to device name plus section letter, such as U1A.
        d.OnChangeSubPartNames();
        RecordingDrawContext dc;
        d.DrawPackage(dc, CRect(0, 0, 150, 150));
        ExpectDrawnInsideShrunkFrame(dc, CRect(0, 0, 150, 150));
        d.OnOk();
        return DialogResult::Ok;
    });
    // Edit Device is entered through one gate but works on the whole device, as the pads of the
    // other three show.
    u1->m_parts.front()->SetDeviceName(nullptr, &doc);
    EXPECT_THAT(ui.Texts(), IsEmpty());
    EXPECT_EQ(u1->m_packageName, "DIP14");
    ASSERT_NE(u1->GetPackage(), nullptr);
    EXPECT_EQ(u1->GetPackage()->m_padCount, 14);
    const std::vector<std::string> expected = {"U1A.A=1", "U1A.B=2",  "U1A.Y=3",  "U1B.A=4",
                                               "U1B.B=5", "U1B.Y=6",  "U1C.A=7",  "U1C.B=8",
                                               "U1C.Y=9", "U1D.A=10", "U1D.B=11", "U1D.Y=12"};
    EXPECT_EQ(PadsOfParts(*u1), expected);

    const std::string path = Path("device.ckt");
    ASSERT_TRUE(doc.OnSaveDocument(path));
    CCktDoc reopened;
    ASSERT_TRUE(reopened.OnOpenDocument(path));
    // The device is looked up by name, since the pointers of the first document mean nothing in
    // the reopened one.
    CPartPackage* read = reopened.FindPartPackageByName("U1");
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(PadsOfParts(*read), expected);
}

// Names with quotes, a library suffix or SQL text must be looked up as plain text. The device
// starts without a package in each case, so one found afterwards comes from the lookup.
TEST_F(PartDialogsRoad, PackageLookupsTakeNamesAsTheyAre) {
    Exec(
        "INSERT INTO PackageNew (Name, SymbolName, nPins, Description) VALUES "
        "('SO''8', '', 8, 'small outline')");
    Exec(
        "INSERT INTO PackageNew (Name, SymbolName, nPins, Description) VALUES "
        "('DIP8', '', 8, 'dual in-line')");
    // The ids are given by the database, so the alias finds its package through a subquery.
    Exec(
        "INSERT INTO PackageAlias (packageID, Alias, PCB_Language) VALUES "
        "((SELECT id FROM PackageNew WHERE Name = 'DIP8'), 'DIL''8', 'Eagle//dil.lbr')");
    // A pads value of -1 marks a case where no package may be found.
    struct Case {
        std::string language, chosen;
        std::string text, description;
        int pads;
    };
    for (const Case& c : std::vector<Case>{
             {"Default", "SO'8", "SO'8", "small outline", 8},
             {"Eagle", "DIL'8//dil.lbr", "DIL'8", "dual in-line", 8},
             {"Eagle", "' OR 1=1 --", "' OR 1=1 --", "", -1},
         }) {
        // The language decides which names count: DIL'8 is an alias for Eagle only, with dil.lbr
        // as its library.
        parts.SetPcbLanguage(c.language);
        CCktDoc doc;
        CPartPackage* device = PlaceQuadGate(doc, 1);
        device->SetPackage(nullptr);
        CEditDeviceDlg dlg(0, device->m_parts.front(), &parts);
        dlg.OnInitDialog();
        dlg.TakeChosenPackage(c.chosen);
        // The text loses the library part, so "DIL'8//dil.lbr" shows as DIL'8. A name that leads
        // to no package still stays as typed.
        EXPECT_EQ(dlg.packageText, c.text) << c.chosen;
        CPackage* package = dlg.GetWorkingInstance()->GetPackage();
        if (c.pads < 0) {
            EXPECT_EQ(package, nullptr) << c.chosen;
            continue;
        }
        ASSERT_NE(package, nullptr) << c.chosen;
        EXPECT_EQ(package->m_padCount, c.pads);
        EXPECT_EQ(dlg.packageDescription, c.description);
    }
    parts.SetPcbLanguage("Default");
}

TEST_F(PartDialogsRoad, SelectPackageLoadsTheNamesOnce) {
    Exec("INSERT INTO PackageNew (Name, nPins) VALUES ('to92', 3), ('DIP8', 8)");
    // The list is empty until a dialog fills it, so the load seen next is the dialog's doing.
    ASSERT_THAT(parts.GetPackageNames(), IsEmpty());
    CSelectPackageDlg dlg(parts);
    dlg.OnInitDialog();
    // The rows come sorted, not in the order of insertion, which had to92 first.
    EXPECT_THAT(dlg.rows, ElementsAre("DIP8", "to92"));
    // Added after the first load. The second dialog still lists two names, which shows that it
    // uses the list kept by the database object.
    Exec("INSERT INTO PackageNew (Name, nPins) VALUES ('SOT23', 3)");
    CSelectPackageDlg again(parts);
    again.OnInitDialog();
    EXPECT_THAT(again.rows, ElementsAre("DIP8", "to92"));
    // OK without a selected row leaves the chosen name empty; with row 1 selected it gives to92.
    again.OnOk();
    EXPECT_EQ(again.chosenName, "");
    again.selectedRow = 1;
    again.OnOk();
    EXPECT_EQ(again.chosenName, "to92");
}

}  // namespace
