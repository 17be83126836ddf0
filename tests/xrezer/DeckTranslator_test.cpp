#include "DeckTranslator.h"

#include <algorithm>

namespace {

TEST(DeckTranslator, BooleanOptionsBecomeNgspiceFlags) {
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {".OPTIONS  gmin = 1E-12 noopiter = true", ".OPTIONS gmin=1E-12 noopiter"},
        {".options noopiter=TRUE keepopinfo = false", ".options noopiter"},
        {".options reltol =1e-4 abstol= 1p", ".options reltol=1e-4 abstol=1p"},
        {".options savecurrents", ".options savecurrents"},
        {".options a = false", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(TranslateOptionsCard(c.in), c.out) << c.in;
}

TEST(DeckTranslator, CardsAreTakenApartInDeckOrder) {
    TranslatedDeck deck = TranslateDeck(
        ">NETLIST\r\n"
        "My title\r\n"
        "  R1 in out 1k\r\n"
        "+ tc1=0\r\n"
        "A1 [in] [d] adc\r\n"
        ".OPTIONS  gmin = 1E-12\r\n"
        "+ noopiter = true\r\n"
        "+ \r\n"
        "+  keepopinfo = true  rshunt = 1G \r\n"
        ".TRAN 1u 1m\r\n"
        ".op\r\n"
        ".SHOW  all\r\n"
        ".dc V1 0 1\r\n"
        "+ 0.1\r\n"
        ".four 1k v(out)\r\n"
        ".stepAC R1 1 2 1\r\n"
        ".MC 10 tran v(out)\r\n"
        ".LINEARIZE\r\n"
        "*QK*DC V1 0 1 0.1\r\n"
        "* a comment\r\n"
        ".model adc adc_bridge\r\n"
        ".end\r\n"
        "after the end\r\n"
        ">ENDNET\r\n",
        false);
    EXPECT_EQ(deck.title, "My title");
    EXPECT_EQ(deck.circuit,
              (std::vector<std::string>{"R1 in out 1k", "+ tc1=0", "A1 [in] [d] adc",
                                        ".OPTIONS gmin=1E-12 noopiter keepopinfo rshunt=1G",
                                        "* a comment", ".model adc adc_bridge"}));
    ASSERT_EQ(deck.analyses.size(), 4u);
    EXPECT_EQ(deck.analyses[0].kind, CardKind::Tran);
    EXPECT_EQ(deck.analyses[1].kind, CardKind::Op);
    EXPECT_EQ(deck.analyses[2].kind, CardKind::Show);
    EXPECT_EQ(deck.analyses[3].kind, CardKind::Dc);
    EXPECT_EQ(deck.analyses[3].text, ".dc V1 0 1 0.1");
    EXPECT_EQ(deck.fourier, (std::vector<std::string>{".four 1k v(out)"}));
    EXPECT_EQ(deck.refused, (std::vector<std::string>{".stepAC R1 1 2 1", ".MC 10 tran v(out)",
                                                      ".LINEARIZE", "*QK*DC V1 0 1 0.1"}));
    EXPECT_TRUE(deck.hasEventParts);

    std::vector<std::string_view> lines = CircuitLines(deck, &deck.analyses[1]);
    EXPECT_EQ(lines.front(), "My title");
    EXPECT_EQ(lines[lines.size() - 2], ".op");
    EXPECT_EQ(lines.back(), ".end");
}

TEST(DeckTranslator, WideAddsDeviceCurrents) {
    TranslatedDeck deck = TranslateDeck("t\nR1 a 0 1\n.op\n", true);
    EXPECT_EQ(deck.circuit,
              (std::vector<std::string>{"R1 a 0 1", ".options savecurrents", ".save none"}));
    EXPECT_FALSE(deck.hasEventParts);
}

TEST(DeckTranslator, TheLibraryKeepsNoWholeRunUnlessOneIsReadBack) {
    const struct {
        const char* deck;
        bool saveNone;
    } cases[] = {
        {"t\nR1 a 0 1\n.tran 1u 1m\n", true},
        // The Fourier command reads the transient's vectors back.
        {"t\nR1 a 0 1\n.tran 1u 1m\n.four 1k v(a)\n", false},
        // The deck's own saves stand.
        {"t\nR1 a 0 1\n.SAVE v(a)\n.tran 1u 1m\n", false},
    };
    for (const auto& c : cases) {
        TranslatedDeck deck = TranslateDeck(c.deck, false);
        EXPECT_EQ(std::count(deck.circuit.begin(), deck.circuit.end(), ".save none"),
                  c.saveNone ? 1 : 0)
            << c.deck;
    }
}

}  // namespace
