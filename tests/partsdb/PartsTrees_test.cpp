#include "partsdb/PartsTrees.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>

#include "PartsDb_support.h"
#include "partsdb/CategoryTree.h"

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Records what the trees hand to the rest of the program.
class RecordingHost : public PartsTreeHost {
public:
    bool HasActiveSchematic() const override { return active; }
    int GetCircuitMode() const override { return mode; }
    BrowserSwitches GetSwitches() const override { return switches; }
    bool UseFamilyNames() const override { return families; }
    void SetEditingState(int state) override { states.push_back(state); }
    void HandOffPart(const std::string& name) override {
        if (active) placed.push_back(name);
    }
    void HandOffPartToActiveView(const std::string& name) override {
        if (active) placed.push_back("view:" + name);
    }
    void PreviewPart(const std::string& name) override { previewed.push_back(name); }

    // A schematic of that mode with the switches a new document starts with.
    void Schematic(int circuitMode) {
        active = true;
        mode = circuitMode;
        switches = {};
        switches.onlyWithModels = circuitMode != 2;
        switches.digitalOnly = circuitMode == 0;
        switches.analogOnly = circuitMode == 1;
    }

    bool active = false;
    int mode = 2;
    BrowserSwitches switches;
    bool families = true;
    std::vector<int> states;
    std::vector<std::string> placed;
    std::vector<std::string> previewed;
};

// root over Analog (Resistors) and Digital (Gates); a grouping node that is
// no category; makers Acme and TI; a digital 7400 family with an analog
// counterpart, a single-member family, a part without a model, one that is
// no device, and parts of category -1 and of the root category.
class PartsTreesTest : public PartsDbTest {
protected:
    void SetUp() override {
        PartsDbTest::SetUp();
        OpenParts(MakeDatabase());
        for (auto [id, name, category] :
             std::vector<std::tuple<int, const char*, bool>>{{1, "root", true},
                                                             {2, "Analog", true},
                                                             {3, "Digital", true},
                                                             {4, "Resistors", true},
                                                             {5, "Gates", true},
                                                             {6, "Grouping", false}})
            Exec("INSERT INTO categories (id, name, bCategory, bOpen) VALUES (?, ?, ?, 0)",
                 {FieldValue(int32_t(id)), FieldValue(std::string(name)), FieldValue(category)});
        int32_t position = 0;
        for (auto [parent, child] :
             std::vector<std::pair<int, int>>{{1, 2}, {1, 3}, {2, 4}, {3, 5}, {2, 6}})
            Exec("INSERT INTO [category parents] (parentID, childID, position) VALUES (?, ?, ?)",
                 {FieldValue(int32_t(parent)), FieldValue(int32_t(child)), FieldValue(position++)});
        Exec("INSERT INTO Manufacturer (id, Manufacturer) VALUES (1, 'Acme'), (2, 'TI'), (3, '')");
        // Models: 10 analog, 11 and 13 digital, 14 the analog twin of 13.
        Exec(
            "INSERT INTO SimModels (id, Name, [Internal Type]) VALUES (10, 'R', 2), "
            "(11, 'G04', 54), (13, 'G00', 54), (14, 'A00', 3)");
        Exec("INSERT INTO [AD Model Map] ([Analog ID], [Digital ID]) VALUES (14, 13)");
        Part("R1", 4, 1, 10, "", "0805");
        Part("RNEG", 4, 1, -1);
        Part("1N4148", 4, 1, 10);
        Part("NOTDEV", 4, 1, 10, "", "", true);
        Part("74LS00", 5, 2, 13, "7400");
        Part("74ALS00", 5, 2, 13, "7400");
        Part("74LS00X", 5, 2, 14, "7400");
        Part("74HC04", 5, 2, 11, "7404");
        Part("AMP1", 2, 1, 10);
        Part("ROOTPART", -1, -1, 10);
        Part("ROOTDIG", 1, -1, 11);
    }
    void Part(const char* name, int category, int maker, int model, const char* family = "",
              const char* package = "", bool notDevice = false) {
        Exec(
            "INSERT INTO Parts ([Device Name], CategoryID, ManufacturerID, modelID, "
            "[Family Name], Package, IsNotDevice) VALUES (?, ?, ?, ?, ?, ?, ?)",
            {FieldValue(std::string(name)), FieldValue(int32_t(category)),
             FieldValue(int32_t(maker)), FieldValue(int32_t(model)),
             FieldValue(std::string(family)), FieldValue(std::string(package)),
             FieldValue(notDevice)});
    }
    // The item at a path of texts from the top level.
    static PartsTreeItem* At(CPartsTreeView& tree, std::initializer_list<const char*> path) {
        PartsTreeItem* item = &tree.Items().Root();
        for (const char* text : path) {
            item = item->FindChild(text);
            if (item == nullptr) return nullptr;
        }
        return item;
    }
    static std::vector<std::string> Expand(CPartsTreeView& tree,
                                           std::initializer_list<const char*> path) {
        PartsTreeItem* item = At(tree, path);
        if (item == nullptr) return {"<missing>"};
        EXPECT_TRUE(tree.OnItemExpanding(item));
        return item->ChildEntries();
    }

