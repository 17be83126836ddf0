// The calculator function base: creation by code, the failure box and its
// switch, the cached result, copies and records.
#include "results/Function.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/FileVersion.h"
#include "platform/ScriptedUi.h"
#include "results/PhaseFunctions.h"
#include "results/RecordBytes.h"
#include "results/ValueMaking.h"

namespace {

// Checks calculator functions both inside an expression node, which makes them from a code and
// runs them on its arguments, and as bare objects evaluated directly. A function holds a count on
// its last good result, and the tests follow that count through failure, re-evaluation, cloning
// and release. Failures go through g_showEvalFailures, a global that outlives a single test, while
// ScriptedUi answers the boxes. Records are compared byte for byte at two file versions and then
// read back.
const std::string kNoOpFailed =
    "Function evaluation failed for No operation.  Continue showing this message?";

TEST(CFunction, CreatedByCode) {
    // accepts lists the argument counts the function takes. Derivative, integral and RMS count
    // their index vector as the second argument, while group delay lists 1 although it takes an
    // index too.
    struct Case {
        FunctionCode code;
        const char* className;
        const char* name;
        std::vector<int> accepts;
        bool index, previous, phase;
    };
    const Case cases[] = {
        {0, "CAddInverse", "addinverse", {1}, false, false, false},
        {1, "CArcTan", "atan", {1}, false, false, false},
        {2, "CArcTan2", "atan2", {1, 2}, false, false, false},
        {3, "CCosine", "Cosine", {1}, false, false, false},
        {4, "CDecibel", "DB", {1, 2}, false, false, false},
        {5, "CDerivative", "dx/dy", {2}, true, true, false},
        {6, "CDivide", "Divide", {2}, false, false, false},
        {7, "CGroupDelay", "Group delay", {1}, true, true, true},
        {8, "CImaginary", "Im", {1}, false, false, false},
        {9, "CIntegral", "Integral", {2}, true, true, false},
        {10, "CLog10", "log10", {1}, false, false, false},
        {11, "CNaturalLog", "log", {1}, false, false, false},
        {12, "CMagnitude", "Mag", {1, 2}, false, false, false},
        {13, "CMultInverse", "Multiplicative Inverse", {1}, false, false, false},
        {14, "CPhase", "Ph", {1, 2}, false, false, true},
        {15, "CPhase_Deg", "Ph_deg", {1, 2}, false, false, true},
        {16, "CPower", "Power", {2}, false, false, false},
        {17, "CMultiply", "Product", {2}, false, false, false},
        {18, "CReal", "Re", {1}, false, false, false},
        {19, "CSin", "Sin", {1}, false, false, false},
        {20, "CSqrt", "Sqrt", {1}, false, false, false},
        {21, "CSubtract", "Subtract", {2}, false, false, false},
        {22, "CAdd", "Sum", {2}, false, false, false},
        {23, "CTangent", "Tangent", {1}, false, false, false},
        {24, "CExponential", "Exp", {1}, false, false, false},
        {25, "CNoOp", "No operation", {1}, false, false, false},
        {27, "CRMS", "RMS", {2}, true, true, false},
        {28, "CAbsValue", "Absolute Value", {1}, false, false, false},
    };
    for (const Case& c : cases) {
        CFunctionalExpression node;
        CFunction* f = node.CreateFunctionByCode(c.code);
        ASSERT_NE(f, nullptr) << c.code;
        EXPECT_EQ(node.GetFunction(), f);
        EXPECT_STREQ(f->GetClassRecord()->name, c.className);
        EXPECT_EQ(f->GetName(), c.name);
        // Running from -1 to 5 tests the refusals as well: atan2 has to take 1 and 2 and turn down
        // -1, 0, 3, 4 and 5.
        for (int n = -1; n <= 5; ++n) {
            const bool accepted =
                std::find(c.accepts.begin(), c.accepts.end(), n) != c.accepts.end();
            EXPECT_EQ(f->AcceptsArgumentCount(n), accepted) << c.name << " " << n;
        }
        EXPECT_EQ(f->TakesIndexArgument(), c.index) << c.name;
        EXPECT_EQ(f->PointUsesPrevious(), c.previous) << c.name;
        EXPECT_EQ(f->UsesPhase(), c.phase) << c.name;
        EXPECT_FALSE(f->IsPrefixForm());
    }
    // 26 is a gap inside the table's codes, the others lie outside them. The node is built with
    // the text "x", so the empty name shows that a refused code leaves neither a function nor a
    // name behind.
    for (FunctionCode none : {-1, 26, 29, 1000}) {
        CFunctionalExpression node(static_cast<CElementInList*>(nullptr), "x", 4);
        EXPECT_EQ(node.CreateFunctionByCode(none), nullptr);
        EXPECT_EQ(node.GetFunction(), nullptr);
        EXPECT_EQ(node.GetName(), "");
    }
}

TEST(CFunction, NoSilencesFailureBoxesUntilTheSwitchIsSetAgain) {
    ScriptedUi ui;
    EXPECT_TRUE(g_showEvalFailures);
    Ref<CFunctionalExpression> noOp = NodeOver(Code::NoOp, {RealScalar(1)});
    ui.Answer(MsgAnswer::Yes);
    EXPECT_EQ(noOp->Evaluate(), nullptr);
    EXPECT_TRUE(g_showEvalFailures);
    ui.Answer(MsgAnswer::No);
    EXPECT_EQ(noOp->Evaluate(), nullptr);
    EXPECT_FALSE(g_showEvalFailures);
    EXPECT_EQ(ui.Texts(), (std::vector<std::string>{kNoOpFailed, kNoOpFailed}));
    EXPECT_EQ(ui.Records().back().buttons, MsgButtons::YesNo);

    // Silent now, for every function and for points too.
    EXPECT_EQ(noOp->Evaluate(), nullptr);
    // Both calls fail on the argument count: Add takes two and gets one, Sin takes one and gets
    // three. A failed Evaluate gives null, a failed GetAt gives 0.
    EXPECT_EQ(NodeOver(Code::Add, {RealVec({1})})->Evaluate(), nullptr);
    EXPECT_EQ(NodeOver(Code::Sin, {RealVec({1}), RealVec({1}), RealVec({1})})->GetAt(0),
              Complex(0, 0));
    EXPECT_EQ(ui.Texts().size(), 2u);

    g_showEvalFailures = true;  // a new simulation run
    ui.Answer(MsgAnswer::Yes);
    EXPECT_EQ(noOp->Evaluate(), nullptr);
    EXPECT_EQ(ui.Texts().size(), 3u);
    EXPECT_TRUE(ui.Problems().empty());
}

TEST(CFunction, FailedEvaluationKeepsTheCachedResult) {
    ScriptedUi ui;
    CSin sin;
    Ref<CVirtualData> arg = RealVec({0});
    CVirtualData* first = sin.EvalVector(*arg);
    EXPECT_EQ(sin.GetResult(), first);
    EXPECT_EQ(first->GetRefCount(), 1);
    ui.Answer(MsgAnswer::Yes);
    // Sine takes one argument, so the two-vector form fails. It returns null but must leave the
    // earlier result in place.
    EXPECT_EQ(sin.EvalVectorVector(*arg, *arg), nullptr);
    EXPECT_EQ(sin.GetResult(), first);
    EXPECT_EQ(sin.PointTwo({1, 1}, {1, 1}), Complex(0, 0));
    // A caller that keeps a result takes a count; the next evaluation lets
    // the function's own go.
    Ref<CVirtualData> kept(first);
    // While kept holds the first result its memory can't be reused, so the new result is sure to
    // have another address. The count falls from 2 to 1 as the function swaps its own.
    CVirtualData* second = sin.EvalScalar(*RealScalar(0));
    EXPECT_NE(second, first);
    EXPECT_EQ(kept->GetRefCount(), 1);
    sin.ReleaseResult();
    EXPECT_EQ(sin.GetResult(), nullptr);
}

TEST(CFunction, ClonesKeepNameFlagsAndResult) {
    CMultInverse inverse;
    inverse.SetPrefixForm(true);
    // Evaluated before cloning so that there is a cached result to pass on. The clone shares that
    // object instead of copying it, hence a count of 2, one for each function.
    CVirtualData* result = inverse.EvalScalar(*RealScalar(2));
    Ref<CFunction> copy(inverse.Clone());
    EXPECT_STREQ(copy->GetClassRecord()->name, "CMultInverse");
    EXPECT_EQ(copy->GetName(), "Multiplicative Inverse");
    EXPECT_TRUE(copy->AcceptsArgumentCount(1));
    EXPECT_FALSE(copy->AcceptsArgumentCount(2));
    EXPECT_TRUE(copy->IsPrefixForm());
    EXPECT_EQ(copy->GetResult(), result);
    EXPECT_EQ(result->GetRefCount(), 2);

    CAbsValue abs;
    // Clone hands back an object with count 0: put it in a Ref, as above, or end it with Release.
    CFunction* bare = abs.Clone();
    EXPECT_EQ(bare->GetRefCount(), 0);
    EXPECT_EQ(bare->GetName(), "Absolute Value");
    EXPECT_TRUE(bare->AcceptsArgumentCount(1));
    bare->Release();  // count 0: deleted

    CDerivative derivative;
    Ref<CFunction> d(derivative.Clone());
    EXPECT_TRUE(d->PointUsesPrevious());
}

TEST(CFunction, RecordsBeforeAndAfterThePrefixFlag) {
    CAdd sum;
    sum.SetPrefixForm(true);
    struct Case {
        uint16_t version;
        RecordBytes bytes;
        bool prefixBack;
    };
    // Flag words by argument count follow the name: the third stands for two arguments, which Sum
    // takes. Version 62 adds a sixth word for the prefix form; version 61 has no place for it, so
    // the flag set on sum reads back as false.
    const Case cases[] = {
        {61, RecordBytes().NewClass("CAdd").Text("Sum").Word(0).Word(0).Word(1).Word(0).Word(0),
         false},
        {62,
         RecordBytes().NewClass("CAdd").Text("Sum").Word(0).Word(0).Word(1).Word(0).Word(0).Word(1),
         true},
    };
    for (const Case& c : cases) {
        // The version must stay in force for both writing and reading, since it decides whether
        // the sixth word is there.
        FileVersionScope version(c.version, c.version);
        Archive out;
        out.WriteObject(&sum);
        EXPECT_EQ(out.Bytes(), c.bytes.Bytes()) << c.version;
        Archive in(out.Bytes());
        Ref<CFunction> back(in.ReadObjectAs<CFunction>());
        EXPECT_TRUE(in.AtEnd());
        EXPECT_EQ(back->IsPrefixForm(), c.prefixBack);
        EXPECT_EQ(back->GetName(), "Sum");
        EXPECT_TRUE(back->AcceptsArgumentCount(2));
    }
    // The name and flags come from the file; the previous-point flag from
    // the class.
    RecordBytes stored;
    // The second flag word is set and the third is not, the reverse of what the class sets up, so
    // accepting 1 and refusing 2 can only come from the record.
    stored.NewClass("CRMS").Text("Kept").Word(0).Word(1).Word(0).Word(0).Word(0).Word(0);
    Archive in(stored.Bytes());
    Ref<CFunction> rms(in.ReadObjectAs<CFunction>());
    EXPECT_EQ(rms->GetName(), "Kept");
    EXPECT_TRUE(rms->AcceptsArgumentCount(1));
    EXPECT_FALSE(rms->AcceptsArgumentCount(2));
    EXPECT_TRUE(rms->PointUsesPrevious());
}

TEST(CFunction, DamagedRecordFailsWithOneMessage) {
    // The first record stops after two flag words; the second has a bare word where the name
    // should be.
    const RecordBytes cases[] = {
        RecordBytes().NewClass("CSin").Text("Sin").Word(0).Word(1),
        RecordBytes().NewClass("CSin").Word(40),
    };
    for (const RecordBytes& bytes : cases) {
        ScriptedUi ui;
        Archive in(bytes.Bytes());
        EXPECT_THROW(in.ReadObjectAs<CFunction>(), ArchiveError);
        EXPECT_EQ(ui.Texts(), std::vector<std::string>{
                                  "Crashed while serializing simulation results document"});
    }
}

TEST(CFunction, ReleaseAtCountZeroDeletes) { EXPECT_EQ(DeathsOnFirstRelease<CSin>(), 1); }

}  // namespace
