// Subcircuit behaviors given as text and models generated from figures:
// pins, names, texts, file records, and the generated subcircuits run by
// the engine.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "Behavior_support.h"
#include "Devices_support.h"
#include "EngineMeasure_support.h"
#include "Engine_support.h"
#include "analysis/CircuitDeck.h"
#include "behaviors/MacroBehavior.h"
#include "behaviors/ModelCardText.h"
#include "behaviors/ParamMacroBehavior.h"
#include "behaviors/PassiveBehaviors.h"
#include "behaviors/SourceBehaviors.h"
#include "document/CktDoc.h"
#include "platform/DialogRegistry.h"
#include "platform/ScriptedUi.h"

namespace {

using ::testing::HasSubstr;

// Makes a failed comparison of two stored records readable: the offset and the bytes around it as
// pairs a/b, or the two sizes when the common part is equal.
std::string FirstDifference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
    for (size_t i = 0; i < std::min(a.size(), b.size()); ++i)
        if (a[i] != b[i]) {
            std::string out = "first difference at byte " + std::to_string(i) + ":";
            // The window begins 8 bytes before the difference. The test for i >= 8 keeps the
            // unsigned subtraction from wrapping: a difference at 20 shows from byte 12, one at 3
            // from byte 0.
            for (size_t k = i >= 8 ? i - 8 : 0; k < std::min(a.size(), i + 8); ++k)
                out += " " + std::to_string(a[k]) + "/" + std::to_string(b[k]);
            return out;
        }
    return "sizes " + std::to_string(a.size()) + " and " + std::to_string(b.size());
}

// ---- pins of the .subckt line -------------------------------------------------------------

struct PinCase {
    const char* text;
    const char* subcktName;
    std::vector<std::string> names;
    // The number is the pin's name read as a number, or -1 when the name is not one.
    std::vector<int> numbers;
};

class SubcktPins : public ::testing::TestWithParam<PinCase> {};

TEST_P(SubcktPins, ComeFromTheFirstSubcktLine) {
    const PinCase& c = GetParam();
    CMacroBehavior macro;
    // One call delivers two results: the pins are returned, and the subcircuit's name is left in
    // the behavior.
    auto pins = macro.ParseSubcktPins(c.text);
    // A text without a .subckt line gives an empty list and an empty name, not a null list.
    ASSERT_NE(pins, nullptr);
    EXPECT_EQ(macro.m_subcktName, c.subcktName);
    std::vector<std::string> names;
    std::vector<int> numbers;
    // The pins belong to the caller, so each is released once its fields are copied out. Positions
    // count from 0 in the order of the line.
    for (size_t i = 0; i < pins->size(); ++i) {
        names.push_back((*pins)[i]->m_name);
        numbers.push_back((*pins)[i]->m_number);
        EXPECT_EQ((*pins)[i]->m_position, static_cast<int>(i));
        (*pins)[i]->Release();
    }
    EXPECT_EQ(names, c.names);
    EXPECT_EQ(numbers, c.numbers);
}

// In the "opa" row "a=b c" gives three pins, so "=" separates names just as a blank does, and what
// follows ";" gives none. The comment line before .subckt is passed over.
INSTANTIATE_TEST_SUITE_P(
    Table, SubcktPins,
    ::testing::Values(PinCase{".SUBCKT amp in out vcc\r\nR1 in out 1k\r\n.ENDS\r\n",
                              "amp",
                              {"in", "out", "vcc"},
                              {-1, -1, -1}},
                      PinCase{".subckt filt 1 2 3\n.ends\n", "filt", {"1", "2", "3"}, {1, 2, 3}},
                      PinCase{"* no subcircuit here\nR1 1 2 1k\n", "", {}, {}},
                      PinCase{"* lead\n.subckt opa a=b c ; comment d\nR1 a c 1\n.ends",
                              "opa",
                              {"a", "b", "c"},
                              {-1, -1, -1}},
                      PinCase{".subckt lone\n.ends\n", "lone", {}, {}}));

TEST(MacroText, EveryLineEndsWithTheDeckLineEnd) {
    CMacroBehavior macro;
    macro.m_subcktText = ".subckt a 1 2\r\nR1 1 2 1k\r\n\n.ends";
    // The line feed of a CR LF LF ending is dropped with the pair.
    EXPECT_EQ(macro.GetSubcktText(0), ".subckt a 1 2\r\nR1 1 2 1k\r\n.ends\r\n");
    // The last ".ends" had no line end and got one, and the model text is this same normalized
    // form.
    EXPECT_EQ(macro.GetModelText(), macro.GetSubcktText(0));
}

TEST(MacroText, RenameKeepsTheRestOfTheFirstSubcktLineOnly) {
    CMacroBehavior macro;
    macro.m_subcktText =
        ".SUBCKT amp in out PARAMS: g=2\r\nX1 in out amp\r\n.subckt amp x\r\n.ends";
    macro.m_subcktName = "amp";
    // Just the name on the first .subckt line changes. The PARAMS part, the call "X1 in out amp"
    // and the nested ".subckt amp x" keep the old word, so a text that refers to itself by name is
    // not followed. The keyword is written anew in lower case and the last line gains a line end.
    macro.Rename("amp2");
    EXPECT_EQ(macro.m_subcktText,
              ".subckt amp2 in out PARAMS: g=2\r\nX1 in out amp\r\n.subckt amp x\r\n.ends\r\n");
    EXPECT_EQ(macro.m_modelName, "amp2");
    EXPECT_EQ(macro.m_subcktName, "amp2");
}

struct XRezerCase {
    const char* text;
    bool uses;
};
class UsesXRezer : public ::testing::TestWithParam<XRezerCase> {};
// A code model is an element line starting with "a", with leading blanks allowed. The same line
// before the .subckt or after its .ends does not count.
TEST_P(UsesXRezer, OnlyForACodeModelInsideASubcircuit) {
    EXPECT_EQ(TextUsesXRezer(GetParam().text), GetParam().uses) << GetParam().text;
}
INSTANTIATE_TEST_SUITE_P(
    Table, UsesXRezer,
    ::testing::Values(XRezerCase{"a1 1 2 gain\n.subckt s 1 2\nR1 1 2 1\n.ends\n", false},
                      XRezerCase{".subckt s 1 2\n  a1 1 2 gain\n.ends\n", true},
                      XRezerCase{".subckt s 1 2\n.ends\na1 1 2 gain\n", false}));

