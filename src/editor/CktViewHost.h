#pragma once
// What the schematic view asks of the application around it: settings, the
// main frame's record of the active schematic view and its bars, the
// current circuit menu and the engine session. The application installs
// its own; the stand-in answers as for a view with no frame around it.
#include <functional>
#include <string>

class CCktDoc;
class CCktView;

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

private:
    CCktView* m_active = nullptr;
    int m_menu = 0;
};