    RecordingHost host;
};

TEST_F(PartsTreesTest, CategoryItemsFollowTheModeRoot) {
    CTreeViewCategory tree(parts, host);
    tree.Refresh();
    EXPECT_THAT(tree.Items().Root().ChildEntries(), ElementsAre("Analog/2", "Digital/2"));
    // A grouping node is no category: it is not listed.
    EXPECT_THAT(At(tree, {"Analog"})->ChildEntries(), ElementsAre("Resistors/2"));
    EXPECT_THAT(At(tree, {"Analog", "Resistors"})->ChildEntries(), ElementsAre("/1"));

    host.Schematic(0);
    tree.Refresh();
    // The Digital category is the tree: beside its sub-categories stand
    // the digital parts of no category.
    EXPECT_THAT(tree.Items().Root().ChildEntries(), ElementsAre("Gates/2", "ROOTDIG/0"));
    EXPECT_EQ(At(tree, {"Analog"}), nullptr);
}

// A part stored under Digital itself (as a part made from a digital
// circuit is) stands at the top of a digital circuit's tree, a family of
// them as one family item; they place, preview and drag as parts do, and a
// family of them lists its members.
TEST_F(PartsTreesTest, ADigitalCircuitListsThePartsOfTheDigitalCategoryItself) {
    Part("SUBDIG", 3, 2, 11);
    Part("DIGAN", 3, 2, 10);  // an analog model: not for a digital circuit
    Part("DFAM1", 3, 2, 11, "DFAM");
    Part("DFAM2", 3, 2, 11, "DFAM");
    // Families of no category: one whole, one with members under Digital.
    Part("LFAM1", -1, -1, 11, "LFAM");
    Part("LFAM2", 1, -1, 11, "LFAM");
    Part("DFAM3", -1, -1, 11, "DFAM");
    host.Schematic(0);
    CTreeViewCategory tree(parts, host);
    tree.Refresh();
    EXPECT_THAT(tree.Items().Root().ChildEntries(),
                ElementsAre("DFAM/4", "Gates/2", "LFAM/4", "ROOTDIG/0", "SUBDIG/0"));
    EXPECT_THAT(Expand(tree, {"DFAM"}), ElementsAre("DFAM1/0", "DFAM2/0", "DFAM3/0"));
    EXPECT_THAT(Expand(tree, {"LFAM"}), ElementsAre("LFAM1/0", "LFAM2/0"));
    EXPECT_THAT(Expand(tree, {"Gates"}), ElementsAre("7400/4", "74HC04/0"));

    EXPECT_FALSE(tree.IsCategoryItem(At(tree, {"SUBDIG"})));
    EXPECT_TRUE(tree.IsCategoryItem(At(tree, {"Gates"})));
    EXPECT_TRUE(tree.OnDoubleClick(At(tree, {"Gates"})));
    EXPECT_TRUE(tree.OnDoubleClick(At(tree, {"SUBDIG"})));
    EXPECT_EQ(tree.OnBeginDrag(At(tree, {"DFAM", "DFAM2"})), 0);
    ui.Answer(MsgAnswer::Ok);
    tree.OnBeginDrag(At(tree, {"DFAM"}));
    EXPECT_THAT(ui.Texts(), ElementsAre(CPartsTreeView::kDragMessage));
    EXPECT_THAT(host.placed, ElementsAre("SUBDIG", "DFAM2"));
    tree.OnSelChanged(At(tree, {"Gates"}));
    tree.OnSelChanged(At(tree, {"SUBDIG"}));
    EXPECT_THAT(host.previewed, ElementsAre("SUBDIG"));

    // Without only-with-models the analog one is listed too; a circuit of
    // another mode finds them all in the Digital item.
    host.switches = {};
    tree.Refresh();
    EXPECT_NE(At(tree, {"DIGAN"}), nullptr);
    host.Schematic(2);
    tree.Refresh();
    EXPECT_THAT(Expand(tree, {"Digital"}), ElementsAre("DFAM/4", "DIGAN/0", "Gates/2", "SUBDIG/0"));
}

