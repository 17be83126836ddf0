// The Select Device dialog on a small database: what each filter field and
// switch lists, the library test of the analog/digital pairs, long names,
// the preview and the checks of Select; the Filters dialog's combos.
#include "partsdb/SelectDeviceDlg.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "PartTemplate_support.h"
#include "document/CircuitDefaults.h"
#include "document/CktDoc.h"
#include "parts/PartPin.h"
#include "platform/RecordingDrawContext.h"
#include "symbols/Symbol.h"

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Drives the device selection and filters dialogs without a window: each test sets a dialog's
// public fields, calls its handlers directly and reads back the lines, the preview and the chosen
// template. The fixture writes a few category, maker, model and part rows by SQL and then loads
// the category tree, so each expected list follows from those rows. Messages go to the ui
// recorder, which takes queued answers and keeps the texts shown. The name below has 60 characters
// because the list shows 49, which the tests of cut names rest on.
const std::string kLongName(60, 'L');

// The gate device 74X86 of the stores; categories root over Analog
// (Resistors) and Digital; makers Acme and TI; resistors, names with
// characters SQL patterns know, a digital pair family, a part that is no
// device and a part with a 60-character name.
class SelectDeviceTest : public PartTemplateDbTest {
protected:
    void SetUp() override {
        PartTemplateDbTest::SetUp();
        StoreGateDevice();
        // Also puts the symbol RES into the Symbols table. Part() looks that symbol up by name, so
        // this store must come before the first call of Part().
        StorePart(kLongName, NamedSymbol("RES", {"1", "2"}), nullptr, nullptr);
        Exec(
            "INSERT INTO categories (id, name, bCategory, bOpen) VALUES (100, 'root', 1, 0), "
            "(101, 'Analog', 1, 0), (102, 'Resistors', 1, 0), (103, 'Digital', 1, 0)");
        // Resistors hangs under Analog and not under the root, so a filter on Analog finds these
        // parts only if it goes down the tree.
        Exec(
            "INSERT INTO [category parents] (parentID, childID, position) VALUES "
            "(100, 101, 0), (100, 103, 1), (101, 102, 2)");
        Exec("UPDATE Parts SET CategoryID = 102 WHERE [Device Name] = ?", {FieldValue(kLongName)});
        Exec("INSERT INTO Manufacturer (id, Manufacturer) VALUES (50, 'Acme'), (51, 'TI')");
        // The insert that follows pairs 914 with 913. The two LS parts carry only the digital 913,
        // so a mixed circuit lists them through that pair.
        Exec(
            "INSERT INTO SimModels (id, Name, [Internal Type], [library Name]) VALUES "
            "(910, 'RMOD', 2, ''), (913, 'G00', 54, 'LS'), (914, 'A00', 3, '')");
        Exec("INSERT INTO [AD Model Map] ([Analog ID], [Digital ID]) VALUES (914, 913)");
        // These three names tell a literal underscore from the SQL wildcard: as a LIKE pattern, R_
        // followed by anything would match all of them, while the test expects R_1 alone.
        Part("R1", 102, 50, 910, "carbon film");
        Part("R_1", 102, 50, 910);
        Part("RX1", 102, 50, 910);
        Part("O'NEIL", 102, 51, 910);
        Part("74LS00", 103, 51, 913);
        Part("74ALS00", 103, 51, 913);
        Part("NOTDEV", 102, 50, 910, "", true);
        // Has to follow the inserts above, since it reads the categories from the tables as they
        // stand at the call.
        parts.LoadCategories();
    }
    // One test turns the template cache on, so cached templates are dropped before the base class
    // takes its state down.
    void TearDown() override {
        parts.ClearTemplateCache();
        PartTemplateDbTest::TearDown();
    }
    // The statement finds the symbol id itself. If RES were not stored yet, the inner SELECT would
    // give no row and SymbolID would become NULL.
    void Part(const std::string& name, int category, int maker, int model,
              const std::string& description = "", bool notDevice = false) {
        Exec(
            "INSERT INTO Parts ([Device Name], CategoryID, ManufacturerID, modelID, SymbolID, "
            "Description, Package, IsNotDevice) VALUES (?, ?, ?, ?, (SELECT id FROM Symbols "
            "WHERE [symbol name] = 'RES'), ?, '', ?)",
            {FieldValue(name), FieldValue(int32_t(category)), FieldValue(int32_t(maker)),
             FieldValue(int32_t(model)), FieldValue(description), FieldValue(notDevice)});
    }
    // Gives the lines as the user sees them, so a long name comes out cut; the full name is in the
    // line's device field.
    static std::vector<std::string> Texts(const CSelectDeviceDlg& dlg) {
        std::vector<std::string> texts;
        for (const DeviceListLine& line : dlg.m_lines) texts.push_back(line.text);
        return texts;
    }
    // There is one document for the whole fixture and each call sets it up again. A test that
    // makes a second dialog must finish its checks on the first before it calls this again.
    CCktDoc* Circuit(int mode) {
        CircuitDefaults settings;
        settings.SimulationMode = mode;
        doc.InitDefaults(settings);
        return &doc;
    }
    CCktDoc doc;
};

