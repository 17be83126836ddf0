#include "app/ui/Workbench.h"

#include <QMdiArea>
#include <QMdiSubWindow>

#include "app/ui/ChildFrame.h"
#include "app/ui/MainFrame.h"

Workbench::Workbench() : m_tree([this] { return m_app.m_pWorkspace.get(); }) {
    m_app.SetMainFrameMaker([this]() -> CFrameWnd* {
        m_frame = std::make_unique<CMainFrame>(&m_tree, &m_app);
        m_tree.SetTree(&m_frame->Tree());
        m_frame->SetFrameCommands(std::make_unique<FrameCommands>(m_app));
        m_app.m_repaintActiveView = [this] {
            if (QMdiSubWindow* window = m_frame->MdiArea()->activeSubWindow())
                window->widget()->update();
        };
        m_frame->CreateTabViewBar();
        RegisterDocumentFrames(m_app, *m_frame);
        m_frame->m_openDocumentFile = [this](const std::string& path) {
            m_app.OpenDocumentFile(path);
        };
        m_frame->m_fillCloseRequest = [this](CloseRequest& request) {
            request.simulationRunning = m_app.m_bSimulationRunning;
        };
        return m_frame.get();
    });
    m_idle = Idle::Add([this](long count) { return m_app.OnIdle(count); });
}

Workbench::~Workbench() {
    m_idle.Reset();
    m_app.ExitInstance();
    m_tree.SetTree(nullptr);
    m_app.SetMainWnd(nullptr);
    m_frame.reset();
}

bool Workbench::Start(const std::string& commandLine) {
    if (!m_app.InitInstance(commandLine)) return false;
    // The workspace is made after the window: the tree shows it from here.
    if (m_frame) m_frame->RebuildWorkspaceTree();
    return true;
}