TEST(MacroText, ElementTextIsTheModelNameWithUnderscores) {
    CMacroBehavior macro;
    macro.m_modelName = "my amp";
    std::string out;
    EXPECT_TRUE(macro.WriteElementText(out, nullptr, false, false));
    // The element line needs one word, so the blank is replaced there, while GetDeckName below
    // returns the name unchanged.
    EXPECT_EQ(out, "my_amp");
    EXPECT_EQ(macro.GetDeckName(), "my amp");
}

TEST(MacroText, UnnamedPinsTakeTheirNumbers) {
    CMacroBehavior macro;
    macro.m_subcktText = ".subckt s 1 2\n.ends\n";
    macro.RebuildPins();
    // Pin index 1 is the second pin, numbered 2 in the text. With its name emptied it gets "2"
    // back, which is its number and not its index.
    macro.GetPin(1)->m_name = std::string();
    macro.MakeUniquePinNames();
    EXPECT_EQ(macro.GetPin(1)->m_name, "2");
    EXPECT_EQ(macro.GetPinCount(), 2);
}

TEST(MacroText, RebuildingFromTextKeepsWhatSameNamedPinsCarried) {
    CMacroBehavior macro;
    macro.m_subcktText = ".subckt s in out\n.ends\n";
    macro.RebuildPins();
    // An alias cannot be read from the text, so its survival shows that the old pin's data was
    // carried over. The new pin "ref" has no predecessor and takes its own name as alias.
    macro.GetPin(0)->m_alias = "IN+";
    macro.m_subcktText = ".subckt s in out ref\n.ends\n";
    macro.RebuildPinsFromText();
    ASSERT_EQ(macro.Pins().size(), 3u);
    EXPECT_EQ(macro.GetPin(0)->m_alias, "IN+");
    EXPECT_EQ(macro.GetPin(2)->m_alias, "ref");
    EXPECT_EQ(macro.GetPin(2)->m_active, 1);
}

// ---- names in a circuit ------------------------------------------------------------------

template <class T>
T* AddShared(CCktDoc& doc, const std::string& name) {
    // Stands in for a model that the circuit shares among parts. The slot returned by the list is
    // stored in the model as its index, and the added reference is the list's own. The returned
    // pointer is therefore not for the caller to delete.
    auto* model = new T;
    model->m_subcktName = name;
    model->m_modelName = name;
    model->SetDocument(&doc);
    int slot = 0;
    doc.GetBehaviors().AddElement(model, slot);
    model->SetIndex(slot);
    model->AddRef();
    return model;
}

// Each name made is put into the circuit before the next request, so every step collides with the
// one before: amp is taken, giving X1_amp, then X1_amp_0.
TEST(MacroNames, PrefixThenNumbersFromZero) {
    CCktDoc doc;
    AddShared<CMacroBehavior>(doc, "amp");
    CMacroBehavior second;
    second.m_subcktName = "amp";
    second.MakeUniqueName("X1", &doc);
    EXPECT_EQ(second.m_subcktName, "X1_amp");
    EXPECT_EQ(second.m_modelName, "X1_amp");
    AddShared<CMacroBehavior>(doc, "X1_amp");
    CMacroBehavior third;
    third.m_subcktName = "amp";
    third.MakeUniqueName("X1", &doc);
    EXPECT_EQ(third.m_subcktName, "X1_amp_0");
    AddShared<CMacroBehavior>(doc, "X1_amp_0");
    CMacroBehavior fourth;
    // Upper case on purpose: X1_AMP and X1_AMP_0 count as taken by their lower-case twins, so the
    // number goes on to 1, while the result keeps the capitals given.
    fourth.m_subcktName = "AMP";
    fourth.MakeUniqueName("X1", &doc);
    EXPECT_EQ(fourth.m_subcktName, "X1_AMP_1");
}

TEST(MacroNames, ASecondOpampOfAModelInUseGetsThePartsPrefix) {
    CCktDoc doc;
    AddShared<COpampBehavior>(doc, "amp1");
    COpampBehavior second;
    second.m_subcktName = "amp1";
    second.MakeUniqueName("U2", &doc);
    EXPECT_EQ(second.m_modelName, "U2_amp1");
    // A copy starts without a base of its own.
    COpampBehavior copy(second);
    // The base is the name before the prefix. It stays with the behavior that was renamed and does
    // not go along into a copy.
    EXPECT_TRUE(copy.m_uniqueBase.empty());
    EXPECT_EQ(second.m_uniqueBase, "amp1");
}

// ---- dependencies -------------------------------------------------------------------------

TEST(MacroDependencies, MissingOnesAreAskedAboutUntilTheUserSaysNo) {
    ScriptedUi ui;
    ui.Answer(MsgAnswer::No);
    ShowDependencyMessages = true;
    CCktDoc doc;
    CMacroBehavior macro;
    macro.m_subcktText = ".subckt top 1 2\nX1 1 2 inner\nD1 1 2 dmod\n.ends\n";
    macro.UpdateDependencies();
    ASSERT_EQ(macro.GetDependencies().size(), 2u);
    // No database is given, so both dependencies count as missing. "inner" is asked about first
    // because subcircuits precede models in the list, and the No suppresses the question about
    // "dmod".
    macro.ResolveDependencies(doc, nullptr);
    ASSERT_EQ(ui.Texts().size(), 1u);
    EXPECT_EQ(ui.Texts()[0],
              "Dependency inner not in database.  It may be in an external library.\nDo you want "
              "to continue seeing these messages.");
    EXPECT_FALSE(ShowDependencyMessages);
    // The switch is global, so it is turned on again for the tests that follow.
    ShowDependencyMessages = true;
}

TEST(MacroDependencies, ASubcircuitOfTheCircuitIsMarkedInUse) {
    ScriptedUi ui;
    CCktDoc doc;
    auto* inner = AddShared<CMacroBehavior>(doc, "inner");
    inner->m_subcktText = ".subckt inner 1 2\n.ends\n";
    CMacroBehavior macro;
    macro.m_subcktText = ".subckt top 1 2\nX1 1 2 inner\n.ends\n";
    macro.UpdateDependencies();
    // A match in the circuit is enough: even without a database nothing is asked, and the
    // dependency is linked to the circuit's own object.
    macro.ResolveDependencies(doc, nullptr);
    EXPECT_TRUE(inner->IsMarkedInUse());
    EXPECT_EQ(macro.GetDependencies()[0]->m_link, inner);
    EXPECT_TRUE(ui.Texts().empty());
}