TEST_F(SelectDeviceTest, EachFilterFieldNarrowsTheList) {
    const std::string cut = kLongName.substr(0, 49);
    struct Case {
        const char* name;
        const char* category;
        const char* keyword;
        const char* maker;
        std::vector<std::string> listed;
    };
    // The order is that of names compared in lower case: R1, R_1, RX1 follow from '1' 0x31, '_'
    // 0x5F and 'x' 0x78, while a capital X (0x58) would come before the underscore. NOTDEV is left
    // out.
    const std::vector<std::string> all = {"74ALS00", "74LS00", "74X86", cut,
                                          "O'NEIL",  "R1",     "R_1",   "RX1"};
    // An empty field and the word Unspecified both mean no filter, and ROOT finds root whatever
    // the case. R?1 needs exactly one character between R and 1, so it takes R_1 and RX1 but not
    // R1.
    const std::vector<Case> cases = {
        {"", "", "", "", all},
        {"Unspecified", "Unspecified", "Unspecified", "Unspecified", all},
        {"", "ROOT", "", "", all},
        // A category counts with every category below it.
        {"", "Analog", "", "", {cut, "O'NEIL", "R1", "R_1", "RX1"}},
        {"", "Resistors", "", "", {cut, "O'NEIL", "R1", "R_1", "RX1"}},
        // A category or maker the database lacks has no parts.
        {"", "Nowhere", "", "", {}},
        {"", "", "", "Nobody", {}},
        {"", "", "", "Acme", {"R1", "R_1", "RX1"}},
        // Only * and ? are wildcards; _, % and ' match themselves.
        {"R_", "", "", "", {"R_1"}},
        {"R?1", "", "", "", {"R_1", "RX1"}},
        {"O'N", "", "", "", {"O'NEIL"}},
        {"%", "", "", "", {}},
        {"", "", "film", "", {"R1"}},
        {"", "", "fil_", "", {}},
    };
    // A fresh dialog for each row keeps a selection or filter from one case out of the next.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + "|" + c.category + "|" + c.maker);
        CSelectDeviceDlg dlg(nullptr, parts);
        dlg.m_namePattern = c.name;
        dlg.m_category = c.category;
        dlg.m_keyword = c.keyword;
        dlg.m_manufacturer = c.maker;
        dlg.OnApplyFilter();
        EXPECT_EQ(Texts(dlg), c.listed);
    }
    EXPECT_THAT(ui.Texts(), IsEmpty());
}

