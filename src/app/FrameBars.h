#pragma once
// Which of the main window's bars show: every view kind says which bars it
// wants when it activates and which it records when it deactivates, and the
// user's wishes from the View menu decide the rest. The rules run over an
// abstract set of bars so they are checked without windows.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The four toolbars, in the order the rules walk them.
enum class FrameBar { PlotControl, SymbolEditor, Main, Simulation };

// The bars of the main window and the Workspace/Devices bar with its pages.
class FrameBarSet {
public:
    virtual ~FrameBarSet() = default;

    // A toolbar that failed to be created never exists; every show and hide
    // first asks.
    virtual bool BarExists(FrameBar bar) const = 0;
    virtual bool IsBarVisible(FrameBar bar) const = 0;
    virtual void ShowBar(FrameBar bar, bool show) = 0;

    virtual bool TabBarExists() const = 0;
    virtual bool IsTabBarVisible() const = 0;
    virtual void ShowTabBar(bool show) = 0;
    virtual int PageCount() const = 0;
    virtual bool IsWorkspacePage(int index) const = 0;
    // Whether the active page is the workspace tree.
    virtual bool IsWorkspacePageActive() const = 0;
    // Takes the page out without destroying its tree.
    virtual void RemovePage(int index) = 0;
    // Appends the tree ordered by category as the "Devices" page.
    virtual void AddCategoryDevicesPage() = 0;
    virtual void ActivateWorkspacePage() = 0;
    virtual void ActivateDevicesPage(int index) = 0;
    // Makes the category tree active when it is a page; otherwise nothing.
    virtual void ActivateCategoryTree() = 0;
    // Puts the parts tree of that ordering on the Devices page.
    virtual void ShowPartsTree(const std::string& ordering) = 0;
    // The ordering chosen in the parts options bar, empty when none is
    // chosen; none when the bar has no options bar.
    virtual std::optional<std::string> ChosenOrdering() const = 0;
    virtual void RecalcTabBarLayout() = 0;

    virtual void SetSimTimeText(const std::string& text) = 0;
    virtual void SetSimStateText(const std::string& text) = 0;
};

// The view kinds that ask the frame for bars.
enum class ViewKind {
    Schematic,
    Graph,
    Table,
    DigitalTiming,
    Session,
    Log,
    Netlist,
    Text,
    SymbolEditor,
};

// The kind of a view by its run-time class name; none for a class that asks
// the frame for no bars.
std::optional<ViewKind> ViewKindOfClass(std::string_view className);

// The bars a view kind names, in ShowBarsForView's argument order.
struct BarWishes {
    bool plotControl = false;
    bool symbolEditor = false;
    bool mainToolBar = false;
    bool simToolBar = false;
    bool partsList = false;  // never recorded
    bool workspace = false;
    friend bool operator==(const BarWishes&, const BarWishes&) = default;
};

struct ViewKindBars {
    BarWishes wanted;    // on activation
    BarWishes recorded;  // on deactivation
};
ViewKindBars BarsForViewKind(ViewKind kind);

// What the status fields are computed from: the schematic or netlist that
// belongs to the active window.
struct SimStatusInput {
    enum class Source { None, Circuit, Netlist };
    Source source = Source::None;
    int circuitMode = 1;      // 0 digital, 1 mixed, 2 schematic only
    int64_t digitalTime = 0;  // tenths of a nanosecond
    int digitalRunState = 0;  // 1 running, 2 walking
    // Whether the circuit's or netlist's engine interface is the one of the
    // open engine session.
    bool interfaceIsSession = false;
    // The title of the result the session is filling, when it belongs to a
    // results document.
    std::optional<std::string> currentResultTitle;
    // The session document's current time text, when the session view is
    // set.
    std::optional<std::string> sessionTimeText;
};

// The texts the two fields take; a field without a text keeps what it shows.
struct SimStatusTexts {
    std::optional<std::string> time;
    std::optional<std::string> state;
    friend bool operator==(const SimStatusTexts&, const SimStatusTexts&) = default;
};
SimStatusTexts ComputeSimStatus(const SimStatusInput& input);

// The state of an item of a menu or a toolbar.
struct CommandState {
    bool enabled = true;
    bool checked = false;
    friend bool operator==(const CommandState&, const CommandState&) = default;
};

class FrameBars {
public:
    explicit FrameBars(FrameBarSet& bars) : m_bars(bars) {}

    // Sets the bars for a view that becomes active; a call made while one
    // runs is ignored, since showing bars itself activates windows.
    void ShowBarsForView(bool plotControl, bool symbolEditor, bool mainToolBar, bool simToolBar,
                         bool partsList, bool workspace);
    void ShowBarsForView(const BarWishes& wanted);
    void SaveBarStates(bool plotControl, bool symbolEditor, bool mainToolBar, bool simToolBar,
                       bool workspace);
    void SaveBarStates(const BarWishes& recorded);