// ---- the file record --------------------------------------------------------------------------

TEST(MacroArchive, SubcircuitRoundTripsAt156) {
    CMacroBehavior macro;
    macro.m_subcktText = ".subckt amp a b\r\nR1 a b 1k\r\n.ends\r\n";
    macro.m_text2 = "second";
    macro.m_modelName = "amp";
    macro.m_subcktName = "amp";
    macro.RebuildPins();
    // The same format number has to be given when storing and loading, since it selects the layout
    // on both sides.
    const std::vector<uint8_t> bytes = StoreObject(macro, 156);
    auto* loaded = LoadObject<CMacroBehavior>(bytes, 156);
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(std::string(loaded->GetClassRecord()->name), "CMacroBehavior");
    EXPECT_EQ(loaded->m_subcktText, macro.m_subcktText);
    EXPECT_EQ(loaded->m_text2, "second");
    EXPECT_EQ(loaded->GetModelGroup(), 2);
    EXPECT_EQ(loaded->Pins().size(), 2u);
    // A loaded pin keeps no list index of its own, so the record read back
    // is written the same from then on.
    const std::vector<uint8_t> again = StoreObject(*loaded, 156);
    EXPECT_EQ(again.size(), bytes.size());
    // Read through the base class this time. The bytes can match again only if the object made is
    // of the stored class and not merely a base.
    auto* twice = LoadObject<CBehavior>(again, 156);
    ASSERT_NE(twice, nullptr);
    const std::vector<uint8_t> third = StoreObject(*twice, 156);
    // The second and third records are compared, not the first, because the first still holds the
    // list indexes of the freshly built pins.
    EXPECT_EQ(third, again) << FirstDifference(third, again);
    twice->Release();
    loaded->Release();
}

struct ClassCase {
    // The class code goes into MakeBehavior and the class name has to come out, both for the new
    // object and for the one read back.
    ModelClass code;
    const char* className;
};
class ParamMacroArchive : public ::testing::TestWithParam<ClassCase> {};

TEST_P(ParamMacroArchive, RoundTripsAt156WithItsValuesAndReservedText) {
    Held<CParamMacroBehavior> model(MakeBehavior<CParamMacroBehavior>(GetParam().code));
    ASSERT_NE(model.get(), nullptr);
    EXPECT_EQ(std::string(model->GetClassRecord()->name), GetParam().className);
    EXPECT_TRUE(model->IsParamMacroModel());
    model->m_reservedText = "kept";
    model->m_modelName = "m1";
    model->m_subcktName = "m1";
    // A value other than the untouched one, so that a loader which merely restored defaults would
    // be noticed.
    model->SetParamText(1, "3");
    const std::vector<uint8_t> bytes = StoreObject(*model, 156);
    auto* loaded = LoadObject<CParamMacroBehavior>(bytes, 156);
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(std::string(loaded->GetClassRecord()->name), GetParam().className);
    // The circuit reader attaches the descriptor by the class code read.
    loaded->UpdateDevInfo();
    EXPECT_EQ(loaded->m_reservedText, "kept");
    EXPECT_EQ(loaded->GetParamText(1), "3");
    // A loaded pin keeps no list index of its own, so the record read back
    // is written the same from then on.
    const std::vector<uint8_t> again = StoreObject(*loaded, 156);
    EXPECT_EQ(again.size(), bytes.size());
    auto* twice = LoadObject<CBehavior>(again, 156);
    ASSERT_NE(twice, nullptr);
    const std::vector<uint8_t> third = StoreObject(*twice, 156);
    EXPECT_EQ(third, again) << FirstDifference(third, again);
    twice->Release();
    // No difference after the round trip, then 1 as soon as a single parameter changes from 3 to
    // 4, which shows that the comparison looks at the values.
    EXPECT_EQ(loaded->DiffersFrom(*model), 0);
    loaded->SetParamText(1, "4");
    EXPECT_EQ(loaded->DiffersFrom(*model), 1);
    loaded->Release();
}

INSTANTIATE_TEST_SUITE_P(Table, ParamMacroArchive,
                         ::testing::Values(ClassCase{28, "COpampBehavior"},
                                           ClassCase{53, "COpamp3Behavior"},
                                           ClassCase{44, "CZFFMBehavior"},
                                           ClassCase{47, "CCFFMBehavior"}));

// ---- making a model unique ---------------------------------------------------------------------

struct UniqueCase {
    const char* name;
    // The circuit's list holds one reference and each part another, so 2 means a single part and 3
    // means two parts sharing the model.
    int refCount;
    std::optional<std::string> typed;  // none: the prompt is cancelled
    const char* message;               // empty: a copy is made
};

class MakeModelUnique : public ::testing::TestWithParam<UniqueCase> {};

TEST_P(MakeModelUnique, AnswersOrMakesACopy) {
    const UniqueCase& c = GetParam();
    ScriptedUi ui;
    // Plays the name prompt. Without a typed name it cancels and leaves the dialog's data as it
    // was.
    ScopedDialogHandler<CChangeModelNameData> prompt([&](CChangeModelNameData& d) {
        if (!c.typed) return DialogResult::Cancel;
        d.name = *c.typed;
        return DialogResult::Ok;
    });
    CCktDoc doc;
    // A second model in the circuit, present so that the "taken" case has a name to collide with.
    AddShared<COpampBehavior>(doc, "other");
    auto* model = AddShared<COpampBehavior>(doc, "amp");
    // AddShared makes a bare object, so the device description has to be attached before
    // parameters can be set up from it. 28 is the op-amp's class code.
    model->InitDevInfo(28);
    model->InitParams();
    model->SetRefCount(c.refCount);
    CParamMacroBehavior* copy = model->MakeModelUnique();
    if (*c.message != '\0') {
        EXPECT_EQ(copy, nullptr);
        ASSERT_EQ(ui.Texts().size(), 1u);
        EXPECT_EQ(ui.Texts()[0], c.message);
        // A refused request leaves the original's name as it was.
        EXPECT_EQ(model->m_subcktName, "amp");
    } else {
        ASSERT_NE(copy, nullptr);
        EXPECT_TRUE(ui.Texts().empty());
        EXPECT_EQ(copy->m_subcktName, *c.typed);
        EXPECT_EQ(copy->m_modelName, *c.typed);
        // The new copy carries one reference, the list's. No part uses it until the caller assigns
        // it.
        EXPECT_EQ(copy->GetRefCount(), 1);
        EXPECT_GE(doc.GetBehaviors().FindElement(copy), 0);
    }
    // The parts the count stood for are gone with the test: the list's
    // reference is the last.
    model->SetRefCount(1);
}

