// Simulation results: titles, vector names, run members, colours, the
// active plot, derived signals, and a result filled as the session fills
// it, re-evaluated, saved and read back.
#include "results/SimulationResult.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "analysis/Simulation.h"
#include "document/CktDoc.h"
#include "engine/SimIF.h"
#include "model/GeometryRoutines.h"
#include "platform/FileVersion.h"
#include "platform/ScriptedUi.h"
#include "results/RunLookup.h"
#include "results/Signal.h"
#include "results/VirtualExpression.h"

namespace {

// Builds a result from its kind and run number alone. The null pointers include the engine
// interface, so GetSimIF() on such a result starts out null.
Ref<CSimulationResult> MakeKindResult(int32_t kind, int16_t run = 0) {
    return Ref<CSimulationResult>(new CSimulationResult(kind, nullptr, run, nullptr, nullptr));
}

}  // namespace

// A title is the kind's name, a dash and the run number, so kind 25 with run 3 reads "Monte Carlo
// AC Sweep-3". Kinds 16 and 40 have no name: their titles shrink to "-2" and "-0" and their axis
// title is empty.
TEST(CSimulationResult, TitlesAndAxisNames) {
    struct Case {
        int32_t kind;
        int16_t run;
        const char* title;
        const char* axis;
    };
    const Case cases[] = {
        {25, 3, "Monte Carlo AC Sweep-3", "Frequency"},
        {3, 0, "Transient-0", "Time"},
        {2, 1, "Small Signal AC-1", "Frequency"},
        {15, 0, "Sensitivity-0", "--"},
        {0, 0, "Operating Point-0", "index"},
        {16, 2, "-2", ""},
        {29, 0, "General-0", "Index"},
        {40, 0, "-0", ""},
    };
    for (const Case& c : cases) {
        Ref<CSimulationResult> r = MakeKindResult(c.kind, c.run);
        EXPECT_EQ(r->GetTitle(), c.title) << c.kind;
        EXPECT_EQ(r->GetIndexAxisTitle(), c.axis) << c.kind;
    }
    // The index name is kept apart from the axis title: kind 3 has the axis "Time" but the index
    // "TIME". Kind 0 gets "unused", a name that SetIndexSignalValue refuses to store, as
    // IndexValuesAndUnused checks.
    EXPECT_EQ(MakeKindResult(3)->GetIndexName(0), "TIME");
    EXPECT_EQ(MakeKindResult(0)->GetIndexName(0), "unused");
}

