#pragma once
// What closing, destroying and autosaving a circuit document ask of the
// application around it: the project that groups the circuit with its graphs
// and text windows, the engine session, the windows that show one part (a
// symbol editor, a subcircuit probing window), the schematic view's pending
// edit and the application's list of autosave files. The application
// installs its own; until then a stand-in answers as for a circuit that
// stands alone (no project, no session, no part windows) and keeps the
// autosave list in memory.
#include <cstdint>
#include <string>
#include <vector>

class CCktDoc;
class CFrameWnd;
class CCircuitProject;
class CPart;

class CktDocHooks {
public:
    virtual ~CktDocHooks() = default;

    // The installed hooks; the stand-in when none was installed.
    static CktDocHooks& Get();
    // Installs `hooks` (not owned) and returns the one it replaces; null puts
    // the stand-in back.
    static CktDocHooks* Install(CktDocHooks* hooks);

    // ---- windows of one part ----
    // Whether a subcircuit probing window shows the part's inside.
    virtual bool IsOpenForProbing(const CPart& part) const;
    // Asks the part's symbol editor and probing windows, when open, to close.
    virtual void CloseWindowsOfPart(CPart& part);

    // ---- the schematic view and the framework ----
    // Finishes the edit the schematic view still has in progress.
    virtual void EndEditUpdate(CCktDoc& doc);
    // The framework's answer to closing the document's frame (it asks about
    // saving when this is the last frame); true closes.
    virtual bool FrameworkCanCloseFrame(CCktDoc& doc, CFrameWnd* frame);
    // The framework's close: the document's frames go and the document is
    // destroyed by its owner.
    virtual void FrameworkCloseDocument(CCktDoc& doc);

    // ---- the project ----
    // The project forgets the circuit; answers whether it still holds other
    // documents.
    virtual bool ProjectForgetCircuit(CCircuitProject& project, CCktDoc& doc) { return false; }
    // Closes every document of the project and forgets the project.
    virtual void CloseProject(CCircuitProject& project) {}
    // True while the application closes every window (no questions then).
    virtual bool IsClosingAllWindows() const { return false; }
    // Removes the project's "Simulation Specs" item from the workspace tree
    // and closes the project's log window.
    virtual void DetachProjectWindows(CCircuitProject& project) {}

    // ---- the application and the engine session ----
    // The document goes: the application drops every pointer it keeps to it
    // (the circuit, the current circuit).
    virtual void CircuitDestroyed(CCktDoc& doc) {}
    // The engine session, when there is one, forgets the circuit when it is
    // attached to it and is told to stop.
    virtual void StopEngineSession(CCktDoc& doc);
    // The circuit's Stop in mixed mode: the session going on, when there is
    // one, is stopped as its own Stop button stops it; it stays attached to
    // the circuit and ends as any stopped run ends.
    virtual void StopEngineRun(CCktDoc& doc);

    // ---- the symbol editor ----
    // Makes a copy of the part's symbol the application's pending symbol
    // and opens a new symbol editor document on it; false when none opened.
    virtual bool OpenSymbolEditor(CPart& part) { return false; }

    // ---- the digital run ----
    // The frame's time field and run state show the circuit's digital time
    // and run mode.
    virtual void ShowDigitalStatus(CCktDoc& doc) {}

    // ---- the state display ----
    // Whether an engine run of any circuit may be in progress.
    virtual bool IsSimulationRunning() const;
    // Before the state display's own run: the session's run flag cleared.
    virtual void PrepareStateDisplayRun(CCktDoc& doc) {}
    // The application settings "Show Node Voltages" and "Show Node Numbers".
    virtual void StoreDisplaySetting(const char* name, int value) {}

    // ---- saving ----
    // The application's load mode for the document readers, which each save
    // sets from the circuit's file kind (0x8000 an ordinary open, 0x4000 a
    // load for use in another circuit).
    virtual void SetLoadMode(int32_t mode) {}

    // ---- autosave files the application recovers after a crash ----
    virtual void AddAutosaveEntry(const std::string& path);
    // True when the path was listed and no longer is: only then may the
    // caller delete the file, which nothing would offer again.
    virtual bool RemoveAutosaveEntry(const std::string& path);
    // The entries the stand-in keeps.
    const std::vector<std::string>& AutosaveEntries() const { return m_autosaveEntries; }

private:
    std::vector<std::string> m_autosaveEntries;
};

// Installs hooks for the lifetime of the object and puts the previous ones
// back afterwards.
class ScopedCktDocHooks {
public:
    explicit ScopedCktDocHooks(CktDocHooks& hooks) : m_previous(CktDocHooks::Install(&hooks)) {}
    ~ScopedCktDocHooks() { CktDocHooks::Install(m_previous); }
    ScopedCktDocHooks(const ScopedCktDocHooks&) = delete;
    ScopedCktDocHooks& operator=(const ScopedCktDocHooks&) = delete;

private:
    CktDocHooks* m_previous;
};
