/*
 * Fills the category and relation tables by SQL, lets the library build its tree from the two
 * record sets, and checks what is derived from it: parents and children, id filters, list box
 * lines, and the name lists loaded at start-up. Most tests first write rows, then call Tree() or
 * one of the Load functions, since rows added later are not part of a tree already built. The
 * final tests cover the neighbouring lists of manufacturers, digital libraries and packages, and
 * the dialog that opens and closes categories and keeps that state in the database.
 */
#include "partsdb/CategoryTree.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "PartsDb_support.h"
#include "partsdb/DigitalLibrary.h"
#include "partsdb/PackageStorage.h"
#include "partsdb/SelectCategoryDlg.h"

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::UnorderedElementsAre;

class CategoryTreeTest : public PartsDbTest {
protected:
    void SetUp() override {
        PartsDbTest::SetUp();
        OpenParts(MakeDatabase());
    }
    // Category rows (id, name, is a category, open) and relation rows
    // (parent, child).
    void Categories(const std::vector<std::tuple<int32_t, std::string, bool, bool>>& rows,
                    const std::vector<std::pair<int32_t, int32_t>>& relations) {
        for (const auto& [id, name, category, open] : rows) {
            Exec("INSERT INTO categories (id, name, bCategory, bOpen) VALUES (?, ?, ?, ?)",
                 {FieldValue(id), FieldValue(name), FieldValue(category), FieldValue(open)});
        }
        // Runs on across parents instead of starting anew for each, so children keep the order in
        // which the relations are listed. In UsualTree(), Analog's children get 2 and 3, Digital's
        // 4 and 5.
        int16_t position = 0;
        for (const auto& [parent, child] : relations) {
            Exec("INSERT INTO [category parents] (parentID, childID, position) VALUES (?, ?, ?)",
                 {FieldValue(parent), FieldValue(child), FieldValue(int32_t{position++})});
        }
    }
    // The usual tree: root over Analog and Digital, Converters under both.
    void UsualTree() {
        // The three groups at the top are not categories themselves. "Loose  " has no relation
        // row, and its trailing blanks show where names are trimmed: tree nodes drop them, the
        // name lists keep them.
        Categories({{1, "root", false, true},
                    {2, "Analog", false, false},
                    {3, "Digital", false, false},
                    {4, "Resistors", true, false},
                    {5, "Gates", true, false},
                    {6, "Converters", true, false},
                    {7, "Loose  ", true, false}},
                   {{1, 2}, {1, 3}, {2, 4}, {2, 6}, {3, 5}, {3, 6}});
    }
    // The root may name a node further down, such as "digital"; the tree then starts there.
    std::unique_ptr<CCategoryTree> Tree(const char* root = "root") {
        auto tree = std::make_unique<CCategoryTree>(*parts.m_pCategoryNameSet,
                                                    *parts.m_pCategoryRelationSet);
        tree->Build(root);
        return tree;
    }
    // The node must not be null, so a FindByName that can fail has to be checked before its result
    // is passed in.
    static std::vector<std::string> ChildNames(const CCategoryNode* node) {
        std::vector<std::string> names;
        for (const CCategoryNode* child : node->GetChildren()) names.push_back(child->GetName());
        return names;
    }
};

TEST_F(CategoryTreeTest, WithoutARootRowEveryCategoryWithoutParentHangsBelowANewRoot) {
    // No row is named "root", so one is made up with id -1. Parent 99 does not exist, which makes
    // "Odd" a category without a parent, next to "Passive".
    Categories({{10, "Passive", true, false}, {11, "Caps", true, false}, {12, "Odd", true, false}},
               {{10, 11}, {99, 12}});
    auto tree = Tree("root");
    const CCategoryNode* root = tree->GetRoot();
    EXPECT_EQ(root->GetId(), -1);
    EXPECT_EQ(root->GetName(), "root");
    EXPECT_TRUE(root->IsCategory());
    EXPECT_FALSE(root->IsOpen());
    EXPECT_THAT(ChildNames(root), ElementsAre("Passive", "Odd"));
    EXPECT_THAT(ChildNames(tree->FindByName("PASSIVE")), ElementsAre("Caps"));
    EXPECT_EQ(tree->FindByName("Caps")->GetParent()->GetName(), "Passive");
    EXPECT_EQ(tree->FindByName("nothing"), nullptr);
}

