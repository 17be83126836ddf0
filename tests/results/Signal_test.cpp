// Result vectors: units and name rules, value writes and reads with their
// marks and messages, lazy expression reads, ranges, statistics,
// histograms, copies and records.
#include "results/Signal.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <limits>
#include <string>
#include <vector>

#include "platform/FileVersion.h"
#include "platform/ScriptedUi.h"
#include "results/ElementFunctions.h"

namespace {

// Each value is appended in turn, so the point index is the position in the list, and an empty
// list gives a vector with no points.
Ref<TSignal> Filled(const std::string& name, const std::vector<double>& values) {
    Ref<TSignal> s(new TSignal(name, name));
    for (double v : values) s->AppendValue(v);
    return s;
}

// A plot of the calculator function (by its code) over the source, as a
// graph's derived plot is made: an expression over a leaf that reads the
// source's values.
Ref<TSignal> FunctionOf(FunctionCode code, TSignal& source) {
    // The leaf gets the source's data object as it stands at this call. Points the source gains
    // later are seen through that same object, which the tests below depend on when they read a
    // plot made earlier. Make the plot after the source has its first point, as both callers do.
    Ref<TSignal> plot(new TSignal("f", "f"));
    auto* node = new CFunctionalExpression;
    node->CreateFunctionByCode(code);
    auto* leaf = new CSimulationVector(1);
    leaf->SetData(source.GetData());
    node->SetArgument(0, leaf);
    node->SetArgCount(1);
    // The node and its leaf are handed over as raw pointers and not deleted here; the plot keeps
    // using them after this function returns.
    plot->SetExpression(node);
    return plot;
}

}  // namespace

TEST(TSignal, UnitsFromName) {
    struct Case {
        const char* name;
        const char* units;
    };
    // The texts are compared exactly: ph(3) expects no parentheses where vp(3) expects them. Names
    // that fit no rule, such as x(3), a bare v or the cut-off tim, leave the units as they were.
    const Case cases[] = {
        {"Time", "(s)"},         {"frequency", "(Hz)"},
        {"ph(3)", "rad/sec"},    {"vp(3)", "(rad/sec)"},
        {"db(i(v1))", "db-Amp"}, {"x(3)", "old"},
        {"v(1)", "(V)"},         {"I(R1)", "(Amp)"},
        {"vdb(1)", "(V)"},       {"ph_deg(v(2))", "(deg)"},
        {"mag(v(12))", "(V)"},   {"db(v(out))", "(db-V)"},
        {"ip_deg(v1)", "(deg)"}, {"v", "old"},
        {"tim", "old"},
    };
    for (const Case& c : cases) {
        TSignal s;
        // A units text is set first so that a name without a rule shows as "old" and can't be
        // mistaken for one that clears the units.
        s.SetUnits("old");
        s.SetUnitsFromName(c.name);
        EXPECT_EQ(s.GetUnits(), c.units) << c.name;
    }
}

