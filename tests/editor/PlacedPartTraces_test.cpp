// Ports dropped, pasted and put back by a redo while the circuit has
// digital results: each gets its trace there with its present value.
#include "editor/PlacedPartTraces.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "digital/DigitalSignal.h"
#include "digital/DigitalSimResDoc.h"
#include "digital/PortParts.h"
#include "digitalmodels/DigitalModelPin.h"
#include "digitalmodels/PortModels.h"
#include "editor/Clipboard.h"
#include "editor/UndoGroup.h"
#include "editor/placement_support.h"
#include "graphdoc/GraphDoc.h"

namespace {

using ::testing::ElementsAre;

std::vector<int64_t> Values(const TDigitalSignal* trace) {
    std::vector<int64_t> out;
    if (trace != nullptr)
        for (const auto& change : trace->History().GetEntries()) out.push_back(change->value);
    return out;
}

template <class Port, class Model>
Port* MakePort(const std::string& prefix, int64_t value, int16_t typeCode) {
    auto* model = new Model;
    model->AddModelPin(prefix, 0);
    model->setValue = value;
    model->currentValue = value + 1;
    model->portStrength = 3;
    auto* port = new Port;
    port->SetSymbol(PlacedSymbol("PORT", {}));
    port->SetBehavior(model);
    model->SetOwnerPart(port);
    port->m_namePrefix = prefix;
    port->m_modelClass = typeCode;
    return port;
}

struct DigitalView {
    DigitalView() : on(doc) { doc.CreateDigitalResults(); }
    ~DigitalView() { SchematicClipboard::Get().Clear(); }
    void Drop(CPart* part, CPoint at) {
        on.view.OnMouseMove(0, at);
        on.view.BeginPlacement(*on.view.GetDrawContext(), part, true);
        Click(at);
    }
    void Click(CPoint at) {
        on.view.OnMouseMove(0, at);
        on.view.OnLButtonDown(0, at);
        on.view.OnLButtonUp(0, at);
        on.view.EndEditUpdate(true);
    }
    TDigitalSignal* Trace(const std::string& name) {
        return doc.GetDigitalResults()->FindSignal(name);
    }
    ScopedManualTimers timers;
    CCktDoc doc;
    ViewOn on;
};

TEST(PlacedPartTraces, ADroppedPortRecordsItsValueByItsDirection) {
    const struct {
        const char* what;
        CPart* part;
        std::vector<int64_t> recorded;
    } cases[] = {
        {"an input port its set value",
         MakePort<TInPort, TInPortModel>("IN", 5, kTypeInputPort),
         {5}},
        {"an output port the value it reads",
         MakePort<TOutPort, TOutPortModel>("OUT", 5, kTypeOutputPort),
         {6}},
        {"a net connector nothing",
         MakePort<TInPort, TInPortModel>("NC", 5, kTypeNetConnector),
         {}},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        DigitalView v;
        v.Drop(k.part, {200, 200});
        const std::string name = k.part->GetInstanceName();
        TDigitalSignal* trace = v.Trace(name);
        ASSERT_NE(trace, nullptr) << name;
        EXPECT_EQ(Values(trace), k.recorded);
    }
}

TEST(PlacedPartTraces, APastedPortTakesATraceOfItsOwnAndARedoRecordsAgain) {
    DigitalView v;
    auto* first = MakePort<TInPort, TInPortModel>("IN", 5, kTypeInputPort);
    v.Drop(first, {200, 200});
    TDigitalSignal* own = v.Trace(first->GetInstanceName());
    ASSERT_NE(own, nullptr);
    v.on.view.SelectPartPinVertices(first);
    v.on.view.CopyToClipboard();
    v.on.view.EndEditUpdate(false);
    v.on.view.PasteFromClipboard();
    v.Click({300, 300});
    ASSERT_EQ(v.doc.GetParts().GetSize(), 2);
    auto* pasted = dynamic_cast<TInPort*>(v.doc.GetParts().GetElement(1));
    ASSERT_NE(pasted, nullptr);
    ASSERT_NE(pasted->GetInstanceName(), first->GetInstanceName());
    TDigitalSignal* copyTrace = v.Trace(pasted->GetInstanceName());
    ASSERT_NE(copyTrace, nullptr);
    EXPECT_NE(copyTrace, own);
    EXPECT_NE(pasted->trace, own);
    const int64_t value = pasted->GetPortModel()->setValue;
    EXPECT_THAT(Values(copyTrace), ElementsAre(value));
    EXPECT_THAT(Values(own), ElementsAre(5));

    // The undo takes the copy away with its trace; the redo puts a new one
    // back, which takes up a trace as the paste did.
    const std::string name = pasted->GetInstanceName();
    v.on.view.UndoStep();
    v.on.view.EndEditUpdate(true);
    EXPECT_EQ(v.Trace(name), nullptr);
    EXPECT_EQ(v.Trace(first->GetInstanceName()), own);
    v.on.view.RedoStep();
    v.on.view.EndEditUpdate(true);
    // Taken up under its own name once the whole step is back: the
    // original's trace gets nothing.
    EXPECT_THAT(Values(v.Trace(name)), ElementsAre(value));
    EXPECT_THAT(Values(own), ElementsAre(5));
    auto* back = dynamic_cast<TInPort*>(v.doc.FindPartByName(name));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->trace, v.Trace(name));
}