TEST_F(CategoryTreeTest, ACategoryUnderTwoParentsIsAChildOfBothAndFreedOnce) {
    UsualTree();
    // A later row whose parent is no category clears the link only.
    Exec("INSERT INTO [category parents] (parentID, childID) VALUES (500, 6)");
    // The row for parent 500 comes last and clears the parent link of Converters, but leaves it in
    // the child lists of Analog and Digital. With no parent link it is also hung below the root,
    // so one node is reachable by three paths.
    auto tree = Tree();
    CCategoryNode* analog = tree->FindByName("analog");
    CCategoryNode* digital = tree->FindByName("digital");
    ASSERT_NE(analog, nullptr);
    ASSERT_NE(digital, nullptr);
    EXPECT_THAT(ChildNames(analog), ElementsAre("Resistors", "Converters"));
    EXPECT_THAT(ChildNames(digital), ElementsAre("Gates", "Converters"));
    // Compares pointers: both parents share one node and do not hold copies. The lookup ignores
    // case.
    EXPECT_EQ(analog->FindChild("converters"), digital->FindChild("CONVERTERS"));
    // Without a parent link it also hangs below the root.
    EXPECT_THAT(ChildNames(tree->GetRoot()),
                ElementsAre("Analog", "Digital", "Converters", "Loose"));
    // Seven rows, seven nodes: being listed under several parents does not count twice.
    EXPECT_EQ(tree->GetNodeCount(), 7u);
    tree.reset();  // AddressSanitizer would see a second free
}

TEST_F(CategoryTreeTest, IdsAboveSixteenBitsStayApart) {
    // Cut to 16 bits, 65537 (65536 + 1) would become 1, the root's id, and 131074 (2 * 65536 + 2)
    // would become 2, the id of "Low".
    Categories({{1, "root", false, true},
                {65537, "High", true, false},
                {2, "Low", true, false},
                {131074, "Higher", true, false}},
               {{65537, 131074}});
    auto tree = Tree();
    EXPECT_THAT(ChildNames(tree->GetRoot()), ElementsAre("Low", "High"));  // table order
    EXPECT_THAT(ChildNames(tree->FindByName("High")), ElementsAre("Higher"));
    EXPECT_EQ(tree->FindByName("Higher")->GetId(), 131074);
    EXPECT_THAT(tree->FindByName("High")->CollectIds(), ElementsAre(65537, 131074));
}

TEST_F(CategoryTreeTest, RelationRowsThatCloseALoopAreSkipped) {
    // The first three relations form the chain root, A, B, C. The others would put A below C, B
    // below itself and the root below C. Each must be dropped, or walks through the tree would not
    // end.
    Categories({{1, "root", false, true},
                {2, "A", true, true},
                {3, "B", true, true},
                {4, "C", true, true}},
               {{1, 2}, {2, 3}, {3, 4}, {4, 2}, {3, 3}, {4, 1}});
    auto tree = Tree();
    EXPECT_THAT(ChildNames(tree->FindByName("A")), ElementsAre("B"));
    EXPECT_THAT(ChildNames(tree->FindByName("B")), ElementsAre("C"));
    EXPECT_THAT(ChildNames(tree->FindByName("C")), IsEmpty());
    // A name that is not there forces the search through the whole tree, which would run forever
    // on a loop.
    EXPECT_EQ(tree->FindByName("none"), nullptr);
    EXPECT_THAT(tree->FillListBox(), ElementsAre("-root", "\t-A", "\t\t-B", "\t\t\t C"));
    EXPECT_THAT(tree->GetRoot()->CollectIds(), ElementsAre(1, 2, 3, 4));
}