// Mode 1 ticks the analog box and mode 0 the digital one. The mixed list consists of two sorted
// runs, NOTDEV to RX1 and then 74ALS00 to 74X86, so the pairs are expected after the analog parts
// and not merged among them.
TEST_F(SelectDeviceTest, TheCircuitsModeTicksItsModelBoxAndChoosesTheCategories) {
    CSelectDeviceDlg mixed(Circuit(1), parts);
    mixed.OnInitDialog();
    EXPECT_TRUE(mixed.m_hasAnalogModel);
    EXPECT_FALSE(mixed.m_hasDigitalModel);
    EXPECT_THAT(mixed.m_manufacturers, ElementsAre("Acme", "Any", "TI"));
    EXPECT_EQ(mixed.m_categories, parts.GetAnalogCategoryNames());
    // Pure digital models are left out; their pairs come from the AD query.
    // A part without a model has no analog model either.
    EXPECT_THAT(Texts(mixed),
                ElementsAre("NOTDEV", "O'NEIL", "R1", "R_1", "RX1", "74ALS00", "74LS00", "74X86"));

    CSelectDeviceDlg digital(Circuit(0), parts);
    digital.OnInitDialog();
    EXPECT_TRUE(digital.m_hasDigitalModel);
    EXPECT_EQ(digital.m_categories, parts.GetMenuCategoryNames());
    EXPECT_THAT(Texts(digital), ElementsAre("74ALS00", "74LS00", "74X86"));
    // The boxes only choose the category list.
    digital.m_hasDigitalModel = false;
    digital.m_hasAnalogModel = true;
    digital.OnModelBoxChanged();
    EXPECT_EQ(digital.m_categories, parts.GetAnalogCategoryNames());
    EXPECT_THAT(Texts(digital), ElementsAre("74ALS00", "74LS00", "74X86"));
}

// 74LS00 and 74ALS00 share model 913 of library LS, so only the device name can tell them apart.
TEST_F(SelectDeviceTest, ALibraryFilterTakesPairPartsNamedForItOnly) {
    CSelectDeviceDlg dlg(Circuit(1), parts);
    dlg.m_libraryFilter = "LS";
    dlg.m_libraryFilterOn = true;
    dlg.OnInitDialog();
    EXPECT_THAT(Texts(dlg), ElementsAre("74LS00"));
    // The program's flag is back as it was.
    EXPECT_TRUE(parts.m_adQueriesWithLibraryName);

    // The cases fit one rule: the library name follows the leading digits at once, and after it
    // comes a digit or the end. So 74ALS00 fails on the A before LS, 74LSX on the X after it, and
    // an empty library takes any name.
    const struct {
        const char* library;
        const char* device;
        bool takes;
    } kCases[] = {
        {"LS", "74LS00", true}, {"LS", "74ALS00", false}, {"LS", "LS00", true},
        {"LS", "74LS", true},   {"LS", "74LSX", false},   {"", "anything", true},
        {"LS", "7400", false},
    };
    for (const auto& c : kCases)
        EXPECT_EQ(CSelectDeviceDlg::MatchesLibraryFilter(c.library, c.device), c.takes)
            << c.library << " " << c.device;
}

TEST_F(SelectDeviceTest, ALongNameIsListedCutAndStillChosen) {
    CSelectDeviceDlg dlg(nullptr, parts);
    dlg.m_namePattern = "LLL";
    dlg.OnApplyFilter();
    ASSERT_EQ(dlg.m_lines.size(), 1u);
    EXPECT_EQ(dlg.m_lines[0].text.size(), 49u);
    EXPECT_EQ(dlg.m_lines[0].device, kLongName);
    // With the pattern gone only the selected line can name the device, so OnOK has to use its
    // full name and not the 49 characters shown.
    dlg.m_namePattern.clear();
    ASSERT_TRUE(dlg.OnOK());
    ASSERT_NE(dlg.GetTemplate(), nullptr);
    EXPECT_EQ(dlg.GetTemplate()->GetDeviceName(), kLongName);
}