// The rows are tried against "amp" and "other" without regard to case: "AMP" is the model's own
// name, "Other" is the neighbour's. With one part the request is refused even though the typed "x"
// would be free. A cancelled prompt is reported like an invalid name.
INSTANTIATE_TEST_SUITE_P(
    Table, MakeModelUnique,
    ::testing::Values(UniqueCase{"one part", 2, std::string("x"), "This model is already unique."},
                      UniqueCase{"cancelled", 3, std::nullopt, "Invalid Model Name"},
                      UniqueCase{"same", 3, std::string("AMP"), "Model is still the same."},
                      UniqueCase{"taken", 3, std::string("Other"), "Model name already in use."},
                      UniqueCase{"fresh", 3, std::string("amp9"), ""}));

// The shared model starts with 100 and the dialog enters 80 while asking for a separate model. The
// 80 must end up in the copy alone, because the other parts still use the original and would
// change along with it.
TEST(ParamMacroEdit, MakeUniqueGivesTheEditsToTheCopyAndKeepsTheSharedValues) {
    ScriptedUi ui;
    CCktDoc doc;
    auto* model = AddShared<COpampBehavior>(doc, "amp");
    model->InitDevInfo(28);
    model->InitParams();
    model->SetParamText(3, "100");
    model->SetRefCount(3);
    ScopedDialogHandler<CChangeModelNameData> prompt([](CChangeModelNameData& d) {
        d.name = "amp_b";
        return DialogResult::Ok;
    });
    ScopedDialogHandler<CParamMacroPropData> dialog([](CParamMacroPropData& d) {
        d.model->SetParamText(3, "80");
        d.makeUnique = true;
        return DialogResult::Ok;
    });
    // The copy comes back through this pointer, so the caller can give it to the part being
    // edited. The shared model's count is still 3 afterwards: moving the part's reference is not
    // done here.
    CBehavior* replacement = nullptr;
    model->EditProperties(&doc, nullptr, &replacement);
    auto* copy = dynamic_cast<COpampBehavior*>(replacement);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetParamText(3), "80");
    EXPECT_EQ(copy->m_modelName, "amp_b");
    EXPECT_EQ(model->GetParamText(3), "100");
    EXPECT_EQ(model->m_modelName, "amp");
    EXPECT_EQ(model->GetRefCount(), 3);
    model->SetRefCount(1);
}

// ---- generated texts ----------------------------------------------------------------------------

TEST(OpampText, DefaultsGiveR8AndTheEngineForm) {
    Held<COpampBehavior> amp(MakeBehavior<COpampBehavior>(28));
    amp->m_modelName = "my amp";
    // Generators set this global flag on failure, so it is cleared first to make the check at the
    // end meaningful.
    GlobalErrorFlag = 0;
    const std::string text = amp->GetSubcktText(0);
    EXPECT_TRUE(HasLine(text, "R8 18 0 3.333333e+03")) << text;
    // The default input type counts only once given.
    EXPECT_TRUE(HasLine(text, ".SubCkt my_amp 2 4 14 9 11")) << text;
    EXPECT_TRUE(HasLine(text, "D1 2 1 DX"));
    EXPECT_TRUE(HasLine(text, "I1 3 0 9.000000e-08"));
    EXPECT_TRUE(HasLine(text, "D3 7 8 DXC"));
    EXPECT_TRUE(HasLine(text, "D12 11 16 DXC"));
    EXPECT_TRUE(HasLine(text, ".MODEL DX D(N=.001)"));
    EXPECT_TRUE(HasLine(text, ".MODEL DXC D(IS=1e-3)"));
    EXPECT_TRUE(HasLine(text, "BF1 8 9  I = -1.591549e+01+ I(VB) * 1")) << text;
    // The text ends in CR LF, yet ".ends" is the last piece, since LinesOf adds no empty one after
    // a final line end.
    EXPECT_EQ(LinesOf(text).back(), ".ends");
    EXPECT_EQ(GlobalErrorFlag, 0);
}

TEST(OpampText, ThreePinDefaultsHaveANegativeZeroAndSuppliesInside) {
    Held<COpamp3Behavior> amp(MakeBehavior<COpamp3Behavior>(53));
    amp->m_modelName = "a3";
    const std::string text = amp->GetSubcktText(0);
    // The header has three nodes where the five-pin form adds 9 and 11. Those two nodes still
    // exist inside, held at +15 V and -15 V by the two sources checked next: VCCM has its positive
    // end at ground, which puts node 11 below it.
    EXPECT_TRUE(HasLine(text, ".SubCkt a3 2 4 14"));
    EXPECT_TRUE(HasLine(text, "VCCP 9 0 1.500000e+01"));
    EXPECT_TRUE(HasLine(text, "VCCM 0 11 1.500000e+01"));
    // Just the sign is checked: with the default figures the element's value comes out negative.
    EXPECT_THAT(text, HasSubstr("C4 17 18 -"));
    EXPECT_THAT(text, ::testing::Not(HasSubstr("VCC+")));
}

struct InputCase {
    const char* type;
    const char* header;
    const char* bias;
    const char* diode;
};
class OpampInput : public ::testing::TestWithParam<InputCase> {};
// The type decides three things together: which nodes are the inputs, which way the bias current
// flows, and how the input diodes point.
TEST_P(OpampInput, TypeChoosesNodesBiasAndDiodes) {
    Held<COpampBehavior> amp(MakeBehavior<COpampBehavior>(28));
    amp->m_modelName = "a";
    // An empty type leaves the parameter unset, which is a different case from setting it to an
    // empty text.
    if (*GetParam().type != '\0') amp->SetParamText(19, GetParam().type);
    const std::string text = amp->GetSubcktText(0);
    EXPECT_TRUE(HasLine(text, GetParam().header)) << text;
    EXPECT_THAT(text, HasSubstr(GetParam().bias));
    EXPECT_TRUE(HasLine(text, GetParam().diode)) << text;
}
// P and N both enter at nodes 1 and 5. P turns the current source around, to "0 3", and N turns
// the diode around, to "1 2". " n" shows that a leading blank and the letter's case do not matter,
// and an unknown "x" gives the same text as no type.
INSTANTIATE_TEST_SUITE_P(
    Table, OpampInput,
    ::testing::Values(InputCase{"P", ".SubCkt a 1 5 14 9 11", "I1 0 3 ", "D1 2 1 DX"},
                      InputCase{" n", ".SubCkt a 1 5 14 9 11", "I1 3 0 ", "D1 1 2 DX"},
                      InputCase{"x", ".SubCkt a 2 4 14 9 11", "I1 3 0 ", "D1 2 1 DX"},
                      InputCase{"", ".SubCkt a 2 4 14 9 11", "I1 3 0 ", "D1 2 1 DX"}));

