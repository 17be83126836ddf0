#pragma once
// What the circuit's document commands ask of the application around it:
// settings, the open prompt, the workspace and its tree, the netlist and
// text windows, the schematic view's zoom and the mode templates. The
// application installs its own; until then a stand-in answers as for a
// circuit with no application around it (no windows are made).
#include <memory>
#include <string>

class CCircuitWorkspace;
class CCktDoc;
class CDocument;
class CSimIF;
class CTextDoc;
struct CRect;

class CircuitCommandHooks {
public:
    virtual ~CircuitCommandHooks() = default;

    static CircuitCommandHooks& Get();
    // Installs `hooks` (not owned) and returns the one it replaces; null
    // puts the stand-in back.
    static CircuitCommandHooks* Install(CircuitCommandHooks* hooks);

    // ---- settings ----
    // The "Default Directory" setting (empty: none).
    virtual std::string CircuitFolder() const { return {}; }
    // An integer application setting of that name, and writing it; the
    // stand-in keeps none.
    virtual int Setting(const char* name) const { return 0; }
    virtual void StoreSetting(const char* name, int value) {}

    // ---- files, projects and windows ----
    // The application's circuit open prompt.
    virtual void OpenCircuitPrompt() {}
    // The workspace tree shows the circuit's present title in its project.
    virtual void ShowCircuitTitle(CCktDoc& doc) {}
    // A new, visible, untitled netlist document built from the circuit's
    // deck, titled and keeping `title` as its circuit's title, with its
    // engine interface; none when the application has no netlist windows.
    virtual CDocument* OpenNetlistDocument(CCktDoc& doc, const std::string& title, CSimIF*& simIF) {
        return nullptr;
    }
    // The one workspace projects are filed in; none without an application.
    virtual CCircuitWorkspace* Workspace() { return nullptr; }
    // A new, empty text window for a report; none without an application.
    virtual CTextDoc* OpenReportWindow() { return nullptr; }
    // The report window's frame takes the title as its caption; a tabbed
    // report's window sets its tab stops.
    virtual void PrepareReportWindow(CTextDoc& window, const std::string& title, bool tabbed) {}

    // ---- the schematic view and the mode templates ----
    // The schematic view shows the rectangle (logical units) as large as
    // it fits.
    virtual void ZoomViewToRect(CCktDoc& doc, const CRect& rect) {}
    // The document leaves the template of the other modes for the one of
    // `mode` (0 digital, 1 mixed, 2 schematic only), joining it only when
    // it is not there yet.
    virtual void MoveToModeTemplate(CCktDoc& doc, int mode) {}

    // ---- parts from files and design files ----
    // Create Part From File: the circuit file the user picks in the open
    // prompt of the digital circuit template, opened into a document of its
    // own that no window shows; none when cancelled or it failed to open.
    virtual std::unique_ptr<CCktDoc> OpenCircuitForPart();
    // Whether a design-file reader is there to update a circuit with; the
    // command stays disabled until one is.
    virtual bool CanUpdateFromDesignFile() const { return false; }
    // Applies the text of a design file to the circuit; the reader releases
    // the old wiring and leaves the circuit as it was when the update is
    // refused or fails. May throw when the text cannot be applied.
    virtual void UpdateFromDesignFile(CCktDoc& doc, const std::string& text) {}
};

class ScopedCircuitCommandHooks {
public:
    explicit ScopedCircuitCommandHooks(CircuitCommandHooks& hooks)
        : m_previous(CircuitCommandHooks::Install(&hooks)) {}
    ~ScopedCircuitCommandHooks() { CircuitCommandHooks::Install(m_previous); }
    ScopedCircuitCommandHooks(const ScopedCircuitCommandHooks&) = delete;
    ScopedCircuitCommandHooks& operator=(const ScopedCircuitCommandHooks&) = delete;

private:
    CircuitCommandHooks* m_previous;
};
