// Parameterized subcircuits: the deck text with braces evaluated, the pins
// of the ".subckt" line, names, copies and the file record, and the brace
// expressions themselves.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Behavior_support.h"
#include "ParamSub_support.h"
#include "behaviors/ModelCardText.h"
#include "model/TextUtil.h"
#include "platform/DialogRegistry.h"
#include "platform/ScriptedUi.h"

namespace {

// Mixed case lets a test tell text passed through untouched (R1) from text written anew in lower
// case (r1).
const char* kDivider = ".SUBCKT Div in out\r\nR1 in out {rval*2}\r\nr2 out 0 {rval}\r\n.ends\r\n";

std::vector<std::string> PinNames(CBehavior& behavior) {
    std::vector<std::string> names;
    for (int i = 0; i < behavior.GetPinCount(); ++i) names.push_back(behavior.GetPinName(i));
    return names;
}

}  // namespace

// The text comes out under the behavior's name "p", not the deck's "a", and ends in "\r\n" even
// where the input did not. With rval at 1k, {rval*2} is 1000 * 2, printed as 2.000000e+03.
TEST(ParamSubBehavior, DeckTextReplacesEveryBraceByItsValue) {
    ScriptedUi ui;
    struct Case {
        const char* text;
        const char* value;  // rval
        const char* expected;
    };
    // A value followed by more text gets an extra blank after it too, hence the two before "ac"
    // and "TC=0". In the third case the "* note" line stays; the ";" line and the empty one are
    // dropped.
    const Case cases[] = {
        // A blank goes before the value, beside the one already there.
        {".subckt a 1 2\r\nr1 1 2 {rval*2}\r\n.ends\r\n", "1k",
         ".subckt p 1 2\r\nr1 1 2  2.000000e+03\r\n.ends\r\n"},
        // Upper case is written lower; a continuation keeps its letters.
        {".SUBCKT A 1 2\r\nR1 1 2 {RVAL}\r\n+ TC=0\r\n.ENDS\r\n", "5",
         ".subckt p 1 2\r\nr1 1 2  5.000000e+00  TC=0\r\n.ends\r\n"},
        // Comment and blank lines go; two braces in one line.
        {"* note\r\n; more\r\n\r\n.subckt a 1\r\nv1 1 0 {rval} ac {rval/2}\r\n.ends", "4",
         "* note\r\n.subckt p 1\r\nv1 1 0  4.000000e+00  ac  2.000000e+00\r\n.ends\r\n"},
        // A value of 1e6 reaches the text as a number, never in a scale
        // suffix the engine would read as milli.
        {".subckt a 1\r\nr1 1 0 {rval}\r\n.ends\r\n", "1meg",
         ".subckt p 1\r\nr1 1 0  1.000000e+06\r\n.ends\r\n"},
    };
    for (const Case& c : cases) {
        Held<CParamSubBehavior> b(MakeParamSub("p", c.text, {{"rval", "1"}}));
        b->SetParamByName("rval", c.value);
        // Marks the value as given, so that it and not the default "1" has to reach the text.
        b->GetParam(0)->SetSpecified(true);
        EXPECT_EQ(b->GetSubcktText(0), c.expected) << c.text;
    }
    EXPECT_EQ(ui.Texts(), std::vector<std::string>{});
}

// The flag is read before and after because making the text changes the parameter: it ends up
// marked as specified. The default 2k gives 2000 * 2 = 4000 and 2000.
TEST(ParamSubBehavior, UnspecifiedValuesTakeTheirDefaults) {
    Held<CParamSubBehavior> b(MakeParamSub("p", kDivider, {{"rval", "2k"}}));
    EXPECT_FALSE(b->GetParam(0)->IsSpecified());
    EXPECT_EQ(b->GetSubcktText(0),
              ".subckt p in out\r\nr1 in out  4.000000e+03\r\nr2 out 0  2.000000e+03\r\n.ends\r\n");
    EXPECT_TRUE(b->GetParam(0)->IsSpecified());
}

