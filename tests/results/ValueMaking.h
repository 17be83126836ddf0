/*
 * Turns short lists of points into reference-counted calculator values and runs function nodes
 * over them. Values are wrapped in leaves, leaves become the arguments of a node, and the node is
 * evaluated as a whole. CheckWhole drives that path for a table of cases, comparing points, value
 * class and messages before it lets the results go. The codes at the end name the functions that
 * the nodes are built for.
 */
#pragma once
// Values for calculator tests, written as lists of points.
#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <string>
#include <vector>

#include "results/VirtualData.h"

inline Ref<CVirtualData> RealVec(std::initializer_list<double> points) {
    // The length is fixed here from the list, so the loop fills every slot; an empty list gives a
    // vector of no points.
    auto* v = new CRealVector(static_cast<int32_t>(points.size()));
    int32_t i = 0;
    for (double p : points) v->SetRealAt(i++, p);
    return Ref<CVirtualData>(v);
}

inline Ref<CVirtualData> ComplexVec(std::initializer_list<Complex> points) {
    auto* v = new CComplexVector(static_cast<int32_t>(points.size()));
    int32_t i = 0;
    for (Complex p : points) v->SetAt(i++, p.real(), p.imag());
    return Ref<CVirtualData>(v);
}

inline Ref<CVirtualData> RealScalar(double re) { return Ref<CVirtualData>(new CRealScalar(re)); }

inline Ref<CVirtualData> ComplexScalar(double re, double im) {
    return Ref<CVirtualData>(new CComplexScalar(re, im));
}

// The points of a value as its indexed reads give them.
inline std::vector<Complex> Points(const CVirtualData& v) {
    std::vector<Complex> points;
    // Scalars are answered through GetValue as a single point, before the count is consulted, so
    // scalars and vectors can be compared by the same code.
    if (v.IsScalarClass()) return {v.GetValue()};
    for (int32_t i = 0; i < v.GetCount(); ++i) points.push_back(v.GetAt(i));
    return points;
}

// The tolerance is absolute and applies to the real and imaginary parts separately. A NaN on
// either side fails even against another NaN, and so do equal infinities, since their difference
// is NaN.
inline ::testing::AssertionResult Near(const std::vector<Complex>& actual,
                                       const std::vector<Complex>& expected,
                                       double tolerance = 1e-12) {
    bool same = actual.size() == expected.size();
    // A difference in length ends the loop before it starts, which keeps expected[i] in range;
    // otherwise it stops at the first mismatch.
    for (size_t i = 0; same && i < actual.size(); ++i) {
        same = std::abs(actual[i].real() - expected[i].real()) <= tolerance &&
               std::abs(actual[i].imag() - expected[i].imag()) <= tolerance;
    }
    if (same) return ::testing::AssertionSuccess();
    auto text = [](const std::vector<Complex>& points) {
        std::string s = "[";
        for (Complex p : points)
            s += " (" + std::to_string(p.real()) + "," + std::to_string(p.imag()) + ")";
        return s + " ]";
    };
    return ::testing::AssertionFailure()
           << text(actual) << " where " << text(expected) << " was expected";
}

#include "platform/ScriptedUi.h"
#include "results/VirtualExpression.h"

// A leaf that holds the value as its data.
inline Ref<CVirtualExpression> Leaf(const Ref<CVirtualData>& value, const std::string& name = "") {
    // The cast gives the null a definite pointer type, so the choice of constructor does not rest
    // on a bare nullptr.
    auto* leaf = new CSimulationVector(static_cast<CElementInList*>(nullptr), name, "", 1);
    leaf->SetData(value.Get());
    return Ref<CVirtualExpression>(leaf);
}

// A function node of the code over the given argument nodes.
inline Ref<CFunctionalExpression> Node(FunctionCode code,
                                       std::initializer_list<Ref<CVirtualExpression>> args) {
    Ref<CFunctionalExpression> node(
        new CFunctionalExpression(static_cast<CElementInList*>(nullptr), "", code));
    int slot = 0;
    // Arguments fill the slots from 0 in list order, which matters for functions such as Divide
    // and Subtract.
    for (const auto& arg : args) node->SetArgument(slot++, arg.Get());
    node->SetArgCount(static_cast<int16_t>(args.size()));
    return node;
}

// A function node over leaves holding the values.
inline Ref<CFunctionalExpression> NodeOver(FunctionCode code,
                                           const std::vector<Ref<CVirtualData>>& values) {
    Ref<CFunctionalExpression> node(
        new CFunctionalExpression(static_cast<CElementInList*>(nullptr), "", code));
    for (size_t i = 0; i < values.size(); ++i)
        node->SetArgument(static_cast<int>(i), Leaf(values[i]).Get());
    node->SetArgCount(static_cast<int16_t>(values.size()));
    return node;
}

// How many objects of a counted class die when one made fresh (count 0)
// is released.
template <class T>
int DeathsOnFirstRelease() {
    // T needs a default constructor and a virtual destructor, as the override requires. The
    // counter is a reference to the caller's local, so the count survives the object.
    struct Watched : T {
        explicit Watched(int& deaths) : deaths(deaths) {}
        ~Watched() override { ++deaths; }
        int& deaths;
    };
    int deaths = 0;
    (new Watched(deaths))->Release();
    return deaths;
}

// One whole-data evaluation through a node over leaves holding the
// arguments: the points, the class of the value and the boxes shown.
struct WholeCase {
    const char* what;
    FunctionCode code;
    std::vector<Ref<CVirtualData>> args;
    std::vector<Complex> expected;
    const char* resultClass = nullptr;  // null: any
    // Left out, this means that the evaluation must show no box at all.
    std::vector<std::string> messages = {};
    double tolerance = 1e-12;
};

inline void CheckWhole(const std::vector<WholeCase>& cases) {
    for (const WholeCase& c : cases) {
        // A fresh one for each case, so that messages from one row cannot count towards the next.
        ScriptedUi ui;
        Ref<CFunctionalExpression> node = NodeOver(c.code, c.args);
        CVirtualData* result = node->Evaluate();
        // A null result leaves the whole function, so the remaining rows are not run; ASSERT also
        // requires the function to return void.
        ASSERT_NE(result, nullptr) << c.what;
        EXPECT_TRUE(Near(Points(*result), c.expected, c.tolerance)) << c.what;
        if (c.resultClass != nullptr) {
            EXPECT_STREQ(result->GetClassRecord()->name, c.resultClass) << c.what;
        }
        EXPECT_EQ(ui.Texts(), c.messages) << c.what;
        // Comes last because result is a plain pointer that the checks above still read.
        node->ReleaseResults();
    }
}

// Function codes, as signals and the calculator name them.
namespace Code {
// The numbers are written out because they are not continuous: 26 is skipped between NoOp and RMS.
inline constexpr FunctionCode AddInverse = 0, ArcTan = 1, ArcTan2 = 2, Cosine = 3, Decibel = 4,
                              Derivative = 5, Divide = 6, GroupDelay = 7, Imaginary = 8,
                              Integral = 9, Log10 = 10, NaturalLog = 11, Magnitude = 12,
                              MultInverse = 13, Phase = 14, PhaseDeg = 15, Power = 16,
                              Multiply = 17, Real = 18, Sin = 19, Sqrt = 20, Subtract = 21,
                              Add = 22, Tangent = 23, Exponential = 24, NoOp = 25, RMS = 27,
                              AbsValue = 28;
}