TEST_F(CategoryTreeTest, IdFilterOfANodeCoversItsWholeSubTree) {
    Categories({{1, "root", false, true},
                {5, "Five", true, false},
                {7, "Seven", true, false},
                {9, "Nine", false, false},
                {11, "Eleven", true, false}},
               {{1, 5}, {5, 7}, {5, 9}});
    Exec(
        "INSERT INTO Parts (id, [Device Name], CategoryID) VALUES (1, 'P5', 5), (2, 'P7', 7), "
        "(3, 'P9', 9), (4, 'P11', 11), (5, 'Pnone', -1)");
    // The filter takes in the node itself and everything below it, including "Nine", which is not
    // marked as a category. Parts in category 11 or without one (-1) stay out.
    auto tree = Tree();
    const CCategoryNode* five = tree->FindByName("Five");
    EXPECT_EQ(five->BuildIdFilter("Parts.CategoryID"),
              "(Parts.CategoryID = 5) OR (Parts.CategoryID = 7) OR (Parts.CategoryID = 9)");
    CParts& rs = *parts.m_pPartsSet;
    // Filter and sort order have to be set before Open(), which runs the query with them.
    rs.SetFilter(five->BuildIdCondition("CategoryID"));
    rs.SetSort(Sort().By("id"));
    rs.Open();
    std::vector<std::string> names;
    for (; !rs.IsEOF(); rs.MoveNext()) names.push_back(rs.m_DeviceName);
    EXPECT_THAT(names, ElementsAre("P5", "P7", "P9"));
}

TEST_F(CategoryTreeTest, DigitalRootDropsTheAnalogSubTreeAndKeepsSharedCategories) {
    UsualTree();
    auto tree = Tree("digital");
    const CCategoryNode* root = tree->GetRoot();
    EXPECT_EQ(root->GetId(), 3);
    // Converters stays because Digital lists it too, while Resistors goes with Analog, its only
    // parent. "Loose", having no parent, hangs below whichever root was chosen.
    EXPECT_THAT(ChildNames(root), ElementsAre("Gates", "Converters", "Loose"));
    EXPECT_EQ(tree->FindByName("Analog"), nullptr);
    EXPECT_EQ(tree->FindByName("Resistors"), nullptr);
    ASSERT_NE(tree->FindByName("Converters"), nullptr);
    EXPECT_EQ(tree->FindByName("Converters")->GetParent(), root);
}

TEST_F(CategoryTreeTest, ListBoxLinesShowOpenCategoriesOnly) {
    Categories({{1, "root", false, true},
                {2, "Passive", true, true},
                {3, "Caps", true, false},
                {4, "Film", true, false},
                {5, "Group", false, true},
                {6, "Hidden", true, false},
                {7, "Leaf", true, false}},
               {{1, 2}, {2, 3}, {3, 4}, {1, 5}, {5, 6}, {1, 7}});
    auto tree = Tree();
    // One tab per level, then "-" for an open category, "+" for a closed one with children, or a
    // blank for a leaf. Film is missing because Caps is closed. Group is not a category, so
    // neither it nor Hidden below it appears, although it is open.
    EXPECT_THAT(tree->FillListBox(), ElementsAre("-root", "\t-Passive", "\t\t+Caps", "\t Leaf"));
}

TEST_F(CategoryTreeTest, ChosenLinesGiveTheBareName) {
    const std::pair<const char*, const char*> cases[] = {
        {"\t Leaf", "Leaf"},   {"\t\t+Caps", "Caps"}, {"-root", "root"},
        {"  \t-Open", "Open"}, {"+-Odd", "-Odd"},     {"", ""},
        {"Plain", "Plain"},    {" \t ", ""},
    };
    // Leading blanks and tabs are dropped, then a single sign at most: "+-Odd" gives "-Odd", so a
    // name may itself begin with a sign. A line of blanks gives an empty name.
    for (const auto& [line, name] : cases) EXPECT_EQ(CategoryNameFromLine(line), name) << line;
}

TEST_F(CategoryTreeTest, StartUpListsSplitCategoriesByKind) {
    UsualTree();
    // A row with an empty name, which has to be missing from all the lists below.
    Exec("INSERT INTO categories (id, name, bCategory) VALUES (8, '', 1)");
    parts.LoadCategories();
    EXPECT_THAT(parts.GetAllCategoryNames(), ElementsAre("Analog", "Converters", "Digital", "Gates",
                                                         "Loose  ", "Resistors", "root"));
    // Converters is under both groups, so it is in the digital and the analog list but just once
    // in the menu. Loose belongs to neither group and appears only in the full list, as do the
    // groups themselves.
    EXPECT_THAT(parts.GetDigitalCategoryNames(), ElementsAre("Converters", "Gates"));
    EXPECT_THAT(parts.GetAnalogCategoryNames(), ElementsAre("Converters", "Resistors"));
    EXPECT_THAT(parts.GetAnalogTopCategoryNames(), ElementsAre("Converters", "Resistors"));
    EXPECT_THAT(parts.GetMenuCategoryNames(), ElementsAre("Converters", "Gates", "Resistors"));
    ASSERT_NE(parts.GetCategoryTree(), nullptr);
    EXPECT_TRUE(ui.Records().empty());
}

