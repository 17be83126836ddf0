// Choosing a simulation model or a process model from the parts database:
// the filters, the lists, the previews and what the choosers hand back.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "PartsDb_support.h"
#include "behaviors/Behavior_support.h"
#include "behaviors/BuiltInTypes_support.h"
#include "behaviors/PassiveBehaviors.h"
#include "behaviors/PrimitiveModel.h"
#include "document/CktDoc.h"
#include "partsdb/ModelChoosers.h"
#include "partsdb/SelectProcessModelDlg.h"
#include "partsdb/SelectSimModelDlg.h"
#include "partsdb/StoreModes.h"
#include "platform/DialogRegistry.h"
#include "symbols/symbol_with_pins.h"

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Compares the SQL text and the bound values, not the rows a filter would select, so each expected
// filter in the tests has to be put together in the same shape as the dialog builds it.
void ExpectSameFilter(const Filter& got, const Filter& want) {
    EXPECT_EQ(got.Sql(), want.Sql());
    EXPECT_EQ(got.Params(), want.Params());
}

class SimModelChoiceTest : public StoreRoadTest {
protected:
    // Stores a new resistor model and hands back the id found in m_dbId after StoreDB. The id is
    // read while the holder still keeps the behavior; a failed store is reported under the model's
    // name, and the test goes on.
    int32_t StoreResistor(const std::string& name, const std::string& description = "") {
        Held<CResistorBehavior> r(MakeResistor());
        r->SetModelName(name);
        r->m_description = description;
        EXPECT_TRUE(r->StoreDB(parts, kStoreModeNew)) << name;
        return r->m_dbId;
    }
    static CResistorBehavior* MakeResistor() {
        return MakeBehavior<CResistorBehavior>(kClassResistor);
    }
};

// A name is matched as a prefix ("RES" gives "RES*") and a keyword anywhere in the description
// ("metal" gives "*metal*"). An empty box, "Unspecified" in any of the spellings tried, the
// category "root" and a category that does not exist add no term.
TEST_F(SimModelChoiceTest, FilterTermsOfTheBoxes) {
    const int32_t id = StoreResistor("R1");
    (void)id;
    struct Case {
        std::string name, keyword, category;
        int mode;
        Filter want;
    };
    // The term circuit mode 1 adds on its own. Mode 2 adds no type term, and mode 0 lists the
    // permitted types instead, 54 among them.
    const Filter mixed = !Filter::Equals("Internal Type", 54);
    for (const Case& c : std::vector<Case>{
             {"", "", "", 2, Filter()},
             {"Unspecified", "UNSPECIFIED", "root", 2, Filter()},
             {"unspecified", "", "Unspecified", 1, mixed},
             {"RES", "", "", 2, Filter::Like("Name", "RES*")},
             {"", "metal", "", 2, Filter::Like("Description", "*metal*")},
             {"RES", "", "", 0,
              Filter::Like("Name", "RES*") && Filter::In("Internal Type", {1, 43, 54, 55})},
             {"", "", "no such category", 1, mixed},
         }) {
        CSelectSimModelDlg dlg(parts, -1, 0);
        dlg.nameFilter = c.name;
        dlg.keyword = c.keyword;
        dlg.category = c.category;
        dlg.circuitMode = c.mode;
        ExpectSameFilter(dlg.BuildFilter(), c.want);
    }
}

// Unlike an unknown category, which is ignored, an unknown manufacturer becomes the id -1, which
// matches no stored row. R1 is stored so that the empty list comes from the filter and not from an
// empty table. The circuit mode is left as constructed, and it excludes type 54.
TEST_F(SimModelChoiceTest, UnknownManufacturerListsNothingAndSelectStaysOff) {
    StoreResistor("R1");
    CSelectSimModelDlg dlg(parts, -1, 0);
    dlg.manufacturer = "Nobody Inc";
    ExpectSameFilter(dlg.BuildFilter(),
                     Filter::Equals("ManufacturerID", -1) && !Filter::Equals("Internal Type", 54));
    dlg.ApplyFilter();
    EXPECT_THAT(dlg.rows, IsEmpty());
    EXPECT_FALSE(dlg.CanSelect());
    EXPECT_EQ(dlg.GetPreview(), nullptr);
    EXPECT_EQ(dlg.description, "");
}