    // A view of `kind` gains (`activate`) or loses activation. `view`
    // identifies it; it is never dereferenced.
    void OnViewActivation(const void* view, ViewKind kind, bool activate);
    // After a print preview the view sets the bars anew.
    void OnEndPrintPreview(const void* view, ViewKind kind);
    // A view going away drops every record that names it.
    void ForgetView(const void* view);

    // View menu toggles and their update handlers.
    void OnViewMainToolBar();
    CommandState OnUpdateViewMainToolBar();
    void OnViewPlotControlBar();
    CommandState OnUpdateViewPlotControlBar();
    void OnViewSimulationBar();
    void OnViewWorkspace();
    CommandState OnUpdateViewWorkspace();
    void OnViewPartsList();
    CommandState OnUpdateViewPartsList();

    // Refreshes the two simulation fields from what `source` says about the
    // active window.
    void UpdateSimStatus();
    void SetSimStatusSource(std::function<SimStatusInput()> source) {
        m_simStatusSource = std::move(source);
    }

    // The Devices page's index, or -1 when there is none.
    int FindDevicesPage() const;

    bool m_bInShowBars = false;
    bool m_bDevicesTabWasActive = false;
    const void* m_pBarOwnerView = nullptr;
    const void* m_pLastDeactivatedView = nullptr;
    const void* m_pLastCircuitView = nullptr;
    const void* m_pLastNetlistView = nullptr;
    bool m_bShowMainToolBar = true;
    bool m_bShowSimToolBar = true;
    bool m_bShowSymbolToolBar = true;
    bool m_bShowPlotControlBar = true;
    bool m_bShowPartsList = true;
    bool m_bShowWorkspace = true;

private:
    bool& WishFor(FrameBar bar);
    void RemoveDevicesPage(bool recordActive);
    void ToggleToolBar(FrameBar bar);
    CommandState ToolBarState(FrameBar bar);

    FrameBarSet& m_bars;
    std::function<SimStatusInput()> m_simStatusSource;
};

// The links from a view to the schematic or netlist it belongs to; each
// answers null where a link is missing.
class ViewLinks {
public:
    virtual ~ViewLinks() = default;
    // A graph or table view: its graph document's project; a log view: its
    // project.
    virtual const void* ProjectOfView(const void* view, ViewKind kind) const = 0;
    // The schematic view of the project's open circuit.
    virtual const void* CircuitViewOfProject(const void* project) const = 0;
    // The first view of the project's open netlist.
    virtual const void* NetlistViewOfProject(const void* project) const = 0;
    // An engine-session or digital timing view: its circuit's schematic.
    virtual const void* CircuitViewOfView(const void* view, ViewKind kind) const = 0;
    // A digital timing view: its netlist document's first view.
    virtual const void* NetlistViewOfView(const void* view, ViewKind kind) const = 0;
};

// The schematic (or netlist) view that belongs to the active view; null for
// none.
const void* GetActiveCircuitView(const void* activeView, ViewKind kind, const ViewLinks& links);
const void* GetActiveNetlistView(const void* activeView, ViewKind kind, const ViewLinks& links);

// One document the frame asks before it closes.
struct ClosingDocument {
    enum class Kind { Circuit, Session, Other };
    Kind kind = Kind::Other;
    // Whether the frame may close; may ask to save.
    std::function<bool()> canCloseFrame;
    std::function<bool()> isModified;
    std::function<void(bool)> setModified;
};

struct CloseRequest {
    bool* appClosing = nullptr;  // set first and never reset
    bool simulationRunning = false;
    // Writes the bar and frame layouts; nothing reads them back.
    std::function<void()> saveLayouts;
    // The print preview's close hook; none when no preview is open.
    std::function<bool()> previewAllowsClose;
    std::vector<ClosingDocument> documents;
    // The framework's own close, which asks to save the remaining modified
    // documents; false when it was cancelled.
    std::function<bool()> frameworkClose;
};

inline constexpr std::string_view kForcedShutdownQuestion =
    "The program thinks that a simulation is running.  If it is, then it is recommended that you "
    "choose Stop to end the simulation and then re-close the application.\nIf you can't stop the "
    "simulation, then closing the application may result in the xrezer engine and or the "
    "benchtop left hanging.  To remedy that, get to the Windows task manager and manually check "
    "for these executables running and close them down if they are.\nDo you want to proceed with "
    "a forced shutdown?";
inline constexpr std::string_view kSimulationInProgressQuestion =
    "There may be a simulation in progress.  Quit anyway?";

// The frame's close road up to the framework's own close: true when the
// frame goes on to close. An abandoned close gives every circuit whose
// modified flag it cleared that flag back, so a later close asks again.
bool RunFrameClose(CloseRequest& request);
