/*
 * Runs small decks through the translator and compares what comes out: circuit lines, analyses,
 * Fourier cards, refused cards, tolerances and vector files. The later tests build on that split,
 * since a series card becomes an inner card with its runs, and the tolerance table feeds the
 * random draws that turn into alter and altermod commands. The helpers for numbers, step targets,
 * options and digital source tables are also called directly. Translation needs no ngspice
 * process, so the expected texts are written out in full.
 */
#include "DeckTranslator.h"

#include <algorithm>
#include <cmath>

#include "VectorFile.h"

namespace {

// An option set to true shrinks to its bare name, one set to false disappears, and spaces around
// the equals sign are closed up. When nothing is left, as with "a = false" alone, the result is an
// empty string and not a bare .options card.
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

// The deck mixes kinds of cards on purpose: continued lines, repeated blanks, capitals, a
// commented-out transfer curve and text after .end. Each card must land in exactly one of the
// lists checked below.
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
    // Continuation lines of an element stay separate lines, but the options card is joined into
    // one because it is rewritten. The "+" line holding only a blank adds nothing, and reading
    // stops at .end.
    EXPECT_EQ(deck.circuit,
              (std::vector<std::string>{"R1 in out 1k", "+ tc1=0", "A1 [in] [d] adc",
                                        ".OPTIONS gmin=1E-12 noopiter keepopinfo rshunt=1G",
                                        "* a comment", ".model adc adc_bridge"}));
    ASSERT_EQ(deck.analyses.size(), 5u);
    EXPECT_EQ(deck.analyses[0].kind, CardKind::Tran);
    // .LINEARIZE makes no analysis of its own. It marks the transient, although other cards stand
    // between the two.
    EXPECT_TRUE(deck.analyses[0].linearize);
    EXPECT_EQ(deck.analyses[1].kind, CardKind::Op);
    EXPECT_EQ(deck.analyses[2].kind, CardKind::Show);
    EXPECT_EQ(deck.analyses[3].kind, CardKind::Dc);
    // The "+ 0.1" line is joined on, so an analysis is one line of text.
    EXPECT_EQ(deck.analyses[3].text, ".dc V1 0 1 0.1");
    // The parameter-based transfer curve is the DC sweep it describes.
    EXPECT_EQ(deck.analyses[4].kind, CardKind::Dc);
    EXPECT_EQ(deck.analyses[4].text, ".dc V1 0 1 0.1");
    EXPECT_EQ(deck.fourier, (std::vector<std::string>{".four 1k v(out)"}));
    // A refused card keeps its own text with the reason in brackets. The .stepAC card has start,
    // stop and step for R1 but nothing after them to describe the frequency sweep.
    EXPECT_EQ(deck.refused,
              (std::vector<std::string>{".stepAC R1 1 2 1 (the frequency sweep is incomplete)",
                                        ".MC 10 tran v(out) (\"v(out)\" is no number)"}));
    EXPECT_TRUE(deck.hasEventParts);

    // Builds a deck for a single analysis: title first, then the circuit, the chosen card and
    // .end. The lines are string_views and own no text, so the deck has to outlive them.
    std::vector<std::string_view> lines = CircuitLines(deck, &deck.analyses[1]);
    EXPECT_EQ(lines.front(), "My title");
    EXPECT_EQ(lines[lines.size() - 2], ".op");
    EXPECT_EQ(lines.back(), ".end");
}

// The second argument asks for device currents, which adds a savecurrents card. The .save none
// line still comes last, because nothing in this deck reads a run back.
TEST(DeckTranslator, WideAddsDeviceCurrents) {
    TranslatedDeck deck = TranslateDeck("t\nR1 a 0 1\n.op\n", true);
    EXPECT_EQ(deck.circuit,
              (std::vector<std::string>{"R1 a 0 1", ".options savecurrents", ".save none"}));
    EXPECT_FALSE(deck.hasEventParts);
}