// A brace fault shows in three ways: empty text, even though the ".subckt" line before it was
// good, GlobalErrorFlag at 1, and a message quoting the line.
TEST(ParamSubBehavior, BraceErrorsGiveNoTextAndSetTheErrorFlag) {
    struct Case {
        const char* text;
        const char* message;
    };
    const Case cases[] = {
        {".subckt a 1\r\nr1 1 0 {rval\r\n.ends\r\n",
         "Missing right bracket '}' in line r1 1 0 {rval"},
        {".subckt a 1\r\nr1 1 0 }rval{\r\n.ends\r\n",
         "Left Bracket before Right Bracket in line r1 1 0 }rval{"},
    };
    for (const Case& c : cases) {
        // A new ScriptedUi and a cleared flag keep one case's message and error from passing for
        // the next one's.
        ScriptedUi ui;
        GlobalErrorFlag = 0;
        Held<CParamSubBehavior> b(MakeParamSub("p", c.text, {{"rval", "1"}}));
        EXPECT_EQ(b->GetSubcktText(0), "");
        EXPECT_EQ(GlobalErrorFlag, 1);
        EXPECT_EQ(ui.Texts(), std::vector<std::string>{c.message});
    }
    // The flag is global and outlives the test; left at 1 it would be seen by tests run later in
    // the same process.
    GlobalErrorFlag = 0;
}

// The word after ".subckt" becomes m_subcktName and the words behind it the pins, in lower case,
// up to a ";". Text without such a line gives no pins and an empty name.
TEST(ParamSubBehavior, PinsComeFromTheSubcktLineOnly) {
    struct Case {
        const char* text;
        std::vector<std::string> pins;
        const char* subckt;
    };
    const Case cases[] = {
        {".SUBCKT Amp In Out 3 ; the rest\r\n.ends", {"in", "out", "3"}, "amp"},
        // Pins on a continuation line are not read.
        {"* head\r\n.subckt amp a\r\n+ b c\r\n.ends", {"a"}, "amp"},
        {"r1 1 2 3\r\n", {}, ""},
    };
    for (const Case& c : cases) {
        Held<CParamSubBehavior> b(MakeParamSub("", c.text, {}));
        b->m_modelName = "";
        EXPECT_EQ(PinNames(*b), c.pins) << c.text;
        EXPECT_EQ(b->m_subcktName, c.subckt);
    }
    Held<CParamSubBehavior> numbered(MakeParamSub("", ".subckt x 7 a\r\n.ends", {}));
    ASSERT_EQ(numbered->GetPinCount(), 2);
    // A pin named by a number carries that number, here 7; a name such as "a" gives -1. The
    // position counts from 0, whatever the number.
    EXPECT_EQ(numbered->GetPin(0)->m_number, 7);
    EXPECT_EQ(numbered->GetPin(1)->m_number, -1);
    EXPECT_EQ(numbered->GetPin(1)->m_position, 1);
}

TEST(ParamSubBehavior, ElementAndModelTexts) {
    Held<CParamSubBehavior> b(MakeParamSub("div", kDivider, {{"rval", "1k"}}));
    std::string text;
    EXPECT_TRUE(b->WriteElementText(text, nullptr, false, true));
    EXPECT_EQ(text, " div");
    // Nothing is evaluated here: a line of "X", pins, parameter names and subcircuit name goes
    // before the deck text, whose braces and upper case stay.
    EXPECT_EQ(b->GetModelText(), std::string("X  in  out  rval  div\r\n") + kDivider);

    // Without a type WriteElementText still returns true, and its notice replaces the " div" left
    // in text instead of being appended. GetSubcktText gives an empty string, not the notice.
    Held<CParamSubBehavior> empty(new CParamSubBehavior());
    EXPECT_TRUE(empty->WriteElementText(text, nullptr, false, true));
    EXPECT_EQ(text, "DEVICE INFO WAS EMPTY");
    EXPECT_EQ(empty->GetModelText(), "DEVICE INFO WAS EMPTY");
    EXPECT_EQ(empty->GetSubcktText(0), "");
}

