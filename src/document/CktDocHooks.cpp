/*
 * Keeps one process-wide pointer to the hooks in force and supplies the answers given while the
 * application has installed none. The pointer starts at a built-in object and returns to it on a
 * null install, so `Get` can dereference it unchecked.
 */
#include "document/CktDocHooks.h"

#include <algorithm>

#include "digitalmodels/SubcktPart.h"
#include "digitalmodels/SubcktPropertiesDialog.h"
#include "document/CktDoc.h"
#include "editor/CktView.h"
#include "engine/EngineRunState.h"

namespace {

CktDocHooks g_standInCktDocHooks;
CktDocHooks* g_current = &g_standInCktDocHooks;

}  // namespace

CktDocHooks& CktDocHooks::Get() { return *g_current; }

// The built-in object is reported as null, and null puts it back, so handing the result to a later
// call restores the earlier state in either case.
CktDocHooks* CktDocHooks::Install(CktDocHooks* hooks) {
    CktDocHooks* previous = g_current;
    g_current = hooks != nullptr ? hooks : &g_standInCktDocHooks;
    return previous == &g_standInCktDocHooks ? nullptr : previous;
}

bool CktDocHooks::IsSimulationRunning() const { return EngineRun.running != 0; }

// A path is listed once however often it is added.
void CktDocHooks::AddAutosaveEntry(const std::string& path) {
    if (std::find(m_autosaveEntries.begin(), m_autosaveEntries.end(), path) ==
        m_autosaveEntries.end())
        m_autosaveEntries.push_back(path);
}

bool CktDocHooks::RemoveAutosaveEntry(const std::string& path) {
    return std::erase(m_autosaveEntries, path) > 0;
}

// The qualified call runs the base class's version. A plain virtual call would re-enter
// CCktDoc::CanCloseFrame, which calls this hook again without end.
bool CktDocHooks::FrameworkCanCloseFrame(CCktDoc& doc, CFrameWnd* frame) {
    return doc.CDocument::CanCloseFrame(frame);
}

void CktDocHooks::FrameworkCloseDocument(CCktDoc& doc) { doc.CDocument::OnCloseDocument(); }

void CktDocHooks::EndEditUpdate(CCktDoc& doc) {
    if (CCktView* view = doc.GetCktView()) view->EndEditUpdate(true);
}

bool CktDocHooks::IsOpenForProbing(const CPart& part) const {
    const auto* subckt = dynamic_cast<const TSubCkt*>(&part);
    return subckt != nullptr && subckt->probing != 0;
}

void CktDocHooks::CloseWindowsOfPart(CPart& part) {
    auto* subckt = dynamic_cast<TSubCkt*>(&part);
    if (subckt != nullptr && subckt->probingDocument != nullptr)
        SubcktOpenHooks::Get().CloseSubcktDocument(*subckt->probingDocument);
}
