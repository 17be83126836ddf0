/*
 * Checks how a subcircuit's text is scanned for the subcircuits and models it calls but does not
 * define, and how CMacroBehavior uses the result. The table cases call the scanner directly, with
 * a scripted answer for transistor lines where the fifth word may be a substrate node or a model
 * name. The later tests go through the behavior: text is set first, then UpdateDependencies or
 * RebuildPins derives the dependency list, the name or the pins from it. Setting the text alone is
 * not relied on to refresh these.
 */
#include "behaviors/MacroBehavior.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "behaviors/BehPin.h"
#include "platform/ScriptedUi.h"

namespace {

using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

// "kind:parent>child" for each dependency, in list order.
std::vector<std::string> Describe(const DependencyList& list) {
    std::vector<std::string> out;
    for (const auto& d : list) {
        out.push_back(std::to_string(d->m_kind) + ":" + d->m_parentName + ">" + d->m_childName);
    }
    return out;
}

// A case of the scan table. The answers string is a script that has to be used up exactly: a
// question too many and a question too few both fail.
struct ScanCase {
    const char* name;
    const char* text;
    // Answers to the bipolar question, in order: 'y' or 'n'.
    const char* answers;
    // Compared position by position, so the order of the list is part of the expectation. Kind 1
    // stands for a called subcircuit and kind 0 for a model.
    std::vector<std::string> expected;
    const char* subcktName;  // empty: none found
};

class SubcktScan : public ::testing::TestWithParam<ScanCase> {};

TEST_P(SubcktScan, FindsWhatTheTextCallsButDoesNotDefine) {
    const ScanCase& c = GetParam();
    std::string answers = c.answers;
    std::vector<std::string> asked;
    SubstrateQuestion ask = [&](const std::string& element, const std::string& token,
                                const std::string& line) {
        asked.push_back(element + "/" + token);
        EXPECT_FALSE(answers.empty()) << "unexpected question for " << line;
        // The failure was recorded just above. Returning here keeps front() and erase() from being
        // used on an empty string.
        if (answers.empty()) return false;
        const bool yes = answers.front() == 'y';
        answers.erase(0, 1);
        return yes;
    };
    DependencyList list;
    std::string name;
    const bool found = ScanSubcktDependencies(c.text, list, name, ask);
    // The function's result and the name have to agree: true with a name, false with an empty one.
    EXPECT_EQ(found, *c.subcktName != '\0');
    EXPECT_EQ(name, c.subcktName);
    EXPECT_THAT(Describe(list), ElementsAreArray(c.expected));
    EXPECT_THAT(answers, IsEmpty()) << "questions not asked";
}

// Rules the rows pin down: names are lowered, names defined inside the text are dropped, and a
// name met twice is listed once. Subcircuits come before models, each group with the last found
// first: calls one, two, ONE and models da, jb, sw give two, one, sw, jb, da. For "q1 c b e sub
// qx" the answer yes makes "sub" the model and no makes it "qx". With "0" in that place nothing is
// asked, since a number is taken as the node. A subcircuit without its .ends counts as not found.
INSTANTIATE_TEST_SUITE_P(
    Table, SubcktScan,
    ::testing::Values(
        ScanCase{"InnerModelIsNoDependency",
                 ".subckt amp a b\nx1 a b opamp\nd1 a b d1n4148\n.model d1n4148 d\n.ends\n",
                 "",
                 {"1:amp>opamp"},
                 "amp"},
        ScanCase{"InnerTransistorModelAsksNothing",
                 ".subckt amp c b e\nq1 c b e qin\n.model qin npn\n.ends amp\n",
                 "",
                 {},
                 "amp"},
        ScanCase{"NumberedSubstrateIsPassedOver",
                 ".subckt amp c b e\nq1 c b e 0 qx\n.ends\n",
                 "",
                 {"0:amp>qx"},
                 "amp"},
        ScanCase{"SubstrateQuestionNo",
                 ".subckt amp c b e\nq1 c b e sub qx\n.ends\n",
                 "n",
                 {"0:amp>qx"},
                 "amp"},
        ScanCase{"SubstrateQuestionYes",
                 ".subckt amp c b e\nq1 c b e sub qx\n.ends\n",
                 "y",
                 {"0:amp>sub"},
                 "amp"},
        ScanCase{"UpperCaseTextGivesLowerCaseNames",
                 ".SUBCKT AMP IN OUT\nX1 IN OUT OPAMP\nM1 D G S B NMOD\n.ENDS\n",
                 "",
                 {"1:amp>opamp", "0:amp>nmod"},
                 "amp"},
        ScanCase{"InnerSubcircuitCallIsDropped",
                 ".subckt top a b\nx1 a b inner\nx2 a b outer\n.subckt inner p q\nr1 p q 1k\n"
                 ".ends\n.ends\n",
                 "",
                 {"1:top>outer"},
                 "top"},
        ScanCase{"EachListIsAppendedLastFirstAndOnce",
                 ".subckt s a b\nx1 a b one\nx2 a b two\nx3 a b ONE\nd1 a b da\nj1 a b c jb\n"
                 "s1 a b c d sw\n.ends\n",
                 "",
                 {"1:s>two", "1:s>one", "0:s>sw", "0:s>jb", "0:s>da"},
                 "s"},
        ScanCase{"CommentsAreSkipped",
                 ".subckt s a b\nd1 a b dz ; the zener\n.ends\n",
                 "",
                 {"0:s>dz"},
                 "s"},
        ScanCase{"SubcktNotAtLineStartIsPassedOver",
                 "* uses .subckt here\n.subckt s a\nd1 a 0 dq\n.ends\n",
                 "",
                 {"0:s>dq"},
                 "s"},
        ScanCase{"NoSubcktLeavesTheListEmpty", "r1 a b 1k\n", "", {}, ""},
        ScanCase{"UnclosedSubcktAddsNothing", ".subckt s a b\nd1 a b dx\n", "", {}, ""},
        ScanCase{"CarriageReturnLineEnds",
                 ".subckt s a b\r\nd1 a b dx\r\n.ends\r\n",
                 "",
                 {"0:s>dx"},
                 "s"}),
    [](const ::testing::TestParamInfo<ScanCase>& info) { return std::string(info.param.name); });

// Collecting goes through nested levels but stops at the outer .ends: m1 inside "Inner" is
// reported along with m2, while "after" behind the end is not. The outer "top" is not among its
// own inner definitions.
TEST(SubcktScan, InnerDefinitionsOfTheFirstSubcircuit) {
    std::vector<std::string> subckts, models;
    CollectInnerDefinitions(
        ".subckt top a\n.SUBCKT Inner p\n.model m1 d\n.ends\n.model m2 npn\n.ends\n"
        ".model after d\n",
        subckts, models);
    EXPECT_THAT(subckts, ElementsAreArray({"inner"}));
    EXPECT_THAT(models, ElementsAreArray({"m1", "m2"}));
}

// An empty text counts as all digits, so a caller that needs a number has to check for emptiness
// itself. A sign or a leading blank is enough for false.
TEST(SubcktScan, AllDigits) {
    const std::pair<const char*, bool> cases[] = {
        {"", true}, {"0", true}, {"0123456789", true}, {"12a", false}, {"-1", false}, {" 1", false},
    };
    for (const auto& [text, expected] : cases) EXPECT_EQ(IsAllDigits(text), expected) << text;
}

TEST(MacroBehavior, UpdateDependenciesAsksThroughTheUserAndRenamesTheModel) {
    ScriptedUi ui;
    ui.Answer(MsgAnswer::No);
    CMacroBehavior macro;
    macro.SetSubcktText(".subckt Amp c b e\nq1 c b e sub qx\n.ends\n");
    // A leftover entry that the text does not support. It has to vanish, which shows that the
    // update replaces the list and does not add to it.
    macro.m_dependencies.push_back(std::make_unique<CDependency>("old", "gone", 1));
    macro.UpdateDependencies();
    EXPECT_THAT(Describe(macro.GetDependencies()), ElementsAreArray({"0:amp>qx"}));
    // The name comes from the .subckt line, lowered from "Amp".
    EXPECT_EQ(macro.GetModelName(), "amp");
    ASSERT_EQ(ui.Texts().size(), 1u);
    // The count in the message includes the element name: q1 is 1, c is 2, b is 3, e is 4 and sub
    // is 5. Answering No leaves "sub" as the substrate pin, so the dependency is on "qx".
    EXPECT_EQ(ui.Texts()[0],
              "Bipolar transistor 'q1' parameter #5 is 'sub' in the following line.\nq1 c b e sub "
              "qx\nIt could be either the substrate pin or the model name.  Is 'sub' the model "
              "name?");
}

TEST(MacroBehavior, CopyKeepsTextAndOwnCopiesOfTheDependencies) {
    CMacroBehavior macro;
    macro.SetSubcktText(".subckt a x\nx1 x b\n.ends\n");
    macro.UpdateDependencies();
    std::unique_ptr<CMacroBehavior> copy(static_cast<CMacroBehavior*>(macro.Clone()));
    EXPECT_EQ(copy->GetText(), macro.GetText());
    ASSERT_EQ(copy->GetDependencies().size(), 1u);
    // Different addresses with equal content: each behavior owns its entries, so destroying or
    // updating one must not touch the other's.
    EXPECT_NE(copy->GetDependencies()[0].get(), macro.GetDependencies()[0].get());
    EXPECT_EQ(copy->GetDependencies()[0]->m_childName, "b");
    EXPECT_TRUE(copy->IsMacro());
}

// Pins made anew from the text keep what the text does not tell: the
// digital ports of a subcircuit of code models stay digital, with their
// directions; a port new to the text takes no domain.
TEST(MacroBehavior, RebuiltPinsKeepTheirDomainsAndDirections) {
    CMacroBehavior macro;
    macro.SetSubcktText(".subckt inv in y\na1 in y m\n.model m d_inverter\n.ends\n");
    macro.RebuildPins();
    ASSERT_EQ(macro.Pins().size(), 2u);
    // Set by hand because a .subckt line carries names and no domains. Without this the second
    // rebuild would have nothing to preserve.
    for (CBehPin* pin : macro.Pins()) pin->m_domain = kDomainDigital;
    macro.Pins()[0]->m_direction = kDirectionInput;
    macro.Pins()[1]->m_direction = kDirectionOutput;
    // The new port comes last, so "in" and "y" have earlier pins to take their settings from and
    // "en" has none.
    macro.SetSubcktText(".subckt inv in y en\na1 in y m\n.model m d_inverter\n.ends\n");
    macro.RebuildPins();
    ASSERT_EQ(macro.Pins().size(), 3u);
    EXPECT_EQ(macro.Pins()[0]->m_domain, kDomainDigital);
    EXPECT_EQ(macro.Pins()[0]->m_direction, kDirectionInput);
    EXPECT_EQ(macro.Pins()[1]->m_domain, kDomainDigital);
    EXPECT_EQ(macro.Pins()[1]->m_direction, kDirectionOutput);
    EXPECT_EQ(macro.Pins()[2]->m_domain, kDomainNotSet);
}

}  // namespace
