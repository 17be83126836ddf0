// "Select Symbol" on a database of four symbols: the filter's clauses, the
// list it gives and the preview of the highlighted symbol.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "../partsdb/PartTemplate_support.h"
#include "partsdb/SymbolTemplate.h"
#include "symbols/Pin.h"
#include "symbols/Rectangle.h"
#include "symbols/SymbolSelectDlg.h"
#include "symbols/SymedDoc.h"

namespace {

using ::testing::ElementsAre;

// The names are picked to pull the clauses apart: "NAND" as a prefix fits two symbols and the
// keyword "two" fits one of those, while N_50% holds both characters that SQL LIKE treats as
// wildcards.
class SymbolSelectTest : public PartTemplateDbTest {
protected:
    void SetUp() override {
        PartTemplateDbTest::SetUp();
        StorePart("P1", NamedSymbol("XOR2", {"A", "B", "Y"}), nullptr, nullptr);
        StorePart("P2", NamedSymbol("NAND2", {"A", "B", "Y"}), nullptr, nullptr);
        StorePart("P3", NamedSymbol("NAND3", {"A", "B", "C", "Y"}), nullptr, nullptr);
        StorePart("P4", NamedSymbol("N_50%", {"A", "Y"}), nullptr, nullptr);
        // The symbols have to be stored before this, because an UPDATE whose WHERE finds no row
        // changes nothing and reports no error.
        Exec("UPDATE Symbols SET description = 'two input nand' WHERE [symbol name] = 'NAND2'");
        Exec("UPDATE Symbols SET description = 'three input nand' WHERE [symbol name] = 'NAND3'");
    }
};

TEST_F(SymbolSelectTest, FilterClausesJoinInOrder) {
    CSymbolSelectDlg dlg(parts, "");
    dlg.m_nameFilter = "NA";
    // "Unspecified" counts as no keyword: only the name contributes a parameter, and with one
    // clause there is nothing to join with AND.
    dlg.m_keyword = "Unspecified";
    EXPECT_EQ(dlg.BuildFilter().Params().size(), 1u);
    EXPECT_EQ(dlg.BuildFilter().Sql().find(" AND "), std::string::npos);
    dlg.m_keyword = "two";
    const Filter both = dlg.BuildFilter();
    ASSERT_EQ(both.Params().size(), 2u);
    EXPECT_LT(both.Sql().find("symbol name"), both.Sql().find("Description"));
    EXPECT_EQ(CSymbolSelectDlg(parts, "").BuildFilter().IsEmpty(), true);
}

TEST_F(SymbolSelectTest, ListsByPrefixAndKeywordAndPreviewsTheHighlightedOne) {
    // The initial name only moves the highlight and ignores case: "nand3" selects NAND3, yet the
    // list still holds all four symbols.
    CSymbolSelectDlg dlg(parts, "nand3");
    dlg.OnInitDialog();
    EXPECT_EQ(dlg.m_lines.size(), 4u);
    EXPECT_EQ(dlg.m_selectedName, "NAND3");
    ASSERT_NE(dlg.GetPreview(), nullptr);
    EXPECT_EQ(dlg.m_description, "three input nand");

    dlg.m_nameFilter = "NAND";
    dlg.m_keyword = "two";
    dlg.ApplyFilter();
    EXPECT_THAT(dlg.m_lines, ElementsAre("NAND2"));
    EXPECT_EQ(dlg.m_description, "two input nand");

    // Only "*" and "?" are wildcards: "%" is matched as itself.
    dlg.m_keyword.clear();
    dlg.m_nameFilter = "N_5";
    dlg.ApplyFilter();
    EXPECT_THAT(dlg.m_lines, ElementsAre("N_50%"));
    // As a LIKE wildcard this would list all four symbols. Taken literally it must begin a name,
    // and N_50% has it only at the end, so the list is empty and the preview goes with it.
    dlg.m_nameFilter = "%";
    dlg.ApplyFilter();
    EXPECT_TRUE(dlg.m_lines.empty());
    EXPECT_EQ(dlg.GetPreview(), nullptr);
}

TEST_F(SymbolSelectTest, AnInitialNameNoEntryBeginsWithLeavesTheFirst) {
    CSymbolSelectDlg dlg(parts, "ZZZ");
    dlg.OnInitDialog();
    ASSERT_FALSE(dlg.m_lines.empty());
    EXPECT_EQ(dlg.m_selectedName, dlg.m_lines.front());
    EXPECT_NE(dlg.GetPreview(), nullptr);
}

}  // namespace

namespace {

TEST_F(SymbolSelectTest, ASymbolDrawnFromBlankIsStoredTwiceAndChosen) {
    CSymedDoc doc;
    doc.AddObject(std::make_unique<TRectangle>(0, 0, 64, 64), false);
    doc.AddObject(CPin::CPinAt(0, 32), false);
    doc.AddObject(CPin::CPinAt(64, 32), false);
    // The rectangle took entry 0, so the pins are entries 1 and 2; the casts depend on that order
    // of adding.
    static_cast<CPin*>(doc.GetSymbol().GetDrawingEntry(1))->SetName("A");
    static_cast<CPin*>(doc.GetSymbol().GetDrawingEntry(2))->SetName("B");
    doc.SetSymbolTitle("BOX2 symbol name longer than allowed");
    // A title is cut to 25 characters, which here ends just after the "t" of "than".
    EXPECT_EQ(doc.GetSymbol().GetName(), "BOX2 symbol name longer t");
    doc.SetSymbolTitle("BOX2");
    EXPECT_TRUE(doc.StoreToDatabase(parts));
    // The second store asks before it overwrites.
    ui.Answer(MsgAnswer::Yes);
    EXPECT_TRUE(doc.StoreToDatabase(parts));
    // One text after two stores shows that the first store, with no BOX2 present yet, asked
    // nothing.
    EXPECT_EQ(ui.Texts().size(), 1u);
    EXPECT_GE(doc.GetSymbol().GetDatabaseId(), 0);

    CSymbolSelectDlg dlg(parts, "box");
    dlg.OnInitDialog();
    EXPECT_EQ(dlg.m_selectedName, "BOX2");
    ASSERT_NE(dlg.GetPreview(), nullptr);
    // The caller owns the symbol from here on, so it can outlive the dialog.
    std::unique_ptr<CSymbolTemplate> chosen = dlg.TakePreview();
    EXPECT_EQ(chosen->GetName(), "BOX2");
}

}  // namespace
