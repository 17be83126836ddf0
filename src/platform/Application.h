#pragma once
// The framework's application object: one per program. It holds the
// document manager, the recent-file list and the main frame, and is the
// last stop of command routing.
#include <array>
#include <memory>
#include <string>

#include "platform/CmdTarget.h"
#include "platform/DocManager.h"
#include "platform/RecentFileList.h"

class CDocument;
class CFrameWnd;
class CView;

class CApplication : public CCmdTarget {
public:
    CApplication();
    ~CApplication() override;

    // The application of this process, or none.
    static CApplication* Current();

    CDocManager* GetDocManager() const { return m_pDocManager.get(); }
    void SetDocManager(std::unique_ptr<CDocManager> manager) { m_pDocManager = std::move(manager); }
    CRecentFileList* GetRecentFileList() const { return m_pRecentFileList.get(); }
    // Makes a list of that many entries and reads it from the profile.
    void LoadStdProfileSettings(int maxRecentFiles);
    void SaveStdProfileSettings();
    void AddToRecentFileList(const std::string& path);

    virtual CDocument* OpenDocumentFile(const std::string& path);

    CFrameWnd* GetMainWnd() const { return m_pMainWnd; }
    void SetMainWnd(CFrameWnd* frame) { m_pMainWnd = frame; }
    // The active view of the main frame's active document frame, or none.
    CView* GetActiveView() const;
    // Routes a command from the active view over its document and the main
    // frame to the application; false when nothing handles it.
    bool RouteCommand(int id);
    void RouteUpdate(CCmdUI& ui);
    // Whether RouteCommand would find a handler for the id; runs nothing.
    bool RouteReachesHandler(int id) const;

private:
    // Active view, its document, the active document frame, the main frame,
    // the application.
    std::array<CCmdTarget*, 5> CommandRoute() const;

    std::unique_ptr<CDocManager> m_pDocManager;
    std::unique_ptr<CRecentFileList> m_pRecentFileList;
    CFrameWnd* m_pMainWnd = nullptr;
};

// The route of a command given in a view's own window (its right-button
// menu), whether or not that window is the active one: the view, its
// document, the view's frame, the main frame and the application, as the
// active view's commands go.
std::array<CCmdTarget*, 5> ViewCommandRoute(CView& view);