TEST(TSignal, NamesAndMatching) {
    struct Case {
        const char* name;
        const char* text;
        bool matches;
    };
    // Letter case doesn't count, and closed bracket parts of the signal's own name are passed
    // over, so V(OUT)[2] matches v(out) and a[1]b[2]c matches abc. An unclosed bracket isn't
    // passed over: a[1 doesn't match a.
    const Case cases[] = {
        {"V(OUT)[2]", "v(out)", true}, {"v(out2)", "v(out)", false}, {"v(out)", "V(OUT)", true},
        {"a[1]b[2]c", "abc", true},    {"a[1", "a", false},
    };
    for (const Case& c : cases) {
        TSignal s(c.name, c.name);
        EXPECT_EQ(s.NameMatches(c.text), c.matches) << c.name;
    }
    // A closed pair goes together with what it holds, while an unclosed bracket loses just the
    // bracket itself: of "v(a)[1]x[2" the [1] goes whole and the 2 at the end stays.
    EXPECT_EQ(StripBracketedParts("v(a)[1]x[2"), "v(a)x2");
    EXPECT_EQ(StripBracketedParts("a[1"), "a1");

    struct Names {
        const char* name;
        const char* inner;
        const char* node;
        const char* canonical;
    };
    // For DB(V(out)[3]) the inner name drops the outer function but keeps the run suffix, the node
    // name is what stands in the innermost parentheses, and the canonical form keeps the function
    // but drops the suffix. Inner and canonical names come back in lower case.
    const Names names[] = {
        {"DB(V(out)[3])", "v(out)[3]", "out", "db(v(out))"},
        {"v(out)[2]", "v(out)[2]", "out", "v(out)"},
        {"mag(v(5))", "v(5)", "5", "mag(v(5))"},
        {"i(r1)", "i(r1)", "r1", "i(r1)"},
    };
    for (const Names& n : names) {
        TSignal s(n.name, n.name);
        EXPECT_EQ(s.GetInnerName(), n.inner) << n.name;
        EXPECT_EQ(s.GetNodeName(), n.node) << n.name;
        EXPECT_EQ(s.GetCanonicalExpression(), n.canonical) << n.name;
    }

    struct Kinds {
        const char* name;
        bool voltage, current, power;
    };
    // The form has to fit the whole name: v(a)b has text after the parenthesis and v() has nothing
    // inside, so neither is a voltage. A current may also be named by its ending, as q1.ic is.
    const Kinds kinds[] = {
        {"v(1)", true, false, false},   {"V(out)", true, false, false},
        {"v(a)b", false, false, false}, {"i(r1)", false, true, false},
        {"q1.ic", false, true, false},  {"P(R1)", false, false, true},
        {"v()", false, false, false},
    };
    for (const Kinds& k : kinds) {
        TSignal s(k.name, k.name);
        EXPECT_EQ(s.IsVoltageName(), k.voltage) << k.name;
        EXPECT_EQ(s.IsCurrentName(), k.current) << k.name;
        EXPECT_EQ(s.IsPowerName(), k.power) << k.name;
    }
    TSignal plain("out", "out");
    // Run 0 answers the name unchanged. For a later run the plain name is wrapped as a voltage and
    // given its run number, so out becomes v(out)[2].
    EXPECT_EQ(plain.GetRunName(0), "out");
    EXPECT_EQ(plain.GetRunName(2), "v(out)[2]");
    EXPECT_TRUE(plain.HasNoIndexSuffix());
    EXPECT_FALSE(TSignal("v(a)[2]", "").HasNoIndexSuffix());
}

TEST(TSignal, NoValueWritesAndNegativeIndexes) {
    ScriptedUi ui;
    Ref<TSignal> s = Filled("v(1)", {0, 1, 2, 3, 4});
    // With five points stored, the next free index is 5. A no-value write at 10 would leave a gap
    // and is dropped, while the same write at 5 extends the vector by one marked point.
    s->SetValueAt(kSignalNoValue, 10);
    EXPECT_EQ(s->GetCount(), 5);
    s->SetValueAt(kSignalNoValue, 5);
    EXPECT_EQ(s->GetCount(), 6);
    EXPECT_EQ(s->GetReal(5), kSignalNoValue);
    // Index -1 answers -1.0 silently. Indexes below it give the same answer but also report a
    // message, which is why the message list is checked to be empty between the two reads.
    EXPECT_EQ(s->GetReal(-1), -1.0);
    EXPECT_TRUE(ui.Texts().empty());
    EXPECT_EQ(s->GetReal(-2), -1.0);
    EXPECT_EQ(s->GetImag(-2), -1.0);
    EXPECT_EQ(s->GetMagnitude(-3), -1.0);
    // The third message names GetReal although GetMagnitude was called, since the magnitude of a
    // negative index is reported through the real read. Comparing the whole list also shows that
    // each call reports once.
    EXPECT_EQ(ui.Texts(), (std::vector<std::string>{"index < 0 in TSignal::GetReal",
                                                    "index < 0 in TSignal::GetImag",
                                                    "index < 0 in TSignal::GetReal"}));
    // Past the stored points without an expression: the missing mark.
    EXPECT_EQ(s->GetReal(99), kSignalNoValue);
    Ref<TSignal> empty(new TSignal);
    EXPECT_EQ(empty->GetReal(0), kSignalNoValue);
    EXPECT_EQ(empty->GetScalarReal(), kSignalNoValue);
}