struct OpampFailCase {
    const char* model;
    int id;
    const char* value;
    const char* message;
};
class OpampAbort : public ::testing::TestWithParam<OpampFailCase> {};
// A failed generation has three signs that belong together: empty text, the flag at 1 and one
// message. A caller assembling a deck can test the flag without reading the message.
TEST_P(OpampAbort, GivesAnEmptyTextAndSetsTheErrorFlag) {
    ScriptedUi ui;
    Held<COpampBehavior> amp(MakeBehavior<COpampBehavior>(28));
    amp->m_modelName = GetParam().model;
    amp->SetParamText(GetParam().id, GetParam().value);
    GlobalErrorFlag = 0;
    EXPECT_EQ(amp->GetSubcktText(0), "");
    EXPECT_EQ(GlobalErrorFlag, 1);
    ASSERT_EQ(ui.Texts().size(), 1u);
    EXPECT_EQ(ui.Texts()[0], GetParam().message);
    // Cleared again so that the failure does not reach later tests through the global.
    GlobalErrorFlag = 0;
}
// For parameter 15 the limit lies at 20e6: that value still generates, as the R8 test below shows,
// while 30e6 is refused. A zero in parameter 4, 7 or 12 is caught before it is used as a divisor.
INSTANTIATE_TEST_SUITE_P(
    Table, OpampAbort,
    ::testing::Values(
        OpampFailCase{"u1", 15, "30e6",
                      "opamp named u1: The frequency of the third pole must be greater than the "
                      "frequency of the zero.  opamp generation aborted"},
        OpampFailCase{"u1", 4, "0",
                      "opamp named u1: some zero parameters will result in divide by zero.  "
                      "opamp generation aborted"},
        OpampFailCase{"u1", 7, "0",
                      "opamp named u1: some zero parameters will result in divide by zero.  "
                      "opamp generation aborted"},
        // The message names the model as the user wrote it; only the
        // subcircuit's name needs the blanks replaced.
        OpampFailCase{"my amp", 15, "30e6",
                      "opamp named my amp: The frequency of the third pole must be greater than "
                      "the frequency of the zero.  opamp generation aborted"},
        OpampFailCase{"my amp", 12, "0",
                      "opamp named my amp: some zero parameters will result in divide by zero.  "
                      "opamp generation aborted"}));

TEST(OpampText, BlankInTheModelNameBecomesAnUnderscoreOnTheSubcktLine) {
    for (ModelClass code : {ModelClass(28), ModelClass(53)}) {
        Held<CParamMacroBehavior> amp(MakeBehavior<CParamMacroBehavior>(code));
        ASSERT_NE(amp.get(), nullptr);
        amp->m_modelName = "my amp";
        // The line end in front of ".SubCkt" makes sure it starts a line. The five-pin and
        // three-pin forms share the first three nodes, so one expected text serves both.
        EXPECT_THAT(amp->GetSubcktText(0), HasSubstr("\r\n.SubCkt my_amp 2 4 14")) << code;
    }
}

TEST(OpampText, ZeroAtThirdPoleGivesR8OfATerraOhm) {
    Held<COpampBehavior> amp(MakeBehavior<COpampBehavior>(28));
    amp->m_modelName = "a";
    // The boundary of the frequency check: equal frequencies are accepted, and R8 becomes 1e12
    // ohm, practically an open circuit, instead of the default 3.33e3.
    amp->SetParamText(15, "20e6");
    EXPECT_TRUE(HasLine(amp->GetSubcktText(0), "R8 18 0 1.000000e+12"));
}

TEST(ZffmText, DefaultsByteForByte) {
    Held<CZFFMBehavior> z(MakeBehavior<CZFFMBehavior>(44));
    z->m_modelName = "zf";
    const std::string expected =
        "* ZFFM Macromodel\r\n* Node 100 = Input, Node 200= Output\r\n.SUBCKT zf 100 200\r\n"
        "RIN 100 0 1G\r\nBESUM1 101 0 V= \r\n+ V(100) * 1.000000\r\n+ - V(102) * 10.000000\r\n"
        "+ - V(103) * 100.000000\r\n+ - V(104) * 1000.000000\r\n+ - V(105) * 10000.000000\r\n"
        "XZ5 101 102 DINT\r\nXZ10 102 103 DINT\r\nXZ15 103 104 DINT\r\nXZ20 104 105 DINT\r\n"
        "BESUM2 200 0 V= \r\n+ V(101) * 0.000000\r\n+ + V(102) * 0.000000\r\n"
        "+ + V(103) * 1.000000\r\n+ + V(104) * 200.000000\r\n+ + V(105) * 10000.000000\r\n"
        "RSUM2 200 0 1G\r\n.SUBCKT DINT 10 50\r\nTDELAY1 10 0 20 0 ZO=1K  TD=5.000000e-04\r\n"
        "RDELAY1 20 0 1K\r\nEDELAY1 30 0 20 0 -1\r\nRDELAY2 30 40 1\r\nRDELAY3 40 0 1T\r\n"
        "RDELAY4 40 50 1\r\nEDELAY2 50 0 40 0 -1T\r\n.ENDS DINT\r\n.ENDS zf\r\n";
    EXPECT_EQ(z->GetSubcktText(0), expected);
}