TEST_F(CategoryTreeTest, WithoutADigitalNodeOnlyAnalogCategoriesReachTheMenu) {
    // Misc lies outside Analog. Without a Digital node it is not counted as digital either, and so
    // does not reach the menu.
    Categories({{1, "Analog", false, false}, {2, "Opamps", true, false}, {3, "Misc", true, false}},
               {{1, 2}});
    parts.LoadCategories();
    EXPECT_THAT(parts.GetDigitalCategoryNames(), IsEmpty());
    EXPECT_THAT(parts.GetAnalogCategoryNames(), ElementsAre("Opamps"));
    EXPECT_THAT(parts.GetMenuCategoryNames(), ElementsAre("Opamps"));
}

TEST_F(CategoryTreeTest, ManufacturerAndLibraryListsLeaveEmptyNamesOut) {
    // An empty text and NULL are both left out. Manufacturers come back sorted, whereas the
    // libraries below keep their table order, TTL before CMOS.
    Exec("INSERT INTO Manufacturer (Manufacturer) VALUES ('Zeta'), (''), ('Acme'), (NULL)");
    Exec(
        "INSERT INTO [Digital Libraries] (Name, Type) VALUES ('TTL', '74'), ('', 'x'), "
        "('CMOS', '4000')");
    UsualTree();
    parts.LoadManufacturerNames();
    EXPECT_THAT(parts.GetManufacturerNames(), ElementsAre("Acme", "Zeta"));
    parts.LoadDigitalLibraries();
    std::vector<std::string> libraries;
    for (const auto& lib : parts.GetDigitalLibraries())
        libraries.push_back(lib->m_name + "/" + lib->m_type);
    EXPECT_THAT(libraries, ElementsAre("TTL/74", "CMOS/4000"));
    EXPECT_TRUE(parts.m_pDigitalLibrarySet->IsOpen());  // left open

    // Filling replaces the old content: "stale" must be gone. The category combo gets its names
    // although this test never calls LoadCategories().
    std::vector<std::string> combo = {"stale"};
    parts.FillManufacturerCombo(combo);
    EXPECT_THAT(combo, ElementsAre("Acme", "Zeta"));
    parts.FillCategoryCombo(combo);
    EXPECT_THAT(combo, ElementsAre("Analog", "Converters", "Digital", "Gates", "Loose  ",
                                   "Resistors", "root"));
    EXPECT_EQ(CDigitalLibrary::classCDigitalLibrary.schema, 3u);
}

TEST_F(CategoryTreeTest, DigitalLibraryRecordIsItsTwoStringsUnderSchemaThree) {
    const CDigitalLibrary library("TTL", "74xx");
    Archive out;
    out.WriteObject(&library);
    Archive strings;
    strings.WriteString("TTL");
    strings.WriteString("74xx");
    const std::vector<uint8_t>& bytes = out.Bytes();
    const std::vector<uint8_t>& tail = strings.Bytes();
    // Needed before the comparison, which steps back from the end by the length of the tail and
    // would otherwise start before the buffer.
    ASSERT_GE(bytes.size(), tail.size());
    // Only the end is compared, since WriteObject puts the class data in front. The end has to be
    // the two strings, name first, then type, with nothing after them.
    EXPECT_TRUE(std::equal(tail.begin(), tail.end(), bytes.end() - static_cast<long>(tail.size())));
    Archive in(bytes);
    // The object read is newly allocated and belongs to the caller, hence the unique_ptr.
    std::unique_ptr<CDigitalLibrary> back(in.ReadObjectAs<CDigitalLibrary>());
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->m_name, "TTL");
    EXPECT_EQ(back->m_type, "74xx");
}