TEST(TSignal, LazyExpressionReadsAreCached) {
    ScriptedUi ui;
    Ref<TSignal> x = Filled("x", {1, 2, 3});
    Ref<TSignal> twice(new TSignal("2x", "2x"));
    auto* node = new CFunctionalExpression;
    // With two arguments this code gives their product, as the reads below show: 2 * 2 = 4 for
    // point 1, and 10 * 2 = 20 for the point added later.
    node->CreateFunctionByCode(17);
    auto* leaf = new CSimulationVector(1);
    leaf->SetData(x->GetData());
    node->SetArgument(0, leaf);
    node->SetArgument(1, new CConstantArg(2.0, 0.0));
    node->SetArgCount(2);
    twice->SetExpression(node);
    // Reading the single point 1 is enough for the plot to hold all three points its source has by
    // then.
    EXPECT_EQ(twice->GetReal(1), 4.0);
    EXPECT_EQ(twice->GetCount(), 3);
    x->AppendValue(10);
    // A point past the cached values is computed and kept.
    EXPECT_EQ(twice->GetReal(3), 20.0);
    EXPECT_EQ(twice->GetData()->GetCount(), 4);
    EXPECT_EQ(twice->GetMagnitude(2), 6.0);
}

// A derived plot read past its source's points (a readout taken while the
// source still arrives) answers the no-value mark and keeps nothing there;
// once the points come, it holds what they give, with no hole before.
TEST(TSignal, ADerivedPlotKeepsOnlyPointsItsSourceHas) {
    ScriptedUi ui;
    Ref<TSignal> v(new TSignal("v(out)", "v(out)"));
    // The real part 1 / (k + 1) is above zero for every k used, so the magnitude is too and its
    // logarithm stays finite. Point 1 is 0.5 - 0.25i, with magnitude 0.559, or about -5.05 dB.
    auto point = [](int32_t k) { return std::complex<double>(1.0 / (k + 1), -0.25 * k); };
    auto arrive = [&](int32_t from, int32_t to) {
        for (int32_t k = from; k < to; ++k) v->SetComplexAt(point(k).real(), point(k).imag(), k);
    };
    auto decibels = [&](int32_t k) { return 20 * std::log10(std::abs(point(k))); };
    arrive(0, 3);
    Ref<TSignal> db = FunctionOf(4, *v);
    EXPECT_NEAR(db->GetReal(1), decibels(1), 1e-12);
    // Index 3 is the first one missing, 6 will arrive later and 40 lies beyond everything that
    // arrives. The magnitude must give the mark itself and not something computed from it.
    for (int32_t past : {3, 6, 40}) {
        EXPECT_EQ(db->GetReal(past), kSignalNoValue) << past;
        EXPECT_EQ(db->GetMagnitude(past), kSignalNoValue) << past;
    }
    // Had a failed read stored its mark, the count would have grown, and a later read could take
    // the mark for a computed value once the point had arrived.
    EXPECT_EQ(db->GetCount(), 3);
    arrive(3, 9);
    // The real part of point 9 came, its imaginary part not yet.
    v->SetValueAt(point(9).real(), 9);
    EXPECT_EQ(db->GetReal(9), kSignalNoValue);
    // The source now has points 0 to 8 complete, but a read after the first one extends the plot
    // just as far as the index asked for: reading 7 gives a count of 8, not 9.
    EXPECT_NEAR(db->GetReal(7), decibels(7), 1e-12);
    EXPECT_EQ(db->GetCount(), 8) << "the points before the one read are kept with it";
    // This completes point 9. The no-value answer given for it before wasn't kept, so the next
    // read computes it from both parts.
    v->SetImagAt(point(9).imag(), 9);
    EXPECT_NEAR(db->GetReal(9), decibels(9), 1e-12);
    for (int32_t k = 0; k < 10; ++k) EXPECT_NEAR(db->GetReal(k), decibels(k), 1e-12) << k;
    EXPECT_TRUE(ui.Texts().empty()) << ::testing::PrintToString(ui.Texts());
}