// The names in a trace list; empty slots are left out.
std::vector<std::string> Names(const CMyObArray& traces) {
    std::vector<std::string> names;
    for (CElementInList* e : traces)
        if (auto* t = dynamic_cast<TDigitalSignal*>(e)) names.push_back(t->GetName());
    return names;
}

// A port that leaves the circuit, by Delete, by Cut or by the undo of its
// placement, takes its trace out of the results and out of the open timing
// diagram: the diagram shows the results' trace itself (a port placed
// before it opened) or a copy (a port placed after), and neither stays.
// The port and its model forget the trace; the other port's stays. A trace
// retitled in Edit Traces goes the same way, its copy in the diagram under
// the port's name too.
TEST(PlacedPartTraces, APortThatLeavesTakesItsTraceOutOfTheResultsAndTheDiagram) {
    struct Way {
        const char* name;
        std::function<void(DigitalView&, CPart*)> take;
    };
    const std::vector<Way> ways = {
        {"Delete",
         [](DigitalView& v, CPart* part) {
             v.on.view.SelectPartPinVertices(part);
             v.doc.BeginUndoGroup("Delete");
             v.on.view.EraseSelection();
         }},
        {"Cut",
         [](DigitalView& v, CPart* part) {
             v.on.view.SelectPartPinVertices(part);
             v.doc.BeginUndoGroup("Cut");
             v.on.view.CutToClipboard();
         }},
        {"Undo of its placement", [](DigitalView& v, CPart*) { v.on.view.UndoStep(); }},
    };
    for (bool retitled : {false, true}) {
        for (bool beforeDiagram : {true, false}) {
            for (const Way& way : ways) {
                SCOPED_TRACE(
                    std::string(way.name) +
                    (beforeDiagram ? ", placed before the diagram opened" : ", placed after") +
                    (retitled ? ", its trace retitled" : ""));
                DigitalView v;
                CDigitalSimResDoc& results = *v.doc.GetDigitalResults();
                auto* kept = MakePort<TInPort, TInPortModel>("IN", 1, kTypeInputPort);
                v.Drop(kept, {200, 200});
                CGraphDoc graph;
                auto* port = MakePort<TInPort, TInPortModel>("IN", 5, kTypeInputPort);
                if (!beforeDiagram) {
                    graph.SetDigitalResults(&results, results.title);
                    graph.MergeDigitalSignals(&results);
                }
                v.on.view.EndEditUpdate(true);
                v.Drop(port, {600, 200});
                if (beforeDiagram) {
                    graph.SetDigitalResults(&results, results.title);
                    graph.MergeDigitalSignals(&results);
                }
                const std::string name = port->GetInstanceName();
                ASSERT_NE(v.Trace(name), nullptr);
                ASSERT_THAT(Names(graph.m_digitalTraces),
                            ::testing::UnorderedElementsAre(kept->GetInstanceName(), name));
                TDigitalSignal* keptTrace = v.Trace(kept->GetInstanceName());
                // As Edit Traces leaves it: the results' trace under its new
                // title, recording the port still.
                if (retitled) v.Trace(name)->SetName("BIT0");
                port->AddRef();  // looked at after it left
                v.on.view.EndEditUpdate(true);
                way.take(v, port);
                v.on.view.EndEditUpdate(true);
                EXPECT_EQ(v.doc.FindPartByName(name), nullptr);
                EXPECT_EQ(v.Trace(name), nullptr);
                EXPECT_EQ(v.Trace("BIT0"), nullptr);
                EXPECT_THAT(Names(results.GetTraces()), ElementsAre(kept->GetInstanceName()));
                EXPECT_THAT(Names(graph.m_digitalTraces), ElementsAre(kept->GetInstanceName()));
                EXPECT_EQ(graph.FindDigitalSignal(name), nullptr);
                EXPECT_EQ(port->trace, nullptr);
                EXPECT_EQ(port->GetPortModel()->trace, nullptr);
                EXPECT_EQ(kept->trace, keptTrace);
                port->Release();
            }
        }
    }
}

