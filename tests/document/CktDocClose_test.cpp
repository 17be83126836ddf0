// The document's engine interface, the refusals and questions of closing,
// and what destruction tells the application around it.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "behaviors/ParmDefn.h"
#include "connectivity_support.h"
#include "document/CktDoc.h"
#include "document/CktDocHooks.h"
#include "engine/SimIF.h"
#include "platform/ScriptedUi.h"

namespace cktdocclose_test {

// Every call of the hooks, in order, with scripted answers.
class RecordingHooks : public CktDocHooks {
public:
    // The recording overrides append here in the order they run. The tests compare the whole
    // vector, so an extra call, a missing call or a changed order fails them.
    std::vector<std::string> calls;
    // Instance name of the one part reported as open in a probing window. Left empty, it matches
    // none of the named parts used here.
    std::string probingOpenFor;
    bool frameworkAnswer = true;
    bool projectKeepsOthers = false;
    bool closingAll = false;

    // Answers without leaving an entry in calls, because a const method cannot append to that
    // member. Expected call lists therefore hold no trace of this question.
    bool IsOpenForProbing(const CPart& part) const override {
        return part.m_instanceName == probingOpenFor;
    }
    void CloseWindowsOfPart(CPart& part) override {
        calls.push_back("close " + part.m_instanceName);
    }
    void EndEditUpdate(CCktDoc&) override { calls.push_back("end edit"); }
    bool FrameworkCanCloseFrame(CCktDoc&, CFrameWnd*) override {
        calls.push_back("framework can close");
        return frameworkAnswer;
    }
    void FrameworkCloseDocument(CCktDoc&) override { calls.push_back("framework close"); }
    bool ProjectForgetCircuit(CCircuitProject&, CCktDoc&) override {
        calls.push_back("project forgets");
        return projectKeepsOthers;
    }
    void CloseProject(CCircuitProject&) override { calls.push_back("close project"); }
    // Like the probing question, this one is answered but not recorded, so a case shows its effect
    // only through the calls that follow.
    bool IsClosingAllWindows() const override { return closingAll; }
    void DetachProjectWindows(CCircuitProject&) override { calls.push_back("detach project"); }
    void CircuitDestroyed(CCktDoc&) override { calls.push_back("destroyed"); }
    void StopEngineSession(CCktDoc&) override { calls.push_back("stop engine"); }
    bool RemoveAutosaveEntry(const std::string& path) override {
        calls.push_back("remove " + path);
        // Never listed: the file named is not touched.
        return false;
    }
};

// Stands for the application's project; the document only carries a pointer.
CCircuitProject* FakeProject() {
    // Static storage keeps the address valid after the return and the same on each call. Only the
    // pointer value may be used: there is one char behind it, so reading it as a project would be
    // undefined.
    static char project;
    return reinterpret_cast<CCircuitProject*>(&project);
}

// Changes just the answer to the subcircuit question, so a difference in closing between this and
// a plain document comes from that answer alone.
class SubcktDoc : public CCktDoc {
public:
    bool IsSubcircuitDocument() const override { return true; }
};

// The base constructor has already made an engine interface when this constructor's body runs.
// Releasing it there gives a document whose GetSimIF() is null, a state a plain CCktDoc does not
// start in.
class DocWithoutSimIF : public CCktDoc {
public:
    DocWithoutSimIF() { ReleaseSimIF(); }
};

// A fresh document already has an interface with one reference, its own. Running the defaults
// again must fill that same object rather than replace it, since pointers taken earlier would
// otherwise go stale. The bool settings arrive as ints: ProbeDeep true is read back as 1.
TEST(CktDocSimIF, MadeByTheDefaultsFromTheSettings) {
    CircuitDefaults settings;
    settings.SimulationMode = 0;
    settings.ProbeDeep = true;
    settings.GenerateCurrents = true;
    CCktDoc doc;
    CSimIF* simIF = doc.GetSimIF();
    ASSERT_NE(simIF, nullptr);
    EXPECT_EQ(simIF->GetCircuitDoc(), &doc);
    EXPECT_EQ(simIF->GetRefCount(), 1);
    EXPECT_EQ(doc.GetRunList(), &simIF->GetRunList());

    doc.InitDefaults(settings);
    EXPECT_EQ(doc.GetSimIF(), simIF) << "a second defaults run keeps the interface";
    EXPECT_EQ(doc.GetCircuitMode(), 0);
    EXPECT_EQ(simIF->m_circuitMode, 0);
    EXPECT_EQ(simIF->m_probeDeep, 1);
    EXPECT_EQ(simIF->m_probeWide, 0);
    EXPECT_EQ(simIF->m_generateCurrents, 1);
    EXPECT_EQ(simIF->m_simRunning, 0);
}

// With no interface to hold the mode, the document reports 2. Setting mode 0 is dropped without
// failing, so the next read still gives 2, and the run list is null rather than empty.
TEST(CktDocSimIF, ADocumentWithoutOneIsSchematicOnlyAndIgnoresModeSwitches) {
    DocWithoutSimIF doc;
    EXPECT_EQ(doc.GetSimIF(), nullptr);
    EXPECT_EQ(doc.GetCircuitMode(), 2);
    doc.SetCircuitMode(0);
    EXPECT_EQ(doc.GetCircuitMode(), 2);
    EXPECT_EQ(doc.GetRunList(), nullptr);
}

// The interface is reference counted and can outlive its document. The destroyed document must
// clear the back pointer and both parameter lists, or the surviving holder would keep a pointer to
// a dead circuit.
TEST(CktDocSimIF, AnInterfaceHeldElsewhereForgetsTheDestroyedCircuit) {
    CSimIF* kept = nullptr;
    {
        CCktDoc doc;
        kept = doc.GetSimIF();
        // Raises the count from 1 to 2. When the document goes it gives up its own reference,
        // which leaves the 1 checked below and keeps the object readable after the block.
        kept->AddRef();
        kept->GetParamDefs().push_back(new CParmDefn);
        kept->GetParamValues().push_back(new CValue);
    }
    EXPECT_EQ(kept->GetCircuitDoc(), nullptr);
    EXPECT_TRUE(kept->GetParamDefs().empty());
    EXPECT_TRUE(kept->GetParamValues().empty());
    EXPECT_EQ(kept->GetRefCount(), 1);
    // Gives back the reference taken inside the block, the last one left; kept must not be used
    // after this.
    kept->Release();
}

// A refusal comes before any side effect: with a symbol editor or probing window open, one message
// is shown and the call list stays empty. Only when nothing is open is the edit ended, and then
// the framework decides, except for a subcircuit document.
TEST(CktDocClose, CanCloseFrame) {
    const struct {
        const char* name;
        const char* symbolOpen;
        const char* probingOpen;
        bool subckt;
        bool framework;
        bool expected;
        std::vector<std::string> message;
        std::vector<std::string> calls;
    } cases[] = {
        {"symbol editor open",
         "R2",
         "",
         false,
         true,
         false,
         {"Document can't be closed until symbol editor windows are closed."},
         {}},
        {"probing window open",
         "",
         "R1",
         false,
         true,
         false,
         {"Document can't be closed until subcircuit probing windows are closed."},
         {}},
        {"both: the symbol editor is named",
         "R1",
         "R2",
         false,
         true,
         false,
         {"Document can't be closed until symbol editor windows are closed."},
         {}},
        {"nothing open: the framework agrees",
         "",
         "",
         false,
         true,
         true,
         {},
         {"end edit", "framework can close"}},
        {"nothing open: the framework refuses",
         "",
         "",
         false,
         false,
         false,
         {},
         {"end edit", "framework can close"}},
        {"a subcircuit document closes without the framework",
         "",
         "",
         true,
         false,
         true,
         {},
         {"end edit"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedUi ui;
        RecordingHooks hooks;
        // Installed after the recorder is built, so it is destroyed first and the recorder is
        // still alive while installed. The documents below are declared later still, so their
        // destruction also reaches this recorder, after the checks have run.
        ScopedCktDocHooks install(hooks);
        hooks.probingOpenFor = c.probingOpen;
        // The subcircuit case sets this to false and still expects the close to succeed, which
        // shows that the framework's answer plays no part there.
        hooks.frameworkAnswer = c.framework;
        // The subcircuit document has no parts: nothing can be open in it.
        SubcktDoc subckt;
        conn::Circuit circuit;
        for (const char* name : {"R1", "R2"}) {
            CPart* part = circuit.Add(name, conn::Kind::Plain, {"1", "2"});
            // Converting one side to std::string compares the characters; two const char pointers
            // would compare addresses. An empty symbolOpen matches neither part, so both flags are
            // cleared.
            part->m_symbolOpenInEditor = name == std::string(c.symbolOpen);
        }
        CCktDoc* doc = c.subckt ? static_cast<CCktDoc*>(&subckt) : &circuit.doc;
        EXPECT_EQ(doc->CanCloseFrame(nullptr), c.expected);
        EXPECT_EQ(ui.Texts(), c.message);
        EXPECT_EQ(hooks.calls, c.calls);
    }
}

// A document in a project first has the project forget it. If no others remain, the project is
// closed unasked; if some remain, the user decides, unless all windows are being closed, when
// there is neither a question nor a project close. The framework close comes last in each case,
// and the project pointer ends up null.
TEST(CktDocClose, OnCloseDocumentAndTheProject) {
    const char* const kQuestion =
        "There are still graphs and/or text windows open for this project.  Would you like to "
        "close the entire project?";
    const struct {
        const char* name;
        bool inProject;
        bool othersLeft;
        bool closingAll;
        std::vector<MsgAnswer> answers;
        std::vector<std::string> asked;
        std::vector<std::string> calls;
    } cases[] = {
        {"no project", false, false, false, {}, {}, {"framework close"}},
        {"the last document closes its project",
         true,
         false,
         false,
         {},
         {},
         {"project forgets", "close project", "framework close"}},
        {"others left, Yes closes the project",
         true,
         true,
         false,
         {MsgAnswer::Yes},
         {kQuestion},
         {"project forgets", "close project", "framework close"}},
        {"others left, No keeps it",
         true,
         true,
         false,
         {MsgAnswer::No},
         {kQuestion},
         {"project forgets", "framework close"}},
        {"closing all windows asks nothing",
         true,
         true,
         true,
         {},
         {},
         {"project forgets", "framework close"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedUi ui;
        // Answers are queued before the close because the question is asked and answered inside
        // OnCloseDocument().
        for (MsgAnswer a : c.answers) ui.Answer(a);
        RecordingHooks hooks;
        ScopedCktDocHooks install(hooks);
        hooks.projectKeepsOthers = c.othersLeft;
        hooks.closingAll = c.closingAll;
        CCktDoc doc;
        if (c.inProject) doc.m_pProject = FakeProject();
        doc.OnCloseDocument();
        EXPECT_EQ(doc.m_pProject, nullptr);
        EXPECT_EQ(ui.Texts(), c.asked);
        EXPECT_TRUE(ui.Problems().empty());
        // Compared while the document is still alive, since its destructor reports to the same
        // recorder and would lengthen the list.
        EXPECT_EQ(hooks.calls, c.calls);
        hooks.calls.clear();
    }
}

// The notices come in a fixed order: project windows, the circuit, the engine session, the windows
// of parts, then the autosave entry. After a failed load none of them is sent, even though the
// project, the open windows and the autosave path are all set.
TEST(CktDocClose, DestructionTellsTheApplicationUnlessTheLoadFailed) {
    for (const bool loadFailed : {false, true}) {
        SCOPED_TRACE(loadFailed ? "failed load" : "normal");
        ScriptedUi ui;
        RecordingHooks hooks;
        ScopedCktDocHooks install(hooks);
        hooks.probingOpenFor = "R2";
        {
            // The inner block makes the circuit die before the recorder is read, while the hooks
            // are still installed.
            conn::Circuit circuit;
            // One part has a symbol editor open and R2 counts as open for probing. Either reason
            // is enough for a close call, and the divider's other parts get none.
            circuit.AddDivider().v1->m_symbolOpenInEditor = 1;
            circuit.doc.m_pProject = FakeProject();
            circuit.doc.m_autosavePath = "/tmp/amp.ck~";
            circuit.doc.m_loadFailed = loadFailed;
        }
        const std::vector<std::string> told = {"detach project", "destroyed",
                                               "stop engine",    "close V1",
                                               "close R2",       "remove /tmp/amp.ck~"};
        EXPECT_EQ(hooks.calls, loadFailed ? std::vector<std::string>{} : told);
    }
}

}  // namespace cktdocclose_test