// A function of the no-value mark is no value: neither read point by point
// nor evaluated over the whole vector does a function make a number of it.
TEST(TSignal, AFunctionOfTheNoValueMarkIsNoValue) {
    ScriptedUi ui;
    const struct {
        FunctionCode code;
        const char* name;
    } cases[] = {{4, "DB"},         {12, "Mag"}, {14, "Ph"},  {15, "Ph_deg"},
                 {10, "log10"},     {11, "log"}, {18, "Re"},  {20, "Sqrt"},
                 {0, "addinverse"}, {28, "Abs"}, {13, "1/x"}, {24, "Exp"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Ref<TSignal> v(new TSignal("v(out)", "v(out)"));
        // Both parts are above zero, so the logarithms, the reciprocal and the phase in the table
        // all have a finite result here.
        v->SetComplexAt(0.5, 0.5, 0);
        // This plot is read while the source has one point and again after it has grown, so points
        // 1 and 2 go through the point-by-point path rather than the first evaluation.
        Ref<TSignal> pointwise = FunctionOf(c.code, *v);
        ASSERT_NE(pointwise->GetReal(0), kSignalNoValue);
        // The engine had no value for point 1.
        v->SetValueAt(kSignalNoValue, 1);
        // The imaginary part completes the point. Without it, point 1 could answer no value merely
        // for being half written, and the test wouldn't show that the mark in the real part is
        // what counts.
        v->SetImagAt(0.0, 1);
        v->SetComplexAt(2.0, 1.0, 2);
        // Point 2 is read before point 1, so point 1 is passed over on the way and must be kept as
        // the mark, not as a number made from it.
        EXPECT_NE(pointwise->GetReal(2), kSignalNoValue);
        EXPECT_EQ(pointwise->GetReal(1), kSignalNoValue);
        Ref<TSignal> whole = FunctionOf(c.code, *v);
        whole->Evaluate();
        ASSERT_NE(whole->GetData(), nullptr);
        // The marked point keeps its place in the evaluated vector. Dropping it would move point 2
        // to index 1, out of step with the source.
        ASSERT_EQ(whole->GetCount(), 3);
        EXPECT_EQ(whole->GetReal(1), kSignalNoValue);
        EXPECT_NE(whole->GetReal(0), kSignalNoValue);
        EXPECT_NE(whole->GetReal(2), kSignalNoValue);
    }
    EXPECT_TRUE(ui.Texts().empty()) << ::testing::PrintToString(ui.Texts());
}

TEST(TSignal, RangesSeedFromTheFirstPoint) {
    // The first point seeds both ends even when it is the no-value mark, so the minimum stays at
    // the mark here. In later positions the mark and -999 are left out, as the second vector
    // shows: it gives 2 to 7.
    Ref<TSignal> s = Filled("a", {kSignalNoValue, 3, -999.0, 5});
    EXPECT_EQ(s->GetMin(), kSignalNoValue);
    EXPECT_EQ(s->GetMax(), 5.0);
    Ref<TSignal> t = Filled("b", {2, kSignalNoValue, 7, -999.0});
    EXPECT_EQ(t->GetMin(), 2.0);
    EXPECT_EQ(t->GetMax(), 7.0);
    // Appending scans only the new points.
    t->AppendValue(-4);
    EXPECT_EQ(t->GetMin(), -4.0);
    t->ComputeAxisRange(false);
    // The axis gets a third of the span as a margin at each end: from -4 to 7 the span is 11, so
    // the ends are about 10.67 and -7.67.
    EXPECT_DOUBLE_EQ(t->GetAxisUpper(), 7.0 + 11.0 / 3.0);
    EXPECT_DOUBLE_EQ(t->GetAxisLower(), -4.0 - 11.0 / 3.0);
    Ref<TSignal> u = Filled("c", {1, 100});
    // No minimum or maximum was asked of this vector yet, so its range is brought up to date by
    // hand. With the flag set the margins are factors: 1 to 100 covers two decades and gains two
    // at each end, 0.01 to 10000.
    u->UpdateRange();
    u->ComputeAxisRange(true);
    EXPECT_DOUBLE_EQ(u->GetAxisUpper(), 10000.0);
    EXPECT_DOUBLE_EQ(u->GetAxisLower(), 0.01);
}

TEST(TSignal, MonotonicMeanAndCrossings) {
    ScriptedUi ui;
    Ref<TSignal> x = Filled("time", {0, 1, 2, 3});
    Ref<TSignal> up = Filled("up", {0, 1, 2, 3});
    up->SetIndexSignal(x.Get());
    // The crossing is interpolated on the index: the values go from 1 to 2 between times 1 and 2,
    // so 1.5 is met at 1.5. A level equal to a stored point, as 1.0 on the next line, counts as no
    // crossing and answers -1.
    EXPECT_EQ(up->FindRisingCrossing(1.5), 1.5);
    EXPECT_EQ(up->FindRisingCrossing(1.0), -1.0);
    Ref<TSignal> down = Filled("down", {3, 2, 1, 0});
    down->SetIndexSignal(x.Get());
    EXPECT_EQ(down->FindFallingCrossing(1.5), 1.5);
    EXPECT_TRUE(up->IsMonotonic());
    Ref<TSignal> bump = Filled("bump", {0, 1, 1, 0});
    EXPECT_FALSE(bump->IsMonotonic());
    // The marked point must be left out of the mean; counted as a number, it would pull the result
    // away from 2.
    Ref<TSignal> flat = Filled("flat", {2, 2, kSignalNoValue, 2});
    flat->SetIndexSignal(x.Get());
    EXPECT_DOUBLE_EQ(flat->GetMean(), 2.0);
    EXPECT_EQ(Filled("one", {7})->GetMean(), 7.0);
    EXPECT_EQ(Filled("none", {})->GetMean(), 0.0);
    // With no points at all the answer is 0, while a single point, which has no interval to cross,
    // answers -1.
    EXPECT_EQ(Filled("none", {})->FindRisingCrossing(1), 0.0);
    EXPECT_EQ(Filled("one", {7})->FindRisingCrossing(1), -1.0);
    // Without an index signal, or over a zero span: the plain average of
    // the points that hold a value; crossings answer -1.
    Ref<TSignal> lone = Filled("lone", {1, kSignalNoValue, 3});
    EXPECT_DOUBLE_EQ(lone->GetMean(), 2.0);
    EXPECT_EQ(lone->FindRisingCrossing(2), -1.0);
    Ref<TSignal> still = Filled("still", {5, 5, 5});
    Ref<TSignal> values = Filled("v", {1, 2, 6});
    values->SetIndexSignal(still.Get());
    EXPECT_DOUBLE_EQ(values->GetMean(), 3.0);
    EXPECT_TRUE(ui.Texts().empty());
}

TEST(TSignal, Histograms) {
    struct Case {
        const char* what;
        std::vector<double> values;
        double maximum, minimum;
        int bins;
        std::vector<double> counters;
    };
    const double inf = std::numeric_limits<double>::infinity();
    // There is one counter more than there are bins, and the last takes what lies at or above the
    // maximum: 0, 1, 2, 2 over 0 to 2 in two bins gives 1, 1, 2. Infinity is skipped while the
    // finite 1e300 is counted. With maximum equal to minimum, everything falls into the first
    // counter.
    const Case cases[] = {
        {"0 bins mean 10", {0, 10}, 10, 0, 0, {1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1}},
        {"maximum in the last", {0, 1, 2, 2}, 2, 0, 2, {1, 1, 2}},
        {"below and not finite skipped", {-1, kSignalNoValue, 1, inf, NAN}, 2, 0, 2, {0, 1, 0}},
        {"empty range", {3, 3, 3}, 3, 3, 4, {3, 0, 0, 0, 0}},
        {"far above", {1e300}, 1, 0, 1, {0, 1}},
    };
    for (const Case& c : cases) {
        Ref<TSignal> s = Filled("h", c.values);
        Ref<TSignal> index(new TSignal("i", "i"));
        // The index is built first and with the same limits and bin count as the histogram, so
        // that its points line up with the counters.
        MakeHistogramIndex(*index, c.maximum, c.minimum, c.bins);
        MakeHistogram(*s, index.Get(), c.maximum, c.minimum, c.bins);
        // The counters are read as the signal's index values, apart from its ordinary points. The
        // assertion stops the test before the loop could read past them.
        ASSERT_EQ(s->GetIndexCount(), static_cast<int32_t>(c.counters.size())) << c.what;
        for (size_t k = 0; k < c.counters.size(); ++k)
            EXPECT_EQ(s->GetIndexReal(static_cast<int32_t>(k)), c.counters[k]) << c.what << k;
        EXPECT_EQ(index->GetIndexLabel(), "Index");
        EXPECT_TRUE(index->IsIndex());
    }
}

TEST(TSignal, IndexSignalLinks) {
    Ref<TSignal> a(new TSignal("a", "a"));
    Ref<TSignal> t(new TSignal("time", "time"));
    Ref<TSignal> f(new TSignal("freq", "freq"));
    // With no index set before, linking a signal to itself has no effect. At the end of this test
    // the same call does take effect, because there it replaces another index.
    a->SetIndexSignal(a.Get());
    EXPECT_EQ(a->GetIndexSignal(), nullptr);
    a->SetIndexSignal(t.Get());
    EXPECT_EQ(a->GetIndexName(), "time");
    EXPECT_EQ(t->GetRefCount(), 2);
    // Setting the same index again must leave the count balanced; an extra one would keep t alive
    // after its last user had gone.
    a->SetIndexSignal(t.Get());
    EXPECT_EQ(t->GetRefCount(), 2);
    a->SetIndexSignal(f.Get());
    EXPECT_EQ(t->GetRefCount(), 1);
    EXPECT_EQ(f->GetRefCount(), 2);
    a->SetIndexSignal(nullptr);
    EXPECT_EQ(a->GetIndexName(), "");
    EXPECT_EQ(f->GetRefCount(), 1);
    // Its own index (a histogram index) takes no count on itself.
    t->SetIndexSignal(f.Get());
    // A count on itself could not drop to zero once the outside references were gone, so the
    // signal would not be freed.
    t->SetIndexSignal(t.Get());
    EXPECT_EQ(t->GetIndexSignal(), t.Get());
}

TEST(TSignal, Copies) {
    Ref<TSignal> t = Filled("time", {0, 1});
    Ref<TSignal> s = Filled("v(1)", {4, 5});
    s->SetIndexSignal(t.Get());
    // The name is cleared after the link was made, yet the copy answers "time": a copy's index
    // name follows the index signal it is linked to.
    s->SetIndexName("");
    s->SetColor(0x123456);
    Ref<TSignal> copy(static_cast<TSignal*>(s->Clone()));
    EXPECT_EQ(copy->GetRefCount(), 1);
    EXPECT_EQ(copy->GetIndexSignal(), t.Get());
    EXPECT_EQ(copy->GetIndexName(), "time");
    EXPECT_EQ(copy->GetColor(), 0x123456u);
    EXPECT_EQ(copy->GetReal(1), 5.0);
    copy->MakePrivateCopies();
    EXPECT_NE(copy->GetData(), s->GetData());
    // This kind of copy uses the same data object as s but comes without the index link, so a
    // caller that needs an index has to set it.
    Ref<TSignal> sharing(s->CloneSharingData());
    EXPECT_TRUE(sharing->SharesDataWith(*s));
    EXPECT_EQ(sharing->GetIndexSignal(), nullptr);
    TSignal target("x", "x");
    target.SetExpressionText("keep");
    s->CopyAttributesTo(target);
    EXPECT_EQ(target.GetName(), "v(1)");
    EXPECT_EQ(target.GetExpressionText(), "keep");

    // A histogram's looks copied onto a vector of values: the histogram's
    // counts stay behind, and so does the mode that reads them.
    Ref<TSignal> counted = Filled("v(2)", {1, 2, 3});
    counted->SetIndexValuesMode(true);
    counted->SetIndexValueAt(7, 0);
    counted->SetColor(0x654321);
    Ref<TSignal> values = Filled("v(2)", {4, 5, 6});
    counted->CopyAttributesTo(*values);
    EXPECT_FALSE(values->IsIndexValuesMode());
    EXPECT_EQ(values->GetColor(), 0x654321u);
    ASSERT_EQ(values->GetCount(), 3);
    EXPECT_EQ(values->GetReal(2), 6.0);
}

TEST(TSignal, RecordsByVersion) {
    ScriptedUi ui;
    Ref<TSignal> s = Filled("v(out)", {1, 2});
    s->SetAlias("alias");
    s->SetColor(0x00FF8040);
    s->SetRunNumber(2);
    s->SetExpressionText("v(out)");
    s->SetStatistic(1);
    // Below version 20 the has-data flag is written but not read: those
    // versions only come from older files, never from a round trip.
    for (uint16_t version : {uint16_t{20}, uint16_t{90}, uint16_t{117}, uint16_t{156}}) {
        FileVersionScope scope(version, version);
        Archive out;
        out.WriteObject(s.Get());
        Archive in(out.Bytes());
        Ref<TSignal> back(in.ReadObjectAs<TSignal>());
        in.Adopt(back.Get());
        EXPECT_EQ(back->GetName(), "v(out)") << version;
        EXPECT_EQ(back->GetLabel(), "v(out)") << version;
        // No units were set by hand in this test; the text is the one that the rules for names
        // give for v(out).
        EXPECT_EQ(back->GetUnits(), "(V)") << version;
        EXPECT_EQ(back->GetColor(), 0x00FF8040u) << version;
        EXPECT_EQ(back->GetRunNumber(), 2) << version;
        // The statistic flag survives at 117 and 156, while files of versions 20 and 90 read back
        // as if it had not been set.
        EXPECT_EQ(back->IsStatistic(), version > 115) << version;
        EXPECT_EQ(back->GetCount(), 2) << version;
    }
}
