#pragma once
// The main window: the MDI area for the documents, four toolbars, the
// status bar and the Workspace/Devices bar docked at the left. Which bars
// show is decided by the frame's bar rules as views activate.
#include <QElapsedTimer>
#include <QMainWindow>
#include <QPointer>
#include <QTimer>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "app/FrameBars.h"
#include "app/FrameCommands.h"
#include "app/Menus.h"
#include "app/WorkspaceTree.h"
#include "app/ui/LockKeys.h"
#include "platform/Geometry.h"
#include "platform/Idle.h"
#include "platform/View.h"

class QAction;
class QLabel;
class QMenu;
class QMdiArea;
class QMdiSubWindow;
class QSessionManager;
class QToolBar;
class CSimToolBar;
class CTabViewBar;

// Marks a window shown in the MDI area with the kind of view it is, so its
// activation asks the frame for that kind's bars. A window that is a CView
// is known by its class name without a mark.
void SetViewKind(QWidget* view, ViewKind kind);
std::optional<ViewKind> ViewKindOf(const QWidget* view);

// Shows, minimises, maximises or hides the window as the show command
// asks; false when it hid it.
bool ShowAsCommanded(QWidget& window, int showCommand);

class CMainFrame : public QMainWindow, public CFrameWnd, private FrameBarSet {
    Q_OBJECT
public:
    // `host` is the workspace the tree shows and `selection` the
    // application's record of what the tree acted on (neither owned);
    // without them the tree shows an empty workspace and keeps its own.
    explicit CMainFrame(WorkspaceTreeHost* host = nullptr,
                        WorkspaceTreeSelection* selection = nullptr, QWidget* parent = nullptr);
    ~CMainFrame() override;

    QMdiArea* MdiArea() const { return m_mdi; }
    // Builds the Workspace/Devices bar; 1, or -1 when it cannot be made.
    int CreateTabViewBar();
    CTabViewBar* TabViewBar() const { return m_pTabViewBar; }
    FrameBars& Bars() { return m_bars; }
    WorkspaceTree& Tree() { return *m_tree; }
    WorkspaceTreeSelection& Selection() { return *m_selection; }
    QToolBar* ToolBar(FrameBar bar) const;
    CSimToolBar* SimToolBar() const { return m_simToolBar; }

    void RebuildWorkspaceTree();
    void SetStatusText(const QString& text);
    void RefreshStatusBar();
    // Runs the update handlers of every toolbar button now and repaints.
    void RefreshCommandUI();
    // The same without the repaint: only a state that changed touches its
    // button.
    void UpdateCommandStates();
    // The CAP, NUM and SCRL panes as the lock keys are now.
    void UpdateLockIndicators();

    // How the lock keys are read (ReadLockKeyStates unless a test gives a
    // keyboard of its own).
    std::function<std::optional<LockKeyStates>()> m_readLockKeys = ReadLockKeyStates;
    // The longest time a button's state may lag behind a change that no
    // input of the user's brought (a timer's step, the engine's lines).
    static constexpr int kCommandStateLagMs = 100;

    // A toolbar button or menu item: through the application's route when
    // there is an application, else to the frame's own table.
    void RunCommand(int id);
    void UpdateCommand(CCmdUI& ui);

    // The commands the frame handles after its own table; set by the
    // program once the application exists.
    void SetFrameCommands(std::unique_ptr<FrameCommands> commands) {
        m_frameCommands = std::move(commands);
    }
    FrameCommands* Commands() const { return m_frameCommands.get(); }
    bool OnCommand(int id) override;
    bool OnUpdateCommand(CCmdUI& ui) override;
    Reach ReachOf(int id) const override;

    // The resource id of the menu bar shown now.
    int MenuId() const { return m_menuId; }
    // Shows the menu bar and accelerators of the active window's kind.
    void UpdateMenuForActiveWindow();
    // Shows the menu of that resource id, as a window asks for its own
    // (a circuit window for its circuit's mode); an unknown id changes
    // nothing.
    void ShowMenuOfWindow(int menuId);
    // Runs the update handlers of a menu's items and fills its recent files
    // and numbered windows, as when it opens.
    void PrepareMenu(QMenu* menu);

    // CFrameWnd
    void ActivateFrame(int showCommand = kShowDefault) override;
    // The view of the active MDI window while it has no document frame of
    // its own.
    CView* GetActiveView() const override;
    CFrameWnd* GetActiveFrame() override;
    void PostClose() override;
    bool SendClose() override { return close(); }
    void DestroyFrame() override { deleteLater(); }
    void SetWindowTitle(const std::string& title) override;

