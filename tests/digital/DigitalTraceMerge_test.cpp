// Digital traces entering a graph one at a time (a drop, a command) and all
// the traces of a results document at once (a timing window opening):
// which object the graph shows, under which name, and what happens to a
// trace of that name already there.
#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "digital/DigitalSignal.h"
#include "digital/DigitalSimResDoc.h"
#include "document/CktDoc.h"
#include "graphdoc/GraphDoc.h"
#include "platform/ScriptedUi.h"

namespace {

constexpr const char* kDuplicate =
    "A digital signal with this name, A_run2, already exists in "
    "this graph.";

// A graph on the results "run1"; a second results document "run2".
struct Traces {
    explicit Traces(bool withResults = true) {
        own.title = "run1";
        other.title = "run2";
        if (withResults) graph.SetDigitalResults(&own, own.title);
    }

    // Slot by slot: the name, "-" for an empty slot.
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (int i = 0; i < graph.m_digitalTraces.GetSize(); ++i) {
            auto* t = dynamic_cast<TSignal*>(graph.m_digitalTraces.GetElement(i));
            names.push_back(t != nullptr ? t->GetName() : "-");
        }
        return names;
    }
    // A trace of the graph's own making, not of any results.
    TDigitalSignal* OwnTrace(const std::string& name) {
        auto* t = new TDigitalSignal;
        t->SetName(name);
        t->AddRef();
        graph.m_digitalTraces.Add(t);
        graph.RebuildTracePositions();
        return t;
    }

    ScriptedUi ui;
    CCktDoc circuit;
    CDigitalSimResDoc own, other;
    CGraphDoc graph;
};

}  // namespace

// Each trace of the results that the graph does not show by name joins it
// as the very object; then every trace of the graph belongs to the results.
TEST(DigitalTraceMerge, MergeTakesTheTracesNotShownByName) {
    Traces t;
    TDigitalSignal* c = t.OwnTrace("C");
    TDigitalSignal* a = t.own.AddSignal("A", 1, -1, 1);
    t.own.AddSignal("B", 4, -1, 1);
    TDigitalSignal* lowerC = t.own.AddSignal("c", 1, -1, 1);
    ASSERT_EQ(a->GetRefCount(), 1);

    EXPECT_EQ(t.graph.MergeDigitalSignals(&t.own), &t.own);
    EXPECT_EQ(t.Names(), (std::vector<std::string>{"C", "A", "B"}));
    EXPECT_EQ(t.graph.m_digitalTraces.GetElement(1), a) << "the object itself";
    EXPECT_EQ(a->GetRefCount(), 2);
    EXPECT_EQ(a->GetIndex(), 0) << "its place in the results stays";
    EXPECT_EQ(t.graph.m_tracePositions.at("b"), 2);
    EXPECT_EQ(lowerC->GetRefCount(), 1);
    EXPECT_EQ(c->GetResultsDoc(), &t.own);

    // Again: nothing more; a null document gives null.
    t.graph.MergeDigitalSignals(&t.own);
    EXPECT_EQ(t.Names().size(), 3u);
    EXPECT_EQ(t.graph.MergeDigitalSignals(nullptr), nullptr);
    EXPECT_TRUE(t.ui.Texts().empty());
}