TEST(CSimulationResult, MakeSignalName) {
    struct Case {
        int32_t kind;
        const char* engine;
        int run;
        const char* name;
    };
    // The shape of the engine name picks the wrapper. A bare number or a "#" gives v(), ".p" and
    // ".I" move to the front as p() and i(), while ".IB" stays a lower-cased suffix. "x1:4" and
    // "a:b" become voltages but "x:a:b" a current. Run 2 appends "[2]" to "v(3)" but not to
    // "onoise_spectrum", and kind 29 leaves "3" bare.
    const Case cases[] = {
        {3, "3", 0, "v(3)"},
        {3, "vin", 0, "i(vin)"},
        {3, "r7", 0, "r7"},
        {3, "q1#collector", 0, "v(q1#collector)"},
        {3, "r1.p", 0, "p(r1)"},
        {3, "R1.I", 0, "i(r1)"},
        {3, "q1.IB", 0, "q1.ib"},
        {3, "x1:4", 0, "v(x1:4)"},
        {3, "x:a:b", 0, "i(x:a:b)"},
        {3, "a:b", 0, "v(a:b)"},
        {3, "3", 2, "v(3)[2]"},
        {3, "V(Out)", 0, "v(out)"},
        {3, "norm_mag", 0, "norm_mag"},
        {3, "Lx", 0, "i(Lx)"},
        {10, "onoise_spectrum", 2, "onoise_spectrum"},
        {29, "3", 0, "3"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MakeKindResult(c.kind)->MakeSignalName(c.engine, c.run), c.name) << c.engine;
    // While this global flag is set, engine name "3" in run 2 stays "3" instead of becoming
    // "v(3)[2]". It has to be cleared again because later tests in the same process read it too;
    // EXPECT rather than ASSERT lets the reset run even after a mismatch.
    MonteCarloMeasureTableActive = true;
    EXPECT_EQ(MakeKindResult(3)->MakeSignalName("3", 2), "3");
    MonteCarloMeasureTableActive = false;
}

TEST(CSimulationResult, RunMembersAndSplitting) {
    std::string argument, word;
    // Only a call around another call is split. The outer word and its argument come back
    // upper-cased, whereas a plain "v(out)" yields neither.
    SplitFunctionCall("db(v(out))", argument, word);
    EXPECT_EQ(argument, "V(OUT)");
    EXPECT_EQ(word, "DB");
    // Emptied first, so that text from the first split cannot be mistaken for output of the
    // second.
    argument.clear();
    word.clear();
    SplitFunctionCall("v(out)", argument, word);
    EXPECT_EQ(argument, "");
    EXPECT_EQ(word, "");

    Ref<CSimulationResult> r = MakeKindResult(3);
    TSignal* base = r->FindOrAddSignalForRun("v(out)", "v(out)", 1, 0, 0);
    // The base is set shown before the run 2 member exists, and that member is then expected to be
    // shown without a call of its own.
    base->SetShown(1);
    TSignal* second = r->FindOrAddSignalForRun("v(out)", "v(out)[2]", 1, 0, 2);
    EXPECT_EQ(second->GetName(), "v(out)[2]");
    EXPECT_EQ(second->GetAlias(), "v(out)");
    EXPECT_EQ(second->GetRunNumber(), 2);
    EXPECT_TRUE(second->IsShown());
    // The same name and run asked for again must return the same pointer, not a second signal.
    EXPECT_EQ(r->FindOrAddSignalForRun("v(out)", "v(out)[2]", 1, 0, 2), second);
    // For a function of a vector, the run number goes inside the call, next to the vector:
    // "DB(out)" in run 2 becomes "db(out[2])", and "db(v(out))" in run 3 becomes "db(v(out)[3])".
    // The name passed in, "x", is not used here.
    TSignal* db = r->FindOrAddSignalForRun("DB(out)", "x", 1, 0, 2);
    EXPECT_EQ(db->GetName(), "db(out[2])");
    TSignal* run3 = r->FindOrAddSignalForRun("db(v(out))", "x", 1, 0, 3);
    EXPECT_EQ(run3->GetName(), "db(v(out)[3])");
}

TEST(CSimulationResult, IndexValuesAndUnused) {
    Ref<CSimulationResult> r = MakeKindResult(3);
    // The placeholder index name is matched without regard to case, and the value is dropped
    // before any signal is created.
    r->SetIndexSignalValue("UNUSED", 1.0, 0);
    EXPECT_EQ(r->GetSignalCount(), 0);
    r->SetIndexSignalValue("time", 0.5, 0);
    TSignal* t = r->FindSignal("TIME");
    ASSERT_NE(t, nullptr);
    EXPECT_TRUE(t->IsIndex());
    // A signal without an index signal is never linked to itself.
    EXPECT_EQ(t->GetIndexSignal(), nullptr);
    // With no index signal to ask, an index vector answers with its own name.
    EXPECT_EQ(t->GetIndexName(), "time");
    EXPECT_EQ(r->GetIndexVector(), t);
    EXPECT_EQ(r->GetPointCount(), 1);
}

TEST(CSimulationResult, ColoursWithAllSixteenTaken) {
    Ref<CSimulationResult> r = MakeKindResult(3);
    std::vector<TSignal*> shown;
    for (int i = 0; i < 16; ++i) {
        TSignal* s = r->CreateSignal(nullptr, "s" + std::to_string(i), "s", 1, 0, 1, nullptr);
        shown.push_back(s);
    }
    // Each new signal takes the first table colour that no shown signal holds, so s0 to s15 get
    // entries 0 to 15 in order.
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(shown[static_cast<size_t>(i)]->GetColor(),
                  PlotColorTable[static_cast<size_t>(i)]);
    // A hidden signal's colour is no obstacle.
    shown[3]->SetShown(0);
    TSignal* reuse = r->CreateSignal(nullptr, "again", "s", 1, 0, 1, nullptr);
    EXPECT_EQ(reuse->GetColor(), PlotColorTable[3]);
    // "again" has taken entry 3, so the shown signals hold all sixteen colours once more and the
    // choice falls back to PickContrastingColor. The expected colour is worked out after creation,
    // when the last signal in the list is "picked" itself.
    TSignal* picked = r->CreateSignal(nullptr, "picked", "s", 1, 0, 1, nullptr);
    EXPECT_EQ(picked->GetColor(),
              PickContrastingColor(r->m_background,
                                   r->ShownPosition(r->GetSignal(r->GetSignalCount() - 1))));
}

TEST(CSimulationResult, ActivePlotFollowsRemovals) {
    Ref<CSimulationResult> r = MakeKindResult(3);
    for (const char* n : {"a", "b", "c"}) r->CreateSignal(nullptr, n, n, 1, 0, 1, nullptr);
    // The active plot is an index into the signal list. Removing "a" moves "c" from 2 to 1, and
    // the index must drop with it to keep pointing at the same signal.
    r->m_activePlot = 2;
    r->RemoveSignal(0);
    EXPECT_EQ(r->m_activePlot, 1);
    EXPECT_EQ(r->GetActivePlot()->GetName(), "c");
    EXPECT_EQ(r->FindSignal("C"), r->GetSignal(1));
    EXPECT_EQ(r->FindSignal("a"), nullptr);
    EXPECT_EQ(r->CountShown(), 2);
}

TEST(CSimulationResult, DerivedSignalsAreFoundByShortNamesAndNeverMadeTwice) {
    ScriptedUi ui;
    Ref<CSimulationResult> r = MakeKindResult(2);
    TSignal* probe = r->CreateSignal(nullptr, "v(out)", "v(out)", 1, 1, 1, nullptr);
    TSignal* magnitude = nullptr;
    TSignal* phase = nullptr;
    // The call hands back the signals it creates through the two pointers. Both functions wrap the
    // full vector name, giving "DB(v(out))" and "PH_DEG(v(out))".
    r->CreateDerivedSignal(nullptr, "v(out)", "v(out)", false, true, true, true, true, true,
                           &magnitude, &phase, probe->GetExpression());
    ASSERT_NE(magnitude, nullptr);
    ASSERT_NE(phase, nullptr);
    EXPECT_EQ(magnitude->GetName(), "DB(v(out))");
    EXPECT_EQ(magnitude->GetExpressionText(), "DB(v(out))");
    EXPECT_EQ(phase->GetName(), "PH_DEG(v(out))");
    // The short forms fold the function into the vector letter: "VDB(out)" stands for "DB(v(out))"
    // and "vp_deg(out)" for "PH_DEG(v(out))", in either case.
    EXPECT_EQ(r->FindSignal("VDB(out)"), magnitude);
    EXPECT_EQ(r->FindSignal("vp_deg(out)"), phase);
    const int count = r->GetSignalCount();
    // The pointers still hold the first call's signals on entry. Null afterwards means nothing new
    // was made, so callers must not expect the existing signals back.
    r->CreateDerivedSignal(nullptr, "v(out)", "v(out)", false, true, true, true, true, true,
                           &magnitude, &phase, probe->GetExpression());
    EXPECT_EQ(magnitude, nullptr);
    EXPECT_EQ(phase, nullptr);
    EXPECT_EQ(r->GetSignalCount(), count);
    EXPECT_TRUE(ui.Texts().empty());
}

TEST(CSimulationResult, TableColumnsAreNotDuplicated) {
    Ref<CSimulationResult> r = MakeKindResult(3);
    std::string column = "Mean";
    TSignal* s = r->GetOrAddTableSignal(column, 0);
    // The caller's text is upper-cased only by a search among signals.
    EXPECT_EQ(column, "Mean");
    std::string again = "mean";
    // "mean" finds "Mean" despite the different case and column number, and the search upper-cases
    // the caller's own string, so callers that need the original text must keep a copy.
    EXPECT_EQ(r->GetOrAddTableSignal(again, 1), s);
    EXPECT_EQ(again, "MEAN");
    EXPECT_EQ(r->GetSignalCount(), 1);
    EXPECT_TRUE(s->IsIndex());
    EXPECT_TRUE(s->IsShown());
}

TEST(CSimulationResult, IndexNamesOfCalculations) {
    ScriptedUi ui;
    Ref<CSimulationResult> r = MakeKindResult(2);
    // Frequency runs 10, 20, 30 while v(out) is 0+1j, 1+1j, 2+1j and v(in) is 1+0j, 1+1j, 1+2j. No
    // point is zero, so the decibel quotient below is defined throughout.
    for (int32_t i = 0; i < 3; ++i) {
        r->SetIndexSignalValue("frequency", 10.0 * (i + 1), i);
        r->SetComplexSignalValue("v(out)", i, 1.0, i, 0);
        r->SetComplexSignalValue("v(in)", 1.0, i, i, 0);
    }
    r->AttachIndexVector();
    struct Case {
        const char* text;
        const char* index;
    };
    // An expression takes its index name from the vectors in it, however deeply nested; constants
    // alone, as in "3+4", have none.
    const Case cases[] = {
        {"v(out)", "frequency"},
        {"db(v(out)/v(in))", "frequency"},
        {"2*v(in)", "frequency"},
        {"frequency", "frequency"},
        {"3+4", ""},
    };
    for (const Case& c : cases) {
        std::string text = c.text;
        Ref<CVirtualExpression> node(r->CompileExpression(text, false));
        ASSERT_TRUE(node) << c.text;
        EXPECT_EQ(node->GetIndexNameIn(r->GetSignals()), c.index) << c.text;
    }
    // A leaf of no name answers for the first signal; a name not among the
    // signals gives nothing.
    Ref<CVirtualExpression> unnamed(new CSimulationVector(r.Get(), "", "", 1));
    EXPECT_EQ(unnamed->GetIndexNameIn(r->GetSignals()), "");
    // Frequency was stored first, so the unnamed leaf got an empty name above. With v(out) in
    // front, it gets the index of v(out) instead.
    std::vector<TSignal*> outFirst{r->FindSignal("v(out)"), r->FindSignal("frequency")};
    EXPECT_EQ(unnamed->GetIndexNameIn(outFirst), "frequency");
    Ref<CVirtualExpression> stranger(new CSimulationVector(r.Get(), "v(x)", "", 1));
    EXPECT_EQ(stranger->GetIndexNameIn(r->GetSignals()), "");
    EXPECT_TRUE(ui.Texts().empty());
}

TEST(RunLookup, ReadsTheNewestResultOfACircuitsRun) {
    ScriptedUi ui;
    EXPECT_EQ(RunLookup::ForDocument(nullptr), nullptr);
    CCktDoc doc;
    std::unique_ptr<RunLookup> lookup = RunLookup::ForDocument(&doc);
    ASSERT_TRUE(lookup);
    EXPECT_EQ(lookup->LastResultKind(0), -1);

    auto* run = new SimRun(0, doc.GetSimIF(), 0);
    doc.GetRunList()->push_back(run);
    // Two results in one run share the name "v(out)" but differ in length, three points against
    // one, so the count shows which of them a lookup read. The one added last is the newest.
    auto* tran = new CSimulationResult(3, nullptr, 0, nullptr, nullptr);
    run->AddResult(tran);
    auto* ac = new CSimulationResult(2, nullptr, 0, nullptr, nullptr);
    run->AddResult(ac);
    const double points[][2] = {{1.0, 0.0}, {2.0, 1.0}, {3.0, 4.0}};
    for (int32_t i = 0; i < 3; ++i) {
        ac->SetIndexSignalValue("frequency", 10.0 * (i + 1), i);
        ac->SetComplexSignalValue("v(out)", points[i][0], points[i][1], i, 0);
    }
    tran->SetSignalValue("v(out)", 7.0, 0, 0);

    EXPECT_EQ(lookup->LastResultKind(0), 2);
    // A run index past the end or below zero gives -1, the same answer as a run without results.
    EXPECT_EQ(lookup->LastResultKind(1), -1);
    EXPECT_EQ(lookup->LastResultKind(-1), -1);
    RunVectorPoints found;
    // Names match without regard to case. The last point is 3+4j, hence a real part of 3 and a
    // magnitude of 5.
    ASSERT_TRUE(lookup->FindVector(0, "V(OUT)", found));
    EXPECT_EQ(found.count, 3);
    EXPECT_EQ(found.first, 1.0);
    EXPECT_EQ(found.lastReal, 3.0);
    EXPECT_EQ(found.lastMagnitude, 5.0);
    // A failed lookup must leave the caller's struct alone, whether the vector or the run is
    // missing; the count of 99 would reveal a write.
    RunVectorPoints untouched;
    untouched.count = 99;
    EXPECT_FALSE(lookup->FindVector(0, "v(none)", untouched));
    EXPECT_FALSE(lookup->FindVector(3, "v(out)", untouched));
    EXPECT_EQ(untouched.count, 99);

    // A result that left the run no longer answers for it.
    run->DetachResult(ac);
    ac->Release();
    EXPECT_EQ(lookup->LastResultKind(0), 3);
    ASSERT_TRUE(lookup->FindVector(0, "v(out)", found));
    EXPECT_EQ(found.count, 1);
    EXPECT_EQ(found.lastReal, 7.0);
    EXPECT_TRUE(ui.Texts().empty());
}

// A result knows the engine interface that made it (its graphs keep their
// copies there) for as long as that interface lives, and the one it is
// handed later.
TEST(CSimulationResult, KnowsItsEngineInterfaceWhileItLives) {
    // Held by pointer so that it can be destroyed halfway through, while both results are still
    // alive.
    auto first = std::make_unique<CSimIF>();
    Ref<CSimulationResult> made(new CSimulationResult(2, nullptr, 0, nullptr, first.get()));
    EXPECT_EQ(made->GetSimIF(), first.get());
    CSimIF second;
    Ref<CSimulationResult> handed(MakeKindResult(2));
    EXPECT_EQ(handed->GetSimIF(), nullptr);
    handed->SetSimIF(&second);
    EXPECT_EQ(handed->GetSimIF(), &second);
    // Moves the result back from the second interface, so that the reset below must reach both a
    // result tied at construction and one tied later by SetSimIF.
    handed->SetSimIF(first.get());
    EXPECT_EQ(handed->GetSimIF(), first.get());
    first.reset();
    EXPECT_EQ(made->GetSimIF(), nullptr);
    EXPECT_EQ(handed->GetSimIF(), nullptr);
    handed->SetSimIF(nullptr);
    EXPECT_EQ(handed->GetSimIF(), nullptr);
}
