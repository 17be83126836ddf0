/*
 * Checks how TPLDmodel turns a custom table, an Espresso table or equations into cells, expression
 * trees, registers and pins, and how it stores and reloads the result. Most tests put a format
 * code and a text into a fresh model, compile it while a scripted user interface collects the
 * messages, and compare printed forms of the result with expected strings. The record tests then
 * write compiled models to an archive, read them back and compare bytes, also for old file
 * versions and damaged input. The whole-road tests start from fixture files instead and join
 * reading, compiling, archiving and evaluation.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "digitalmodels/ModelFactory.h"
#include "digitalmodels/DigitalModelPin.h"
#include "digitalmodels/PLDModel.h"
#include "model/TokenReaders.h"
#include "platform/Archive.h"
#include "platform/FileVersion.h"
#include "platform/ScriptedUi.h"

#ifndef Z9_FIXTURES_DIR
// Used when the build gives no directory. It is relative, so the tests must then be run from the
// directory that contains tests.
#define Z9_FIXTURES_DIR "tests/fixtures"
#endif

namespace {

// Every inner node gets its own parentheses, so the text shows how the parser grouped the
// operands: A + B * C prints as (A + (B * C)). Inversion is a slash before a leaf or a group, and
// a missing node prints as null instead of being followed.
std::string Print(const TExpression* e) {
    if (e == nullptr) return "null";
    std::string s;
    if (e->IsLeaf()) {
        s = static_cast<const TFactorNode*>(e)->name;
    } else {
        s = "(" + Print(e->left) + " " + e->op + " " + Print(e->right) + ")";
    }
    return e->inverted != 0 ? "/" + s : s;
}

std::string Print(const TEquationNode& e) { return Print(e.target) + " = " + Print(e.expression); }

std::vector<std::string> Equations(const TPLDmodel& m) {
    std::vector<std::string> out;
    for (const auto& e : m.equations) out.push_back(Print(*e));
    return out;
}

// "name:kind" of every model pin, in order.
std::vector<std::string> Pins(const TPLDmodel& m) {
    // In the expected lists kind 0 stands for an input pin and 1 for an output pin, as in A:0 and
    // Y:1. Order matters, because registers and equations refer to pins by index.
    std::vector<std::string> out;
    for (int i = 0; i < m.GetModelPinCount(); ++i)
        out.push_back(m.GetModelPin(i)->m_name + ":" + std::to_string(m.GetModelPin(i)->GetKind()));
    return out;
}

std::vector<std::string> ModelNames(const TPLDmodel& m) {
    // These are the names the compiler collected, a different list from the model pins: a
    // register's feedback name such as COUNT.Q stands here but gets no pin of that name.
    std::vector<std::string> out;
    for (const TPinName* p : m.pinNames) out.push_back(p->name);
    return out;
}

std::vector<int> Cells(const TPLDmodel& m) {
    std::vector<int> out;
    // Cells are held as unsigned 16-bit words. The cast brings back the negative codes, so 0xFFFF
    // reads as -1 and 0xFFFE as -2, and the expected lists can be written with signs.
    for (uint16_t w : m.plaTable.cells) out.push_back(static_cast<int16_t>(w));
    return out;
}

// What one compilation leaves behind. The model is owned here, so raw pointers taken from it, such
// as pins or registers, are good only while this object keeps that model; assigning a new result
// to it destroys the old one.
struct Compiled {
    std::unique_ptr<TPLDmodel> model = std::make_unique<TPLDmodel>();
    std::vector<std::string> messages;
    bool ok = false;
};

Compiled Compile(int format, const std::string& text) {
    Compiled c;
    c.model->formatCode = format;
    c.model->text = text;
    // Created just before the compile and read just after it, so the messages are those of this
    // one text. Tests compare the whole list, which means an extra message fails them too.
    ScriptedUi ui;
    c.ok = c.model->CompileText();
    c.messages = ui.Texts();
    return c;
}

std::vector<uint8_t> Store(const Persistent& obj) {
    // A fresh archive for each call keeps the bytes of two objects comparable, since nothing
    // written earlier can influence them. Equal bytes are the tests' measure of an unchanged round
    // trip.
    Archive ar;
    ar.WriteObject(&obj);
    return ar.Bytes();
}

std::string FixturePath(const char* name) { return std::string(Z9_FIXTURES_DIR) + "/pld/" + name; }

using Strings = std::vector<std::string>;

// ---- custom table --------------------------------------------------------------------

struct TableCase {
    // The columns count covers inputs and outputs together, so two inputs and one output make 3.
    // Cells are listed row after row: with 3 columns, the fourth number is the first cell of the
    // second row.
    const char* name;
    const char* text;
    bool ok;
    Strings messages;
    int inputs, columns, rows;
    std::vector<int> cells;
    Strings pins;
};

// The array is taken by reference so that its length is deduced and a new case needs no count.
// Table size, cells and pins are checked for failed compiles too, where they must come out empty.
template <size_t N>
void CheckTables(int format, const TableCase (&cases)[N]) {
    for (const TableCase& k : cases) {
        Compiled c = Compile(format, k.text);
        EXPECT_EQ(c.ok, k.ok) << k.name;
        EXPECT_EQ(c.messages, k.messages) << k.name;
        EXPECT_EQ(c.model->plaTable.inputs, k.inputs) << k.name;
        EXPECT_EQ(c.model->plaTable.columns, k.columns) << k.name;
        EXPECT_EQ(c.model->plaTable.rows, k.rows) << k.name;
        EXPECT_EQ(Cells(*c.model), k.cells) << k.name;
        EXPECT_EQ(Pins(*c.model), k.pins) << k.name;
    }
}

TEST(PLDCustomTable, Cases) {
    const TableCase cases[] = {
        {"two inputs, one output",
         "A B / Y\r\n0 1 / 1\r\n1 - / 0\r\n",
         true,
         {},
         2,
         3,
         2,
         {0, 1, 1, 1, -1, 0},
         {"A:0", "B:0", "Y:1"}},
        {"lower case, cells run together",
         "a b/y\n01/1\n",
         true,
         {},
         2,
         3,
         1,
         {0, 1, 1},
         {"A:0", "B:0", "Y:1"}},
        {"active-low column stores 0 as 1 and names its pin without L-",
         "L-EN A / Y\n0 1 / 1\n1 Z / 0\n",
         true,
         {},
         2,
         3,
         2,
         {1, 1, 1, 0, -2, 0},
         {"EN:0", "A:0", "Y:1"}},
        {"header without a slash fails",
         "A B Y\n0 1 1\n",
         false,
         {"The table's header needs a \"/\" between its inputs and its outputs"},
         0,
         0,
         0,
         {},
         {}},
        {"too many inputs keeps the rows before",
         "A / Y\n0 / 1\n0 1 / 0\n1 / 1\n",
         true,
         {"Too many inputs"},
         1,
         2,
         1,
         {0, 1},
         {"A:0", "Y:1"}},
        {"illegal cell fails",
         "A / Y\n0 / 1\n1 / 2\n",
         false,
         {"Illegal character 2, column 1, line 3"},
         0,
         0,
         0,
         {},
         {}},
        {"row ending early fails",
         "A B / Y\n0\n",
         false,
         {"Illegal character \n, column 1, line 2"},
         0,
         0,
         0,
         {},
         {}},
        {"header ends at a semicolon",
         "A / Y ; comment\n1 / 0\n",
         true,
         {},
         1,
         2,
         1,
         {1, 0},
         {"A:0", "Y:1"}},
        {"a dotted name makes a register with its own clock",
         "A / Q.D\n1 / 1\n",
         true,
         {},
         1,
         2,
         1,
         {1, 1},
         {"A:0", "Q.D:1", "Q:1", "Clock:0"}},
    };
    CheckTables(kPLDCustomTable, cases);
}

TEST(PLDCustomTable, AThousandRowsAndNoMore) {
    std::string text = "A / Y\n";
    // One row more than the limit: the last one is reported and left out, yet the compile still
    // succeeds with the first 1000.
    for (int i = 0; i < 1001; ++i) text += "1 / 0\n";
    Compiled c = Compile(kPLDCustomTable, text);
    EXPECT_TRUE(c.ok);
    EXPECT_EQ(c.messages, Strings{"Too many rows,  Only 1000 allowed."});
    EXPECT_EQ(c.model->plaTable.rows, 1000);
}

// ---- equations -------------------------------------------------------------------------

struct EquationCase {
    const char* name;
    std::string text;  // after "EQUATIONS\n"
    bool ok;
    Strings messages;
    Strings equations;
};

TEST(PLDEquations, TreesAndMessages) {
    // A tree shows binding strength from tight to loose: * and # bind before +, and + before :*:,
    // which is stored as $. The error cases fall into two groups. A badly formed statement is
    // reported and dropped while its neighbours survive, so the compile succeeds; a bad character
    // or an overlong name fails the whole text. The two name cases put the limit at 51 characters.
    const EquationCase cases[] = {
        {"AND before OR", "X = A * B + C * D\n", true, {}, {"X = ((A * B) + (C * D))"}},
        {"AND binds tighter", "X = A + B * C\n", true, {}, {"X = (A + (B * C))"}},
        {"XOR tighter than OR", "X = A + B # C\n", true, {}, {"X = (A + (B # C))"}},
        {"XNOR loosest", "X = A :*: B + C\n", true, {}, {"X = (A $ (B + C))"}},
        {"chains group from the left", "X = A * B * C\n", true, {}, {"X = ((A * B) * C)"}},
        {"inverted group", "X = /(A * B)\n", true, {}, {"X = /(A * B)"}},
        {"double inversion cancels", "X = /(/A)\n", true, {}, {"X = A"}},
        {"inverted target", "/Q = A * B\n", true, {}, {"/Q = (A * B)"}},
        {"colon assignment", "Q := A * /B + C\n", true, {}, {"Q = ((A * /B) + C)"}},
        {"both XOR spellings",
         "X = A :+: B\nY = A # B\n",
         true,
         {},
         {"X = (A # B)", "Y = (A # B)"}},
        {"two statements on a line", "A = B ; C = D\n", true, {}, {"A = B", "C = D"}},
        {"one or two tokens give nothing", "X =\nY = A\n", true, {}, {"Y = A"}},
        {"comment line ends the section", "X = A\n; comment\nY = B\n", true, {}, {"X = A"}},
        {"SIMULATION ends the section", "X = A\nSIMULATION\nY = B\n", true, {}, {"X = A"}},
        {"operator without right side is dropped",
         "X = A *\nY = B\n",
         true,
         {"binary operator must be sandwiched between expressions at (or above) line 2"},
         {"Y = B"}},
        {"open group is dropped",
         "X = (A + B\n",
         true,
         {"Too many left parentheses at (or above) line 2"},
         {}},
        {"two operands without an operator are dropped",
         "X = A B\n",
         true,
         {"Operator missing between expressions at (or above) line 2"},
         {}},
        {"NOT before an operator",
         "X = / * A\n",
         true,
         {"unary operator must be followed by argument or expression at (or above) line 2"},
         {}},
        {"left side not a name",
         "* = A\n",
         true,
         {"LHS is not an argument at (or above) line 2"},
         {}},
        {"second term not =",
         "X A B\n",
         true,
         {"Second term is not the equal sign at (or above) line 2"},
         {}},
        {"digit starts a name", "X = 1A\n", false, {"Illegal character at (or above) line 2"}, {}},
        {"underscore in a name",
         "Q_0 = A\n",
         false,
         {"Illegal character at (or above) line 2"},
         {}},
        {"name of 52 characters",
         "X = " + std::string(52, 'A') + "\n",
         false,
         {"Name too long at (or above) line 2"},
         {}},
        {"name of 51 characters",
         "X = " + std::string(51, 'A') + "\n",
         true,
         {},
         {"X = " + std::string(51, 'A')}},
    };
    for (const EquationCase& k : cases) {
        Compiled c = Compile(kPLDEquations, std::string("EQUATIONS\n") + k.text);
        EXPECT_EQ(c.ok, k.ok) << k.name;
        EXPECT_EQ(c.messages, k.messages) << k.name;
        EXPECT_EQ(Equations(*c.model), k.equations) << k.name;
        // A failed compile must leave no pins behind, not even those for names read before the
        // error.
        if (!k.ok) {
            EXPECT_EQ(c.model->GetModelPinCount(), 0) << k.name;
        }
    }
}

TEST(PLDEquations, LexBufferOverflowAndMissingSection) {
    // A run of 256 letters gives a different message from the 52-letter name above: the lexer's
    // own buffer overflows before the name length is reported.
    Compiled c = Compile(kPLDEquations, "EQUATIONS\nX = " + std::string(256, 'A') + "\n");
    EXPECT_FALSE(c.ok);
    EXPECT_EQ(c.messages, Strings{"compiler error: lexbuf overflow"});

    // Without the heading the model has no equations and the user gets a message, but the result
    // is still a success, so callers can't tell this from the return value alone.
    c = Compile(kPLDEquations, "PIN 1 A\nX = A\n");
    EXPECT_TRUE(c.ok);
    EXPECT_EQ(c.messages,
              Strings{"A line of text starting with EQUATIONS must precede the equations"});
    EXPECT_TRUE(c.model->equations.empty());
}

struct ResolveCase {
    const char* name;
    const char* text;
    Strings equations;
    Strings names;
    Strings pins;
    // Counts the names that serve as inputs, which come first in the name list, not the input
    // pins. In the COUNT case these are COUNT.Q and D1, so it is 2, though D1 is the only one with
    // an input pin.
    int inputs;
};

TEST(PLDEquations, NamesRegistersAndPins) {
    // A pin declared as registered or latched splits into a D side, used where it is assigned, and
    // a Q side, used where it is read. It also adds its feedback name to the inputs even when no
    // equation reads it, as R.Q shows. A register without a .CLKF equation takes the common Clock
    // pin, which comes last and is made once however many registers need it.
    const ResolveCase cases[] = {
        {"registered output: D on the left, Q on the right",
         "pin 3 count registered\nPIN 4 D1\nEQUATIONS\nCOUNT = D1\nY = COUNT\n",
         {"COUNT.D = D1", "Y = COUNT.Q"},
         {"COUNT.Q", "D1", "COUNT.D", "Y"},
         {"D1:0", "Y:1", "COUNT:1", "COUNT.D:1", "Clock:0"},
         2},
        {".TRST and .CLKF bind their slots, no shared clock",
         "PIN 2 Q REG\nEQUATIONS\nQ = A\nQ.TRST = OE\nQ.CLKF = CK\n",
         {"Q.D = A", "Q.TRST = OE", "Q.CLKF = CK"},
         {"Q.Q", "A", "OE", "CK", "Q.D", "Q.TRST", "Q.CLKF"},
         {"A:0", "OE:0", "CK:0", "Q:1", "Q.D:1", "Q.TRST:1", "Q.CLKF:1"},
         4},
        {"an unbound output's name is cut to 8 characters",
         "EQUATIONS\nFLIPFLOP99.D = A\n",
         {"FLIPFLOP99.D = A"},
         {"A", "FLIPFLOP99.D"},
         {"A:0", "FLIPFLOP99.D:1", "FLIPFLOP:1", "Clock:0"},
         1},
        {"two registers share one Clock",
         "PIN 1 P REGISTERED\nPIN 2 R LATCHED\nEQUATIONS\nP = A\nR = P\n",
         {"P.D = A", "R.D = P.Q"},
         {"P.Q", "R.Q", "A", "P.D", "R.D"},
         {"A:0", "P:1", "R:1", "P.D:1", "R.D:1", "Clock:0"},
         3},
        {"declared pins first and in order; unused declared get none",
         "PIN 1 B\nPIN 2 UNUSED\nPIN 3 A\nEQUATIONS\nY = A * B + C\n",
         {"Y = ((A * B) + C)"},
         {"A", "B", "C", "Y"},
         {"B:0", "A:0", "C:0", "Y:1"},
         3},
    };
    for (const ResolveCase& k : cases) {
        Compiled c = Compile(kPLDEquations, k.text);
        EXPECT_TRUE(c.ok) << k.name;
        EXPECT_TRUE(c.messages.empty()) << k.name;
        EXPECT_EQ(Equations(*c.model), k.equations) << k.name;
        EXPECT_EQ(ModelNames(*c.model), k.names) << k.name;
        EXPECT_EQ(Pins(*c.model), k.pins) << k.name;
        EXPECT_EQ(c.model->plaTable.inputs, k.inputs) << k.name;
    }
    // Compiled again on its own, to look at which pin each register slot is tied to. The slots
    // hold pin numbers, so a change in pin order that did not update them would show up here.
    Compiled c =
        Compile(kPLDEquations, "PIN 2 Q REG\nEQUATIONS\nQ = A\nQ.TRST = OE\nQ.CLKF = CK\n");
    ASSERT_EQ(c.model->ffList.size(), 1u);
    const TFFpla& ff = *c.model->ffList[0];
    EXPECT_EQ(ff.controls[kFFOutputEnable].pinIndex, c.model->FindModelPin("Q.TRST")->m_number);
    EXPECT_EQ(ff.controls[kFFClock].pinIndex, c.model->FindModelPin("Q.CLKF")->m_number);
    EXPECT_EQ(ff.controls[kFFOutput].pinIndex, c.model->FindModelPin("Q")->m_number);
    // The register has its own clock from the Q.CLKF equation, so no shared pin may be made.
    EXPECT_EQ(c.model->hasClockPin, 0);

    c = Compile(kPLDEquations, "PIN 1 P LATCHED\nEQUATIONS\nP = A\n");
    EXPECT_EQ(c.model->ffList[0]->latch, 1);
    // The pins are A, P, P.D and Clock in that order, so counting from zero the shared clock has
    // index 3.
    EXPECT_EQ(c.model->clockPinIndex, 3);
    const TModelPin* pin = c.model->FindModelPin("A");
    // Delays that a compiled pin gets without being told any: 5 ns minimum, 10 ns typical, 20 ns
    // maximum, and 10 ns for the custom value.
    EXPECT_DOUBLE_EQ(pin->tplhMin.GetReal(), 5e-9);
    EXPECT_DOUBLE_EQ(pin->tphlTyp.GetReal(), 10e-9);
    EXPECT_DOUBLE_EQ(pin->tplhMax.GetReal(), 20e-9);
    EXPECT_DOUBLE_EQ(pin->customTphl.GetReal(), 10e-9);
}

TEST(PLDEquations, EvaluationWithUnknowns) {
    Compiled c = Compile(kPLDEquations, "EQUATIONS\nP = A * B\nX = A # B\n/N = A + B\n");
    ASSERT_TRUE(c.ok);
    TPLDmodel& m = *c.model;
    // Levels are set straight on the pins and the equations evaluated by hand, without a
    // simulation step. Results land in newLevel of the target pin and leave inputLevel for the
    // operands.
    m.FindModelPin("A")->inputLevel = -1;
    m.FindModelPin("B")->inputLevel = 1;
    for (const auto& e : m.equations) e->Evaluate(m);
    // With A at -1 and B at 1, the AND takes the level of B and gives 1, while the XOR can't be
    // settled by one known operand and gives -2. The OR is 1 whatever A is, and the inverted
    // target turns that into 0.
    EXPECT_EQ(m.FindModelPin("P")->newLevel, 1);
    EXPECT_EQ(m.FindModelPin("X")->newLevel, -2);
    EXPECT_EQ(m.FindModelPin("N")->newLevel, 0);
    EXPECT_EQ(m.FindModelPin("N")->newStrength, 3);
}

// ---- records ---------------------------------------------------------------------------

std::vector<uint8_t> NullObject() {
    // Gives the bytes the archive uses for a null pointer, so that expected records can be put
    // together without spelling out that encoding.
    Archive ar;
    ar.WriteObject(nullptr);
    return ar.Bytes();
}

TEST(PLDRecords, LeafAndVersionNinety) {
    FileVersionScope versions(156, 156);
    TFactorNode leaf("AB");
    leaf.inverted = 1;
    leaf.pinIndex = 3;
    Archive ar;
    leaf.Serialize(ar);
    // The operator, a blank for a leaf, is followed by the inversion as four bytes with the lowest
    // first. The two null objects added next are the children a leaf doesn't have.
    std::vector<uint8_t> want = {' ', 1, 0, 0, 0};
    const std::vector<uint8_t> null = NullObject();
    for (int i = 0; i < 2; ++i) want.insert(want.end(), null.begin(), null.end());
    want.insert(want.end(), {2, 'A', 'B'});
    want.insert(want.end(), null.begin(), null.end());
    // The pin index is stored with 10000 added, as two bytes with the lower first: 3 becomes
    // 10003, which is 0x2713.
    want.insert(want.end(), {0x13, 0x27});  // 10003
    EXPECT_EQ(ar.Bytes(), want);

    FileVersionScope old(90, 90);
    // The version 90 record is shorter: it begins at the name, given as a length and its letters,
    // and goes on with a null object and the same offset index. The operator and child fields of
    // the newer layout are absent.
    std::vector<uint8_t> bytes = {1, 'A'};
    bytes.insert(bytes.end(), null.begin(), null.end());
    bytes.insert(bytes.end(), {0x13, 0x27});
    Archive in(bytes);
    TFactorNode back;
    back.Serialize(in);
    EXPECT_EQ(back.inverted, 1);
    EXPECT_EQ(back.pinIndex, 3);
    EXPECT_EQ(back.name, "A");
}

TEST(PLDRecords, InnerNodeAndEquation) {
    FileVersionScope versions(156, 156);
    Compiled c = Compile(kPLDEquations, "EQUATIONS\nX = A * B\n");
    ASSERT_EQ(c.model->equations.size(), 1u);
    const TEquationNode& eq = *c.model->equations[0];
    Archive node;
    eq.expression->Serialize(node);
    // op, inverted, then the two leaves as new objects.
    ASSERT_GE(node.Bytes().size(), 5u);
    // Only the fixed front part is compared by value. The leaves behind it are written as objects,
    // and the round trip below covers them.
    EXPECT_EQ(std::vector<uint8_t>(node.Bytes().begin(), node.Bytes().begin() + 5),
              (std::vector<uint8_t>{'*', 0, 0, 0, 0}));
    Archive in(Store(eq));
    std::unique_ptr<TEquationNode> back(in.ReadObjectAs<TEquationNode>());
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(Print(*back), "X = (A * B)");
    // The printed form shows just names, operators and inversion; comparing the stored bytes also
    // catches a lost pin index or other field.
    EXPECT_EQ(Store(*back), Store(eq));
}

struct FormCase {
    int format;
    const char* text;
};

TEST(PLDRecords, ModelsRoundTripByteForByte) {
    FileVersionScope versions(156, 156);
    // The second text brings in what a plain table lacks: a register that feeds back into its own
    // equation, an inverted operand and a separate output enable.
    const FormCase cases[] = {
        {kPLDCustomTable, "A B / Y\n0 1 / 1\n1 - / 0\n"},
        {kPLDEquations, "PIN 1 Q REGISTERED\nEQUATIONS\nQ = A * /Q\nY = Q + B\nQ.TRST = OE\n"},
    };
    for (const FormCase& k : cases) {
        Compiled c = Compile(k.format, k.text);
        ASSERT_TRUE(c.ok) << k.text;
        const std::vector<uint8_t> bytes = Store(*c.model);
        Archive in(bytes);
        std::unique_ptr<TPLDmodel> back(in.ReadObjectAs<TPLDmodel>());
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(Store(*back), bytes) << k.text;
        EXPECT_EQ(Equations(*back), Equations(*c.model));
        EXPECT_EQ(back->text, k.text);
        // Leaves and the list share their entries again.
        for (const auto& e : back->equations) {
            // This compares pointers, not names. A target that came back with its own copy of the
            // entry would print the same but no longer follow changes made through the list.
            EXPECT_NE(std::find(back->pinNames.begin(), back->pinNames.end(), e->target->pinName),
                      back->pinNames.end());
        }
        // A register points back at its model. After loading, that must be the loaded model, and
        // after cloning the copy, since a pointer left on the source would dangle once the source
        // is destroyed.
        for (const TFFpla* ff : back->ffList) EXPECT_EQ(ff->model, back.get());
        std::unique_ptr<TPLDmodel> copy(static_cast<TPLDmodel*>(back->Clone()));
        EXPECT_EQ(Equations(*copy), Equations(*back));
        EXPECT_EQ(copy->ffList.size(), back->ffList.size());
        // The table case has no registers, so the first element may be looked at only after this
        // check.
        if (!copy->ffList.empty()) {
            EXPECT_EQ(copy->ffList[0]->model, copy.get());
        }
    }
}

TEST(PLDRecords, VersionFortyFourHasNoFormatOrText) {
    Compiled c = Compile(kPLDCustomTable, "A / Y\n1 / 0\n");
    std::vector<uint8_t> bytes;
    {
        // The same version has to be in force for writing and for reading, because it decides
        // which fields are in the record. The inner block ends the writing scope before the
        // reading scope starts.
        FileVersionScope old(44, 44);
        bytes = Store(*c.model);
    }
    FileVersionScope old(44, 44);
    Archive in(bytes);
    std::unique_ptr<TPLDmodel> back(in.ReadObjectAs<TPLDmodel>());
    ASSERT_NE(back, nullptr);
    // Format and text fall back to 0 and empty, while the compiled table and pins are in the
    // record and survive. Such a model still works but can't be compiled again from its text.
    EXPECT_EQ(back->formatCode, 0);
    EXPECT_EQ(back->text, "");
    EXPECT_EQ(back->plaTable.rows, 1);
    EXPECT_EQ(Pins(*back), (Strings{"A:0", "Y:1"}));
}

TEST(PLDRecords, PinIndexesOutsideThePinsFailTheLoad) {
    FileVersionScope versions(156, 156);
    Compiled c = Compile(kPLDEquations, "PIN 1 Q REGISTERED\nEQUATIONS\nQ = A\n");
    ASSERT_TRUE(c.ok);
    struct Case {
        const char* name;
        // A plain function pointer is enough, because the lambdas below capture nothing. Each one
        // damages a single index and leaves the rest of the model valid.
        void (*spoil)(TPLDmodel&);
    };
    const Case cases[] = {
        {"leaf",
         [](TPLDmodel& m) {
             // The cast holds because Q = A has a single operand, so its expression is a leaf. The
             // model has just A, Q, Q.D and Clock, which puts 40, and also the 9 in the next case,
             // past the last pin.
             static_cast<TFactorNode*>(m.equations[0]->expression)->pinIndex = 40;
         }},
        {"register slot", [](TPLDmodel& m) { m.ffList[0]->controls[kFFD].pinIndex = 9; }},
        {"clock", [](TPLDmodel& m) { m.clockPinIndex = -3; }},
    };
    for (const Case& k : cases) {
        // Each case spoils its own clone, so the damage can't add up from one case to the next.
        std::unique_ptr<TPLDmodel> copy(static_cast<TPLDmodel*>(c.model->Clone()));
        k.spoil(*copy);
        ScriptedUi ui;
        Archive in(Store(*copy));
        // Storing accepts the bad index; it is the load that must refuse it, with one message and
        // an ArchiveError, before evaluation could use the index to reach a pin.
        EXPECT_THROW(in.ReadObjectAs<TPLDmodel>(), ArchiveError) << k.name;
        EXPECT_EQ(ui.Texts(), Strings{"exception in TPLDmodel::Serialize"}) << k.name;
    }
}

TEST(PLDModel, TheFactoryMakesItForCodeTen) {
    std::unique_ptr<CDigitalModel> m = CreateDigitalModelByClass(10);
    // Stops the test here on a null result; the next check then makes sure that the class code
    // leads to this very type and not just to some digital model.
    ASSERT_NE(m, nullptr);
    EXPECT_NE(dynamic_cast<TPLDmodel*>(m.get()), nullptr);
}

// ---- whole road ------------------------------------------------------------------------

TEST(PLDWholeRoad, EquationsFileGivesItsTruthTable) {
    // The fixture serves twice: first as the source to compile, then as plain text whose comment
    // lines starting with "; TT " hold input levels and the outputs expected for them. The
    // equations are evaluated on the reloaded model, so a wrong index from the archive would also
    // show as a wrong output.
    FileVersionScope versions(156, 156);
    TPLDmodel model;
    model.formatCode = kPLDEquations;
    ScriptedUi ui;
    ASSERT_TRUE(model.ReadDataFile(FixturePath("decoder.pds")));
    EXPECT_TRUE(ui.Texts().empty());
    EXPECT_EQ(model.dataFileName, FixturePath("decoder.pds"));
    EXPECT_EQ(model.m_partName, "DEC");
    EXPECT_EQ(model.m_partName2, "PAL16L8");
    EXPECT_EQ(Pins(model), (Strings{"A:0", "B:0", "C:0", "Y0:1", "Y1:1", "Y2:1"}));
    EXPECT_EQ(model.declaredPins[3]->activeLow, 1);

    Archive in(Store(model));
    std::unique_ptr<TPLDmodel> back(in.ReadObjectAs<TPLDmodel>());
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(Store(*back), Store(model));

    std::ifstream file(FixturePath("decoder.pds"));
    std::string line;
    int rows = 0;
    while (std::getline(file, line)) {
        if (line.rfind("; TT ", 0) != 0) continue;
        // Skips the five characters of the marker. Six numbers follow: the levels for A, B and C,
        // then those expected at Y0, Y1 and Y2.
        std::istringstream fields(line.substr(5));
        int a, b, cIn, y0, y1, y2;
        fields >> a >> b >> cIn >> y0 >> y1 >> y2;
        back->FindModelPin("A")->inputLevel = a;
        back->FindModelPin("B")->inputLevel = b;
        back->FindModelPin("C")->inputLevel = cIn;
        for (const auto& e : back->equations) e->Evaluate(*back);
        EXPECT_EQ(back->FindModelPin("Y0")->newLevel, y0) << line;
        EXPECT_EQ(back->FindModelPin("Y1")->newLevel, y1) << line;
        EXPECT_EQ(back->FindModelPin("Y2")->newLevel, y2) << line;
        ++rows;
    }
    // Guards against a hollow pass: if the markers were no longer recognised, the loop would
    // compare nothing and still finish.
    EXPECT_EQ(rows, 27);
}

TEST(PLDWholeRoad, TableFileReadCompiledAndArchived) {
    FileVersionScope versions(156, 156);
    TPLDmodel model;
    // Only the name is set, and the reload takes the path from it. The format is left at the value
    // a new model has, which must be the one that reads this table.
    model.dataFileName = FixturePath("selector.tbl");
    ScriptedUi ui;
    model.ReloadDataFile();
    EXPECT_TRUE(ui.Texts().empty());
    EXPECT_EQ(Pins(model), (Strings{"EN:0", "A:0", "B:0", "Y:1", "Z:1"}));
    EXPECT_EQ(model.plaTable.rows, 4);
    // The first argument is the column and the second the row, both from zero: the table has 5
    // columns and 4 rows, so a 4 is possible only as a column.
    EXPECT_EQ(model.plaTable.GetCell(0, 0), 1);   // L-EN inverted
    EXPECT_EQ(model.plaTable.GetCell(4, 2), -1);  // Z reads as don't care
    Archive in(Store(model));
    std::unique_ptr<TPLDmodel> back(in.ReadObjectAs<TPLDmodel>());
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(Store(*back), Store(model));
}

TEST(PLDWholeRoad, AMissingFileSaysSoAndChangesNothing) {
    TPLDmodel model;
    // Text put in beforehand shows that a failed open gives up before the old contents are
    // replaced.
    model.text = "kept";
    ScriptedUi ui;
    EXPECT_FALSE(model.ReadDataFile(FixturePath("no-such-file.pds")));
    EXPECT_EQ(ui.Texts(), Strings{"null file pointer"});
    EXPECT_EQ(model.text, "kept");
}

}  // namespace

namespace {

TEST(PLDEspresso, Cases) {
    // The directives depend on each other: .ilb needs .i before it, and .ob needs both .o and
    // .ilb. Out of order, a message appears and the labels are ignored, yet the compile succeeds.
    // The labels and not the .i number decide the final width, so .i 3 with two labels gives 2
    // inputs. Columns exist only once labels are read, which is why a row without them fails at
    // column 0.
    const TableCase cases[] = {
        {"labels and rows",
         ".i 2\n.o 1\n.ilb a b\n.ob y\n.p 2\n01 1\n1- 0\n.e\n",
         true,
         {},
         2,
         3,
         2,
         {0, 1, 1, 1, -1, 0},
         {"A:0", "B:0", "Y:1"}},
        {"cells run together then a blank fill six columns",
         ".I 4\n.O 2\n.ILB A B C D\n.OB X Y\n10-1 01\n",
         true,
         {},
         4,
         6,
         1,
         {1, 0, -1, 1, 0, 1},
         {"A:0", "B:0", "C:0", "D:0", "X:1", "Y:1"}},
        {".i 3 then two labels give two inputs",
         ".i 3\n.o 1\n.ilb a b\n.ob y\n11 1\n",
         true,
         {},
         2,
         3,
         1,
         {1, 1, 1},
         {"A:0", "B:0", "Y:1"}},
        {"labels before .i",
         ".ilb a b\n.i 2\n",
         true,
         {"haven't specified number of inputs yet: .i <n>"},
         2,
         0,
         0,
         {},
         {}},
        {"output labels before .o",
         ".i 1\n.ilb a\n.ob y\n",
         true,
         {"haven't specified number of outputs yet: .o <n>"},
         1,
         1,
         0,
         {},
         {"A:0"}},
        {"output labels before input labels",
         ".i 1\n.o 1\n.ob y\n",
         true,
         {"haven't read inputs yet: .ilb <n>"},
         1,
         0,
         0,
         {},
         {}},
        {"END stops reading",
         ".i 1\n.o 1\n.ilb a\n.ob y\n1 1\n.end\nthis is never read\n",
         true,
         {},
         1,
         2,
         1,
         {1, 1},
         {"A:0", "Y:1"}},
        {"a # line after the rows is an illegal cell",
         ".i 1\n.o 1\n.ilb a\n.ob y\n1 1\n# done\n",
         false,
         {"Illegal character #, column 0, line 6"},
         0,
         0,
         0,
         {},
         {}},
        {"illegal first character of an item",
         ".i 1\n?\n",
         false,
         {"Illegal character ? at or above line 2"},
         0,
         0,
         0,
         {},
         {}},
        {"phase marks active low and leaves the table",
         ".i 1\n.o 1\n.ilb a\n.ob y\n.phase 01 x\n1 1\n",
         true,
         {},
         1,
         2,
         1,
         {1, 1},
         {"A:0", "Y:1"}},
        {"rows without labels have no column",
         ".i 1\n.o 1\n1 1\n",
         false,
         {"Illegal character 1, column 0, line 3"},
         0,
         0,
         0,
         {},
         {}},
    };
    CheckTables(kPLDEspresso, cases);
    // The word after the phase row is read and dropped.
    Compiled c = Compile(kPLDEspresso, ".i 2\n.o 1\n.ilb a b\n.ob y\n.phase 010 dropped\n11 1\n");
    ASSERT_TRUE(c.ok);
    ASSERT_EQ(c.model->pinNames.size(), 3u);
    // A 0 in the phase row marks a name as active low and a 1 leaves it as it is: 010 marks A but
    // not B. The flag sits on the name, and the cells are not inverted for it.
    EXPECT_EQ(c.model->pinNames[0]->activeLow, 1);
    EXPECT_EQ(c.model->pinNames[1]->activeLow, 0);
}

TEST(PLDEspresso, AThousandRowsAndNoMore) {
    std::string text = ".i 1\n.o 1\n.ilb a\n.ob y\n";
    // The limit is the same as for custom tables, but the wording of the message differs, so the
    // two expected strings can't be shared.
    for (int i = 0; i < 1001; ++i) text += "1 0\n";
    Compiled c = Compile(kPLDEspresso, text);
    EXPECT_TRUE(c.ok);
    EXPECT_EQ(c.messages, Strings{"Too Many rows.  Only 1000 allowed"});
    EXPECT_EQ(c.model->plaTable.rows, 1000);
}

TEST(PLDWholeRoad, EspressoFileReadCompiledAndArchived) {
    FileVersionScope versions(156, 156);
    TPLDmodel model;
    // The format has to be chosen before reading, since ReadDataFile compiles the text as part of
    // the same call.
    model.formatCode = kPLDEspresso;
    ScriptedUi ui;
    ASSERT_TRUE(model.ReadDataFile(FixturePath("majority.pla")));
    EXPECT_TRUE(ui.Texts().empty());
    EXPECT_EQ(Pins(model), (Strings{"A:0", "B:0", "C:0", "M:1", "P:1"}));
    EXPECT_EQ(model.plaTable.rows, 4);
    Archive in(Store(model));
    std::unique_ptr<TPLDmodel> back(in.ReadObjectAs<TPLDmodel>());
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(Store(*back), Store(model));
    EXPECT_EQ(back->plaTable.cells, model.plaTable.cells);
}

}  // namespace

namespace {

// Cut and spoiled records of each form fail cleanly or read a model that
// evaluates inside its pins; cut and spoiled texts compile or fail cleanly.
TEST(PLDRobustness, CutAndSpoiledRecordsAndTexts) {
    FileVersionScope versions(156, 156);
    const FormCase forms[] = {
        {kPLDCustomTable, "A B / Y\n0 1 / 1\n1 - / 0\n"},
        {kPLDEspresso, ".i 2\n.o 1\n.ilb a b\n.ob y\n01 1\n1- 0\n.e\n"},
        {kPLDEquations,
         "PIN 1 Q REGISTERED\nEQUATIONS\nQ = A * /Q\nY = (Q + B) :*: C\nQ.TRST = OE\n"},
    };
    // A fixed seed makes the damage the same in each run, so a failure can be repeated. Adding a
    // call to next anywhere changes all the later damage.
    uint32_t seed = 22;
    auto next = [&seed] {
        // The unsigned product wraps at 32 bits, which the generator relies on. The lowest 8 bits
        // are thrown away because in a generator of this kind they repeat after few steps.
        seed = seed * 1664525u + 1013904223u;
        return seed >> 8;
    };
    // Takes up the messages that damaged records raise while loading. Compile sets up its own for
    // the texts.
    ScriptedUi ui;
    for (const FormCase& k : forms) {
        Compiled c = Compile(k.format, k.text);
        ASSERT_TRUE(c.ok) << k.text;
        const std::vector<uint8_t> bytes = Store(*c.model);
        std::vector<std::vector<uint8_t>> inputs;
        // Cuts the record at lengths 0, 7, 14 and so on, starting with an empty one and stopping
        // short of the full length.
        for (size_t n = 0; n < bytes.size(); n += 7)
            inputs.emplace_back(bytes.begin(), bytes.begin() + n);
        for (int i = 0; i < 300; ++i) {
            // Starts from the intact bytes each time and overwrites up to three places. Some of
            // these records still load, and those are the ones that go on to evaluation below.
            std::vector<uint8_t> spoiled = bytes;
            for (int j = 0; j < 3; ++j)
                spoiled[next() % spoiled.size()] = static_cast<uint8_t>(next());
            inputs.push_back(std::move(spoiled));
        }
        for (const auto& input : inputs) {
            Archive in(input);
            try {
                std::unique_ptr<TPLDmodel> back(in.ReadObjectAs<TPLDmodel>());
                // Damage can turn the object into a null one, which is a valid result with nothing
                // to evaluate.
                if (back == nullptr) continue;
                in.Adopt(back.get());
                in.FinishLoad();
                // Evaluation and the register updates follow the loaded pin indexes, so an index
                // that slipped through the load would be used here.
                for (const auto& e : back->equations) e->Evaluate(*back);
                for (TFFpla* ff : back->ffList) {
                    // A damaged list can hold a null register, which is skipped.
                    if (ff != nullptr) ff->Update();
                }
            } catch (const ArchiveError&) {
            }
        }
        const std::string text = k.text;
        // Here each prefix is tried, the empty text and the full one included. The result isn't
        // compared, because a cut text may compile or fail; it only has to return.
        for (size_t n = 0; n <= text.size(); ++n) Compile(k.format, text.substr(0, n));
        for (int i = 0; i < 200; ++i) {
            std::string spoiled = text;
            spoiled[next() % spoiled.size()] = static_cast<char>(next());
            Compile(k.format, spoiled);
        }
    }
}

}  // namespace