struct ZffmFailCase {
    const char* deg;
    const char* den;
    const char* num;
    const char* message;
};
class ZffmAbort : public ::testing::TestWithParam<ZffmFailCase> {};
// The parameters are the degree, the denominator and the numerator, in that order. As with the
// op-amp, a failure leaves an empty text, sets the flag and gives one message.
TEST_P(ZffmAbort, GivesAnEmptyTextAndSetsTheErrorFlag) {
    ScriptedUi ui;
    Held<CZFFMBehavior> z(MakeBehavior<CZFFMBehavior>(44));
    z->m_modelName = "zf";
    z->SetParamText(1, GetParam().deg);
    z->SetParamText(2, GetParam().den);
    z->SetParamText(3, GetParam().num);
    GlobalErrorFlag = 0;
    EXPECT_EQ(z->GetSubcktText(0), "");
    EXPECT_EQ(GlobalErrorFlag, 1);
    ASSERT_EQ(ui.Texts().size(), 1u);
    EXPECT_EQ(ui.Texts()[0], GetParam().message);
    GlobalErrorFlag = 0;
}
// Degree n needs exactly 2*n + 1 denominator coefficients: for 1 that is three, so "1 2" is too
// few and "1 2 3 4" too many. A numerator may be shorter, as the "1" rows show, but not longer.
// Degree -1 allows -1 coefficients, so even an empty numerator is too long, and it is the
// numerator that is reported. The leading denominator coefficient must not be zero, since the
// others are divided by it.
INSTANTIATE_TEST_SUITE_P(
    Table, ZffmAbort,
    ::testing::Values(
        ZffmFailCase{"1", "1 2 3", "1 x", "Illegal numerator in zf.  Not a valid number"},
        ZffmFailCase{"1", "1 2 3", "1 2 3 4", "Too many numerator coefficients in zf"},
        ZffmFailCase{"-1", "1", "", "Too many numerator coefficients in zf"},
        ZffmFailCase{"1", "1 y 3", "1", "Illegal denominator in zf.  Not a valid number"},
        ZffmFailCase{"1", "1 2 3 4", "1",
                     "Too many denominator coefficients in zf.  There should be 2*n + 1."},
        ZffmFailCase{"1", "1 2", "1",
                     "Not enough denominator coefficients in zf.  There should be 2*n + 1."},
        ZffmFailCase{"1", "0 2 3", "1",
                     "Highest coefficient of denominator for device zf is zero- this is not "
                     "valid."},
        ZffmFailCase{"50", "1", "1",
                     "Too many denominator coefficients in zf.  ZDEG must not exceed 49."}));

TEST(ZffmText, DegreeZeroAndSecondLines) {
    Held<CZFFMBehavior> z(MakeBehavior<CZFFMBehavior>(44));
    z->m_modelName = "z0";
    z->SetParamText(1, "0");
    z->SetParamText(2, "2");
    // Only the first line of the parameter is used: the "5 5 5" behind the line feed would
    // otherwise be too many coefficients for degree 0, which allows one.
    z->SetParamText(3, "1K\n5 5 5");
    const std::string text = z->GetSubcktText(0);
    // Degree 0 has a single tap and so no delay stages. The output factor is the numerator over
    // the leading denominator, 1/2 = 0.5.
    EXPECT_THAT(text, ::testing::Not(HasSubstr("XZ")));
    EXPECT_THAT(text, HasSubstr("BESUM1 101 0 V= \r\n+ V(100) * 1.000000\r\nBESUM2"));
    // A coefficient's scale suffix is not applied: 1K counts as 1.
    EXPECT_TRUE(HasLine(text, "+ V(101) * 0.500000")) << text;
}

TEST(CffmText, DefaultsByteForByte) {
    Held<CCFFMBehavior> c(MakeBehavior<CCFFMBehavior>(47));
    c->m_modelName = "cf";
    const std::string expected =
        "**-- Continuous Filtering Function Macromodel --**\r\n.SUBCKT cf 10  30  20\r\n"
        "* Node 10= Input, Node 30= Output, Node 20= GND\r\nRIN 10 20 1.000000e+00\r\n"
        "BEIN 100 0 V=  V(10,20) * 1.000000e+00 - V(101) * 1.500000e+00 - V(102) * "
        "0.000000e+00\r\nREI 100 0 1\r\nG1 0 101 100 0 1\r\nR1 101 0 1T\r\nC1 101 0 1\r\n"
        "G2 0 102 101 0 1\r\nR2 102 0 1T\r\nC2 102 0 1\r\n"
        "BESO 103 0 V= V(100) * 5.000000e-01 + V(101) * 1.000000e+00 + V(102) * "
        "0.000000e+00\r\nROT 103 30 1.000000e+00\r\nRDY 30 0 1T\r\n.ENDS cf\r\n";
    // Each G, R and C group is an integrator: a current equal to the voltage of the node before it
    // charges 1 F, so V(101) is the integral of V(100) and V(102) that of V(101). The 1T resistors
    // give these nodes a DC path to ground. The two sums then weight the integrators with the
    // denominator on the input side and the numerator on the output side.
    EXPECT_EQ(c->GetSubcktText(0), expected);
}

TEST(CffmText, MessagesAndRepairs) {
    ScriptedUi ui;
    Held<CCFFMBehavior> c(MakeBehavior<CCFFMBehavior>(47));
    c->m_modelName = "cf";
    // Three faulty inputs of two kinds. An unreadable numerator counts as 0 and a zero leading
    // denominator is replaced by 1e-9, each with a message, and the text is still generated. With
    // degree 0 the extra "7 7" has no effect on it.
    c->SetParamText(1, "0");
    c->SetParamText(2, "0 7 7");
    c->SetParamText(3, "q");
    const std::string text = c->GetSubcktText(0);
    EXPECT_TRUE(HasLine(text, "BEIN 100 0 V=  V(10,20) * 1.000000e+00"));
    EXPECT_TRUE(HasLine(text, "BESO 1 0 V= V(100) * 0.000000e+00"));
    ASSERT_EQ(ui.Texts().size(), 2u);
    EXPECT_EQ(ui.Texts()[0], "Illegal numerator.  Not a valid number");
    EXPECT_EQ(ui.Texts()[1],
              "Device cf.  First denominator coefficient is zero.\nWill cause divide by zero in "
              "continuous time transfer function calculations.\nThis will be replaced with "
              "0.000000001");
    // A degree above 99 cannot be repaired: this time the text is empty and the flag is set. The
    // script still holds the two earlier messages, so the last one is examined.
    c->SetParamText(1, "100");
    GlobalErrorFlag = 0;
    EXPECT_EQ(c->GetSubcktText(0), "");
    EXPECT_EQ(GlobalErrorFlag, 1);
    EXPECT_EQ(ui.Texts().back(), "Highest legal degree is 99");
    GlobalErrorFlag = 0;
}

// ---- the engine runs the generated texts
// ----------------------------------------------------------