TEST_F(SelectDeviceTest, TheSelectionShowsItsPartAndSymbolTenPixelsIn) {
    CSelectDeviceDlg dlg(nullptr, parts);
    int invalidated = 0;
    dlg.invalidatePreview = [&] { ++invalidated; };
    dlg.m_namePattern = "74X";
    dlg.OnApplyFilter();
    EXPECT_EQ(dlg.m_selectedDevice, "74X86");
    EXPECT_EQ(dlg.m_previewCategory, "Gates");
    EXPECT_EQ(dlg.m_previewManufacturer, "Any");
    EXPECT_EQ(dlg.m_previewPackage, "DIP14");
    EXPECT_EQ(dlg.m_previewModelName, "XOR_D");
    EXPECT_EQ(dlg.m_previewSymbolName, "XOR2");
    ASSERT_NE(dlg.GetPreviewSymbol(), nullptr);
    EXPECT_GT(invalidated, 0);
    RecordingDrawContext dc;
    dlg.DrawPreview(dc, CRect(0, 0, 100, 80));
    // The margin is taken off on both sides: 100 - 2 * 10 = 80 wide and 80 - 2 * 10 = 60 high.
    EXPECT_EQ(dc.GetViewportOrg(), CPoint(10, 10));
    EXPECT_EQ(dc.GetViewportExt(), CSize(80, 60));
    EXPECT_FALSE(dc.Drawn().empty());

    // A part without a symbol says so and shows none.
    Exec("UPDATE Parts SET SymbolID = -1 WHERE [Device Name] = 'R1'");
    // The answer is queued before the filter runs, because selecting R1 raises the message inside
    // OnApplyFilter.
    ui.Answer(MsgAnswer::Ok);
    dlg.m_namePattern = "R1";
    dlg.OnApplyFilter();
    EXPECT_THAT(ui.Texts(), ElementsAre("No symbol defined for part R1"));
    EXPECT_EQ(dlg.m_previewModelName, "RMOD");
    EXPECT_EQ(dlg.GetPreviewSymbol(), nullptr);
}

TEST_F(SelectDeviceTest, SelectReturnsTheCheckedTemplateOrKeepsTheDialog) {
    {
        CSelectDeviceDlg dlg(nullptr, parts);
        ui.Answer(MsgAnswer::Ok);
        EXPECT_FALSE(dlg.OnOK());
        // Nothing listed and no pattern: no device.
        dlg.m_namePattern = "NOSUCH";
        ui.Answer(MsgAnswer::Ok);
        EXPECT_FALSE(dlg.OnOK());
        EXPECT_THAT(ui.Texts(), ElementsAre("No device specified", "No part specified"));
        // The pattern names a device: it is taken.
        dlg.m_namePattern = "74x86";
        ASSERT_TRUE(dlg.OnOK());
        EXPECT_TRUE(dlg.IsChosen());
        EXPECT_EQ(dlg.GetTemplate()->GetDeviceName(), "74X86");
    }
    ui.Clear();
    // A cached template whose pins do not fit its model is refused and the
    // dialog stays open without it.
    parts.SetUseTemplateCache(true);
    // With the cache on, the dialog gets this same object, extra pin included. Restored afresh
    // from the database, it would lack the pin and be accepted.
    CPartTemplate* bad = parts.AcquirePartTemplate("74X86");
    ASSERT_NE(bad, nullptr);
    auto* pin = new CPartPin;
    pin->group = "A";
    pin->modelPinName = "m";
    pin->symbolPinName = pin->pinName = "NOPE";
    pin->active = 1;
    bad->AddPartPin(pin);
    bad->Release();
    CSelectDeviceDlg dlg(nullptr, parts);
    dlg.m_namePattern = "74X";
    dlg.OnApplyFilter();
    // Two answers, as two messages are expected by the end of OnOK; the refusal checked below is
    // the second.
    ui.Answer(MsgAnswer::Ok).Answer(MsgAnswer::Ok);
    EXPECT_FALSE(dlg.OnOK());
    ASSERT_EQ(ui.Texts().size(), 2u);
    EXPECT_EQ(ui.Texts()[1],
              "Illegal part - 74X86- symbol pins don't match simulation model pins.");
    EXPECT_EQ(dlg.GetTemplate(), nullptr);
    EXPECT_EQ(dlg.GetPreviewSymbol(), nullptr);
    EXPECT_FALSE(dlg.IsChosen());
}

TEST_F(SelectDeviceTest, TheFiltersDialogOffersEveryMakerAndCategory) {
    CFiltersDlg filters;
    filters.OnInitDialog(parts);
    EXPECT_THAT(filters.manufacturers, ElementsAre("Acme", "Any", "TI"));
    // Tested as a superset, so other categories and their order do not matter here, while the
    // makers above must match exactly.
    EXPECT_THAT(filters.categories,
                ::testing::IsSupersetOf({"root", "Analog", "Resistors", "Digital", "Gates"}));
}

}  // namespace
