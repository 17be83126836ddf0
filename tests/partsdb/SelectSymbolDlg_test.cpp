// The Select Symbol dialogs on a database of four symbols: the alternate
// chain with a loop, every symbol, the selection's symbol and preview.
#include "partsdb/SelectSymbolDlg.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "PartTemplate_support.h"
#include "platform/RecordingDrawContext.h"
#include "symbols/Symbol.h"

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// XOR2 -> NAND2 -> RES -> back to XOR2; INV has no alternate.
class SelectSymbolTest : public PartTemplateDbTest {
protected:
    // Runs the two symbol dialogs on four stored symbols by setting the current symbol, calling
    // the handlers and reading the lines, the selected line and the preview. Three of the symbols
    // form a closed ring through their alternate column and the fourth stands alone, so the chain
    // walk must both end and cope with having nothing to follow. The current symbol given to a
    // dialog carries just a name, which the dialog looks up in the table.
    void SetUp() override {
        PartTemplateDbTest::SetUp();
        StorePart("P1", NamedSymbol("XOR2", {"A", "B", "Y"}), nullptr, nullptr);
        StorePart("P2", NamedSymbol("NAND2", {"A", "B", "Y"}), nullptr, nullptr);
        StorePart("P3", NamedSymbol("RES", {"1", "2"}), nullptr, nullptr);
        StorePart("P4", NamedSymbol("INV", {"A", "Y"}), nullptr, nullptr);
        // RES points back as "xor2" in lower case, so the walk has to compare names without case
        // to see that it has come round to XOR2.
        for (auto [name, alternate] : std::vector<std::pair<const char*, const char*>>{
                 {"XOR2", "NAND2"}, {"NAND2", "RES"}, {"RES", "xor2"}})
            Exec("UPDATE Symbols SET [alternate symbol] = ? WHERE [symbol name] = ?",
                 {FieldValue(std::string(alternate)), FieldValue(std::string(name))});
        Exec("UPDATE Symbols SET description = 'two resistors' WHERE [symbol name] = 'RES'");
    }
    static std::unique_ptr<CSymbol> Named(const std::string& name) {
        auto symbol = std::make_unique<CSymbol>();
        symbol->SetName(name);
        return symbol;
    }
};

// m_texts keeps the order of the walk, XOR2 to NAND2 to RES, while m_lines is sorted, so the two
// expectations differ on purpose.
TEST_F(SelectSymbolTest, TheAlternateChainListsEachSymbolOnceAndSelectsTheCurrentOne) {
    CSelectAltSymbolDlg dlg(parts);
    dlg.SetCurrentSymbol(Named("XOR2"));
    dlg.OnInitDialog();
    EXPECT_EQ(dlg.m_radio, 0);
    EXPECT_THAT(dlg.m_texts, ElementsAre("XOR2", "NAND2", "RES"));
    EXPECT_THAT(dlg.m_lines, ElementsAre("NAND2", "RES", "XOR2"));
    EXPECT_EQ(dlg.m_selectedLine, "XOR2");

    // Every symbol, then the chain again with the current symbol selected.
    dlg.ShowAllSymbols();
    EXPECT_THAT(dlg.m_lines, ElementsAre("INV", "NAND2", "RES", "XOR2"));
    EXPECT_EQ(dlg.m_selectedLine, "XOR2");
    dlg.ShowAlternates();
    EXPECT_THAT(dlg.m_lines, ElementsAre("NAND2", "RES", "XOR2"));
    EXPECT_EQ(dlg.m_selectedLine, "XOR2");

    // A symbol without an alternate lists itself alone.
    dlg.SetCurrentSymbol(Named("INV"));
    dlg.ShowAlternates();
    EXPECT_THAT(dlg.m_lines, ElementsAre("INV"));
    EXPECT_THAT(ui.Texts(), IsEmpty());
}

TEST_F(SelectSymbolTest, ASymbolWithoutANameListsNoAlternates) {
    CSelectAltSymbolDlg dlg(parts);
    dlg.SetCurrentSymbol(Named(""));
    dlg.OnInitDialog();
    EXPECT_THAT(dlg.m_lines, IsEmpty());
    // This dialog never gets a current symbol, which must end in the same empty list as a symbol
    // with an empty name.
    CSelectAltSymbolDlg none(parts);
    none.OnInitDialog();
    EXPECT_THAT(none.m_lines, IsEmpty());
}

TEST_F(SelectSymbolTest, ASelectionBecomesTheCurrentSymbolDrawnFivePixelsIn) {
    CSelectAltSymbolDlg dlg(parts);
    dlg.SetCurrentSymbol(Named("XOR2"));
    dlg.OnInitDialog();
    int invalidated = 0;
    dlg.invalidatePreview = [&] { ++invalidated; };
    dlg.m_selectedLine = "RES";
    dlg.ShowSelectedSymbol();
    ASSERT_NE(dlg.GetCurrentSymbol(), nullptr);
    EXPECT_EQ(dlg.GetCurrentSymbol()->GetName(), "RES");
    EXPECT_EQ(dlg.m_description, "two resistors");
    EXPECT_EQ(invalidated, 1);
    RecordingDrawContext dc;
    dlg.DrawPreview(dc, CRect(0, 0, 60, 50));
    // Five pixels go on each side: 60 - 10 = 50 wide and 50 - 10 = 40 high.
    EXPECT_EQ(dc.GetViewportOrg(), CPoint(5, 5));
    EXPECT_EQ(dc.GetViewportExt(), CSize(50, 40));
    EXPECT_FALSE(dc.Drawn().empty());
    // Whatever the user then presses, the dialog holds the selected symbol.
    std::unique_ptr<CSymbol> taken = dlg.TakeCurrentSymbol();
    ASSERT_NE(taken, nullptr);
    EXPECT_EQ(taken->GetName(), "RES");

    // A name the table does not hold leaves no symbol.
    dlg.m_selectedLine = "GONE";
    // The failed lookup must also drop the symbol and description left from RES, or the preview
    // would show a symbol that is not selected.
    dlg.ShowSelectedSymbol();
    EXPECT_EQ(dlg.GetCurrentSymbol(), nullptr);
    EXPECT_EQ(dlg.m_description, "");
    dlg.m_selectedLine.clear();
    dlg.ShowSelectedSymbol();
    EXPECT_EQ(dlg.GetCurrentSymbol(), nullptr);
}

// Unlike the other dialog's sorted list, this one keeps the order in which SetUp stored the
// symbols. The current name "res" still selects RES.
TEST_F(SelectSymbolTest, TheSymbolBinListsEverySymbolInTableOrder) {
    CSymbolBinDlg dlg(parts);
    dlg.SetCurrentSymbol(Named("res"));
    dlg.OnInitDialog();
    EXPECT_THAT(dlg.m_lines, ElementsAre("XOR2", "NAND2", "RES", "INV"));
    EXPECT_EQ(dlg.m_selectedLine, "RES");
    // The pattern *2 drops RES from the list, so the selection falls back to the first line left.
    dlg.FillSymbolList(Filter::Like("symbol name", "*2"));
    EXPECT_THAT(dlg.m_lines, ElementsAre("XOR2", "NAND2"));
    EXPECT_EQ(dlg.m_selectedLine, "XOR2");
}

}  // namespace