// The .save none line is added only if no later step needs stored vectors and the deck has no
// saves of its own. Adding it in the other cases would leave those steps without their data.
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
        // The linearized transient is resampled from the whole run.
        {"t\nR1 a 0 1\n.tran 1u 1m\n.LINEARIZE\n", false},
    };
    for (const auto& c : cases) {
        TranslatedDeck deck = TranslateDeck(c.deck, false);
        // Counting, and not just searching, also catches a line that was added twice.
        EXPECT_EQ(std::count(deck.circuit.begin(), deck.circuit.end(), ".save none"),
                  c.saveNone ? 1 : 0)
            << c.deck;
    }
}

// DEV and LOT phrases are cut out of the cards and kept as numbers beside the parameter they
// follow. The phrase on the continuation line therefore belongs to kp, the last parameter before
// it.
TEST(DeckTranslator, TolerancesLeaveTheCardsIntoATable) {
    TranslatedDeck deck = TranslateDeck(
        "t\n"
        "V1 in 0 DC 10\n"
        "R1 in out m_R1 1k\n"
        "R2 out 0 shared 2k\n"
        "R3 out 0 shared 3k\n"
        "M1 d g 0 0 nmod l = 2u dev 5% w = 10u\n"
        ".model m_R1 r res = 1 DEV 5% /GAUSSIAN\n"
        ".model shared r res = 1 DEV/2 1% LOT 10% /UNIFORM\n"
        ".model nmod nmos (vto = 0.7 DEV 50m kp = 2e-5\n"
        "+ lot/4 10%)\n"
        ".model plain r res = 1\n"
        ".options seed = 12\n"
        ".MC 5 op\n",
        false);
    // Cards that held a tolerance come back joined and respaced, hence "( vto". The plain model
    // has no tolerance and is unchanged.
    EXPECT_EQ(deck.circuit,
              (std::vector<std::string>{
                  "V1 in 0 DC 10", "R1 in out m_R1 1k", "R2 out 0 shared 2k", "R3 out 0 shared 3k",
                  "M1 d g 0 0 nmod l = 2u w = 10u", ".model m_R1 r res = 1",
                  ".model shared r res = 1", ".model nmod nmos ( vto = 0.7 kp = 2e-5 )",
                  ".model plain r res = 1", ".options seed=12", ".save none"}));
    // The seed is read out for the draws, and the options card stays in the circuit as well.
    EXPECT_TRUE(deck.hasSeed);
    EXPECT_EQ(deck.seed, 12u);
    ASSERT_EQ(deck.analyses.size(), 1u);
    // A Monte Carlo card is one analysis of kind Series. Its text is the card that each run
    // repeats, and the count of runs sits in the series data.
    EXPECT_EQ(deck.analyses[0].kind, CardKind::Series);
    EXPECT_EQ(deck.analyses[0].text, ".op");
    EXPECT_EQ(deck.analyses[0].series.runs, 5);

    const std::vector<TolerancedValue>& v = deck.tolerances.values;
    // Five parameters carry a tolerance: l of M1, res of two models, vto and kp. They are listed
    // in deck order with owners in lower case, so the element comes before the models.
    ASSERT_EQ(v.size(), 5u);
    EXPECT_EQ(v[0].owner, "m1");
    EXPECT_FALSE(v[0].ofModel);
    EXPECT_EQ(v[0].param, "l");
    EXPECT_DOUBLE_EQ(v[0].nominal, 2e-6);
    // "5%" is stored as 0.05 and marked relative, while "50m" for vto further down is also 0.05
    // but absolute, in the parameter's own unit. The flag is all that tells them apart.
    EXPECT_DOUBLE_EQ(v[0].dev.amount, 0.05);
    EXPECT_TRUE(v[0].dev.relative);
    EXPECT_EQ(v[1].owner, "m_r1");
    EXPECT_TRUE(v[1].ofModel);
    EXPECT_TRUE(v[1].dev.gaussian);
    EXPECT_FALSE(v[1].lot.present);
    EXPECT_EQ(v[2].owner, "shared");
    // The number after the slash, as in DEV/2, is kept as the group.
    EXPECT_EQ(v[2].dev.group, 2);
    EXPECT_DOUBLE_EQ(v[2].dev.amount, 0.01);
    EXPECT_TRUE(v[2].lot.present);
    EXPECT_FALSE(v[2].lot.gaussian);
    EXPECT_EQ(v[3].param, "vto");
    EXPECT_FALSE(v[3].dev.relative);
    EXPECT_DOUBLE_EQ(v[3].dev.amount, 0.05);
    EXPECT_EQ(v[4].param, "kp");
    EXPECT_EQ(v[4].lot.group, 4);

    const std::vector<ModelUse>& uses = deck.tolerances.uses;
    // R1, R2, R3 and M1 name a model and V1 does not. A resistor also keeps its own value, 2k for
    // R2, since that value is what a draw scales; M1 has none to keep.
    ASSERT_EQ(uses.size(), 4u);
    EXPECT_EQ(uses[1].element, "r2");
    EXPECT_EQ(uses[1].model, "shared");
    EXPECT_TRUE(uses[1].hasValue);
    EXPECT_DOUBLE_EQ(uses[1].value, 2000);
    EXPECT_EQ(uses[3].model, "nmod");
    EXPECT_FALSE(uses[3].hasValue);
}