struct AmpRun {
    ModelClass code;
    // Empty means that the input type is left unset.
    const char* type;
};
// Runs the same measurements for five-pin and three-pin amplifiers and for each input type, so the
// figures below have to hold whatever the input stage looks like.
class OpampEngine : public ::testing::TestWithParam<AmpRun> {
protected:
    // The model's text with the supplies, then the circuit and its control
    // lines, run by the engine.
    BatchRun Run(const std::string& title, const std::string& circuit, const std::string& control) {
        Held<CParamMacroBehavior> amp(MakeBehavior<CParamMacroBehavior>(GetParam().code));
        amp->m_modelName = "amp1";
        if (*GetParam().type != '\0') amp->SetParamText(19, GetParam().type);
        GlobalErrorFlag = 0;
        const std::string model = amp->GetSubcktText(0);
        // Checked before the run, since an empty model text would show up later as missing
        // measurements with no hint of the cause.
        EXPECT_EQ(GlobalErrorFlag, 0);
        // The title goes first because the engine takes a deck's first line as its title and does
        // not read it as a circuit line. The supplies are there for the three-pin form too, which
        // leaves them unconnected.
        const std::string deck = "* " + title + "\r\n" + model + "VP vcc 0 15\r\nVM vee 0 -15\r\n" +
                                 circuit + ".control\r\n" + control + ".endc\r\n.end\r\n";
        return RunEngineBatch(deck, "opamp");
    }
    // The supply pins of the five-pin op-amp; the three-pin one has them
    // inside.
    std::string Supplies() const { return GetParam().code == 28 ? " vcc vee" : ""; }
};

TEST_P(OpampEngine, InvertingTimesTenAndSlewMatchTheFigures) {
    const BatchRun run =
        Run("inverting x10",
            "VIN in 0 DC 0 AC 1\r\nR1 in inv 1k\r\nR2 inv out 10k\r\n"
            "X1 0 inv out" +
                Supplies() +
                " amp1\r\n"
                "XF fin fout fout" +
                Supplies() +
                " amp1\r\n"
                "VF fin 0 PULSE(-5 5 10u 1n 1n 100u 200u)\r\n",
            "ac dec 50 10 10meg\r\nmeas ac g10 find vdb(out) at=100\r\n"
            "meas ac f3 when vdb(out)=16.99 fall=1\r\n"
            "tran 0.1u 60u\r\n"
            "meas tran tr trig v(fout) val=-3 rise=1 targ v(fout) val=3 rise=1\r\n");
    // Ideal would be 20 dB. The open-loop gain is about 2e5 and the feedback divides by 11, so the
    // gain is 10/(1 + 11/2e5), about 0.0005 dB less.
    EXPECT_NEAR(MeasuredValue(run.output, "g10"), 19.9995, 0.1) << run.output;
    // The corner is taken where the gain has fallen to 16.99 dB, which is 3.01 dB below 20.
    EXPECT_NEAR(MeasuredValue(run.output, "f3"), 92.7e3, 9.27e3) << run.output;
    // 6 V at 0.5 V/us, away from the ends of the swing.
    EXPECT_NEAR(MeasuredValue(run.output, "tr"), 12e-6, 0.24e-6) << run.output;
}

TEST_P(OpampEngine, OpenLoopGainAndUnityGainMatchTheFigures) {
    // A follower at DC keeps the output in its range (the input bias
    // current through the megohm stays well inside it); the huge capacitor
    // shorts the feedback at every frequency swept.
    const BatchRun run = Run("open loop",
                             "XO oin ofb oout" + Supplies() +
                                 " amp1\r\n"
                                 "VO oin 0 DC 0 AC 1\r\nRO oout ofb 1MEG\r\nCO ofb 0 1MEG\r\n",
                             "ac dec 50 0.01 10meg\r\nmeas ac gol find vdb(oout) at=0.01\r\n"
                             "meas ac fp when vdb(oout)=102.987 fall=1\r\n"
                             "meas ac fu when vdb(oout)=0 fall=1\r\n");
    // fp is read at 102.987 dB, 3.01 dB below the DC figure of 105.997, which marks the first
    // pole. If the expected DC gain changes, the level in the control lines has to change with it.
    const double gol = MeasuredValue(run.output, "gol");
    const double fp = MeasuredValue(run.output, "fp");
    const double fu = MeasuredValue(run.output, "fu");
    // A missing measurement gives NaN, which fails the comparison, so an engine run that stopped
    // early cannot pass here.
    EXPECT_NEAR(gol, 105.997, 0.1) << run.output;
    // One dominant pole: unity gain at the gain times the first pole.
    EXPECT_NEAR(fu, std::pow(10.0, gol / 20) * fp, 0.1 * fu) << run.output;
    EXPECT_NEAR(fu, 0.93e6, 0.093e6) << run.output;
}

INSTANTIATE_TEST_SUITE_P(Table, OpampEngine,
                         ::testing::Values(AmpRun{28, "n"}, AmpRun{28, "p"}, AmpRun{28, ""},
                                           AmpRun{53, "n"}, AmpRun{53, "p"}, AmpRun{53, ""}));

// The coefficients are given with the highest power of s first, and 6283.185 is 2*pi*1000. The
// first filter is w/(s + w), so at its corner of 1 kHz it gives -3.01 dB. In the second,
// 39478417.6 is w squared and 8885.766 is w times the square root of 2. One decade above the
// corner it gives -10*log10(1 + 10^4), about -40 dB.
TEST(CffmEngine, FirstOrderCornerAndSecondOrderButterworth) {
    Held<CCFFMBehavior> one(MakeBehavior<CCFFMBehavior>(47));
    one->m_modelName = "lp1";
    one->SetParamText(1, "1");
    one->SetParamText(2, "1 6283.185");
    one->SetParamText(3, "0 6283.185");
    Held<CCFFMBehavior> two(MakeBehavior<CCFFMBehavior>(47));
    two->m_modelName = "lp2";
    two->SetParamText(1, "2");
    two->SetParamText(2, "1 8885.766 39478417.6");
    two->SetParamText(3, "0 0 39478417.6");
    const std::string deck = "* filters\r\n" + one->GetSubcktText(0) + two->GetSubcktText(0) +
                             "VIN in 0 DC 0 AC 1\r\nX1 in o1 0 lp1\r\nX2 in o2 0 lp2\r\n"
                             ".control\r\nac dec 100 10 100k\r\nmeas ac c1 find vdb(o1) at=1k\r\n"
                             "meas ac c2 find vdb(o2) at=10k\r\n.endc\r\n.end\r\n";
    const BatchRun run = RunEngineBatch(deck, "cffm");
    EXPECT_NEAR(MeasuredValue(run.output, "c1"), -3.01, 0.02) << run.output;
    EXPECT_NEAR(MeasuredValue(run.output, "c2"), -40.0, 0.1) << run.output;
}

