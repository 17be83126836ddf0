// Expression nodes: evaluation as a whole and point by point, names,
// copies, records, and a stored tree read back and evaluated.
#include "results/VirtualExpression.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/FileVersion.h"
#include "platform/ScriptedUi.h"
#include "results/ElementFunctions.h"
#include "results/RecordBytes.h"
#include "results/ValueMaking.h"

namespace {

const std::string kOneOrTwo = "Program can only handle functions with 1 or 2 arguments.";

// A vector leaf that counts its evaluations and records the indexes of the
// points asked of it.
class WatchedLeaf : public CSimulationVector {
public:
    // The cast picks the constructor that takes a list element, with none given. The value is
    // attached afterwards, replacing the data the leaf would otherwise work on.
    WatchedLeaf(const Ref<CVirtualData>& value, std::string name)
        : CSimulationVector(static_cast<CElementInList*>(nullptr), name, "", 1) {
        SetData(value.Get());
    }
    // Counts evaluations of the leaf as a whole; single points go through GetAt and are recorded
    // there, so a test can tell the two roads apart.
    CVirtualData* Evaluate() override {
        ++evaluations;
        return CSimulationVector::Evaluate();
    }
    Complex GetAt(int32_t index) override {
        // Recorded in the order of the calls and before the read, so an index outside the data
        // shows up as well.
        indexes.push_back(index);
        return CSimulationVector::GetAt(index);
    }
    int evaluations = 0;
    std::vector<int32_t> indexes;
};

Ref<WatchedLeaf> Watched(const Ref<CVirtualData>& value, const std::string& name = "") {
    return Ref<WatchedLeaf>(new WatchedLeaf(value, name));
}

TEST(CFunctionalExpression, OneNodeInBothSlotsIsEvaluatedOnce) {
    Ref<WatchedLeaf> leaf = Watched(RealVec({1, 2}));
    // The count is in the node itself, so wrapping the same pointer twice gives two references to
    // one leaf. Both slots then hold the same address, which is what the evaluation has to notice.
    Ref<CFunctionalExpression> square = Node(
        Code::Multiply, {Ref<CVirtualExpression>(leaf.Get()), Ref<CVirtualExpression>(leaf.Get())});
    EXPECT_TRUE(Near(Points(*square->Evaluate()), {{1, 0}, {4, 0}}));
    EXPECT_EQ(leaf->evaluations, 1);
    // The pointer returned by Evaluate is not owned by the caller; the node's function keeps the
    // result until this call, so the points must be read before it.
    square->ReleaseResults();

    // The same holds for a node that caches: both slots read one value.
    Ref<CVirtualExpression> constant(new CConstantArg(3, 0));
    Ref<CFunctionalExpression> twice = Node(Code::Add, {constant, constant});
    EXPECT_TRUE(Near(Points(*twice->EvaluateFresh()), {{6, 0}}));
    EXPECT_TRUE(Near(Points(*twice->Evaluate()), {{6, 0}}));
}

TEST(CFunctionalExpression, NestedFunctionsOverSharedArguments) {
    // Two inner nodes evaluated in turn each keep their own cached result.
    Ref<CVirtualExpression> v = Leaf(RealVec({2, 4}));
    Ref<CFunctionalExpression> inner = Node(Code::AddInverse, {v});
    Ref<CFunctionalExpression> outer =
        Node(Code::Subtract, {Ref<CVirtualExpression>(inner.Get()), v});
    for (int cycle = 0; cycle < 3; ++cycle) {
        // The inner node gives -2 and -4, and subtracting v once more gives -4 and -8. Repeating
        // the cycle shows that a released tree can be evaluated again with the same outcome.
        EXPECT_TRUE(Near(Points(*outer->Evaluate()), {{-4, 0}, {-8, 0}}));
        outer->ReleaseResults();
        // Releasing the outer node goes down through its arguments; the inner function's result is
        // gone without a call of its own.
        EXPECT_EQ(inner->GetFunction()->GetResult(), nullptr);
    }
}

TEST(CFunctionalExpression, PointsWithThePreviousPoint) {
    Ref<WatchedLeaf> y = Watched(RealVec({0, 1, 4, 9, 16, 25, 36}));
    Ref<WatchedLeaf> x = Watched(RealVec({0, 1, 2, 3, 4, 5, 6}));
    Ref<CFunctionalExpression> d = Node(
        Code::Derivative, {Ref<CVirtualExpression>(y.Get()), Ref<CVirtualExpression>(x.Get())});
    ScriptedUi ui;
    // The first point has no predecessor, so the answer is zero and the arguments are not read at
    // all.
    EXPECT_EQ(d->GetAt(0), Complex(0, 0));
    EXPECT_TRUE(y->indexes.empty());
    // The slope from point 4 to point 5 is (25 - 16) / (5 - 4) = 9. Two points of each argument
    // are enough for it, the asked one first and then the one before; the rest of the vectors stay
    // untouched.
    EXPECT_EQ(d->GetAt(5), Complex(9, 0));
    EXPECT_EQ(y->indexes, (std::vector<int32_t>{5, 4}));
    EXPECT_EQ(x->indexes, (std::vector<int32_t>{5, 4}));
    EXPECT_TRUE(ui.Texts().empty());
}

TEST(CFunctionalExpression, ThreeAndFourArguments) {
    ScriptedUi ui;
    const auto leaf = [] { return Leaf(RealVec({1})); };
    Ref<CFunctionalExpression> three = Node(Code::Add, {leaf(), leaf(), leaf()});
    // With three arguments the node claims that it can be evaluated, yet the evaluation yields
    // null. A true answer here does not spare the caller the test of the result.
    EXPECT_TRUE(three->CanEvaluate());
    // The failure text is a question, so its answer has to be lined up before the call that asks
    // it.
    ui.Answer(MsgAnswer::Yes);
    EXPECT_EQ(three->GetAt(0), Complex(0, 0));
    EXPECT_EQ(three->Evaluate(), nullptr);
    EXPECT_EQ(three->GetOperandText(), "");
    EXPECT_EQ(ui.Texts(), (std::vector<std::string>{
                              "Function evaluation failed for Sum.  Continue showing this message?",
                              kOneOrTwo, kOneOrTwo}));

    ui.Clear();
    Ref<CFunctionalExpression> four = Node(Code::Add, {leaf(), leaf(), leaf(), leaf()});
    // Four arguments are refused at this point already, but the name can still be built. The
    // leaves have empty names, so just the separators show.
    EXPECT_FALSE(four->CanEvaluate());
    EXPECT_EQ(four->GetAt(0), Complex(0, 0));
    EXPECT_EQ(four->Evaluate(), nullptr);
    EXPECT_EQ(ui.Texts(), std::vector<std::string>{kOneOrTwo});
    EXPECT_EQ(four->GetName(), "Sum(, , , )");
}

TEST(CFunctionalExpression, CanEvaluate) {
    Ref<CVirtualExpression> empty(new CSimulationVector);
    Ref<CVirtualExpression> full = Leaf(RealVec({1}));
    struct Case {
        const char* what;
        Ref<CFunctionalExpression> node;
        bool expected;
    };
    Ref<CFunctionalExpression> bare(new CFunctionalExpression);
    Ref<CFunctionalExpression> bareOverEmpty(new CFunctionalExpression);
    // Filling a slot does not set the number of arguments; the two calls belong together.
    bareOverEmpty->SetArgument(0, empty.Get());
    bareOverEmpty->SetArgCount(1);
    // What makes a node unfit is an argument without data. A missing function or an empty argument
    // list does not, so true is no promise of a useful value: the bare node reads zero at each
    // point asked.
    const Case cases[] = {
        {"without function or argument", bare, true},
        {"without function, over an empty leaf", bareOverEmpty, false},
        {"over an empty leaf", Node(Code::Sin, {empty}), false},
        {"over data", Node(Code::Sin, {full}), true},
        {"over a constant and data",
         Node(Code::Add, {Ref<CVirtualExpression>(new CConstantArg), full}), true},
        {"no arguments", Node(Code::Add, {}), true},
    };
    for (const Case& c : cases) EXPECT_EQ(c.node->CanEvaluate(), c.expected) << c.what;
    // A leaf without data counts -1, and so does a node over it, while a node without arguments
    // counts 0. A constant counts -1 as well but can be evaluated, so the count alone does not
    // tell whether there is data.
    EXPECT_EQ(empty->GetCount(), -1);
    EXPECT_EQ(bare->GetAt(3), Complex(0, 0));
    EXPECT_EQ(bareOverEmpty->GetCount(), -1);
    EXPECT_EQ(bare->GetCount(), 0);
}

TEST(CFunctionalExpression, Names) {
    Ref<CVirtualExpression> v1 = Leaf(RealVec({1}), "v(1)");
    Ref<CVirtualExpression> v2 = Leaf(RealVec({1}), "v(2)");
    Ref<CVirtualExpression> out = Leaf(RealVec({1}), "v(out)");
    Ref<CFunctionalExpression> sum = Node(Code::Add, {v1, v2});
    Ref<CFunctionalExpression> db = Node(Code::Decibel, {out});
    Ref<CFunctionalExpression> nested = Node(
        Code::Decibel,
        {Ref<CVirtualExpression>(sum.Get()), Ref<CVirtualExpression>(new CConstantArg(1.5, -2))});
    struct Case {
        std::string actual, expected;
    };
    // The run number is attached to the name of each vector leaf, however deep it lies, and not to
    // function names or constants. The rows hold finished strings, so the change of form further
    // down does not affect them.
    const Case cases[] = {
        {sum->GetName(), "Sum(v(1), v(2))"},
        {out->GetNameForRun(3), "v(out)[3]"},
        {db->GetNameForRun(3), "DB(v(out)[3])"},
        {nested->GetName(), "DB(Sum(v(1), v(2)), 1.500e+00 + j-2.000e+00)"},
        {nested->GetNameForRun(2), "DB(Sum(v(1)[2], v(2)[2]), 1.500e+00 + j-2.000e+00)"},
        {sum->GetOperandText(), "1 2 "},
        {db->GetOperandText(), "out "},
    };
    for (const Case& c : cases) EXPECT_EQ(c.actual, c.expected);

    // In prefix form the function's name is followed directly by the first argument; the second
    // one and the run number are left out.
    sum->GetFunction()->SetPrefixForm(true);
    EXPECT_EQ(sum->GetName(), "Sumv(1)");
    EXPECT_EQ(sum->GetNameForRun(4), "Sumv(1)");

    struct Operand {
        const char* name;
        const char* operand;
    };
    // The letter and brackets are taken off for v and i in the cases shown, and only when
    // something stands between the brackets. Other names, such as x(ab), come back whole.
    const Operand operands[] = {{"v(out)", "out"}, {"I(R1)", "R1"},  {"V(a)", "a"},
                                {"v()", "v()"},    {"time", "time"}, {"x(ab)", "x(ab)"}};
    for (const Operand& o : operands) {
        Ref<CVirtualExpression> leaf = Leaf(RealVec({1}), o.name);
        EXPECT_EQ(leaf->GetOperandText(), o.operand) << o.name;
    }
}

TEST(CFunctionalExpression, PhaseAndComplexQueries) {
    Ref<CVirtualExpression> v = Leaf(RealVec({1}));
    Ref<CFunctionalExpression> phase = Node(Code::Phase, {v});
    // The phase function sits one level down, so the question has to be passed on to the
    // arguments.
    Ref<CFunctionalExpression> outer = Node(Code::Add, {Ref<CVirtualExpression>(phase.Get()), v});
    EXPECT_TRUE(outer->UsesPhase());
    EXPECT_FALSE(Node(Code::Add, {v, v})->UsesPhase());
    EXPECT_TRUE(v->IsComplex());
    Ref<CVirtualExpression> real(new CSimulationVector(0));
    EXPECT_FALSE(real->IsComplex());
    // The complex query is not passed on in the same way: the node says no although its leaf v
    // says yes.
    EXPECT_FALSE(outer->IsComplex());
    EXPECT_TRUE(outer->IsFunction());
    EXPECT_TRUE(v->IsVector());
}

TEST(CFunctionalExpression, ClonesShareArraysNotCaches) {
    auto* data = new CComplexVector(2);
    data->SetAt(0, 1, 0);
    data->SetAt(1, 10, 0);
    Ref<CVirtualExpression> v = Leaf(Ref<CVirtualData>(data), "v(out)");
    Ref<CFunctionalExpression> square = Node(Code::Multiply, {v, v});
    // Evaluated before cloning, so that there is a cached result whose treatment in the copy can
    // be checked.
    square->Evaluate();
    Ref<CVirtualExpression> copy(square->Clone());
    EXPECT_EQ(copy->GetRefCount(), 1);
    auto* node = static_cast<CFunctionalExpression*>(copy.Get());
    EXPECT_NE(node->GetFunction(), square->GetFunction());
    // The copy has its own function object, but that object starts out holding the very same
    // result as the original.
    EXPECT_EQ(node->GetFunction()->GetResult(), square->GetFunction()->GetResult());
    EXPECT_NE(node->GetArgument(0), v.Get());
    // One leaf in both slots stays one leaf in the copy. Cloning each slot separately would turn
    // it into two and lose the single evaluation.
    EXPECT_EQ(node->GetArgument(0), node->GetArgument(1));
    CVirtualData* copiedData = node->GetArgument(0)->GetData();
    // The copied leaf has a vector object of its own, which refers to the arrays of the original.
    EXPECT_NE(copiedData, data);
    EXPECT_EQ(static_cast<CComplexVector*>(copiedData)->GetRealArray(), data->GetRealArray());
    data->SetRealAt(1, 3);  // seen through the copy's leaf
    // The shared array now gives 3 * 3 = 9. The cached result from before the change has 10 * 10 =
    // 100, so this also shows that Evaluate computes anew.
    EXPECT_TRUE(Near(Points(*copy->Evaluate()), {{1, 0}, {9, 0}}));
    EXPECT_EQ(copy->GetName(), "Product(v(out), v(out))");
    copy->ReleaseResults();
    square->ReleaseResults();
}

TEST(CSimulationVector, WritesGoToItsData) {
    CSimulationVector leaf(static_cast<CElementInList*>(nullptr), "v(1)", "second", 0);
    EXPECT_EQ(leaf.GetCount(), 0);
    EXPECT_FALSE(leaf.CanEvaluate());
    leaf.AppendReal(1);
    leaf.Append(2, 3);
    // The value comes first and the index second: 4 is stored at index 5, and the elements skipped
    // on the way read zero.
    leaf.SetRealAtGrow(4, 5);
    leaf.SetAtGrow(6, 7, 6);
    leaf.AppendImag(8);
    leaf.SetImagAtGrow(9, 0);
    // The count follows the real part, whose last index is 6. The imaginary array has eight
    // elements by now, because the 8 was appended behind index 6.
    EXPECT_EQ(leaf.GetCount(), 7);
    EXPECT_TRUE(leaf.CanEvaluate());
    EXPECT_EQ(leaf.GetAt(1), Complex(2, 0));
    EXPECT_EQ(leaf.GetAt(6), Complex(6, 7));
    // The 9 has replaced the 3, which the first imaginary append had put at index 0 although its
    // real partner went to index 1.
    EXPECT_EQ(leaf.GetImag(0), 9);
    EXPECT_EQ(leaf.GetSecondName(), "second");
    CSimulationVector bare;
    bare.AppendReal(1);  // no data to write into
    // A default leaf has no vector behind it, so the write is dropped without creating one. The
    // leaf above was given an empty vector and therefore started at 0, not -1.
    EXPECT_EQ(bare.GetCount(), -1);
    EXPECT_EQ(bare.GetReal(0), 0.0);
}

TEST(CConstantArg, EachEvaluationMakesAFreshScalar) {
    Ref<CConstantArg> c(new CConstantArg(2, -1));
    CVirtualData* first = c->EvaluateFresh();
    EXPECT_STREQ(first->GetClassRecord()->name, "CComplexScalar");
    EXPECT_EQ(first->GetValue(), Complex(2, -1));
    EXPECT_NE(c->Evaluate(), nullptr);
    c->ReleaseResults();
    // Single points come from the constant's own two numbers, whatever the index, and so still
    // work once the results are released.
    EXPECT_EQ(c->GetAt(7), Complex(2, -1));
    EXPECT_EQ(c->GetCount(), -1);
    Ref<CVirtualExpression> copy(c->Clone());
    EXPECT_EQ(copy->GetName(), "2.000e+00 + j-1.000e+00");
    EXPECT_EQ(copy->GetNameForRun(2), copy->GetName());
}

// ---- records ------------------------------------------------------------------

template <class T>
std::vector<uint8_t> StoreExpression(const T& object) {
    Archive out;
    out.WriteObject(&object);
    return out.Bytes();
}

TEST(ExpressionRecords, ConstantBeforeAndAfterItsImaginaryPart) {
    CConstantArg c(1.5, -2);
    struct Case {
        uint16_t version;
        RecordBytes bytes;
        Complex back;
    };
    const Case cases[] = {
        {22, RecordBytes().NewClass("CConstantArg").Word(0).Word(0).Double(1.5), {1.5, 0}},
        {23,
         RecordBytes().NewClass("CConstantArg").Word(0).Word(0).Double(1.5).Double(-2),
         {1.5, -2}},
    };
    for (const Case& k : cases) {
        // The version is in force for storing and loading alike and ends with the row. At 22 the
        // imaginary part is neither written nor expected, so -2 comes back as 0; from 23 on it
        // follows as a second double.
        FileVersionScope version(k.version, k.version);
        EXPECT_EQ(StoreExpression(c), k.bytes.Bytes()) << k.version;
        Archive in(k.bytes.Bytes());
        Ref<CVirtualExpression> back(in.ReadObjectAs<CVirtualExpression>());
        EXPECT_TRUE(in.AtEnd());
        EXPECT_EQ(back->GetAt(0), k.back);
    }
}

// The record of a two-argument node, part by part: the argument count, the function with its name,
// the vector leaf with its data and names, the constant, and closing zero words, the last of which
// is the place of the result. Both tests below lean on this exact layout, and a change here shifts
// the offsets used for the damaged records.
RecordBytes TwoArgumentSum() {
    RecordBytes b;
    b.NewClass("CFunctionalExpression").Word(2).Word(1);
    b.NewClass("CAdd").Text("Sum").Word(0).Word(0).Word(1).Word(0).Word(0).Word(0);
    b.Word(1).NewClass("CSimulationVector").Word(0);
    b.Vector("CComplexVector", 1, false, false).Text("v(1)").Text("v1").Long(1);
    b.Word(1).NewClass("CConstantArg").Word(0).Word(0).Double(2).Double(0);
    b.Word(0).Word(0).Word(0);
    return b;
}

TEST(ExpressionRecords, FunctionNodeWithTwoArguments) {
    Ref<CVirtualExpression> v(
        new CSimulationVector(static_cast<CElementInList*>(nullptr), "v(1)", "v1", 1));
    Ref<CFunctionalExpression> sum =
        Node(Code::Add, {v, Ref<CVirtualExpression>(new CConstantArg(2, 0))});
    EXPECT_EQ(StoreExpression(*sum), TwoArgumentSum().Bytes());
    Archive in(TwoArgumentSum().Bytes());
    Ref<CVirtualExpression> back(in.ReadObjectAs<CVirtualExpression>());
    EXPECT_TRUE(in.AtEnd());
    // A constant's name shows a zero imaginary part, whereas the text of a scalar value leaves it
    // out.
    EXPECT_EQ(back->GetName(), "Sum(v(1), 2.000e+00 + j0.000e+00)");
    // Storing the loaded tree again compares each field, including those that have no question to
    // ask for them.
    EXPECT_EQ(StoreExpression(*back), TwoArgumentSum().Bytes());
    auto* node = static_cast<CFunctionalExpression*>(back.Get());
    EXPECT_EQ(node->GetArgCount(), 2);
    // The slot is the sole holder of the loaded leaf. A higher count would mean a reference left
    // over from loading, and the leaf would outlive its tree.
    EXPECT_EQ(node->GetArgument(0)->GetRefCount(), 1);
}

TEST(ExpressionRecords, DamagedRecordsFailWithOneMessage) {
    const std::vector<uint8_t> whole = TwoArgumentSum().Bytes();
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        const char* message;
    };
    // Offsets: the node's class tag ends at 27, the function's name text
    // starts at 41, the leaf's data record at 84 with its flags from 104,
    // the vector name at 120.
    std::vector<uint8_t> badCount = whole;
    // A new class takes six bytes ahead of its name, so the 21 letters of CFunctionalExpression
    // end at 27. This changes the low byte of the 16-bit count from 2 to 7, more than a node can
    // take.
    badCount[27] = 7;  // the argument count
    // The innermost layer that fails gives the message, and the layers around it pass the failure
    // on in silence. The whole record has 178 bytes: cutting 14 leaves the constant its real
    // double but not its imaginary one, and cutting 2 removes just the closing word.
    const std::vector<Case> cases = {
        {"argument count 7", badCount, "Crashed while serializing CExpression"},
        {"cut in the function",
         {whole.begin(), whole.begin() + 50},
         "Crashed while serializing simulation results document"},
        {"cut in the data's class name",
         {whole.begin(), whole.begin() + 90},
         "Crashed while serializing data vector document"},
        {"cut in the vector name",
         {whole.begin(), whole.begin() + 122},
         "Crashed while serializing data vector document"},
        {"cut in the leaf's data",
         {whole.begin(), whole.begin() + 110},
         "Crashed while serializing virtual data"},
        {"cut in the constant",
         {whole.begin(), whole.end() - 14},
         "Crashed while serializing CExpression"},
        {"cut before the result",
         {whole.begin(), whole.end() - 2},
         "Crashed while serializing CExpression"},
    };
    for (const Case& c : cases) {
        ScriptedUi ui;
        Archive in(c.bytes);
        EXPECT_THROW(in.ReadObjectAs<CVirtualExpression>(), ArchiveError) << c.what;
        EXPECT_EQ(ui.Texts(), std::vector<std::string>{c.message}) << c.what;
    }
}