// Resistors on a toleranced model are changed one by one through their own value, while the
// transistor's bf is changed on its model. That makes three alter commands and one altermod, with
// the elements first.
TEST(DeckTranslator, DrawsGiveEachElementItsDeviationAndEachModelOneLot) {
    TranslatedDeck deck = TranslateDeck(
        "t\nR1 a 0 m_R1 1k\nR2 a b shared 2k\nR3 b 0 shared 3k\nQ1 c b 0 npn1\n"
        ".model m_R1 r res = 1 DEV 5%\n"
        ".model shared r res = 1 LOT 10%\n"
        ".model npn1 npn bf = 100 dev 10%\n",
        false);
    // Two generators with equal seeds must give equal commands. Only the first is drawn from again
    // at the end.
    ToleranceRandom a(5), b(5);
    const std::vector<std::string> first = DrawRunCommands(deck.tolerances, a);
    EXPECT_EQ(first, DrawRunCommands(deck.tolerances, b)) << "the same seed, the same draws";
    ASSERT_EQ(first.size(), 4u);
    EXPECT_EQ(first[0].rfind("alter r1 = ", 0), 0u);
    EXPECT_EQ(first[1].rfind("alter r2 = ", 0), 0u);
    EXPECT_EQ(first[2].rfind("alter r3 = ", 0), 0u);
    EXPECT_EQ(first[3].rfind("altermod npn1 bf = ", 0), 0u);
    // The offsets are the lengths of the prefixes checked above: "alter r1 = " has 11 characters
    // and "altermod npn1 bf = " has 19.
    const double r1 = std::stod(first[0].substr(11));
    const double r2 = std::stod(first[1].substr(11));
    const double r3 = std::stod(first[2].substr(11));
    const double bf = std::stod(first[3].substr(19));
    // A tolerance of 5% on 1k allows 50 either way. The line below makes sure that a draw really
    // moved the value.
    EXPECT_NEAR(r1, 1000, 50);
    EXPECT_NE(r1, 1000);
    // One lot draw for both elements of the shared model.
    EXPECT_NEAR(r2 / 2000, r3 / 3000, 1e-12);
    EXPECT_NEAR(r2, 2000, 200);
    EXPECT_NEAR(bf, 100, 10);
    // The next run draws anew.
    EXPECT_NE(DrawRunCommands(deck.tolerances, a), first);
}

