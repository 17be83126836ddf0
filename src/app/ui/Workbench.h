#pragma once
// The program put together: the application object, the main window it
// makes at start-up and the workspace tree joined to the workspace.
#include <memory>
#include <string>

#include "app/FrontEndApp.h"
#include "app/WorkspaceTreeBridge.h"
#include "partsdb/DevicesBar.h"
#include "platform/Idle.h"

class CMainFrame;

class Workbench {
public:
    Workbench();
    // Ends the application before the window goes.
    ~Workbench();
    Workbench(const Workbench&) = delete;
    Workbench& operator=(const Workbench&) = delete;

    // The start-up with the command line's whole text; false ends the
    // program.
    bool Start(const std::string& commandLine);
    Z9FrontEndApp& App() { return m_app; }
    CMainFrame* Frame() const { return m_frame.get(); }

    DevicesBarHost& PartsTreeLinks() { return m_partsHost; }

private:
    // A help page as plain text in a text window of the program.
    bool ShowPageInTextWindow(const std::string& page);
    // The parts trees' links to the active schematic and the preview.
    void LinkPartsTrees();

    Z9FrontEndApp m_app;
    DevicesBarHost m_partsHost;
    WorkspaceTreeBridge m_tree;
    std::unique_ptr<CMainFrame> m_frame;
    Idle::Registration m_idle;
};