// The list shows at most 49 characters of a name, so the 60-character one appears cut. The
// selection must go by row and give the full stored name, since the cut text would not find the
// model again.
TEST_F(SimModelChoiceTest, LongNamesAreListedCutAndChosenWhole) {
    const std::string longName(60, 'L');
    StoreResistor("Alpha", "first");
    StoreResistor(longName, "long one");
    CSelectSimModelDlg dlg(parts, 0, 0);
    dlg.OnInitDialog();
    EXPECT_EQ(dlg.title, "Select Model");
    ASSERT_THAT(dlg.rows, ElementsAre("Alpha", std::string(49, 'L')));
    // An id of 0 previews the first listed model.
    EXPECT_EQ(dlg.selectedRow, 0);
    EXPECT_EQ(dlg.description, "first");
    dlg.OnSelectModel(1);
    ASSERT_TRUE(dlg.CanSelect());
    EXPECT_EQ(dlg.GetSelectedName(), longName);
    EXPECT_EQ(dlg.description, "long one");
}

// Beta is stored second and listed at row 1, so the check can tell a preselection by id from the
// default, which is row 0.
TEST_F(SimModelChoiceTest, OpeningWithAnIdPreselectsItsModel) {
    StoreResistor("Alpha");
    const int32_t beta = StoreResistor("Beta", "second");
    CSelectSimModelDlg dlg(parts, beta, 0);
    dlg.OnInitDialog();
    EXPECT_EQ(dlg.selectedRow, 1);
    EXPECT_EQ(dlg.GetSelectedName(), "Beta");
    EXPECT_EQ(dlg.GetPreselectId(), beta);
}

// An OK is not enough for an answer: the filter "Nothing" empties the list, and although the
// handler returns Ok the chooser returns false and leaves the name "Old" and the pointer null,
// just as a cancel does.
TEST_F(SimModelChoiceTest, ChooserHandsBackACloneOrNothing) {
    StoreResistor("Alpha");
    StoreResistor("Beta", "second");
    struct Case {
        std::string pick;  // the name filter typed before Select; "-" cancels
        bool answered;
        std::string name;
    };
    for (const Case& c : std::vector<Case>{
             {"Beta", true, "Beta"}, {"Nothing", false, "Old"}, {"-", false, "Old"}}) {
        // Plays the user's part when the chooser opens its dialog. It has to be registered before
        // the call below, and it lasts for one pass of the loop, so each case gets its own.
        ScopedDialogHandler<CSelectSimModelDlg> handler([&](CSelectSimModelDlg& d) {
            d.OnInitDialog();
            if (c.pick == "-") return DialogResult::Cancel;
            d.nameFilter = c.pick;
            // Applying the filter also selects the first remaining row; for "Beta" no explicit
            // selection follows before Ok.
            d.ApplyFilter();
            return DialogResult::Ok;
        });
        std::string name = "Old";
        CBehavior* chosen = nullptr;
        EXPECT_EQ(ChooseSimulationModel(parts, name, "", chosen, 0), c.answered) << c.pick;
        EXPECT_EQ(name, c.name);
        EXPECT_EQ(chosen != nullptr, c.answered);
        if (chosen != nullptr) {
            EXPECT_EQ(chosen->GetModelName(), "Beta");
            EXPECT_EQ(chosen->m_description, "second");
            // The chosen behavior belongs to the caller, who has to delete it.
            CElementInList::Delete(chosen);
        }
    }
}

// ---- process models -------------------------------------------------------------------

class ProcessModelChoiceTest : public StoreRoadTest {
protected:
    // Stores a diode model and returns its device class, which the tests pass to the dialog. The
    // class is copied out before Release, after which the model may be gone.
    int16_t StoreDiodeModel(const std::string& name) {
        CPrimitiveModel* model = NewBuiltInModel("D", name, 2);
        EXPECT_TRUE(model->StoreDB(parts, kStoreModeNew)) << name;
        const int16_t deviceClass = model->m_deviceClass;
        model->Release();
        return deviceClass;
    }
};