// The seed is fixed, so the outcome repeats from run to run. With 20000 draws the mean of a unit
// Gaussian has a standard error of about 0.007, which leaves the limit of 0.03 some four errors
// away.
TEST(DeckTranslator, UniformAndGaussianDrawsHaveTheirSpread) {
    ToleranceRandom random(99);
    // The extremes start at the opposite ends, low at 1 and high at -1, so that the first draw
    // replaces them.
    double sum = 0, squares = 0, low = 1, high = -1;
    const int n = 20000;
    for (int i = 0; i < n; ++i) {
        const double u = random.Uniform();
        low = std::min(low, u);
        high = std::max(high, u);
        const double g = random.Gaussian();
        sum += g;
        squares += g * g;
    }
    // The uniform range is half open: -1 may occur, 1 may not.
    EXPECT_GE(low, -1.0);
    EXPECT_LT(high, 1.0);
    EXPECT_LT(low, -0.99);
    EXPECT_GT(high, 0.99);
    EXPECT_NEAR(sum / n, 0.0, 0.03);
    EXPECT_NEAR(std::sqrt(squares / n), 1.0, 0.03);
}

// The stop value counts as a step, so 1k to 10k by 1k is 10 runs, 0 to 1 by 0.25 is 5, and 0 to
// 100 by 50 is 3. What follows the step values, or the analysis word of a .MC card, becomes the
// inner card with blanks closed up.
TEST(DeckTranslator, SeriesCardsBecomeTheirInnerCardAndTheirRuns) {
    const struct {
        const char* card;
        const char* inner;
        const char* engineName;
        size_t runs;
        const char* error;
    } cases[] = {
        {".steptran  R1.r 1k 10k 1k 10u 1m 0 1u uic", ".tran 10u 1m 0 1u uic", "PARAM_TRAN", 10,
         ""},
        {".steptran V1 0 1 0.25 1u 1m", ".tran 1u 1m", "PARAM_TRAN", 5, ""},
        {".stepAC  R1.r 1k 10k 1k dec  10  1  1meg", ".ac dec 10 1 1meg", "PARAM_AC", 10, ""},
        {".stepAC temp 0 100 50 Linear 5 1 2", ".ac lin 5 1 2", "PARAM_AC", 3, ""},
        {".MC 5 op", ".op", "MC_OP", 5, ""},
        {".MC 7 dc  V1 0 5 .1", ".dc V1 0 5 .1", "MC_DC", 7, ""},
        {".MC 5 ac dec  10  1  1meg", ".ac dec 10 1 1meg", "MC_AC", 5, ""},
        {".MC 5 tran 10u 1m 0 1u uic", ".tran 10u 1m 0 1u uic", "MC_TRAN", 5, ""},
        {".steptran R1 1k 2k 500", "", "PARAM_TRAN", 3, "a value is missing"},
        {".steptran R1 1k 2k 0 1u 1m", "", "PARAM_TRAN", 0, "the step is zero"},
        {".steptran R1 2k 1k 500 1u 1m", "", "PARAM_TRAN", 0,
         "the step points away from the stop value"},
        {".MC 0 op", "", "", 0, "the number of runs must be a whole number from 1 to 100000"},
        {".MC 5 noise", "", "", 5, "\"noise\" is no analysis a Monte Carlo run can repeat"},
        {".MC 5 dc R1.tc1 0 1 1", "", "MC_DC", 5,
         "the DC sweep can sweep sources, resistors and the temperature, not R1.tc1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.card);
        const SeriesCard s = ParseSeriesCard(c.card);
        EXPECT_EQ(s.error, c.error);
        // A card with an error is compared by its message alone; the other columns of such a row
        // are not looked at.
        if (!s.error.empty()) continue;
        EXPECT_EQ(s.inner, c.inner);
        EXPECT_EQ(s.engineName, c.engineName);
        // A Monte Carlo card carries a count, a stepped card the list of its values, so the number
        // of runs comes from different fields.
        EXPECT_EQ(s.kind == SeriesKind::MonteCarlo ? size_t(s.runs) : s.values.size(), c.runs);
    }
    const SeriesCard stepped = ParseSeriesCard(".steptran R1.r 1k 3k 1k 1u 1m");
    EXPECT_EQ(stepped.values, (std::vector<double>{1000, 2000, 3000}));
    const std::vector<std::string> models = {"nmod"};
    // The form of the command depends on the target: a named parameter is set by name, a bare
    // element by its main value, and temp as an option. A name found in the model list, matched
    // without regard to case, is set with altermod.
    EXPECT_EQ(SetTargetCommand(stepped.target, 2000, models), "alter r1 r = 2000");
    EXPECT_EQ(SetTargetCommand(ParseStepTarget("V1"), 1.5, models), "alter v1 = 1.5");
    EXPECT_EQ(SetTargetCommand(ParseStepTarget("temp"), 50, models), "option temp=50");
    EXPECT_EQ(SetTargetCommand(ParseStepTarget("NMOD.vto"), 0.5, models),
              "altermod nmod vto = 0.5");
}

// A resistor of negative value would make the noise of the circuit NaN;
// it is made noiseless where its value is a number, and left as written
// where the card chooses for itself or the value is computed.
TEST(DeckTranslator, ResistorsOfNegativeValueAreNoiseless) {
    const struct {
        const char* what;
        // One entry for each line of the card, so that continuation lines can be checked one by
        // one.
        std::vector<std::string> card;
        std::vector<std::string> expected;  // empty: as written
    } cases[] = {
        {"negative number as the op-amp writes it",
         {"R8 18 0 -5.000000e+03"},
         {"R8 18 0 -5.000000e+03 noisy=0"}},
        {"negative with a scale", {"R8 18 0 -5k"}, {"R8 18 0 -5k noisy=0"}},
        {"negative with an upper-case scale", {"r8 18 0 -5K"}, {"r8 18 0 -5K noisy=0"}},
        {"negative with a scale and a unit", {"R8 18 0 -5kOhm"}, {"R8 18 0 -5kOhm noisy=0"}},
        {"negative after a model name", {"R1 a b m_R1 -2k"}, {"R1 a b m_R1 -2k noisy=0"}},
        {"negative by name", {"R1 a b r = -5k tc1=0"}, {"R1 a b r = -5k tc1=0 noisy=0"}},
        {"negative by its long name", {"R1 a b resistance=-1"}, {"R1 a b resistance=-1 noisy=0"}},
        {"negative in braces", {"R1 a b { -5k }"}, {"R1 a b { -5k } noisy=0"}},
        {"negative in quotes", {"R1 a b '-5k'"}, {"R1 a b '-5k' noisy=0"}},
        {"negative on a continuation line",
         {"R1 a b", "+ -5k", "+ tc1=0"},
         {"R1 a b", "+ -5k", "+ tc1=0 noisy=0"}},
        {"positive", {"R1 a b 5k"}, {}},
        {"positive by name", {"R1 a b r=5k"}, {}},
        {"zero", {"R1 a b -0"}, {}},
        {"expression of a parameter", {"R8 18 0 {-rz}"}, {}},
        {"computed expression", {"R8 18 0 {-5k + 10k}"}, {}},
        {"expression by name", {"R1 a b r={rneg}"}, {}},
        {"model alone", {"R1 a b rneg"}, {}},
        {"model with a length", {"R1 a b rneg l=-10u"}, {}},
        {"noiseless already", {"R8 18 0 -5k noisy=0"}, {}},
        {"noisy by choice", {"R8 18 0 -5k noisy = 1"}, {}},
        {"a capacitor", {"C4 17 18 -5.305165e-12"}, {}},
        {"a comment", {"* R8 18 0 -5k"}, {}},
    };
    // The setting goes at the end of the card's last line: for "R1 a b", "+ -5k", "+ tc1=0" it
    // follows tc1=0. The .noise card is an analysis, so it does not show up among the circuit
    // lines.
    for (const auto& c : cases) {
        std::string text = "t\n";
        for (const std::string& line : c.card) text += line + "\n";
        text += ".noise v(18) v1 dec 10 10 100k\n";
        TranslatedDeck deck = TranslateDeck(text, false);
        std::vector<std::string> expected = c.expected.empty() ? c.card : c.expected;
        expected.push_back(".save none");
        EXPECT_EQ(deck.circuit, expected) << c.what;
    }
}

// Scales ignore case and trailing unit letters are skipped: 100nF is 100e-9 and 5V is 5. MEG is a
// million, and mil is 25.4e-6, so 3mil gives 76.2e-6. A scale without digits, a second decimal
// point and empty text are all refused.
TEST(DeckTranslator, DeckNumbers) {
    const struct {
        const char* text;
        bool ok;
        double value;
    } cases[] = {{"1k", true, 1e3},     {"2.5MEG", true, 2.5e6}, {"10u", true, 1e-5},
                 {"1e-3", true, 1e-3},  {"5", true, 5},          {"3mil", true, 76.2e-6},
                 {"100nF", true, 1e-7}, {"5V", true, 5},         {"+2", true, 2},
                 {"k", false, 0},       {"1.2.3", false, 0},     {"", false, 0}};
    for (const auto& c : cases) {
        double v = 0;
        EXPECT_EQ(ParseDeckNumber(c.text, v), c.ok) << c.text;
        if (c.ok) {
            // The margin is relative, as the expected values run from 1e-7 to 2.5e6.
            EXPECT_NEAR(v, c.value, std::fabs(c.value) * 1e-12) << c.text;
        }
    }
}

// A bare 0 or 1 gains the strong strength s, while X becomes the unknown level Us and a lone z
// becomes Uz. A state that already has its strength, such as 0Z, is only put in lower case. Blank
// lines and carriage returns go, and comment lines stay.
TEST(DeckTranslator, DigitalSourceTablesBecomeNgspiceStates) {
    std::string error;
    EXPECT_EQ(ConvertVectorTable("* time value\r\n0 0 1 \r\n10n 1S 0Z\r\n\r\n20n X z\r\n", error),
              "* time value\n0 0s 1s\n10n 1s 0z\n20n Us Uz\n");
    EXPECT_EQ(error, "");
    const struct {
        const char* table;
        const char* error;
    } bad[] = {
        {"0 0 1\n10n 2 0\n", "line 2: \"2\" is no digital state"},
        {"0 0 1\n10n 1\n", "line 2: 1 states where earlier lines have 2"},
        {"zero 1\n", "line 1: \"zero\" is no time"},
        {"5n\n", "line 1: a time without states"},
        {"* nothing\n", "it holds no time and state"},
    };
    // The converted text does not matter here, only the message. The same string is used for all
    // tables, so each call has to replace the message of the one before.
    for (const auto& b : bad) {
        ConvertVectorTable(b.table, error);
        EXPECT_EQ(error, b.error) << b.table;
    }
    TranslatedDeck deck = TranslateDeck(
        "t\nA1 [d0] src\n.model src d_source (input_file = \"/data/my vectors.txt\")\n"
        ".model other d_source input_file=plain.txt\n.tran 1n 1u\n",
        false);
    // Both spellings of input_file are found, and the quotes are taken off while the blank inside
    // the path is kept. The line member is an index into the circuit lines, which leads back to
    // the card that names the file.
    ASSERT_EQ(deck.vectorFiles.size(), 2u);
    EXPECT_EQ(deck.vectorFiles[0].path, "/data/my vectors.txt");
    EXPECT_EQ(deck.circuit[deck.vectorFiles[0].line].rfind(".model src", 0), 0u);
    EXPECT_EQ(deck.vectorFiles[1].path, "plain.txt");
}

}  // namespace