TEST(ParamSubBehavior, AcSourceIsFoundInTheText) {
    // "ac" has to be a word of its own, in upper or lower case: the source named "vac" does not
    // count.
    const std::pair<const char*, bool> cases[] = {
        {".subckt a 1\r\nv1 1 0 ac 1\r\n.ends", true},
        {".subckt a 1\r\nv1 1 0 AC 1\r\n.ends", true},
        {".subckt a 1\r\nv1 1 0 dc 1\r\n.ends", false},
        {".subckt a 1\r\nvac 1 0 dc 1\r\n.ends", false},
    };
    for (const auto& [text, ac] : cases) {
        Held<CParamSubBehavior> b(MakeParamSub("a", text, {}));
        EXPECT_EQ(b->HasAcSource(), ac) << text;
    }
}

// The new name goes into both name fields and into the type's deck text. The ".subckt" line is
// written anew with a lower case keyword; the lines below keep their letters, "R1" included.
TEST(ParamSubBehavior, RenameRewritesTheSubcktLine) {
    Held<CParamSubBehavior> b(MakeParamSub("div", kDivider, {{"rval", "1k"}}));
    b->Rename("half");
    EXPECT_EQ(b->m_subcktName, "half");
    EXPECT_EQ(b->m_modelName, "half");
    EXPECT_EQ(b->GetModelType()->m_modelText,
              ".subckt half in out\r\nR1 in out {rval*2}\r\nr2 out 0 {rval}\r\n.ends\r\n");
    std::string out;
    // Without a ".subckt" line the result is false, yet out is still filled: the line end becomes
    // "\r\n" and the empty line goes. A caller has to test the result, not whether out is empty.
    EXPECT_FALSE(CParamSubBehavior::RenameSubcktInText("r1 1 2 3\n\n", "x", out));
    EXPECT_EQ(out, "r1 1 2 3\r\n");
}

TEST(ParamSubBehavior, CopiesOwnTheirTypeAndCompareByValues) {
    Held<CParamSubBehavior> a(MakeParamSub("div", kDivider, {{"rval", "1k"}}));
    Held<CParamSubBehavior> b(static_cast<CParamSubBehavior*>(a->Clone()));
    ASSERT_NE(b->GetModelType(), nullptr);
    // The deck text lives in the type, so with a shared type an edit of the copy's text would
    // change the original too.
    EXPECT_NE(b->GetModelType(), a->GetModelType());
    EXPECT_EQ(b->GetModelClass(), kClassParamSubckt);
    EXPECT_EQ(b->GetModelGroup(), kGroupParamSubckt);
    EXPECT_EQ(a->DiffersFrom(*b), 0);
    b->GetModelType()->m_modelText = "other";  // texts are not compared
    EXPECT_EQ(a->DiffersFrom(*b), 0);
    b->SetParamByName("RVAL", "2k");
    EXPECT_EQ(a->DiffersFrom(*b), 1);
    // Assign brings the type's contents along with the values, so the text "other", which
    // DiffersFrom passed over, arrives as well.
    a->Assign(*b);
    EXPECT_EQ(a->DiffersFrom(*b), 0);
    EXPECT_EQ(a->GetModelType()->m_modelText, "other");
}

