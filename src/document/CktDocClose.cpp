// Closing and destroying the circuit document.
#include "behaviors/Library.h"
#include "behaviors/ParmDefn.h"
#include "document/Autosave.h"
#include "document/CktDoc.h"
#include "document/CktDocHooks.h"
#include "document/TitleBlock.h"
#include "editor/UndoGroup.h"
#include "engine/SimIF.h"
#include "model/Value.h"
#include "model/Wire.h"
#include "parts/Part.h"
#include "platform/Ui.h"
#include "results/SimResParent.h"

namespace {

constexpr const char* kSymbolEditorOpen =
    "Document can't be closed until symbol editor windows are closed.";
constexpr const char* kProbingOpen =
    "Document can't be closed until subcircuit probing windows are closed.";
constexpr const char* kCloseProject =
    "There are still graphs and/or text windows open for this project.  Would you like to "
    "close the entire project?";

template <class Test>
bool AnyPart(const CMyObArray& parts, Test&& test) {
    for (CElementInList* element : parts) {
        if (auto* part = dynamic_cast<CPart*>(element); part != nullptr && test(*part)) return true;
    }
    return false;
}

// The results documents outlive the circuit inside its project (their
// graphs stay open): none may name it once it is gone, or the graphs and
// the frame's status fields reach a freed circuit through them.
void UnlinkResultsDocuments(CSimIF* simIF, const CCktDoc& doc) {
    if (simIF == nullptr) return;
    for (CSimResParent* document : simIF->GetResultsDocuments())
        if (document != nullptr && document->GetCircuitDoc() == &doc)
            document->SetCircuitDoc(nullptr);
}

}  // namespace

CCktDoc::~CCktDoc() {
    // A Go in slices goes with the circuit; nobody is told: what waits for
    // it (a results document's command file) goes too.
    m_slicedGo.reset();
    UnlinkResultsDocuments(m_pSimIF, *this);
    // A document whose load failed was never shown, filed or run: there is
    // nobody to tell. Its lists still let go of what the load gave them.
    if (!m_loadFailed) {
        CktDocHooks& hooks = CktDocHooks::Get();
        if (m_pProject != nullptr) hooks.DetachProjectWindows(*m_pProject);
        hooks.CircuitDestroyed(*this);
        hooks.StopEngineSession(*this);
        CloseWindowsOfParts();
    }
    ReleaseTitleBox(*this);
    ReleaseElements();
    ReleaseSimIF();
    ReleaseCircuitLibraries(*this);
    // A circuit closed, saved or not, has nothing left to recover; only a
    // program that never got here (a crash, a kill) leaves its file listed.
    if (!m_loadFailed) DropAutosave();
}

void CCktDoc::CloseWindowsOfParts() {
    CktDocHooks& hooks = CktDocHooks::Get();
    for (CElementInList* element : m_parts) {
        auto* part = dynamic_cast<CPart*>(element);
        if (part != nullptr && (part->m_symbolOpenInEditor != 0 || hooks.IsOpenForProbing(*part)))
            hooks.CloseWindowsOfPart(*part);
    }
}

void CCktDoc::ReleaseElements() {
    // Undo actions may hold copies that name the document's elements.
    DeleteUndoHistory();
    // The selection names elements the other lists hold: the segment and
    // vertex lists' own references go back, the others are only dropped.
    for (CMyObArray* list : {&m_selectedSegments, &m_selectedVertices}) {
        for (CElementInList* element : *list)
            if (element != nullptr) element->Release();
    }
    for (CMyObArray* list :
         {&m_selectedSegments, &m_selectedVertices, &m_selectedTexts, &m_selectedParts,
          &m_scratchTexts, &m_scratchObjects[0], &m_scratchObjects[1]}) {
        list->RemoveAll();
        list->ResetCounters();
    }
    // Labels first (they unlink from pins and nets), then parts (their pins
    // leave the vertices), then the drawn wiring and the nets.
    m_letters.ReleaseAll();
    // The wires let go of their pins and model pins before the parts go: a
    // dying pin would otherwise look itself up in its wire's list, which on
    // a net of thousands of pins made closing the circuit quadratic.
    for (CElementInList* element : m_wires) {
        if (auto* wire = static_cast<CWire*>(element)) wire->DisconnectAll();
    }
    m_parts.ReleaseAll();
    m_partPackages.ReleaseAll();
    m_segments.ReleaseAll();
    m_vertices.ReleaseAll();
    m_wires.ReleaseAll();
    m_nodes.ReleaseAll();
    m_devModels.ReleaseAll();
    m_processModels.ReleaseAll();
    m_behaviors.ReleaseAll();
}

void CCktDoc::ReleaseSimIF() {
    CSimIF* simIF = m_pSimIF;
    if (simIF == nullptr) return;
    m_pSimIF = nullptr;
    // Whoever still holds the interface must not reach this document or
    // evaluate with its parameters.
    simIF->SetCircuit(nullptr);
    for (CParmDefn* definition : simIF->GetParamDefs()) delete definition;
    for (CValue* value : simIF->GetParamValues()) delete value;
    simIF->GetParamDefs().clear();
    simIF->GetParamValues().clear();
    simIF->Release();
}

bool CCktDoc::CanCloseFrame(CFrameWnd* frame) {
    CktDocHooks& hooks = CktDocHooks::Get();
    if (AnyPart(m_parts, [](const CPart& p) { return p.m_symbolOpenInEditor != 0; })) {
        ShowMessage(kSymbolEditorOpen);
        return false;
    }
    if (IsAnyPartOpenForProbing()) {
        ShowMessage(kProbingOpen);
        return false;
    }
    hooks.EndEditUpdate(*this);
    if (IsSubcircuitDocument()) return true;
    return hooks.FrameworkCanCloseFrame(*this, frame);
}

void CCktDoc::OnCloseDocument() {
    CktDocHooks& hooks = CktDocHooks::Get();
    if (CCircuitProject* project = m_pProject) {
        m_pProject = nullptr;
        if (!hooks.ProjectForgetCircuit(*project, *this)) {
            hooks.CloseProject(*project);
        } else if (!hooks.IsClosingAllWindows() &&
                   ShowMessage(kCloseProject, MsgButtons::YesNo, MsgIcon::Question) ==
                       MsgAnswer::Yes) {
            hooks.CloseProject(*project);
        }
    }
    // Last: the framework's close may destroy this document.
    hooks.FrameworkCloseDocument(*this);
}