    // Opens a file dropped on the frame; set by the application.
    std::function<void(const std::string& path)> m_openDocumentFile;
    // Adds the open documents and the running flag to a close request.
    std::function<void(CloseRequest& request)> m_fillCloseRequest;

    // The end of the desktop session: every modified document is asked
    // about as at Exit; false when the user cancelled, and the session
    // manager is then told the program stays.
    bool QueryEndSession();

    bool m_bAppClosing = false;
    LogFont m_logWindowFont;

protected:
    // Notes the user's input and the program's activation for the idle
    // pass, and gives the work back when a window worked in goes; lets
    // every event through.
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void CreateMenus();
    void ShowMenu(const MenuResource& menu);
    void FillMenu(QMenu* menu, const std::vector<MenuItem>& items);
    void FillRecentFiles(QMenu* menu, QAction* placeholder);
    void FillWindowList(QMenu* menu, QAction* marker);
    void ArrangeIcons();
    void CascadeWindows();
    // The Window menu's entry: the window restored, active and on top.
    void BringForward(QMdiSubWindow* window);
    void AddFrameCommands();
    QToolBar* CreateToolBar(const QString& name, int id, std::initializer_list<int> entries);
    void CreateStatusBar();
    // The idle pass: the shown toolbars' states when something may have
    // changed them, the lock panes when a key or an activation came.
    void UpdateOnIdle();
    void UpdateShownCommandStates();
    void UpdateBarStates(QToolBar& bar);
    void OnSubWindowActivated(QMdiSubWindow* window);
    // A window the user works in goes to the front of the history.
    void RememberActivation(QMdiSubWindow* window);
    // A window that closes or hides leaves the history; when it was the one
    // worked in, the window worked in before it takes over.
    void GiveActivationBack(QMdiSubWindow& leaving);
    void SaveLayouts();
    void RestorePlacement();
    // The documents the close asks, without the closing flag.
    CloseRequest MakeCloseRequest();
    bool CircuitMayClose(CDocument& doc);
    void OnSessionEnd(QSessionManager& manager, bool stateRequest);

    // FrameBarSet over the Qt bars.
    bool BarExists(FrameBar bar) const override { return ToolBar(bar) != nullptr; }
    bool IsBarVisible(FrameBar bar) const override;
    void ShowBar(FrameBar bar, bool show) override;
    bool TabBarExists() const override { return m_pTabViewBar != nullptr; }
    bool IsTabBarVisible() const override;
    void ShowTabBar(bool show) override;
    int PageCount() const override;
    bool IsWorkspacePage(int index) const override;
    bool IsWorkspacePageActive() const override;
    void RemovePage(int index) override;
    void AddCategoryDevicesPage() override;
    void ActivateWorkspacePage() override;
    void ActivateDevicesPage(int index) override;
    void ActivateCategoryTree() override;
    void ShowPartsTree(const std::string& ordering) override;
    std::optional<std::string> ChosenOrdering() const override;
    void RecalcTabBarLayout() override;
    void SetSimTimeText(const std::string& text) override;
    void SetSimStateText(const std::string& text) override;

    QMdiArea* m_mdi;
    std::unique_ptr<WorkspaceTreeHost> m_ownHost;
    WorkspaceTreeSelection m_ownSelection;
    WorkspaceTreeSelection* m_selection;
    std::unique_ptr<WorkspaceTree> m_tree;
    FrameBars m_bars;
    QToolBar* m_mainToolBar = nullptr;
    CSimToolBar* m_simToolBar = nullptr;
    QToolBar* m_plotControlBar = nullptr;
    QToolBar* m_symbolToolBar = nullptr;
    CTabViewBar* m_pTabViewBar = nullptr;
    QWidget* m_activeView = nullptr;
    // The document windows in the order they were last active, most recent
    // first; hidden and closed ones are not in it.
    std::vector<QPointer<QMdiSubWindow>> m_activationHistory;
    std::unique_ptr<FrameCommands> m_frameCommands;
    int m_menuId = -1;
    QString m_answeredSessionKey;
    bool m_placed = false;
    std::vector<QAction*> m_accelerators;
    Idle::Registration m_idle;
    // Input came since the idle pass last updated the toolbars.
    bool m_commandStatesStale = true;
    QElapsedTimer m_sinceCommandStates;
    // Brings the toolbars that an idle pass left for later to the next one.
    QTimer m_commandStatesLater;
    // A key or an activation came since the lamps were last read: asking
    // the display at every pass would cost a round trip to it each time.
    bool m_lockKeysStale = true;
};
