#pragma once
// The commands the main frame handles itself: the Open submenu with the
// two imports of older circuit forms, a circuit built from a design file,
// the simulation commands on the current netlist and the running session,
// saving a graph named by the workspace tree, and Help. The frame offers
// a command here after its own table, so the active view and document win.
#include <string>

#include "platform/CmdTarget.h"

class Z9FrontEndApp;

inline constexpr const char* kNotAZdfFile =
    "This doesn't appear to be a valid *.zdf file.  Please check the file and try again";
inline constexpr const char* kCouldntProcessCommands = "Couldn't process commands.";

class FrameCommands : public CCmdTarget {
public:
    explicit FrameCommands(Z9FrontEndApp& app);

    void OnOpenCircuit();
    // The opens of the Open submenu by their command id.
    void OnOpenKind(int id);
    void OnOpenVersion11Circuit();
    void OnOpenOldLogicCircuit();
    void OnCreateCircuitFromDesignFile();
    void OnRun();
    void OnSetUpSimulations();
    void OnStop();
    void OnSaveGraph(bool saveAs);
    void OnHelp(int id);

    bool CanRun() const;
    bool CanSetUp() const;
    bool CanStop() const;

private:
    // The open commands start from the same load state.
    void ResetOpenState();
    // An import's chooser, then the open; the path chosen, or empty.
    std::string ImportCircuit(const std::string& filter);

    Z9FrontEndApp& m_app;
};

// Save or Save As of the graph the workspace tree has selected, keeping the
// project's entry for it in step with its new title.
void SaveSelectedGraph(Z9FrontEndApp& app, bool saveAs);