// Undo puts a deleted or cut port back with its trace, as its placement
// gave it one: in the results with its present value and in the open
// timing diagram; Redo takes it away again. A port whose trace was retitled
// comes back with one trace, as placed, and none is left of the old one.
TEST(PlacedPartTraces, AnUndoneDeleteOrCutPutsThePortBackWithItsTrace) {
    const std::vector<std::pair<const char*, void (CCktView::*)()>> ways = {
        {"Delete", &CCktView::EraseSelection}, {"Cut", &CCktView::CutToClipboard}};
    for (bool retitled : {false, true})
        for (const auto& [label, take] : ways) {
            SCOPED_TRACE(std::string(label) + (retitled ? ", its trace retitled" : ""));
            DigitalView v;
            CDigitalSimResDoc& results = *v.doc.GetDigitalResults();
            CGraphDoc graph;
            graph.SetDigitalResults(&results, results.title);
            auto* port = MakePort<TInPort, TInPortModel>("IN", 5, kTypeInputPort);
            v.Drop(port, {600, 200});
            const std::string name = port->GetInstanceName();
            if (retitled) v.Trace(name)->SetName("BIT0");
            v.on.view.EndEditUpdate(true);
            v.on.view.SelectPartPinVertices(port);
            v.doc.BeginUndoGroup(label);
            (v.on.view.*take)();
            v.on.view.EndEditUpdate(true);
            ASSERT_EQ(v.Trace(name), nullptr);
            ASSERT_THAT(Names(results.GetTraces()), ElementsAre());
            ASSERT_THAT(Names(graph.m_digitalTraces), ElementsAre());

            v.on.view.UndoStep();
            v.on.view.EndEditUpdate(true);
            auto* back = dynamic_cast<TInPort*>(v.doc.FindPartByName(name));
            ASSERT_NE(back, nullptr);
            TDigitalSignal* trace = v.Trace(name);
            ASSERT_NE(trace, nullptr);
            EXPECT_EQ(back->trace, trace);
            EXPECT_THAT(Values(trace), ElementsAre(back->GetPortModel()->setValue));
            EXPECT_THAT(Names(graph.m_digitalTraces), ElementsAre(name));

            v.on.view.RedoStep();
            v.on.view.EndEditUpdate(true);
            EXPECT_EQ(v.doc.FindPartByName(name), nullptr);
            EXPECT_EQ(v.Trace(name), nullptr);
            EXPECT_THAT(Names(graph.m_digitalTraces), ElementsAre());
        }
}

}  // namespace