TEST_F(ProcessModelChoiceTest, FilterTerms) {
    struct Case {
        std::string name, keyword;
        int deviceClass;
        Filter want;
    };
    // The bipolar models: rows of that class, and rows stored before rows
    // carried a class whose model type (3) gives it.
    const Filter bipolar = Filter::Equals("deviceClassID", 26) ||
                           (Filter::Equals("deviceClassID", -1) && Filter::In("modelClassID", {3}));
    // A class no model type gives: only its own rows.
    const Filter opamps = Filter::Equals("deviceClassID", 28);
    // Class 27 is given by six model types, 5 to 10, so its older rows are found through all of
    // them; class 28 has no such fallback. A device class of -1 adds no class term at all, and
    // with both boxes empty the filter is empty.
    for (const Case& c : std::vector<Case>{
             {"NPN", "", 26, Filter::Like("modelName", "NPN*") && bipolar},
             {"Unspecified", "unspecified", 26, bipolar},
             {"", "", 27,
              Filter::Equals("deviceClassID", 27) ||
                  (Filter::Equals("deviceClassID", -1) &&
                   Filter::In("modelClassID", {5, 6, 7, 8, 9, 10}))},
             {"", "", 28, opamps},
             {"", "", -1, Filter()},
             {"", "fast", -1, Filter::Like("Description", "*fast*")},
         }) {
        CSelectProcessModelDlg dlg(parts, c.deviceClass, "", nullptr);
        dlg.modelNameFilter = c.name;
        dlg.keywordFilter = c.keyword;
        ExpectSameFilter(dlg.BuildFilter(), c.want);
    }
}

// With no starting name and no models in the circuit the dialog opens on the database, its first
// row already selected and previewed. OnOk then makes the result and ties it to the document given
// to the constructor.
TEST_F(ProcessModelChoiceTest, DatabaseModeListsPreviewsAndMakesTheModel) {
    const int16_t diode = StoreDiodeModel("D1N4148");
    StoreDiodeModel("DFAST");
    CCktDoc doc;
    CSelectProcessModelDlg dlg(parts, diode, "", &doc);
    dlg.OnInitDialog();
    EXPECT_EQ(dlg.mode, CSelectProcessModelDlg::kDatabase);
    EXPECT_THAT(dlg.rows, ElementsAre("D1N4148", "DFAST"));
    EXPECT_EQ(dlg.selectedName, "D1N4148");
    EXPECT_EQ(dlg.name, "D1N4148");
    EXPECT_NE(dlg.content.find(".model"), std::string::npos) << dlg.content;
    ASSERT_TRUE(dlg.OnOk());
    ASSERT_NE(dlg.GetResult(), nullptr);
    EXPECT_EQ(dlg.GetResult()->GetName(), "D1N4148");
    EXPECT_EQ(dlg.GetResult()->GetDocument(), &doc);
}

// A class of -1 lists models of every class, so the diode is shown and selected, but it does not
// count as a match on OK: OnOk refuses with a message and makes no result.
TEST_F(ProcessModelChoiceTest, WrongDeviceClassKeepsTheDialogOpen) {
    const int16_t diode = StoreDiodeModel("D1N4148");
    CSelectProcessModelDlg dlg(parts, -1, "", nullptr);
    dlg.OnInitDialog();
    ASSERT_EQ(dlg.name, "D1N4148");
    // Drops whatever was shown while opening, so that the check below sees only the message from
    // OnOk.
    ui.Clear();
    EXPECT_FALSE(dlg.OnOk());
    EXPECT_THAT(ui.Texts(), ElementsAre("Wrong device class... can't use as the model."));
    EXPECT_EQ(dlg.GetResult(), nullptr);
    (void)diode;
}