// ---- whole road ---------------------------------------------------------------

TEST(ExpressionRoad, StoredDecibelOfAQuotientIsReadBackAndEvaluated) {
    // db(v(out)/v(in)) over stored vectors.
    Ref<CVirtualExpression> out(
        new CSimulationVector(static_cast<CElementInList*>(nullptr), "v(out)", "", 1));
    Ref<CVirtualExpression> in(
        new CSimulationVector(static_cast<CElementInList*>(nullptr), "v(in)", "", 1));
    const Complex outPoints[] = {{10, 0}, {0, 1}, {3, 4}, {0, 0}};
    const Complex inPoints[] = {{1, 0}, {0, 10}, {0.5, 0}, {1, 0}};
    // Both leaves start empty and each append writes both parts, so real and imaginary values stay
    // at the same index.
    for (int i = 0; i < 4; ++i) {
        out->Append(outPoints[i].real(), outPoints[i].imag());
        in->Append(inPoints[i].real(), inPoints[i].imag());
    }
    Ref<CFunctionalExpression> quotient = Node(Code::Divide, {out, in});
    Ref<CFunctionalExpression> db = Node(Code::Decibel, {Ref<CVirtualExpression>(quotient.Get())});
    // Storing the top node is enough; the quotient and both leaves are written along with it.
    const std::vector<uint8_t> bytes = StoreExpression(*db);

    Archive archive(bytes);
    Ref<CVirtualExpression> tree(archive.ReadObjectAs<CVirtualExpression>());
    ASSERT_TRUE(archive.AtEnd());
    EXPECT_EQ(tree->GetName(), "DB(Divide(v(out), v(in)))");
    ScriptedUi ui;
    // The quotients are 10, 0.1, 6 + 8j and 0. Their magnitudes 10, 0.1 and 10 give 20, -20 and 20
    // decibels; zero has no logarithm and gives kUndefined instead of a message.
    const std::vector<Complex> expected = {{20, 0}, {-20, 0}, {20, 0}, {kUndefined, 0}};
    for (int cycle = 0; cycle < 5; ++cycle) {
        ASSERT_TRUE(tree->CanEvaluate());
        CVirtualData* result = tree->Evaluate();
        ASSERT_NE(result, nullptr);
        EXPECT_TRUE(Near(Points(*result), expected));
        // Point by point the tree must agree with its evaluation as a whole, here while the
        // results of that evaluation are still held.
        for (int32_t i = 0; i < 4; ++i) EXPECT_TRUE(Near({tree->GetAt(i)}, {expected[i]})) << i;
        tree->ReleaseResults();
    }
    EXPECT_TRUE(ui.Texts().empty());
}

}  // namespace