TEST(ParamSubBehavior, FileRecordKeepsTypeAndValues) {
    Held<CParamSubBehavior> a(MakeParamSub("div", kDivider, {{"rval", "1k"}, {"cval", "1n"}}));
    a->GetModelType()->m_description = "a divider";
    a->GetModelType()->m_kindCode = 5;
    a->SetParamByName("cval", "2n");
    a->GetParam(1)->SetSpecified(true);
    // The record carries the type along with the values, so the loaded behavior needs nothing from
    // the stored one.
    const auto bytes = StoreObject(*a, 156);
    Held<CParamSubBehavior> b(LoadObject<CParamSubBehavior>(bytes, 156));
    ASSERT_NE(b.get(), nullptr);
    ASSERT_NE(b->GetModelType(), nullptr);
    const CParamSubModelType& type = *b->GetModelType();
    EXPECT_EQ(type.m_name, "div");
    EXPECT_EQ(type.m_modelText, kDivider);
    EXPECT_EQ(type.m_description, "a divider");
    EXPECT_EQ(type.m_kindCode, 5);
    ASSERT_EQ(type.GetDefnCount(), 2);
    EXPECT_EQ(type.GetDefn(1)->m_name, "cval");
    EXPECT_FALSE(type.DiffersFrom(*a->GetModelType()));
    // Without a circuit there is no parameter table to evaluate over.
    EXPECT_EQ(b->GetParamByName("cval"), "2n");
    EXPECT_EQ(b->GetModelClass(), kClassParamSubckt);

    // A type written without definitions reads back with none.
    Held<CParamSubBehavior> bare(MakeParamSub("bare", kDivider, {}));
    Held<CParamSubBehavior> read(LoadObject<CParamSubBehavior>(StoreObject(*bare, 156), 156));
    ASSERT_NE(read->GetModelType(), nullptr);
    EXPECT_EQ(read->GetModelType()->GetDefnCount(), 0);
    EXPECT_EQ(read->InstanceParamCount(), 0);
}