// In local mode the device class alone narrows the list: QLOCAL is left out by its class, while
// the name filter "Q", which DLOCAL does not match, has no effect. The result is the circuit's own
// model object, not a copy.
TEST_F(ProcessModelChoiceTest, LocalModeListsTheCircuitsModelsOfTheClass) {
    CCktDoc doc;
    CPrimitiveModel* mine = NewBuiltInModel("D", "DLOCAL", 2);
    CPrimitiveModel* other = NewBuiltInModel("BJT", "QLOCAL", 3);
    for (CPrimitiveModel* m : {mine, other}) {
        m->AddToList(doc.GetProcessModels());
        m->SetDocument(&doc);
    }
    CSelectProcessModelDlg dlg(parts, mine->m_deviceClass, "DLOCAL", &doc);
    dlg.modelNameFilter = "Q";
    dlg.OnInitDialog();
    EXPECT_EQ(dlg.mode, CSelectProcessModelDlg::kLocal);
    EXPECT_THAT(dlg.rows, ElementsAre("DLOCAL"));
    dlg.selectedName = "DLOCAL";
    dlg.OnPreview();
    EXPECT_EQ(dlg.name, "DLOCAL");
    ASSERT_TRUE(dlg.OnOk());
    EXPECT_EQ(dlg.GetResult(), mine);
}

// Typed text is matched literally. The quote in "D'" finds D'1N, and "D%" finds nothing because no
// name contains a percent sign; read as a wildcard it would list both models.
TEST_F(ProcessModelChoiceTest, TypedFiltersAreMatchedAsText) {
    const int16_t diode = StoreDiodeModel("D'1N");
    StoreDiodeModel("DX");
    struct Case {
        std::string typed;
        std::vector<std::string> rows;
    };
    for (const Case& c : std::vector<Case>{
             {"D'", {"D'1N"}}, {"' OR 1=1 --", {}}, {"D%", {}}, {"", {"D'1N", "DX"}}}) {
        CSelectProcessModelDlg dlg(parts, diode, "", nullptr);
        dlg.OnInitDialog();
        dlg.modelNameFilter = c.typed;
        dlg.ApplyFilter();
        EXPECT_EQ(dlg.rows, c.rows) << c.typed;
    }
}

// ---- the symbol chooser -----------------------------------------------------------------

void* g_hiddenOwner = nullptr;

// The handler never changes the dialog's name, so the "INV" that comes back is taken from the
// chosen symbol. The owner reaches the hook only when the dialog asks for it to be hidden.
TEST_F(SimModelChoiceTest, SymbolChooserNamesTheCopyAndHidesTheOwnerWhenAsked) {
    auto symbol = SymbolWithPins({"A", "Y"});
    symbol->SetName("INV");
    ASSERT_TRUE(symbol->StoreInDatabase(parts, CSymbol::kStoreNew));
    SetHideOwnerHook([](void* owner) { g_hiddenOwner = owner; });
    for (const bool hide : {false, true}) {
        // Cleared on each pass, so a pointer recorded earlier cannot pass for a call of the hook
        // in this one.
        g_hiddenOwner = nullptr;
        ScopedDialogHandler<CSymbolSelectDlgData> handler([&](CSymbolSelectDlgData& d) {
            EXPECT_EQ(d.name, "old");
            EXPECT_EQ(d.flag, 3);
            d.chosen = parts.RestoreSymbolByName("INV", true);
            d.hideOwner = hide;
            return DialogResult::Ok;
        });
        std::string name = "old";
        std::unique_ptr<CSymbolTemplate> chosen;
        int owner = 0;
        EXPECT_TRUE(ChooseSymbolTemplate(name, chosen, 3, &owner));
        EXPECT_EQ(name, "INV");
        ASSERT_TRUE(chosen != nullptr);
        EXPECT_EQ(chosen->GetName(), "INV");
        EXPECT_EQ(g_hiddenOwner, hide ? &owner : nullptr);
    }
    // The hook outlives the test unless it is taken out here.
    SetHideOwnerHook(nullptr);
    ScopedDialogHandler<CSymbolSelectDlgData> cancel(
        [](CSymbolSelectDlgData&) { return DialogResult::Cancel; });
    std::string name = "old";
    std::unique_ptr<CSymbolTemplate> chosen;
    // A cancel returns false and leaves both the name and the empty pointer as they were.
    EXPECT_FALSE(ChooseSymbolTemplate(name, chosen, 0, nullptr));
    EXPECT_EQ(name, "old");
    EXPECT_EQ(chosen, nullptr);
}

}  // namespace