TEST_F(CategoryTreeTest, PackageNamesFollowThePcbLanguage) {
    Exec("INSERT INTO PackageNew (id, Name) VALUES (1, 'DIP14'), (2, 'SO8'), (3, ''), (4, 'TO92')");
    Exec(
        "INSERT INTO PackageAlias (packageID, Alias, PCB_Language) VALUES "
        "(1, 'DIL14', ' Tango  //  lib one '), (1, 'DIL-14', 'tango'), (2, 'SOIC8', 'Tango'), "
        "(4, 'TO-92', 'Other'), (3, 'X', 'Tango')");
    // No language is set yet, so the packages' own names are listed, without the empty one.
    parts.LoadPackageNames();
    EXPECT_THAT(parts.GetPackageNames(), ElementsAre("DIP14", "SO8", "TO92"));
    parts.SetPcbLanguage("TANGO");
    parts.LoadPackageNames();
    // The language is matched without regard to case or surrounding blanks, and a library after
    // "//" is appended to the alias. DIP14 has two Tango aliases but gives one entry, DIL14. TO92
    // has none in Tango and drops out, and so does package 3, whose name is empty, in spite of its
    // alias.
    EXPECT_THAT(parts.GetPackageNames(), ElementsAre("DIL14//lib one", "SOIC8"));
}

TEST_F(CategoryTreeTest, PcbLanguageTextSplitsAtTheFirstDoubleSlash) {
    struct Case {
        const char* text;
        const char* language;
        const char* library;
    };
    const Case cases[] = {
        {"Tango   //   Parts Lib ", "Tango", "Parts Lib"},
        {" Tango ", "Tango", ""},
        {"a//b//c", "a", "b//c"},
        {"//lib", "", "lib"},
        {"", "", ""},
    };
    for (const Case& c : cases) {
        // Filled beforehand to show that both results are always set, even for an empty text.
        // Blanks around each part are trimmed, and a second "//" stays in the library: "a//b//c"
        // gives "a" and "b//c".
        std::string language = "x", library = "y";
        SplitPcbLanguage(c.text, language, library);
        EXPECT_EQ(language, c.language) << c.text;
        EXPECT_EQ(library, c.library) << c.text;
    }
}

TEST_F(CategoryTreeTest, SelectCategoryDialogTogglesAndRemembersOpenCategories) {
    Categories({{1, "root", false, true},
                {2, "Passive", true, false},
                {3, "Caps", true, false},
                {4, "Leaf's", true, false}},
               {{1, 2}, {2, 3}, {1, 4}});
    // No category is called "digital" here; the list then starts at the root row, just as it does
    // for the second dialog.
    CSelectCategoryDlg dlg(parts, "digital");
    dlg.OnInitDialog();
    EXPECT_THAT(dlg.GetLines(), ElementsAre("-root", "\t+Passive", "\t Leaf's"));
    // A leaf acts as Select.
    EXPECT_TRUE(dlg.OnDoubleClick(2));
    EXPECT_EQ(CategoryNameFromLine(dlg.m_selected), "Leaf's");
    // A category with children opens, in the list and in its row.
    EXPECT_FALSE(dlg.OnDoubleClick(1));
    EXPECT_THAT(dlg.GetLines(), ElementsAre("-root", "\t-Passive", "\t\t Caps", "\t Leaf's"));
    EXPECT_EQ(dlg.GetSelectedLine(), -1);  // "+Passive" is gone from the list
    EXPECT_EQ(Texts("SELECT bOpen FROM categories WHERE id = 2"), std::vector<std::string>{"1"});

    // A new dialog takes the open state from the rows, so it shows Passive open as the first one
    // left it.
    CSelectCategoryDlg again(parts, "root");
    again.OnInitDialog();
    EXPECT_THAT(again.GetLines(), ElementsAre("-root", "\t-Passive", "\t\t Caps", "\t Leaf's"));
    again.OnSelChange(2);
    EXPECT_EQ(again.GetSelectedLine(), 2);
    // The same double click toggles, so an open category closes and its row goes back to 0.
    EXPECT_FALSE(again.OnDoubleClick(1));  // closes it again
    EXPECT_EQ(Texts("SELECT bOpen FROM categories WHERE id = 2"), std::vector<std::string>{"0"});
    EXPECT_TRUE(ui.Records().empty());
}

}  // namespace