// Name and text are compared without regard to case, so "DIV" with "X" equals "div" with "x". A
// default of 2k against 1k is enough to differ.
TEST(ParamSubModelType, DiffersByNameTextAndDefinitionsOnly) {
    // MakeParamSubType returns a type with count 0; make takes the one reference that Release
    // gives back below.
    auto make = [](const char* name, const char* text, const char* value) {
        CParamSubModelType* t = MakeParamSubType(name, text, {{"rval", value}});
        t->AddRef();
        return t;
    };
    CParamSubModelType* base = make("div", "x", "1k");
    struct Case {
        CParamSubModelType* other;
        bool differs;
    };
    CParamSubModelType* sameOtherDescription = make("DIV", "X", "1k");
    sameOtherDescription->m_description = "another";
    const Case cases[] = {
        {sameOtherDescription, false},
        {make("div2", "x", "1k"), true},
        {make("div", "y", "1k"), true},
        {make("div", "x", "2k"), true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(base->DiffersFrom(*c.other), c.differs) << c.other->m_name;
        c.other->Release();
    }
    base->Release();
}

// Reconcile returns the type to use from then on, which need not be the one passed in: "DIV" with
// equal contents yields the first pointer. A type of the same name with other text is registered
// too, as "div_", which makes two entries.
TEST(ParamSubModelType, RegistrySharesEqualTypesAndRenamesOthers) {
    CParamSubTypeRegistry registry;
    CParamSubModelType* first = registry.Reconcile(MakeParamSubType("div", "x", {{"r", "1"}}));
    CParamSubModelType* equal = registry.Reconcile(MakeParamSubType("DIV", "x", {{"r", "1"}}));
    EXPECT_EQ(equal, first);
    CParamSubModelType* differs = registry.Reconcile(MakeParamSubType("div", "y", {{"r", "1"}}));
    EXPECT_NE(differs, first);
    EXPECT_EQ(differs->m_name, "div_");
    EXPECT_EQ(registry.Types().size(), 2u);
}

TEST(ParamSubBehavior, ListLinesShowValuesAndDescriptions) {
    Held<CParamSubBehavior> b(new CParamSubBehavior());
    auto* type = new CParamSubModelType();
    type->AddDefn(InputDefn("rval", "1k", "resistance of the upper and the lower leg"));
    auto hidden = InputDefn("internal", "3");
    // A definition that is not an input gets neither a list line nor a value, so cval, third in
    // the type, has index 1 below.
    hidden->m_isInput = 0;
    type->AddDefn(std::move(hidden));
    type->AddDefn(InputDefn("cval", "1n", "capacitance"));
    b->SetModelType(type);
    // The values are made from the type's definitions, so the type has to be filled and set before
    // this call.
    b->InitParams();
    b->SetParamByName("cval", "2n");
    b->GetParam(1)->SetSpecified(true);
    // The long description is cut to 25 characters and "...". An unspecified value shows as "x",
    // not as its default 1k.
    EXPECT_EQ(b->FillParamList(), (std::vector<std::string>{"rval\tresistance of the upper a...\tx",
                                                            "cval\tcapacitance\t2n"}));
    // The definition keeps its line when its value is gone; "?" marks the gap.
    b->m_params.pop_back();
    EXPECT_EQ(b->GetParamListLine(1), "cval\tcapacitance\t?");
}

// ---- brace expressions ---------------------------------------------------------------

TEST(ParamSubExpression, ValuesFollowPrecedenceAndParameters) {
    ScriptedUi ui;
    Held<CParamSubBehavior> b(
        MakeParamSub("p", ".subckt p 1\r\n.ends", {{"w", "3"}, {"rval", "1k"}}));
    struct Case {
        const char* expression;
        const char* value;
    };
    // "^" groups from the left, so 2^3^2 is 8^2 = 64 and not 2^9 = 512, and it binds tighter than
    // a leading minus, so -2^2 is -4. Blanks and letter case are ignored: " RVAL / 4 " is 1000 / 4
    // = 250.
    const Case cases[] = {
        {"2+3*4", "1.400000e+01"},   {"2^3^2", "6.400000e+01"},      {"-2^2", "-4.000000e+00"},
        {"rval*2", "2.000000e+03"},  {" RVAL / 4 ", "2.500000e+02"}, {"sqrt(w*3)", "3.000000e+00"},
        {"(1+2)*w", "9.000000e+00"},
    };
    for (const Case& c : cases) EXPECT_EQ(b->EvaluateToText(c.expression), c.value) << c.expression;
    EXPECT_EQ(ui.Texts(), std::vector<std::string>{});
}

TEST(ParamSubExpression, FaultsShowTheirMessages) {
    Held<CParamSubBehavior> b(MakeParamSub("p", ".subckt p 1\r\n.ends", {{"w", "3"}}));
    struct Case {
        const char* expression;
        const char* value;
        std::vector<std::string> messages;
    };
    // A minus right after another operator gives no value. Unbalanced parentheses show a message
    // but still give 1 + 2 = 3, so a non-empty result does not prove that the expression was well
    // formed.
    const Case cases[] = {
        {"2*-3", "", {"Illegal expression... problem involves an operator."}},
        {"(1+2", "3.000000e+00", {"unbalanced parentheses... can't parse expression"}},
        {"1+2)", "3.000000e+00", {"Unbalanced right parentheses."}},
    };
    for (const Case& c : cases) {
        ScriptedUi ui;
        EXPECT_EQ(b->EvaluateToText(c.expression), c.value) << c.expression;
        EXPECT_EQ(ui.Texts(), c.messages) << c.expression;
    }
}

TEST(ParamSubExpression, ParameterNamesMatchInsideWords) {
    // With a parameter w, "width" is w followed by "idth", which no
    // parameter names: the expression has no value.
    ScriptedUi ui;
    Held<CParamSubBehavior> b(MakeParamSub("p", ".subckt p 1\r\n.ends", {{"w", "3"}}));
    RawTokenArray raw;
    b->TokenizeExpression("width*2", raw);
    std::vector<std::string> texts;
    for (const auto& token : raw) texts.push_back(token->m_text);
    // The split comes from the parameter names, so adding a parameter with a short name can break
    // longer words in expressions that worked before.
    EXPECT_EQ(texts, (std::vector<std::string>{"w", "idth", "*", "2"}));
    EXPECT_EQ(b->EvaluateToText("width*2"), "");
}

TEST(ParamSubBehavior, MakeUniqueAsksForANewName) {
    // Without a circuit the model has one user at most.
    ScriptedUi ui;
    Held<CParamSubBehavior> b(MakeParamSub("p", kDivider, {}));
    // Null means that no new model was made; the message gives the reason.
    EXPECT_EQ(b->MakeUnique(), nullptr);
    EXPECT_EQ(ui.Texts(), std::vector<std::string>{"This model is already unique."});
}