struct ExpandCase {
    const char* name;
    int mode;  // -1: no schematic
    bool families;
    BrowserSwitches switches;
    std::vector<const char*> path;
    std::vector<std::string> entries;
};

class CategoryExpandTest : public PartsTreesTest,
                           public ::testing::WithParamInterface<ExpandCase> {};

TEST_P(CategoryExpandTest, ListsTheParts) {
    const ExpandCase& c = GetParam();
    if (c.mode >= 0) host.Schematic(c.mode);
    host.families = c.families;
    if (c.mode >= 0) host.switches = c.switches;
    CTreeViewCategory tree(parts, host);
    tree.Refresh();
    std::vector<std::string> entries;
    for (size_t i = 0; i < c.path.size(); ++i) {
        std::vector<const char*> prefix(c.path.begin(), c.path.begin() + i + 1);
        PartsTreeItem* item = &tree.Items().Root();
        for (const char* text : prefix) item = item ? item->FindChild(text) : nullptr;
        ASSERT_NE(item, nullptr) << prefix.back();
        tree.OnItemExpanding(item);
        entries = item->ChildEntries();
    }
    EXPECT_EQ(entries, c.entries);
}

const BrowserSwitches kNone{};
const BrowserSwitches kAnalogOnly{true, false, true, false};
const BrowserSwitches kDigitalOnly{true, true, false, false};
const BrowserSwitches kPackages{false, false, false, true};

INSTANTIATE_TEST_SUITE_P(
    Cases, CategoryExpandTest,
    ::testing::Values(
        // No model: image 8; not a device: left out; sorted without case.
        ExpandCase{
            "plain", 2, true, kNone, {"Analog", "Resistors"}, {"1N4148/0", "R1/0", "RNEG/8"}},
        ExpandCase{"packages", 2, true, kPackages, {"Analog", "Resistors"}, {"R1/0"}},
        // A family of three is one item; a family of one shows its part.
        ExpandCase{"families on", 2, true, kNone, {"Digital", "Gates"}, {"7400/4", "74HC04/0"}},
        ExpandCase{"families off",
                   2,
                   false,
                   kNone,
                   {"Digital", "Gates"},
                   {"74LS00/0", "74ALS00/0", "74LS00X/0", "74HC04/0"}},
        ExpandCase{"family members",
                   2,
                   true,
                   kNone,
                   {"Digital", "Gates", "7400"},
                   {"74ALS00/0", "74LS00/0", "74LS00X/0"}},
        // Mixed mode, only with models: the analog clause drops the digital
        // models; their pure-digital twins come back from the AD query.
        ExpandCase{
            "analog only", 1, true, kAnalogOnly, {"Digital", "Gates"}, {"7400/4", "74LS00X/0"}},
        ExpandCase{"analog only family",
                   1,
                   true,
                   kAnalogOnly,
                   {"Digital", "Gates", "7400"},
                   {"74ALS00/0", "74LS00/0", "74LS00X/7"}},
        ExpandCase{"analog only flat",
                   1,
                   false,
                   kAnalogOnly,
                   {"Digital", "Gates"},
                   {"74LS00X/0", "74LS00/0", "74ALS00/0"}},
        // Pure digital: the digital clause, plus analog twins not yet listed.
        ExpandCase{"digital only", 0, true, kDigitalOnly, {"Gates"}, {"7400/4", "74HC04/0"}},
        ExpandCase{"digital only family",
                   0,
                   true,
                   kDigitalOnly,
                   {"Gates", "7400"},
                   {"74ALS00/0", "74LS00/0", "74LS00X/0"}},
        // "Analog" in mixed mode appends the root and -1 parts without
        // pure digital models.
        ExpandCase{"analog root parts",
                   1,
                   true,
                   kAnalogOnly,
                   {"Analog"},
                   {"AMP1/0", "Resistors/2", "ROOTPART/0"}},
        ExpandCase{
            "analog in schematic only", 2, true, kNone, {"Analog"}, {"AMP1/0", "Resistors/2"}},
        // Without a schematic nothing is listed and the placeholder stays.
        ExpandCase{"no schematic", -1, true, kNone, {"Analog", "Resistors"}, {"/1"}}),
    [](const auto& info) {
        std::string name = info.param.name;
        for (char& ch : name)
            if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return name;
    });

