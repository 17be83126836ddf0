// The General dialog of a placed digital model and the RAMs' model
// properties on their working copies: the names and ids taken on OK (new
// categories and manufacturers added once), the pin, initial-state, power
// and triggering buttons, Cancel, the run held meanwhile, and the data
// file buttons of a RAM.
#include "digitalmodels/ModelGeneralDialog.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "PartsDb_support.h"
#include "digital/DigitalTypes.h"
#include "digital/DynDevModel.h"
#include "digitalmodels/Memories.h"
#include "digitalmodels/MemoryDialogs.h"
#include "digitalmodels/ModelFactory.h"
#include "digitalmodels/DigitalModelPin.h"
#include "digitalmodels/OneShot.h"
#include "digitalmodels/PinDialogs.h"
#include "digitalmodels/PowerDialogs.h"
#include "document/ChoosePart.h"
#include "document/CktDoc.h"
#include "editor/EditTextFieldDlg.h"
#include "parts/Part.h"
#include "platform/DialogRegistry.h"
#include "symbols/Pin.h"
#include "symbols/Symbol.h"

namespace {

// Builds a symbol with one pin for each name, in the given order and 96 units apart, so the third
// pin sits at 192. The pin list is rebuilt once, after the last pin has been added.
std::unique_ptr<CSymbol> GeneralSymbolWithPins(const std::vector<std::string>& pins) {
    auto symbol = std::make_unique<CSymbol>();
    for (size_t k = 0; k < pins.size(); ++k) {
        auto pin = CPin::CPinAt(0, static_cast<int32_t>(96 * k));
        pin->SetName(pins[k]);
        symbol->AddObject(-1, std::move(pin), false);
    }
    symbol->RebuildPinList();
    return symbol;
}

// The type code for which the factory gives TRAM16x4; the RAM test below casts the placed model to
// that class.
constexpr int kRam16 = 5;

// Gives code that gets no database argument, such as EditProperties, the test's own database. It
// installs itself on construction and puts the earlier hooks back on destruction, so it must be a
// local that outlives the dialog call, and nested ones must end in reverse order.
class GeneralPartsHooks : public ChoosePartHooks {
public:
    explicit GeneralPartsHooks(PartsDatabase* parts) : m_parts(parts) { m_before = Install(this); }
    ~GeneralPartsHooks() override { Install(m_before); }
    PartsDatabase* GetParts() override { return m_parts; }

private:
    PartsDatabase* m_parts;
    ChoosePartHooks* m_before = nullptr;
};

// A model of the type code placed as a part "U1" in a document.
struct Placed {
    // The order matters: the types are registered before a model is created, and the model's pins
    // are built before their names are read, so that the symbol gets the same pins in the same
    // order as the model.
    explicit Placed(int code) {
        RegisterDigitalTypes();
        model = CreateDigitalModelByClass(code).release();
        model->BuildPinsFromTypeTable();
        model->SetModelName("model-" + std::to_string(code));
        // Holds the model while the part is being built. It is still used after the Release below,
        // so the part must have its own reference by then.
        model->AddRef();
        std::vector<std::string> names;
        for (int i = 0; i < model->GetModelPinCount(); ++i)
            names.push_back(model->GetModelPin(i)->GetName());
        part = new CPart(GeneralSymbolWithPins(names), model, &doc);
        model->Release();
        model->SetOwnerPart(part);
        model->SetDocument(&doc);
        part->SetDocument(&doc);
        part->AddToList(doc.GetParts());
        part->AddRef();
        part->AssignInstanceName("U1", false);
        // Comes last, after the steps that place and name the part, so that a later IsModified
        // tells only of what the test itself changed.
        doc.SetModifiedFlag(false);
    }
    CCktDoc doc;
    CDigitalModel* model;
    CPart* part;
};

class ModelGeneralDialog : public StoreRoadTest {
protected:
    // The rows are inserted after the base class has set up the database, and the libraries are
    // loaded last so that LS and HC are among them.
    void SetUp() override {
        StoreRoadTest::SetUp();
        Exec("INSERT INTO categories (name, bCategory) VALUES ('Flip Flops', 1)");
        Exec("INSERT INTO Manufacturer (Manufacturer) VALUES ('Acme')");
        Exec("INSERT INTO [Digital Libraries] (Name, Type) VALUES ('LS', 'TTL'), ('HC', 'CMOS')");
        parts.LoadDigitalLibraries();
    }
    // The table name is pasted into the statement as it stands, so a name with a space would need
    // its brackets, as in the insert above.
    int Rows(const std::string& table) {
        return std::stoi(Texts("SELECT COUNT(*) FROM " + table).at(0));
    }
};

// Begin must read each field from its own place: the library name becomes the technology, m_text3
// the EDIF name, and the manufacturer's id is turned back into its name. The technologies come out
// sorted, HC before LS, although LS was inserted first.
TEST_F(ModelGeneralDialog, OpeningFillsTheFieldsAndTheLists) {
    Placed u(24);
    u.model->libraryName = "LS";
    u.model->m_description = "dual D";
    u.model->m_text3 = "DFF";
    int32_t acme = -1;
    parts.ManufacturerNameToID("Acme", acme);
    u.model->m_manufacturerId = acme;
    CDigModelGeneralDlgData dlg;
    dlg.Begin(*u.model, &parts);
    EXPECT_EQ(dlg.refName, "U1");
    EXPECT_EQ(dlg.modelName, "model-24");
    EXPECT_EQ(dlg.modelType, "DFF 7474");
    EXPECT_EQ(dlg.technology, "LS");
    EXPECT_EQ(dlg.technologies, (std::vector<std::string>{"HC", "LS"}));
    EXPECT_EQ(dlg.manufacturer, "Acme");
    EXPECT_EQ(dlg.description, "dual D");
    EXPECT_EQ(dlg.edifName, "DFF");
    // Looks for the one name and does not compare the whole list, so other categories in the
    // database do no harm.
    EXPECT_NE(std::find(dlg.categories.begin(), dlg.categories.end(), "Flip Flops"),
              dlg.categories.end());
    EXPECT_TRUE(dlg.moreEnabled) << "a clocked model has triggering parameters";
    // The dialog edits a copy; the placed model must stay as it is until OK.
    EXPECT_NE(dlg.copy, u.model);
}

TEST_F(ModelGeneralDialog, MoreProperties) {
    struct Case {
        int code;
        bool enabled;
    };
    // Only the first element names Case, and the type of the whole list is deduced from it. The
    // two gates, 58 and 18, have no further properties; the flip-flop 24 has.
    for (const Case& k : {Case{58, false}, {18, false}, {24, true}}) {
        Placed u(k.code);
        CDigModelGeneralDlgData dlg;
        dlg.Begin(*u.model, &parts);
        EXPECT_EQ(dlg.moreEnabled, k.enabled) << k.code;
    }
}

// The three cases share one database, so their order counts. The first finds the existing rows in
// spite of different capitals, the second adds one row to each table, and the third finds the
// "Latches" that the second added. An empty manufacturer adds no row.
TEST_F(ModelGeneralDialog, OkAddsOneRowForANewCategoryAndNoneForAKnownOne) {
    struct Case {
        const char* category;
        const char* manufacturer;
        int newCategories;
        int newManufacturers;
    };
    for (const Case& k : {Case{"flip flops", "ACME", 0, 0}, Case{"Latches", "Zed", 1, 1},
                          Case{"Latches", "", 0, 0}}) {
        SCOPED_TRACE(k.category);
        // Counted anew in each round, because the round before may have added rows.
        const int categories = Rows("categories");
        const int makers = Rows("Manufacturer");
        Placed u(24);
        CDigModelGeneralDlgData dlg;
        dlg.Begin(*u.model, &parts);
        dlg.category = k.category;
        dlg.manufacturer = k.manufacturer;
        ASSERT_TRUE(dlg.Accept());
        EXPECT_EQ(Rows("categories"), categories + k.newCategories);
        EXPECT_EQ(Rows("Manufacturer"), makers + k.newManufacturers);
        int32_t id = -1;
        parts.CategoryNameToID(k.category, id);
        EXPECT_EQ(dlg.copy->m_categoryId, id);
        EXPECT_NE(id, -1);
        // Set back before the second lookup so that the category's id cannot be mistaken for the
        // manufacturer's. This id is not required to differ from -1, as the last case has no
        // manufacturer name to find.
        id = -1;
        parts.ManufacturerNameToID(k.manufacturer, id);
        EXPECT_EQ(dlg.copy->m_manufacturerId, id);
    }
}

TEST_F(ModelGeneralDialog, AnEmptyNameIsRefused) {
    Placed u(24);
    CDigModelGeneralDlgData dlg;
    dlg.Begin(*u.model, &parts);
    dlg.modelName.clear();
    EXPECT_FALSE(dlg.Accept());
    EXPECT_EQ(ui.Texts(), std::vector<std::string>{"name is empty.  can't save"});
}

// Runs the whole path through EditProperties: the general handler opens the power and triggering
// dialogs from inside, and both of those answer OK in each round. The outer answer alone decides
// whether their edits reach the model. The old run mode must come back after OK and after Cancel
// alike, and a mode of 0 must stay 0.
TEST_F(ModelGeneralDialog, EditPropertiesHoldsTheRunAndTakesTheCopyOnOk) {
    GeneralPartsHooks hooks(&parts);
    struct Case {
        bool ok;
        int runMode;
    };
    for (const Case& k : {Case{true, 1}, Case{false, 2}, Case{true, 0}}) {
        SCOPED_TRACE(k.ok);
        Placed u(24);
        auto* model = static_cast<TDynDevModel*>(u.model);
        // Set before the dialog opens, so that the triggering handler can show that the copy
        // carries the model's value. Ticks are tenths of a nanosecond: 2n reads as 20, and 5n as
        // 50 after OK.
        model->setupTime.Parse("2n");
        u.doc.digitalRunMode = k.runMode;
        const int refs = model->GetRefCount();
        const std::string capBefore = model->capIn.GetText();
        // The handlers must be in place before EditProperties is called, because the dialogs are
        // opened and answered inside that call.
        ScopedDialogHandler<CPowerParamsDlgData> power([](CPowerParamsDlgData& d) {
            d.cin = "7p";
            return DialogResult::Ok;
        });
        ScopedDialogHandler<CTriggerParamsDlgData> triggering([](CTriggerParamsDlgData& d) {
            EXPECT_EQ(d.setup, "2n");
            d.setup = "5n";
            return DialogResult::Ok;
        });
        ScopedDialogHandler<CDigModelGeneralDlgData> general([&](CDigModelGeneralDlgData& d) {
            EXPECT_EQ(u.doc.digitalRunMode, 0) << "held while the dialog is up";
            EXPECT_TRUE(d.EditPowerProperties());
            d.EditMoreProperties();
            d.refName = "U7";
            d.modelName = "mine";
            if (!k.ok) return DialogResult::Cancel;
            EXPECT_TRUE(d.Accept());
            return DialogResult::Ok;
        });
        model->EditProperties(&u.doc, u.part, nullptr);
        EXPECT_EQ(u.doc.digitalRunMode, k.runMode) << "resumed";
        // The working copy and the dialog must leave no extra reference on the model, whichever
        // way it was closed.
        EXPECT_EQ(model->GetRefCount(), refs);
        EXPECT_EQ(u.part->GetInstanceName(), k.ok ? "U7" : "U1");
        EXPECT_EQ(model->GetModelName(), k.ok ? "mine" : "model-24");
        EXPECT_EQ(model->capIn.GetText(), k.ok ? "7p" : capBefore);
        EXPECT_EQ(model->setupTime.GetTimeTicks(), k.ok ? 50 : 20);
        EXPECT_EQ(u.doc.IsModified(), k.ok);
        EXPECT_EQ(model->GetOwnerPart(), u.part);
        // After OK the pins' contents come from the copy, but their owner must still be this
        // model. A pin pointing at the copy would refer to an object that goes away with the
        // dialog.
        for (int i = 0; i < model->GetModelPinCount(); ++i)
            EXPECT_EQ(model->GetModelPin(i)->GetDigitalOwner(), model);
    }
}

// Three dialogs change the same pin in turn, and each must keep what the others wrote. Each
// handler selects the pin before editing and calls Ok to store the edit, since the fields belong
// to the selected pin.
TEST_F(ModelGeneralDialog, PinAndInitialStateButtonsWorkOnTheCopy) {
    Placed u(24);
    CDigModelGeneralDlgData dlg;
    dlg.Begin(*u.model, &parts);
    // The index of the output Q in the model's pin order; the name is checked below, so a changed
    // pin table shows up there.
    const int q = 4;
    ScopedDialogHandler<CPinPropertiesDlgData> pins([&](CPinPropertiesDlgData& d) {
        d.Select(q);
        d.ChooseMode(3);
        d.tplh = "20n";
        d.overrideDelays = true;
        d.Ok();
        return DialogResult::Ok;
    });
    ScopedDialogHandler<CPinInitCondDlgData> init([&](CPinInitCondDlgData& d) {
        d.Select(q);
        d.initialValue = "1,s";
        d.overrideInitial = true;
        d.Ok();
        return DialogResult::Ok;
    });
    ScopedDialogHandler<CModelPinPropsDlgData> modelPins([&](CModelPinPropsDlgData& d) {
        d.Select(q);
        // Entry 3 of the delays is the typical fall time, so 9n is found as 90 ticks in tphlTyp,
        // apart from the 20n that the first dialog put into actualTplh.
        d.delays[3] = "9n";
        d.Ok();
        return DialogResult::Ok;
    });
    EXPECT_TRUE(dlg.EditPinProperties());
    EXPECT_TRUE(dlg.SetInitialState());
    EXPECT_TRUE(dlg.SetModelPins());
    const TModelPin& copyQ = *dlg.copy->GetModelPin(q);
    EXPECT_EQ(copyQ.GetName(), "Q");
    EXPECT_EQ(copyQ.actualTplh.GetTimeTicks(), 200);
    EXPECT_EQ(copyQ.delayMode, 3);
    EXPECT_EQ(copyQ.initialValue.GetText(), "1,s");
    EXPECT_EQ(copyQ.tphlTyp.GetTimeTicks(), 90);
    EXPECT_TRUE(dlg.copy->useDeviceDelays);
    EXPECT_TRUE(dlg.copy->useDeviceInitialConditions);
    EXPECT_EQ(copyQ.GetDigitalOwner(), dlg.copy);
    EXPECT_EQ(u.model->GetModelPin(q)->delayMode, 1) << "the model waits for OK";
}

// The power dialog is answered with OK, so its values do reach the copy, as the check inside the
// handler shows. The Cancel of the outer dialog must then drop them and leave the document
// unmodified.
TEST_F(ModelGeneralDialog, CancelAfterPowerEditsLeavesTheModel) {
    GeneralPartsHooks hooks(&parts);
    Placed u(58);
    u.model->SetCapIn("3p");
    const std::string iccBefore = u.model->staticI.GetText();
    ScopedDialogHandler<CPowerParamsDlgData> power([](CPowerParamsDlgData& d) {
        EXPECT_EQ(d.cin, "3p");
        d.cin = "9p";
        d.icc = "1m";
        return DialogResult::Ok;
    });
    ScopedDialogHandler<CDigModelGeneralDlgData> general([](CDigModelGeneralDlgData& d) {
        EXPECT_FALSE(d.moreEnabled);
        d.EditPowerProperties();
        EXPECT_EQ(d.copy->capIn.GetText(), "9p");
        return DialogResult::Cancel;
    });
    u.model->EditProperties(&u.doc, u.part, nullptr);
    EXPECT_EQ(u.model->capIn.GetText(), "3p");
    EXPECT_EQ(u.model->staticI.GetText(), iccBefore);
    EXPECT_FALSE(u.doc.IsModified());
}

// The cancelled round comes first and types 9m; the second round must open with 4m again, which
// proves that the text was dropped. OK without an edit must give the same numbers back from the
// texts, 2p being 2e-12.
TEST(PowerParamsDlg, CancelChangesNothingOkParsesEveryTextAgain) {
    TDevModel model;
    model.SetCapIn("2p");
    model.SetStaticI("4m");
    for (bool ok : {false, true}) {
        ScopedDialogHandler<CPowerParamsDlgData> power([&](CPowerParamsDlgData& d) {
            EXPECT_EQ(d.cin, "2p");
            EXPECT_EQ(d.icc, "4m");
            if (!ok) d.icc = "9m";
            return ok ? DialogResult::Ok : DialogResult::Cancel;
        });
        EXPECT_EQ(EditPowerParams(model), ok);
        EXPECT_EQ(model.capIn.GetText(), "2p");
        EXPECT_DOUBLE_EQ(model.capIn.GetReal(), 2e-12);
        EXPECT_EQ(model.staticI.GetText(), "4m");
        EXPECT_DOUBLE_EQ(model.staticI.GetReal(), 4e-3);
    }
}

// The setup time is left untouched by the handler and must keep its 1n, or 10 ticks, in both
// rounds. The hold time goes from 20 to 30 ticks and the pulse width from 0 to 40, on OK only.
TEST(TriggerParamsDlg, CancelChangesNothingOkTakesTheFourTexts) {
    TDynDevModel model;
    model.setupTime.Parse("1n");
    model.holdTime.Parse("2n");
    for (bool ok : {false, true}) {
        ScopedDialogHandler<CTriggerParamsDlgData> dlg([&](CTriggerParamsDlgData& d) {
            d.hold = "3n";
            d.pulseWidth = "4n";
            d.maxFreq = "10Meg";
            return ok ? DialogResult::Ok : DialogResult::Cancel;
        });
        EXPECT_EQ(model.EditTriggering(nullptr, nullptr), ok);
        EXPECT_EQ(model.setupTime.GetTimeTicks(), 10);
        EXPECT_EQ(model.holdTime.GetTimeTicks(), ok ? 30 : 20);
        EXPECT_EQ(model.minPulseWidth.GetTimeTicks(), ok ? 40 : 0);
    }
}

// A pulse width of zero is refused with a message even though the dialog was closed with OK. The
// value then becomes 50n; it does not return to the 30n it had before.
TEST(PulseWidthDlg, MorePropertiesOfTheOneShotOpensThePulseWidth) {
    ScriptedUi ui;
    T74123 shot;
    shot.minPulseWidth.Parse("30n");
    ScopedDialogHandler<CPulseWidthDlgData> dlg([](CPulseWidthDlgData& d) {
        EXPECT_EQ(d.pulseWidth, "30n");
        d.pulseWidth = "0";
        return DialogResult::Ok;
    });
    ASSERT_TRUE(shot.HasMoreProperties());
    shot.EditMoreProperties(nullptr, nullptr);
    EXPECT_EQ(ui.Texts(), std::vector<std::string>{"Illegal value for pulse width."});
    EXPECT_EQ(shot.minPulseWidth.GetText(), "50n");
}

// ---- the RAMs' model properties -----------------------------------------------------------

class RamProperties : public ModelGeneralDialog {
protected:
    // Binary mode keeps the line ends as given. The stream is a temporary that closes at the end
    // of its statement, so the file is complete when the path is returned. The name is fixed, so a
    // second call replaces the file.
    std::string WriteFile(const std::string& text) {
        const std::string path = (dir / "ram.txt").string();
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }
};

// Follows a data file from the chooser to the finished model. The line "2 7" puts the word 7 at
// address 2, and loading the file also changes the model's name to that of the part.
TEST_F(RamProperties, SetDataFileThenOkNamesModelAndPart) {
    GeneralPartsHooks hooks(&parts);
    Placed u(kRam16);
    auto* ram = dynamic_cast<TRAM16x4*>(u.model);
    ASSERT_NE(ram, nullptr);
    ram->SetModelName("ram");
    u.part->AssignInstanceName("RAM1", false);
    const std::string file = WriteFile("2 7\n");
    // The answer has to be waiting before SetDataFile runs, because the file chooser opens inside
    // that call.
    ui.AnswerFile(file);
    ScopedDialogHandler<CDigModelPropertiesDlgData> dlg([&](CDigModelPropertiesDlgData& d) {
        EXPECT_EQ(d.modelName, "ram");
        EXPECT_TRUE(d.refName.empty());
        EXPECT_TRUE(d.SetDataFile());
        EXPECT_EQ(d.modelName, "RAM1") << "the part's name after a data file";
        EXPECT_EQ(d.fileName, file);
        EXPECT_EQ(static_cast<TRAM16x4*>(d.copy)->initialWords[2], 7);
        EXPECT_TRUE(d.Accept());
        return DialogResult::Ok;
    });
    // Receives the edited model as an object of its own. The test hands it to the part at the end,
    // which makes it the part's behavior in place of the old one.
    CBehavior* made = nullptr;
    ram->EditProperties(&u.doc, u.part, &made);
    ASSERT_NE(made, nullptr);
    auto* edited = static_cast<TRAM16x4*>(made);
    EXPECT_EQ(edited->GetModelName(), "RAM1");
    EXPECT_EQ(edited->initialMode, 4);
    EXPECT_EQ(edited->dataFileName, file);
    EXPECT_EQ(u.part->GetInstanceName(), "RAM1");
    EXPECT_TRUE(u.doc.IsModified());
    u.part->SetBehavior(made);
}

TEST_F(RamProperties, ReloadContentsAndACancelledChooser) {
    TRAM16x4 ram;
    // The model lives on the stack, and this reference is the test's own, so paired AddRef and
    // Release calls elsewhere cannot bring its count to zero.
    ram.AddRef();
    ram.BuildPinsFromTypeTable();
    ram.SetModelName("ram");
    ram.contentsText = "3 A\n";
    ram.SetContentsFromText(ram.contentsText);
    const auto words = ram.initialWords;
    // Neither a start value nor the 4 that a load sets, so the checks below can tell a cancelled
    // chooser, which leaves 2, from a reload.
    ram.initialMode = 2;
    CDigModelPropertiesDlgData dlg;
    dlg.BeginMemory(ram, &parts);
    auto* copy = static_cast<TRAM16x4*>(dlg.copy);
    ui.CancelFile();
    EXPECT_FALSE(dlg.SetDataFile());
    EXPECT_EQ(copy->initialMode, 2);
    EXPECT_EQ(dlg.fileName, "");
    // There is no file name at this point, so the words can only come from the contents text kept
    // in the model.
    dlg.ReloadContents();
    EXPECT_EQ(copy->initialWords, words);
    EXPECT_EQ(copy->initialMode, 4);
    ScopedDialogHandler<CEditTextFieldDlg> editor([](CEditTextFieldDlg& d) {
        EXPECT_EQ(d.text, "3 A\n");
        d.text = "1 5\n";
        return DialogResult::Ok;
    });
    EXPECT_TRUE(dlg.EditDataFile());
    EXPECT_EQ(copy->initialWords[1], 5);
    EXPECT_EQ(copy->contentsText, "1 5\n");
    EXPECT_EQ(ram.contentsText, "3 A\n") << "the model waits for OK";
}

TEST_F(RamProperties, SetInitialStateTakesTheMemorySettings) {
    TRAM16x4 ram;
    ram.AddRef();
    ram.BuildPinsFromTypeTable();
    ram.SetModelName("ram");
    CDigModelPropertiesDlgData dlg;
    dlg.BeginMemory(ram, &parts);
    ScopedDialogHandler<CPinInitCondDlgData> init([](CPinInitCondDlgData& d) {
        // Takes the first pin whose kind is not 0 and leaves the loop, so the test does not depend
        // on where in the RAM's pin order that pin stands.
        for (int i = 0; i < d.model->GetModelPinCount(); ++i) {
            if (d.model->GetModelPin(i)->GetKind() == 0) continue;
            d.Select(i);
            d.initialValue = "0,s";
            d.Ok();
            break;
        }
        d.overrideInitial = true;
        return DialogResult::Ok;
    });
    ASSERT_TRUE(dlg.SetInitialState());
    EXPECT_TRUE(dlg.copy->useDeviceInitialConditions);
    bool found = false;
    for (int i = 0; i < dlg.copy->GetModelPinCount(); ++i)
        found = found || dlg.copy->GetModelPin(i)->initialValue.GetText() == "0,s";
    EXPECT_TRUE(found);
}

}  // namespace

