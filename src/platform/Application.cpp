/*
 * Keeps the process-wide application pointer, forwards document and recent-file work to the
 * objects that do it, and builds the ordered target lists that commands travel. Running a command,
 * updating its UI state and testing for a handler all go through CommandRoute, so the three agree
 * on the order.
 */
#include "platform/Application.h"

#include "platform/Document.h"
#include "platform/FilePaths.h"
#include "platform/Profile.h"
#include "platform/View.h"

namespace {
CApplication* g_current = nullptr;
}

CApplication::CApplication() : m_pDocManager(std::make_unique<CDocManager>()) { g_current = this; }

CApplication::~CApplication() {
    // Documents go before the templates that made them.
    if (m_pDocManager) m_pDocManager->CloseAllDocuments();
    m_pDocManager.reset();
    // Cleared only after the documents have closed, so code run by their closing can still call
    // Current(). If a second application was constructed meanwhile, it stays current.
    if (g_current == this) g_current = nullptr;
}

CApplication* CApplication::Current() { return g_current; }

void CApplication::LoadStdProfileSettings(int maxRecentFiles) {
    m_pRecentFileList = std::make_unique<CRecentFileList>(maxRecentFiles);
    m_pRecentFileList->ReadList(Profile::Application());
}

void CApplication::SaveStdProfileSettings() {
    // There is no list until LoadStdProfileSettings has run; the profile is then left untouched.
    if (!m_pRecentFileList) return;
    Profile profile = Profile::Application();
    m_pRecentFileList->WriteList(profile);
}

void CApplication::AddToRecentFileList(const std::string& path) {
    // Only files opened or saved are listed: a window that only takes a
    // file's name (a timing diagram named after its circuit) is none.
    if (m_pRecentFileList && FileExists(path)) m_pRecentFileList->Add(path);
}

CDocument* CApplication::OpenDocumentFile(const std::string& path) {
    return m_pDocManager ? m_pDocManager->OpenDocumentFile(path) : nullptr;
}

CView* CApplication::GetActiveView() const {
    if (m_pMainWnd == nullptr) return nullptr;
    CFrameWnd* active = m_pMainWnd->GetActiveFrame();
    return active != nullptr ? active->GetActiveView() : nullptr;
}

std::array<CCmdTarget*, 5> CApplication::CommandRoute() const {
    CView* view = GetActiveView();
    CFrameWnd* child = m_pMainWnd != nullptr ? m_pMainWnd->GetActiveFrame() : nullptr;
    // The main frame can itself be the active frame; blanking the child slot keeps it from
    // appearing in the route twice. Slots keep their positions, so entries may be null.
    if (child == m_pMainWnd) child = nullptr;
    return {view, view != nullptr ? view->GetDocument() : nullptr, child, m_pMainWnd,
            const_cast<CApplication*>(this)};
}

bool CApplication::RouteCommand(int id) { return ::RouteCommand(CommandRoute(), id); }

void CApplication::RouteUpdate(CCmdUI& ui) { ::RouteUpdate(CommandRoute(), ui); }

bool CApplication::RouteReachesHandler(int id) const {
    return ::RouteReachesHandler(CommandRoute(), id);
}

std::array<CCmdTarget*, 5> ViewCommandRoute(CView& view) {
    CApplication* app = CApplication::Current();
    CFrameWnd* main = app != nullptr ? app->GetMainWnd() : nullptr;
    CFrameWnd* frame = view.GetParentFrame();
    // As in CommandRoute, a view sitting directly in the main frame leaves this slot null.
    if (frame == main) frame = nullptr;
    return {&view, view.GetDocument(), frame, main, app};
}