// Ports and sources of the digital simulator have no analog model: a
// mixed-mode circuit cannot run them (placing one there only warns), so
// the parts with models of a mixed-mode circuit leave them out, while a
// digital circuit lists them.
TEST_F(PartsTreesTest, DigitalPortsAndSourcesAreListedWithModelsOnlyInADigitalCircuit) {
    Exec(
        "INSERT INTO SimModels (id, Name, [Internal Type], [digital Class]) VALUES "
        "(20, 'INPORT_D', 54, 15), (21, 'CLOCK_D', 54, 7), (22, 'OUTPORT_D', 54, 16)");
    Part("Input", 5, 2, 20);
    Part("Clock", 5, 2, 21);
    Part("Output_Port", 5, 2, 22);
    for (const int mode : {0, 1}) {
        SCOPED_TRACE(mode);
        host.Schematic(mode);
        CTreeViewCategory tree(parts, host);
        tree.Refresh();
        const std::vector<std::string> entries =
            Expand(tree, mode == 0 ? std::initializer_list<const char*>{"Gates"}
                                   : std::initializer_list<const char*>{"Digital", "Gates"});
        for (const char* port : {"Input/0", "Clock/0", "Output_Port/0"})
            EXPECT_EQ(std::count(entries.begin(), entries.end(), port), mode == 0 ? 1 : 0) << port;
        EXPECT_EQ(std::count(entries.begin(), entries.end(), "74HC04/0"), mode == 0 ? 1 : 0);
    }
}

TEST_F(PartsTreesTest, ACategoryIsFilledOnce) {
    host.Schematic(2);
    CTreeViewCategory tree(parts, host);
    tree.Refresh();
    PartsTreeItem* resistors = At(tree, {"Analog", "Resistors"});
    tree.OnItemExpanding(resistors);
    Part("R9", 4, 1, 10);
    tree.OnItemExpanding(resistors);  // collapse
    tree.OnItemExpanding(resistors);
    EXPECT_THAT(resistors->ChildTexts(), ElementsAre("1N4148", "R1", "RNEG"));
    tree.Refresh();
    EXPECT_THAT(Expand(tree, {"Analog", "Resistors"}),
                ElementsAre("1N4148/0", "R1/0", "R9/0", "RNEG/8"));
}

TEST_F(PartsTreesTest, MissingAdQueriesAreNotUsed) {
    Exec("DROP VIEW [AD Parts Analog]");
    Exec("DROP VIEW [AD Parts pure Digital]");
    host.Schematic(1);
    CTreeViewCategory tree(parts, host);
    tree.Refresh();
    EXPECT_THAT(Expand(tree, {"Digital", "Gates"}), ElementsAre("74LS00X/0"));
}

TEST_F(PartsTreesTest, AFailedFillShowsTheMessageAndStaysUnfilled) {
    host.Schematic(1);
    CTreeViewCategory tree(parts, host);
    tree.Refresh();
    Exec("DROP VIEW [Parts With ModelClass]");
    ui.Answer(MsgAnswer::Ok);
    EXPECT_THAT(Expand(tree, {"Analog", "Resistors"}), ElementsAre("/0"));
    ASSERT_FALSE(ui.Texts().empty());
    Exec(
        "CREATE VIEW [Parts With ModelClass] AS SELECT p.*, m.[Internal Type], m.[library Name] "
        "FROM Parts AS p LEFT JOIN SimModels AS m ON m.id = p.modelID");
    EXPECT_THAT(Expand(tree, {"Analog", "Resistors"}), ElementsAre("1N4148/0", "NOTDEV/0", "R1/0"));
}

