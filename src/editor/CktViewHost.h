#pragma once
// What the schematic view asks of the application around it: settings, the
// main frame's record of the active schematic view and its bars, the
// current circuit menu and the engine session. The application installs
// its own; the stand-in answers as for a view with no frame around it.
#include <functional>
#include <memory>
#include <string>

struct AppSettings;
class CBehavior;
class CCktDoc;
class CCktView;
class CPart;
class CSimIF;
class CSymbol;
class DrawContext;

class CktViewHost {
public:
    virtual ~CktViewHost() = default;

    static CktViewHost& Get();
    // Installs `host` (not owned) and returns the one it replaces; null puts
    // the stand-in back.
    static CktViewHost* Install(CktViewHost* host);

    // Settings "Autosave Period" (ms) and "Use Autosave".
    virtual unsigned AutosavePeriodMs() const { return 600000; }
    virtual bool UseAutosave() const { return true; }
    // "Keep Vertices WithPins".
    virtual void ClearKeepVerticesWithPins() {}
    // "Keep Vertices WithPins": a turned part moves the vertices at its pins
    // instead of taking new ones.
    virtual bool KeepVerticesWithPins() const { return false; }

    // The main frame's active schematic view.
    virtual CCktView* ActiveSchematicView() const { return m_active; }
    virtual void SetActiveSchematicView(CCktView* view) { m_active = view; }
    // The application's current circuit menu (0 none).
    virtual int CurrentCircuitMenu() const { return m_menu; }
    virtual void SetCurrentCircuitMenu(int menuId) { m_menu = menuId; }
    // The parts bar's trees are built again for the circuit mode.
    virtual void RebuildPartsTrees() {}
    // The view activates or deactivates: the bars it wants, the records of
    // the main frame and the application's mode values.
    virtual void OnSchematicActivated(CCktView& view, bool activate) {}

    // The engine session: whether the circuit's engine interface is the
    // session's current one, whether a session still runs, a call once it
    // ends, and the next run of the circuit's series (-1 none).
    virtual bool IsSessionCircuit(const CCktDoc& doc) const { return false; }
    virtual bool IsSessionActive() const { return false; }
    virtual void WhenSessionEnds(std::function<void()> call) {
        if (call) call();
    }
    virtual int NextRunOfSeries(const CCktDoc& doc) const { return -1; }

    // The application's settings; none without an application around.
    virtual AppSettings* Settings() { return nullptr; }
    virtual void SaveSettings() {}
    // The application reads the printer's name and measures again.
    virtual void GetPrinterInfo() {}
    // The default PCB language changed: the package names are read again.
    virtual void ReloadPackageNames() {}
    // "Show Active Project Only" changed: the workspace makes its active
    // project active again, showing and hiding windows afresh.
    virtual void RefreshActiveProject() {}
    // A command of the empty-space menu goes to the main frame.
    virtual void SendToMainFrame(int id) {}
    // The simulation toolbar's shown flag, flipped and applied at once.
    virtual void ToggleSimulationToolbar() {}
    // The toggle's check: the frame's wish to see the simulation toolbar;
    // while `view` owns the frame's bars the bar is shown as wished.
    virtual bool SimulationToolbarWish(CCktView& view) { return false; }
    // The main frame's simulation status fields are shown afresh; `clear`
    // empties the text field first.
    virtual void UpdateSimStatus(bool clear) {}
    // After a print preview: the main toolbar shown, the plot-control and
    // symbol-editor bars hidden.
    virtual void RestoreBarsAfterPreview() {}

    // Dialogs and deck commands of other parts of the program, reached
    // from the view's commands.
    // The pin-matching dialog; true when the user confirmed.
    virtual bool MatchModelPins(CPart& part, DrawContext* dc, CCktDoc& doc);
    virtual void CreatePartFromCircuit(CCktDoc& doc) {}
    virtual void SaveSubcktDeckFile(CCktDoc& doc, int mode) {}
    // The symbol editor opens on the symbol of the title block.
    virtual void EditTitleBlockSymbol(CCktDoc& doc) {}
    // "Select Symbol" from the parts database, starting at the part's
    // symbol; the chosen symbol or null.
    virtual std::unique_ptr<CSymbol> SelectAlternateSymbol(const CSymbol& current);
    // The model chooser ("Select Simulation Model" on the parts database)
    // for the part's model name: a new model no one holds yet, or null.
    virtual CBehavior* ChooseAlternateModel(CPart& part);

    // The framework's print loop: the print dialog, then BeginPrinting and
    // PrintPage per page (or the preview). Headless there is no printer.
    virtual void RunPrintJob(CCktView& view, bool preview) {}

    // ---- the engine ----
    // The runs the selection needs, and starting run n (-1 all at once).
    virtual int16_t CountRuns(CSimIF& simIF);
    virtual void RunInteractive(CSimIF& simIF, int16_t run);
    virtual void RunBatch(CSimIF& simIF, int16_t run);
    // The run state of the session window's document (0 running, 1
    // paused, 2 stopped, 3 finished), or one of these.
    static constexpr int kNoSessionView = -1;
    static constexpr int kSessionWithoutDocument = -2;
    virtual int SessionRunState() const;
    // Asks the engine to stop and marks the session stopped.
    virtual void StopSession();
    // The operating-point and current values shown on the schematic go.
    virtual void ResetStateValues(CCktDoc& doc) {}
    // The state display of the circuit is drawn afresh.
    virtual void RefreshCircuitDisplay(CCktDoc& doc) {}
    virtual void SaveDeck(CCktDoc& doc) {}
    virtual bool FileExists(const std::string& path) const;
    // A file can be read or made in the folder.
    virtual bool DirectoryUsable(const std::string& directory) const;

private:
    CCktView* m_active = nullptr;
    int m_menu = 0;
};