namespace {

// The ROM dialog's pin, model-pin and power buttons act on its working copy.
TEST(RomPropertiesButtons, PinsModelPinsAndPowerOnTheCopy) {
    ScriptedUi ui;
    // With no model set, the button must refuse with a message and open no dialog.
    CRomPropertiesDlgData none;
    EXPECT_FALSE(none.EditPinProperties());
    EXPECT_EQ(ui.Texts(),
              std::vector<std::string>{"Can't set pins if there is no model selected."});

    TROM rom;
    rom.AddRef();
    rom.AddModelPin("A0", 0);
    rom.AddModelPin("D0", 1);
    CRomPropertiesDlgData data;
    // The buttons work on whatever this points to. Here it is the rom itself, so the edits are
    // read straight from it afterwards.
    data.model = &rom;
    ScopedDialogHandler<CPinPropertiesDlgData> pins([](CPinPropertiesDlgData& d) {
        d.Select(1);
        d.ChooseMode(2);
        d.overrideDelays = false;
        d.Ok();
        return DialogResult::Ok;
    });
    ScopedDialogHandler<CModelPinPropsDlgData> modelPins([](CModelPinPropsDlgData& d) {
        d.Select(1);
        // Entry 5 is the maximum fall time: 25n appears as 250 ticks in tphlMax, while the delay
        // mode chosen in the other dialog stays 2.
        d.delays[5] = "25n";
        d.Ok();
        return DialogResult::Ok;
    });
    ScopedDialogHandler<CPowerParamsDlgData> power([](CPowerParamsDlgData& d) {
        d.iol = "8m";
        return DialogResult::Ok;
    });
    EXPECT_TRUE(data.EditPinProperties());
    EXPECT_TRUE(data.SetModelPins());
    EXPECT_TRUE(data.EditPowerProperties());
    EXPECT_EQ(rom.GetModelPin(1)->delayMode, 2);
    EXPECT_FALSE(rom.useDeviceDelays);
    EXPECT_EQ(rom.GetModelPin(1)->tphlMax.GetTimeTicks(), 250);
    EXPECT_EQ(rom.iol.GetText(), "8m");
    EXPECT_EQ(rom.GetModelPin(1)->GetDigitalOwner(), &rom);
}

}  // namespace