TEST_F(PartsTreesTest, DragAndDoubleClickHandOffPartsOnly) {
    host.Schematic(2);
    CTreeViewCategory tree(parts, host);
    tree.Refresh();
    Expand(tree, {"Analog", "Resistors"});
    Expand(tree, {"Digital", "Gates"});
    EXPECT_EQ(tree.OnBeginDrag(At(tree, {"Analog"})), 0);
    ui.Answer(MsgAnswer::Ok);
    EXPECT_EQ(tree.OnBeginDrag(At(tree, {"Digital", "Gates", "7400"})), 0);
    EXPECT_THAT(ui.Texts(), ElementsAre(CPartsTreeView::kDragMessage));
    tree.OnBeginDrag(At(tree, {"Analog", "Resistors", "RNEG"}));
    EXPECT_TRUE(tree.OnDoubleClick(At(tree, {"Analog", "Resistors", "R1"})));
    EXPECT_TRUE(tree.OnDoubleClick(At(tree, {"Digital", "Gates"})));
    EXPECT_THAT(host.placed, ElementsAre("RNEG", "R1"));

    tree.OnSelChanged(At(tree, {"Digital", "Gates"}));
    tree.OnSelChanged(At(tree, {"Digital", "Gates", "74HC04"}));
    EXPECT_THAT(host.previewed, ElementsAre("74HC04"));
}

TEST_F(PartsTreesTest, ManufacturerTreeListsMakersThenLooseParts) {
    CTreeViewManufacturer tree(parts, host);
    tree.Refresh();
    // Loose parts (no maker) with the root's family rule; no schematic: mode 2.
    EXPECT_THAT(tree.Items().Root().ChildEntries(),
                ElementsAre("Acme/2", "ROOTDIG/0", "ROOTPART/0", "TI/2"));
    EXPECT_THAT(tree.GetNames(), ElementsAre("Acme", "TI", ""));
    // Without a schematic the maker counts as loaded and loses its placeholder.
    EXPECT_THAT(Expand(tree, {"Acme"}), IsEmpty());

    host.Schematic(1);
    tree.Refresh();
    EXPECT_THAT(tree.Items().Root().ChildEntries(), ElementsAre("Acme/2", "ROOTPART/0", "TI/2"));
    EXPECT_THAT(Expand(tree, {"TI"}), ElementsAre("7400/4", "74LS00X/0"));
    EXPECT_EQ(tree.GetFlags()[1].loaded, 1);
    EXPECT_FALSE(tree.OnDoubleClick(At(tree, {"TI"})));
    EXPECT_FALSE(tree.OnDoubleClick(At(tree, {"TI", "74LS00X"})));
    tree.OnSelChanged(At(tree, {"TI", "7400"}));
    tree.OnSelChanged(At(tree, {"TI", "74LS00X"}));
    EXPECT_THAT(host.placed, ElementsAre("view:74LS00X"));
    EXPECT_THAT(host.previewed, ElementsAre("74LS00X"));
}

TEST_F(PartsTreesTest, FirstCharacterGroups) {
    CTreeViewPartName tree(parts, host);
    tree.Refresh();
    ASSERT_EQ(tree.Items().Root().GetChildren().size(), 27u);
    EXPECT_EQ(tree.Items().Root().FirstChild()->GetText(), "0-9");
    host.Schematic(2);
    // Digits and signs come under "0-9".
    EXPECT_THAT(Expand(tree, {"0-9"}), ElementsAre("1N4148/0", "7400/4", "74HC04/0"));
    EXPECT_THAT(Expand(tree, {"7"}), ElementsAre("<missing>"));
    EXPECT_THAT(Expand(tree, {"R"}), ElementsAre("R1/0", "RNEG/8", "ROOTDIG/0", "ROOTPART/0"));
    // Only with models in mixed mode: the analog clause and the AD twins.
    host.Schematic(1);
    tree.Refresh();
    // A part without a model has no [Internal Type]: the clause leaves it out.
    EXPECT_THAT(Expand(tree, {"R"}), ElementsAre("R1/0", "ROOTPART/0"));
    EXPECT_THAT(Expand(tree, {"0-9"}), ElementsAre("1N4148/0", "7400/4", "74LS00X/0"));
    tree.OnBeginDrag(At(tree, {"R"}));
    tree.OnDoubleClick(At(tree, {"R", "R1"}));
    EXPECT_THAT(host.placed, ElementsAre("R1"));
    EXPECT_THAT(ui.Texts(), IsEmpty());
}

TEST_F(PartsTreesTest, ClausesBindTheirValues) {
    EXPECT_EQ(DigitalModelClause().Params().size(), 4u);
    const Filter digitsOnly = GroupFilter(0);
    EXPECT_EQ(digitsOnly.Params().size(), 4u);
    const Filter family = FamilyItemClause("O'Brien 100%");
    EXPECT_EQ(family.Sql().find("O'Brien"), std::string::npos);
}

}  // namespace