// Which trace the graph shows for a trace added to it, and its name.
TEST(DigitalTraceMerge, AnAddedTraceIsTheObjectOrACopyNamedAfterItsResults) {
    enum class From { Own, Other, OtherUntitled, None };
    struct Case {
        const char* what;
        bool graphHasResults;
        From from;
        const char* name;
        bool itself;
        bool graphTakesOther;
    };
    const Case cases[] = {
        {"own results", true, From::Own, "A", true, false},
        {"other results", true, From::Other, "A_run2", false, false},
        {"other results without title", true, From::OtherUntitled, "A_adder.ckt", false, false},
        {"graph without results", false, From::Other, "A", false, true},
        {"trace without results", true, From::None, "A", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Traces t(c.graphHasResults);
        t.circuit.SetTitle("adder.ckt");
        t.other.SetCircuitDoc(&t.circuit);
        if (c.from == From::OtherUntitled) t.other.title.clear();
        TDigitalSignal loose;
        loose.SetName("A");
        TDigitalSignal* trace = &loose;
        if (c.from == From::Own) trace = t.own.AddSignal("A", 1, -1, 1);
        if (c.from == From::Other || c.from == From::OtherUntitled)
            trace = t.other.AddSignal("A", 1, -1, 1);
        trace->AppendChange(0, 0, 0, 3, 0);
        trace->AppendChange(5000, 1, 0, 3, 0);

        TDigitalSignal* added = t.graph.AddDigitalSignal(trace);
        ASSERT_NE(added, nullptr);
        EXPECT_EQ(added == trace, c.itself);
        EXPECT_EQ(added->GetName(), c.name);
        EXPECT_EQ(t.Names(), std::vector<std::string>{c.name});
        std::string key = c.name;
        for (char& ch : key) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
        EXPECT_EQ(t.graph.m_tracePositions.at(key), 0);
        EXPECT_EQ(t.graph.m_traceEndTime, 5000);
        EXPECT_DOUBLE_EQ(t.graph.m_traceDataEnd, 5000);
        EXPECT_TRUE(t.graph.IsModified());
        if (!c.itself) EXPECT_EQ(&added->History(), &trace->History()) << "the history is shared";
        EXPECT_EQ(t.graph.GetDigitalResults() == &t.other, c.graphTakesOther);
        EXPECT_TRUE(t.ui.Texts().empty());
    }
    Traces t;
    EXPECT_EQ(t.graph.AddDigitalSignal(nullptr), nullptr);
}

// A trace of that name already in the graph: a shown one refuses the copy
// with the message, a hidden one is shown again instead, an orphaned one
// gives way; of the graph's own results the newer trace replaces it, and
// the same trace dropped again is only shown.
TEST(DigitalTraceMerge, ATraceOfThatNameAlreadyThere) {
    {
        Traces t;
        TDigitalSignal* shown = t.graph.AddDigitalSignal(t.other.AddSignal("A", 1, -1, 1));
        ASSERT_NE(shown, nullptr);
        EXPECT_EQ(t.graph.AddDigitalSignal(t.other.FindSignal("A")), nullptr);
        EXPECT_EQ(t.ui.Texts(), std::vector<std::string>{kDuplicate});
        EXPECT_EQ(t.Names(), std::vector<std::string>{"A_run2"});

        t.ui.Clear();
        shown->shown = 0;
        EXPECT_EQ(t.graph.AddDigitalSignal(t.other.FindSignal("A")), shown);
        EXPECT_EQ(shown->shown, 1);
        EXPECT_TRUE(shown->IsShown());
        EXPECT_EQ(t.Names(), std::vector<std::string>{"A_run2"});

        shown->SetOrphaned(true);
        TDigitalSignal* fresh = t.graph.AddDigitalSignal(t.other.FindSignal("A"));
        ASSERT_NE(fresh, nullptr);
        EXPECT_NE(fresh, shown);
        EXPECT_EQ(t.Names(), (std::vector<std::string>{"-", "A_run2"}));
        EXPECT_EQ(t.graph.m_tracePositions.at("a_run2"), 1);
        EXPECT_TRUE(t.ui.Texts().empty());
    }
    {
        Traces t;
        TDigitalSignal* first = t.own.AddSignal("A", 1, -1, 1);
        ASSERT_EQ(t.graph.AddDigitalSignal(first), first);
        EXPECT_EQ(first->GetRefCount(), 2);
        // Dropped again: shown, listed once.
        first->shown = 0;
        EXPECT_EQ(t.graph.AddDigitalSignal(first), first);
        EXPECT_EQ(first->shown, 1);
        EXPECT_EQ(first->GetRefCount(), 2);
        EXPECT_EQ(t.Names(), std::vector<std::string>{"A"});
        // A newer trace of that name from the same results takes over; the
        // older is orphaned and the graph gives back its count.
        auto* newer = new TDigitalSignal;
        newer->SetName("a");
        t.own.AppendSignal(newer);
        EXPECT_EQ(t.graph.AddDigitalSignal(newer), newer);
        EXPECT_TRUE(first->IsOrphaned());
        EXPECT_EQ(first->GetRefCount(), 1);
        EXPECT_EQ(t.Names(), (std::vector<std::string>{"-", "a"}));
        EXPECT_EQ(t.graph.m_tracePositions.at("a"), 1);
        EXPECT_TRUE(t.ui.Texts().empty());
    }
}