// "0 1 0" takes just the first delayed tap, so the step appears one stage, 0.5 ms, later: still 0
// at 0.3 ms and 1 at 0.8 ms. The low-pass adds half of its previous output to half of the previous
// input, giving 0.5, 0.75, 0.875 and so on. Its final value is 0.5/(1 - 0.5) = 1, reached well
// within tolerance after the nearly 38 stages of delay up to 19 ms.
TEST(ZffmEngine, HalfPeriodDelayAndALowPassSettlingToOne) {
    Held<CZFFMBehavior> delay(MakeBehavior<CZFFMBehavior>(44));
    delay->m_modelName = "zd";
    delay->SetParamText(1, "1");
    delay->SetParamText(2, "1 0 0");
    delay->SetParamText(3, "0 1 0");
    Held<CZFFMBehavior> low(MakeBehavior<CZFFMBehavior>(44));
    low->m_modelName = "zl";
    low->SetParamText(1, "1");
    low->SetParamText(2, "1 -0.5 0");
    low->SetParamText(3, "0 0.5 0");
    const std::string deck =
        "* z\r\n" + delay->GetSubcktText(0) + low->GetSubcktText(0) +
        "VIN in 0 PWL(0 0 1u 1)\r\nX1 in o1 zd\r\nX2 in o2 zl\r\n"
        ".control\r\ntran 2u 20m\r\nmeas tran before find v(o1) at=0.3m\r\n"
        "meas tran after find v(o1) at=0.8m\r\nmeas tran settled find v(o2) at=19m\r\n"
        ".endc\r\n.end\r\n";
    const BatchRun run = RunEngineBatch(deck, "zffm");
    EXPECT_NEAR(MeasuredValue(run.output, "before"), 0.0, 0.01) << run.output;
    EXPECT_NEAR(MeasuredValue(run.output, "after"), 1.0, 0.01) << run.output;
    EXPECT_NEAR(MeasuredValue(run.output, "settled"), 1.0, 0.01) << run.output;
}

}  // namespace

// ---- the circuit deck writer places the generated text
// --------------------------------------------

namespace {

// Unlike the tests above, which join model text and circuit by hand, these place parts in a
// circuit and let its deck writer call the generator.
class MacroDeck : public ::testing::Test {
protected:
    CPart* PlaceOpamp(const std::string& name, const std::vector<std::string>& nodes) {
        CPart* part = m_circuit.Place<COpampBehavior>(name, 28, nodes);
        CBehavior* model = part->GetBehavior();
        // The names are set before the part's model is entered in the circuit, so it is listed
        // there as "amp1", the name that the deck checks look for.
        model->m_modelName = "amp1";
        model->m_subcktName = "amp1";
        m_circuit.doc.AddPartModels(part);
        return part;
    }
    CPart* Resistor(const std::string& name, const std::string& a, const std::string& b,
                    const char* value) {
        CPart* r = m_circuit.Place<CResistorBehavior>(name, kClassResistor, {a, b});
        BehaviorOf<CResistorBehavior>(r).SetParamText(1, value);
        return r;
    }
    DeviceCircuit m_circuit;
};

TEST_F(MacroDeck, TheOpampTextRunsInTheCircuitsDeck) {
    ScriptedUi ui;
    // The nodes follow the header order 2 4 14 9 11: non-inverting input at ground, inverting
    // input, output, then the positive and negative supplies.
    PlaceOpamp("U1", {"0", "inv", "out", "vcc", "vee"});
    Resistor("R1", "in", "inv", "1k");
    Resistor("R2", "inv", "out", "10k");
    auto* vp = m_circuit.Place<CVSourceBehavior>("VP", 2, {"vcc", "0"});
    BehaviorOf<CVSourceBehavior>(vp).m_dc.Parse("15");
    auto* vm = m_circuit.Place<CVSourceBehavior>("VM", 2, {"vee", "0"});
    BehaviorOf<CVSourceBehavior>(vm).m_dc.Parse("-15");
    auto* vin = m_circuit.Place<CVSourceBehavior>("VIN", 2, {"in", "0"});
    BehaviorOf<CVSourceBehavior>(vin).m_dc.Parse("0.1");
    std::string deck = m_circuit.doc.GenerateDeck(true, -1, 0, false);
    ASSERT_TRUE(m_circuit.doc.GetDeckProblem().empty()) << m_circuit.doc.GetDeckProblem();
    EXPECT_THAT(deck, HasSubstr(".SubCkt amp1 2 4 14 9 11\r\n"));
    EXPECT_THAT(deck, HasSubstr(" amp1\r\n"));
    const size_t end = deck.rfind(".END");
    ASSERT_NE(end, std::string::npos);
    // The circuit's own ending is cut off and replaced, so that the control block comes before the
    // final .end.
    deck = deck.substr(0, end) + ".control\r\nop\r\nprint v(out)\r\n.endc\r\n.end\r\n";
    const BatchRun run = RunEngineBatch(deck, "macrodeck");
    // Times ten of the input, with the input offset of 1 mV times eleven.
    EXPECT_NEAR(MeasuredValue(run.output, "v(out)"), -1.011, 0.002) << deck << run.output;
}

TEST_F(MacroDeck, AFailedGeneratorStopsTheDeck) {
    ScriptedUi ui;
    // Two answers are queued because the failure shows up twice: once from the generator, then
    // from the deck writer that finds no model text.
    ui.Answer(MsgAnswer::Ok).Answer(MsgAnswer::Ok);
    CPart* u1 = PlaceOpamp("U1", {"0", "inv", "out", "vcc", "vee"});
    // Parameter 7 at zero is one of the divisors that the generator refuses.
    BehaviorOf<COpampBehavior>(u1).SetParamText(7, "0");
    Resistor("R1", "inv", "out", "10k");
    // One failed model empties the whole deck, so no partial deck goes to the engine. The first
    // message gives the cause and the last one the consequence.
    EXPECT_EQ(m_circuit.doc.BuildEngineDeck(0, 0), "");
    ASSERT_GE(ui.Texts().size(), 2u);
    EXPECT_EQ(ui.Texts()[0],
              "opamp named amp1: some zero parameters will result in divide by zero.  opamp "
              "generation aborted");
    EXPECT_EQ(ui.Texts().back(), "Cannot generate deck.  A macro-model could not be generated.");
}

}  // namespace
