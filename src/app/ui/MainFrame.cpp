#include "app/ui/MainFrame.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDockWidget>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QSessionManager>
#include <QStatusBar>
#include <QStyle>
#include <QToolBar>
#include <QUrl>
#include <algorithm>
#include <vector>

#include "app/CommandIds.h"
#include "app/LogWindow.h"
#include "app/ui/ChildFrame.h"
#include "app/ui/LockKeys.h"
#include "app/ui/SimToolBar.h"
#include "app/ui/TabViewBar.h"
#include "app/ui/ToolPictures.h"
#include "app/ui/TreeViewWorkspace.h"
#include "document/CktDoc.h"
#include "engine/ui/SessionForm.h"
#include "platform/Application.h"
#include "platform/DocManager.h"
#include "platform/DocTemplate.h"
#include "platform/Document.h"
#include "platform/Profile.h"
#include "platform/RecentFileList.h"
#include "platform/ui/QtText.h"

namespace {

constexpr int kMainToolBarId = 59392;
constexpr int kSymbolToolBarId = 684;
constexpr int kTabViewBarId = 3160;
constexpr int kTabViewBarWidth = 200;

const char* const kViewKindProperty = "z9ViewKind";

// What a toolbar button's tip says.
QString ToolTip(int id) {
    static const std::pair<int, const char*> kTips[] = {
        {57600, "New"},
        {57601, "Open"},
        {57603, "Save"},
        {57635, "Cut"},
        {57634, "Copy"},
        {57637, "Paste"},
        {57607, "Print"},
        {57664, "About"},
        {57670, "Help"},
        {40000, "Selection tool"},
        {500, "Selection arrow"},
        {40003, "Wire tool"},
        {40025, "Magnifying glass"},
        {40030, "Magnifying glass"},
        {40178, "Magnifying glass"},
        {40108, "Text tool"},
        {40209, "Signal probe"},
        {40027, "Zoom to rectangle"},
        {40503, "Zoom to rectangle"},
        {40104, "Choose Part"},
        {40101, "Scale all to fit"},
        {40111, "Fit vertically"},
        {40110, "Fit horizontally"},
        {40087, "Stretch X"},
        {40088, "Squeeze X"},
        {40089, "Stretch Y"},
        {40090, "Squeeze Y"},
        {40177, "Measuring crosshair"},
        {40185, "Plot crosshair"},
        {40186, "Toggle log X"},
        {40187, "Toggle log Y"},
        {40152, "Store to Circuit"},
        {40001, "Line"},
        {40004, "Rectangle"},
        {40008, "Ellipse"},
        {40026, "Text"},
        {40032, "Pin"},
        {40050, "Polygon"},
        {40052, "Arc"},
        {40533, "Restrict line direction"},
        {40527, "Lines in any direction"},
        {40534, "Grid options"},
    };
    for (const auto& [tipId, text] : kTips)
        if (tipId == id) return QString::fromLatin1(text);
    return QString::number(id);
}

// What the tree shows until the application gives the frame its workspace.
class EmptyWorkspace : public WorkspaceTreeHost {
public:
    TreeWorkspace DescribeWorkspace() const override {
        TreeWorkspace workspace;
        workspace.title = "Workspace";
        return workspace;
    }
};

}  // namespace

void SetViewKind(QWidget* view, ViewKind kind) { view->setProperty(kViewKindProperty, int(kind)); }

std::optional<ViewKind> ViewKindOf(const QWidget* view) {
    if (!view) return std::nullopt;
    const QVariant kind = view->property(kViewKindProperty);
    if (kind.isValid()) return ViewKind(kind.toInt());
    if (const auto* cview = dynamic_cast<const CView*>(view))
        return ViewKindOfClass(cview->ClassName());
    return std::nullopt;
}

CMainFrame::CMainFrame(WorkspaceTreeHost* host, WorkspaceTreeSelection* selection, QWidget* parent)
    : QMainWindow(parent),
      m_mdi(new QMdiArea(this)),
      m_ownHost(host ? nullptr : std::make_unique<EmptyWorkspace>()),
      m_selection(selection ? selection : &m_ownSelection),
      m_tree(std::make_unique<WorkspaceTree>(host ? *host : *m_ownHost, *m_selection)),
      m_bars(*this) {
    m_logWindowFont = DefaultLogWindowFont();
    setObjectName(QStringLiteral("MainFrame"));
    setWindowTitle(QApplication::applicationDisplayName());
    setCentralWidget(m_mdi);
    setAcceptDrops(true);
    CreateMenus();
    AddFrameCommands();

    m_mainToolBar = CreateToolBar(QStringLiteral("Main"), kMainToolBarId,
                                  {57600, 57601, 57603, 0, 57635, 57634, 57637, 0, 57607, 57664, 0,
                                   40000, 40003, 40025, 40108, 40209, 40027, 0, 40104});
    m_simToolBar = new CSimToolBar(this);
    m_simToolBar->setProperty("controlId", 40299);
    for (QAction* action : m_simToolBar->actions()) {
        const int id = action->data().toInt();
        if (id != 0) connect(action, &QAction::triggered, this, [this, id] { RunCommand(id); });
    }
    InstallSessionWindows(this, m_simToolBar->m_timeField, m_simToolBar->m_stateField);
    m_symbolToolBar =
        CreateToolBar(QStringLiteral("Symbol Editor"), kSymbolToolBarId,
                      {40152, 57635, 57637, 0,     57607, 57670, 0, 500,   40030, 0, 40001,
                       40004, 40008, 40026, 40032, 40050, 40052, 0, 40533, 40527, 0, 40534});
    // The plot-control bar shares the main toolbar's id.
    m_plotControlBar = CreateToolBar(QStringLiteral("Plot Control"), kMainToolBarId,
                                     {40101, 40111, 40110, 0, 40087, 40088, 40089, 40090, 0, 40177,
                                      40178, 40503, 0, 40185, 40186, 40187});
    m_plotControlBar->setObjectName(QStringLiteral("PlotControlBar"));
    m_symbolToolBar->setObjectName(QStringLiteral("SymbolToolBar"));
    // The graph tools start a row of their own under the main and simulation
    // bars: on one row with them the log toggles at their end fall behind the
    // overflow arrow of a window narrower than all three together.
    for (QToolBar* bar :
         {m_mainToolBar, static_cast<QToolBar*>(m_simToolBar), m_plotControlBar, m_symbolToolBar}) {
        if (bar == m_plotControlBar) addToolBarBreak(Qt::TopToolBarArea);
        addToolBar(Qt::TopToolBarArea, bar);
    }
    CreateStatusBar();

    m_mainToolBar->show();
    m_symbolToolBar->hide();
    m_simToolBar->hide();
    m_plotControlBar->hide();
    m_bars.UpdateSimStatus();

    // Whatever closes a window, the one active before it takes over; the
    // area's own pick, when a window it counts as the latest goes, follows
    // the same order.
    m_mdi->setActivationOrder(QMdiArea::ActivationHistoryOrder);
    connect(m_mdi, &QMdiArea::subWindowActivated, this, &CMainFrame::OnSubWindowActivated);
    m_commandStatesLater.setSingleShot(true);
    // Its tick is activity to the event loop's idle hook: the pass that
    // follows it finds the states due.
    connect(&m_commandStatesLater, &QTimer::timeout, this, [this] { m_commandStatesStale = true; });
    qApp->installEventFilter(this);
    m_idle = Idle::Add([this](long count) {
        if (count == 0) {
            // A double click may open one item per idle time; the
            // application's idle work does this for its own record.
            if (m_selection == &m_ownSelection) m_ownSelection.m_nTreeOpenGuard = 0;
            UpdateOnIdle();
        }
        return false;
    });
    resize(1024, 768);
    connect(qApp, &QGuiApplication::commitDataRequest, this,
            [this](QSessionManager& manager) { OnSessionEnd(manager, false); });
    connect(qApp, &QGuiApplication::saveStateRequest, this,
            [this](QSessionManager& manager) { OnSessionEnd(manager, true); });
}

CMainFrame::~CMainFrame() {
    if (qApp != nullptr) qApp->removeEventFilter(this);
    InstallSessionWindows(nullptr, nullptr, nullptr);
    // The views go with the MDI area after this object is no frame any
    // more: nothing of theirs may reach it.
    disconnect(m_mdi, nullptr, this, nullptr);
    for (const QPointer<QMdiSubWindow>& window : m_activationHistory)
        if (window) window->removeEventFilter(this);
    if (m_activeView) disconnect(m_activeView, nullptr, this, nullptr);
    // The bar's tree follows the core tree, which goes before the widgets.
    delete m_pTabViewBar;
    m_pTabViewBar = nullptr;
}

void CMainFrame::CreateMenus() { ShowMenu(*Menus::Find(Menus::kFrameMenu)); }

namespace {
// Marks actions the frame adds to a menu as it opens, so the next opening
// takes them away first.
const char* const kGeneratedProperty = "z9Generated";
const char* const kPlaceProperty = "z9Place";

// A key as the accelerator tables write it, in Qt's words.
QKeySequence KeyOf(const std::string& key) {
    QString text = QString::fromLatin1(key);
    text.replace(QStringLiteral("Delete"), QStringLiteral("Del"));
    text.replace(QStringLiteral("Insert"), QStringLiteral("Ins"));
    return QKeySequence::fromString(text, QKeySequence::PortableText);
}
}  // namespace

void CMainFrame::ShowMenu(const MenuResource& menu) {
    m_menuId = menu.id;
    // The bar's clear() takes the menus off it but keeps them as its
    // children, with all their actions: each switch of menus would add a
    // set. They go once the command that switched (a menu's own, it may
    // be) is over.
    const QList<QMenu*> shown = menuBar()->findChildren<QMenu*>(Qt::FindDirectChildrenOnly);
    menuBar()->clear();
    for (QMenu* old : shown) old->deleteLater();
    for (const MenuItem& popup : menu.popups) {
        QMenu* sub = menuBar()->addMenu(QString::fromLatin1(popup.text));
        FillMenu(sub, popup.items);
    }
    for (QAction* action : m_accelerators) {
        removeAction(action);
        delete action;
    }
    m_accelerators.clear();
    QList<QKeySequence> taken;
    for (const Accelerator& accelerator : menu.accelerators) {
        const QKeySequence key = KeyOf(accelerator.key);
        // The first entry of a key wins, as one key sends one command.
        if (key.isEmpty() || taken.contains(key)) continue;
        taken.push_back(key);
        auto* action = new QAction(this);
        action->setShortcut(key);
        action->setShortcutContext(Qt::WindowShortcut);
        action->setData(accelerator.id);
        const int id = accelerator.id;
        connect(action, &QAction::triggered, this, [this, id] { RunCommand(id); });
        addAction(action);
        m_accelerators.push_back(action);
    }
}

void CMainFrame::FillMenu(QMenu* menu, const std::vector<MenuItem>& items) {
    for (const MenuItem& item : items) {
        switch (item.kind) {
            case MenuItem::Kind::Separator:
                menu->addSeparator();
                break;
            case MenuItem::Kind::Popup: {
                QMenu* sub = menu->addMenu(QString::fromLatin1(item.text));
                FillMenu(sub, item.items);
                // A list the application had nothing for shows greyed.
                sub->menuAction()->setEnabled(!sub->actions().isEmpty());
                break;
            }
            case MenuItem::Kind::InsertionPoint:
                break;
            case MenuItem::Kind::RecentFiles: {
                QAction* placeholder = menu->addAction(QString::fromLatin1(item.text));
                placeholder->setData(item.id);
                placeholder->setProperty(kPlaceProperty, QStringLiteral("recent"));
                placeholder->setEnabled(false);
                break;
            }
            case MenuItem::Kind::WindowList: {
                QAction* marker = menu->addSeparator();
                marker->setProperty(kPlaceProperty, QStringLiteral("windows"));
                marker->setVisible(false);
                break;
            }
            case MenuItem::Kind::Command: {
                QAction* action = menu->addAction(QString::fromLatin1(item.text));
                action->setData(item.id);
                const int id = item.id;
                if (id == ID_APP_EXIT) action->setMenuRole(QAction::QuitRole);
                connect(action, &QAction::triggered, this, [this, id] { RunCommand(id); });
                break;
            }
        }
    }
    connect(menu, &QMenu::aboutToShow, this, [this, menu] { PrepareMenu(menu); });
}

void CMainFrame::PrepareMenu(QMenu* menu) {
    for (QAction* action : menu->actions()) {
        if (action->property(kGeneratedProperty).toBool()) {
            menu->removeAction(action);
            action->deleteLater();
        }
    }
    for (QAction* action : menu->actions()) {
        const QString place = action->property(kPlaceProperty).toString();
        if (place == QLatin1String("recent")) {
            FillRecentFiles(menu, action);
            continue;
        }
        if (place == QLatin1String("windows")) {
            FillWindowList(menu, action);
            continue;
        }
        const int id = action->data().toInt();
        if (id == 0 || action->menu() || action->property(kGeneratedProperty).toBool()) continue;
        CCmdUI ui(id);
        UpdateCommand(ui);
        action->setEnabled(ui.IsEnabled());
        action->setCheckable(ui.GetCheck() != 0 || action->isCheckable());
        action->setChecked(ui.GetCheck() != 0);
        if (const std::string* text = ui.GetText()) action->setText(QString::fromLatin1(*text));
    }
}

void CMainFrame::FillRecentFiles(QMenu* menu, QAction* placeholder) {
    CApplication* app = CApplication::Current();
    const CRecentFileList* list =
        app && app->GetMainWnd() == this ? app->GetRecentFileList() : nullptr;
    const size_t count =
        list ? std::min(list->GetFiles().size(), Menus::kMaxRecentFiles) : size_t(0);
    placeholder->setVisible(count == 0);
    placeholder->setEnabled(false);
    for (size_t i = 0; i < count; ++i) {
        auto* action = new QAction(NameText(Menus::RecentFileText(i, list->GetFiles()[i])), menu);
        const int id = ID_FILE_MRU_FILE1 + static_cast<int>(i);
        action->setData(id);
        action->setProperty(kGeneratedProperty, true);
        connect(action, &QAction::triggered, this, [this, id] { RunCommand(id); });
        menu->insertAction(placeholder, action);
    }
}

void CMainFrame::FillWindowList(QMenu* menu, QAction* marker) {
    const QList<QMdiSubWindow*> windows = m_mdi->subWindowList();
    marker->setVisible(!windows.isEmpty());
    QAction* before = nullptr;
    const QList<QAction*> actions = menu->actions();
    const qsizetype at = actions.indexOf(marker);
    if (at + 1 < actions.size()) before = actions[at + 1];
    for (qsizetype i = 0; i < windows.size(); ++i) {
        QMdiSubWindow* window = windows[i];
        auto* action = new QAction(
            NameText(Menus::WindowListText(
                size_t(i), NameBytes(window->windowTitle().remove(QStringLiteral("[*]"))))),
            menu);
        action->setData(kFirstMdiChildCommand + int(i));
        action->setProperty(kGeneratedProperty, true);
        action->setCheckable(true);
        action->setChecked(window == m_mdi->currentSubWindow());
        connect(action, &QAction::triggered, this, [this, window] { BringForward(window); });
        menu->insertAction(before, action);
    }
}

void CMainFrame::BringForward(QMdiSubWindow* window) {
    if (!m_mdi->subWindowList().contains(window)) return;
    // A minimized or hidden window comes back as it was before.
    if (auto* frame = dynamic_cast<CFrameWnd*>(window)) {
        frame->ActivateFrame(kShowDefault);
    } else {
        if (window->isMinimized())
            window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
        window->show();
        m_mdi->setActiveSubWindow(window);
        window->raise();
    }
    window->widget()->setFocus();
}

void CMainFrame::ArrangeIcons() {
    // Minimised windows line up along the bottom of the area.
    int x = 0;
    for (QMdiSubWindow* window : m_mdi->subWindowList()) {
        if (!window->isMinimized()) continue;
        const QSize size = window->size();
        window->move(x, m_mdi->viewport()->height() - size.height());
        x += size.width();
    }
}

void CMainFrame::CascadeWindows() {
    // Each window steps down and right by a caption's height and stays as
    // large as the steps leave room for (at least two thirds of the
    // area), the active one in front; the area's own cascade shrinks every
    // window to its smallest size.
    std::vector<QMdiSubWindow*> windows;
    for (QMdiSubWindow* window : m_mdi->subWindowList(QMdiArea::StackingOrder))
        if (!window->isHidden() && !window->isMinimized()) windows.push_back(window);
    if (windows.empty()) return;
    const QRect area = m_mdi->viewport()->rect();
    const int step = std::max(16, windows.front()->style()->pixelMetric(QStyle::PM_TitleBarHeight,
                                                                        nullptr, windows.front()) +
                                      4);
    const int count = static_cast<int>(windows.size());
    const QSize size(std::max(area.width() * 2 / 3, area.width() - step * (count - 1)),
                     std::max(area.height() * 2 / 3, area.height() - step * (count - 1)));
    QPoint at(0, 0);
    for (QMdiSubWindow* window : windows) {
        if (window->isMaximized()) window->showNormal();
        if (at.x() + size.width() > area.width() || at.y() + size.height() > area.height())
            at = QPoint(0, 0);
        window->setGeometry(QRect(at, size));
        window->raise();
        at += QPoint(step, step);
    }
}

void CMainFrame::ShowMenuOfWindow(int menuId) {
    const MenuResource* menu = Menus::Find(menuId);
    if (menu != nullptr && menu->id != m_menuId) ShowMenu(*menu);
}

void CMainFrame::UpdateMenuForActiveWindow() {
    // A window being closed stays listed, hidden, until it is deleted.
    QMdiSubWindow* window = m_mdi->currentSubWindow();
    if (window && window->isHidden()) window = nullptr;
    for (QMdiSubWindow* other : m_mdi->subWindowList())
        if (window == nullptr && !other->isHidden()) window = other;
    int templateId = 0;
    if (window) {
        const CView* view = dynamic_cast<const CView*>(window->widget());
        if (const auto* child = dynamic_cast<const CChildFrame*>(window); child && !view)
            view = child->View();
        if (view != nullptr) {
            CDocument* doc = view->GetDocument();
            if (doc && doc->GetDocTemplate()) templateId = doc->GetDocTemplate()->GetResourceId();
            // A circuit, a subcircuit too, shows the menu of its mode.
            if (const auto* circuit = dynamic_cast<const CCktDoc*>(doc))
                templateId = Menus::CircuitMenuId(
                    circuit->GetSimIF() != nullptr ? circuit->GetCircuitMode() : 2);
        }
    }
    const MenuResource& menu = Menus::ForWindow(window != nullptr, templateId);
    if (menu.id != m_menuId) ShowMenu(menu);
}

bool CMainFrame::OnCommand(int id) {
    if (CFrameWnd::OnCommand(id)) return true;
    return m_frameCommands && m_frameCommands->OnCommand(id);
}

bool CMainFrame::OnUpdateCommand(CCmdUI& ui) {
    if (CFrameWnd::OnUpdateCommand(ui)) return true;
    return m_frameCommands && m_frameCommands->OnUpdateCommand(ui);
}

CCmdTarget::Reach CMainFrame::ReachOf(int id) const {
    const Reach own = CFrameWnd::ReachOf(id);
    if (own != Reach::NotHere || !m_frameCommands) return own;
    return m_frameCommands->ReachOf(id);
}

QToolBar* CMainFrame::CreateToolBar(const QString& name, int id,
                                    std::initializer_list<int> entries) {
    auto* bar = new QToolBar(name, this);
    bar->setObjectName(name + QStringLiteral("ToolBar"));
    bar->setProperty("controlId", id);
    bar->setIconSize(QSize(16, 16));
    for (int entry : entries) {
        if (entry == 0) {
            bar->addSeparator();
            continue;
        }
        QAction* action = bar->addAction(ToolPicture(entry), ToolTip(entry));
        action->setData(entry);
        connect(action, &QAction::triggered, this, [this, entry] { RunCommand(entry); });
        action->setToolTip(ToolTip(entry));
        action->setStatusTip(ToolTip(entry));
    }
    return bar;
}

void CMainFrame::CreateStatusBar() {
    statusBar()->showMessage(tr("Ready"));
    // Each pane looks off until idle time finds its lock key on.
    for (const char* indicator : {"CAP", "NUM", "SCRL"}) {
        auto* label = new QLabel(QString::fromLatin1(indicator), statusBar());
        label->setObjectName(QString::fromLatin1(indicator));
        label->setEnabled(false);
        statusBar()->addPermanentWidget(label);
    }
}

void CMainFrame::UpdateLockIndicators() {
    const LockKeyStates states =
        (m_readLockKeys ? m_readLockKeys() : std::nullopt).value_or(LockKeyStates{});
    const std::pair<const char*, bool> panes[] = {
        {"CAP", states.capsLock}, {"NUM", states.numLock}, {"SCRL", states.scrollLock}};
    for (const auto& [name, on] : panes)
        if (auto* label = statusBar()->findChild<QLabel*>(QString::fromLatin1(name));
            label != nullptr && label->isEnabled() != on)
            label->setEnabled(on);
}

int CMainFrame::CreateTabViewBar() {
    m_pTabViewBar = new CTabViewBar(*m_tree, this);
    m_pTabViewBar->setProperty("controlId", kTabViewBarId);
    m_pTabViewBar->setAllowedAreas(Qt::LeftDockWidgetArea);
    addDockWidget(Qt::LeftDockWidgetArea, m_pTabViewBar);
    const int width = m_pTabViewBar->sizeHint().width();
    resizeDocks({m_pTabViewBar}, {std::min(width, kTabViewBarWidth)}, Qt::Horizontal);
    m_pTabViewBar->setAllowedAreas(Qt::AllDockWidgetAreas);
    return 1;
}

QToolBar* CMainFrame::ToolBar(FrameBar bar) const {
    switch (bar) {
        case FrameBar::PlotControl:
            return m_plotControlBar;
        case FrameBar::SymbolEditor:
            return m_symbolToolBar;
        case FrameBar::Main:
            return m_mainToolBar;
        case FrameBar::Simulation:
            return m_simToolBar;
    }
    return nullptr;
}

void CMainFrame::RebuildWorkspaceTree() {
    if (m_pTabViewBar) m_tree->Rebuild();
}

void CMainFrame::SetStatusText(const QString& text) {
    statusBar()->showMessage(text);
    RefreshStatusBar();
}

void CMainFrame::RefreshStatusBar() { statusBar()->repaint(); }

void CMainFrame::RefreshCommandUI() {
    UpdateCommandStates();
    repaint();
}

void CMainFrame::UpdateCommandStates() {
    for (QToolBar* bar : findChildren<QToolBar*>()) UpdateBarStates(*bar);
}

void CMainFrame::UpdateBarStates(QToolBar& bar) {
    for (QAction* action : bar.actions()) {
        const int id = action->data().toInt();
        if (id == 0) continue;
        CCmdUI ui(id);
        UpdateCommand(ui);
        const bool checked = ui.GetCheck() != 0;
        if (action->isEnabled() != ui.IsEnabled()) action->setEnabled(ui.IsEnabled());
        if (checked && !action->isCheckable()) action->setCheckable(true);
        if (action->isChecked() != checked) action->setChecked(checked);
    }
}

void CMainFrame::UpdateShownCommandStates() {
    m_commandStatesLater.stop();
    m_commandStatesStale = false;
    m_sinceCommandStates.start();
    for (QToolBar* bar :
         {m_mainToolBar, static_cast<QToolBar*>(m_simToolBar), m_plotControlBar, m_symbolToolBar})
        if (bar != nullptr && bar->isVisible()) UpdateBarStates(*bar);
}

void CMainFrame::UpdateOnIdle() {
    // What the user did shows at once; what a timer or the engine changed
    // within a moment, so a Go Fast's step every millisecond does not ask
    // every button each time.
    if (m_commandStatesStale || !m_sinceCommandStates.isValid() ||
        m_sinceCommandStates.elapsed() >= kCommandStateLagMs) {
        UpdateShownCommandStates();
    } else if (!m_commandStatesLater.isActive()) {
        m_commandStatesLater.start(std::max<int>(
            1, kCommandStateLagMs - static_cast<int>(m_sinceCommandStates.elapsed())));
    }
    if (m_lockKeysStale) {
        m_lockKeysStale = false;
        UpdateLockIndicators();
    }
}

bool CMainFrame::eventFilter(QObject* watched, QEvent* event) {
    // A window closing or hidden by the program is hidden first. The
    // system's hides (the main window minimized) and the area's own while
    // it lays a window out anew close nothing.
    if (event->type() == QEvent::Hide && !event->spontaneous())
        if (auto* window = qobject_cast<QMdiSubWindow*>(watched);
            window != nullptr && window->isHidden()) {
            const auto* child = dynamic_cast<const CChildFrame*>(window);
            if (child == nullptr || child->IsLeaving()) GiveActivationBack(*window);
        }
    switch (event->type()) {
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::WindowActivate:
        case QEvent::ApplicationStateChange:
            // A lock key pressed here, or in another program while this one
            // was in the background, shows in the keyboard's lamps.
            m_lockKeysStale = true;
            m_commandStatesStale = true;
            break;
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::NonClientAreaMouseButtonRelease:
        case QEvent::Wheel:
        case QEvent::Shortcut:
        case QEvent::ContextMenu:
        case QEvent::Drop:
        case QEvent::Close:
        case QEvent::WindowDeactivate:
        case QEvent::FocusIn:
            m_commandStatesStale = true;
            break;
        case QEvent::Show:
            // A bar left alone while hidden is brought up to date by a pass
            // of its own, whatever showed it.
            if (watched == m_mainToolBar || watched == m_simToolBar ||
                watched == m_plotControlBar || watched == m_symbolToolBar)
                m_commandStatesLater.start(0);
            break;
        default:
            break;
    }
    return QMainWindow::eventFilter(watched, event);
}

void CMainFrame::AddFrameCommands() {
    const auto checked = [](CCmdUI& ui, CommandState state) {
        ui.Enable(state.enabled);
        ui.SetCheck(state.checked ? 1 : 0);
    };
    AddCommand(
        ID_VIEW_TOOLBAR, [this](int) { m_bars.OnViewMainToolBar(); },
        [this, checked](CCmdUI& ui) { checked(ui, m_bars.OnUpdateViewMainToolBar()); });
    AddCommand(
        ID_PLOT_CONTROL_TOOLBAR_40100, [this](int) { m_bars.OnViewPlotControlBar(); },
        [this, checked](CCmdUI& ui) { checked(ui, m_bars.OnUpdateViewPlotControlBar()); });
    AddCommand(
        ID_VIEW_WORKSPACE, [this](int) { m_bars.OnViewWorkspace(); },
        [this, checked](CCmdUI& ui) { checked(ui, m_bars.OnUpdateViewWorkspace()); });
    AddCommand(
        ID_VIEW_PARTS_LIST, [this](int) { m_bars.OnViewPartsList(); },
        [this, checked](CCmdUI& ui) { checked(ui, m_bars.OnUpdateViewPartsList()); });
    AddCommand(
        ID_VIEW_STATUS_BAR, [this](int) { statusBar()->setVisible(statusBar()->isHidden()); },
        [this](CCmdUI& ui) { ui.SetCheck(statusBar()->isHidden() ? 0 : 1); });
    AddCommand(ID_APP_EXIT, [this](int) { close(); });
    AddCommand(ID_WINDOW_CASCADE, [this](int) { CascadeWindows(); });
    AddCommand(ID_WINDOW_TILE_HORZ, [this](int) { m_mdi->tileSubWindows(); });
    AddCommand(ID_WINDOW_ARRANGE, [this](int) { ArrangeIcons(); });
}

void CMainFrame::RunCommand(int id) {
    m_commandStatesStale = true;
    if (CApplication* app = CApplication::Current(); app && app->GetMainWnd() == this)
        app->RouteCommand(id);
    else
        OnCommand(id);
}

void CMainFrame::UpdateCommand(CCmdUI& ui) {
    if (CApplication* app = CApplication::Current(); app && app->GetMainWnd() == this) {
        app->RouteUpdate(ui);
        return;
    }
    // A command that nothing handles stays disabled, so no button does
    // nothing.
    if (!OnUpdateCommand(ui)) ui.Enable(false);
}

bool ShowAsCommanded(QWidget& window, int showCommand) {
    if (showCommand == kShowHide) {
        window.hide();
        return false;
    }
    if (showCommand == kShowMinimized)
        window.showMinimized();
    else if (showCommand == kShowMaximized)
        window.showMaximized();
    else if (window.isMinimized())
        // A minimized window that is to be shown comes back to its place; a
        // maximized one stays as the user left it.
        window.showNormal();
    else
        window.show();
    return true;
}

void CMainFrame::RestorePlacement() {
    std::vector<uint8_t> placement;
    if (!Profile::Application().GetProfileBinary("Z9Irure4", "Main", placement) ||
        placement.empty())
        return;
    // The place and size it had at the last exit, maximized again when it
    // was; a placement off every screen is put back on one by Qt.
    restoreGeometry(QByteArray(reinterpret_cast<const char*>(placement.data()),
                               static_cast<qsizetype>(placement.size())));
}

void CMainFrame::ActivateFrame(int showCommand) {
    if (!m_placed) {
        m_placed = true;
        if (showCommand == kShowDefault) RestorePlacement();
    }
    if (!ShowAsCommanded(*this, showCommand)) return;
    raise();
    activateWindow();
}

CFrameWnd* CMainFrame::GetActiveFrame() {
    QMdiSubWindow* window = m_mdi->activeSubWindow();
    if (!window) return this;
    if (auto* frame = dynamic_cast<CFrameWnd*>(window)) return frame;
    if (auto* frame = dynamic_cast<CFrameWnd*>(window->widget())) return frame;
    return this;
}

CView* CMainFrame::GetActiveView() const {
    QMdiSubWindow* window = m_mdi->activeSubWindow();
    if (!window) return nullptr;
    // A child frame knows its view; a widget may hold its view inside.
    if (auto* frame = dynamic_cast<CFrameWnd*>(window)) return frame->GetActiveView();
    return dynamic_cast<CView*>(window->widget());
}

void CMainFrame::PostClose() {
    QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
}

void CMainFrame::SetWindowTitle(const std::string& title) { setWindowTitle(NameText(title)); }

void CMainFrame::OnSubWindowActivated(QMdiSubWindow* window) {
    RememberActivation(window);
    UpdateMenuForActiveWindow();
    QWidget* view = window ? window->widget() : nullptr;
    if (view == m_activeView) return;
    if (m_activeView) {
        if (std::optional<ViewKind> kind = ViewKindOf(m_activeView))
            m_bars.OnViewActivation(m_activeView, *kind, false);
        disconnect(m_activeView, &QObject::destroyed, this, nullptr);
    }
    m_activeView = view;
    if (!view) return;
    // A view that goes away is named nowhere afterwards.
    connect(view, &QObject::destroyed, this, [this, view] {
        m_bars.ForgetView(view);
        if (m_activeView == view) m_activeView = nullptr;
    });
    if (std::optional<ViewKind> kind = ViewKindOf(view)) m_bars.OnViewActivation(view, *kind, true);
}

void CMainFrame::RememberActivation(QMdiSubWindow* window) {
    // The area reports no window while the program is in the background;
    // the one worked in stays at the front.
    if (window == nullptr || window->isHidden()) return;
    const auto found = std::find(m_activationHistory.begin(), m_activationHistory.end(), window);
    if (found == m_activationHistory.end()) {
        // Its hiding is seen before the focus leaves it for the next widget
        // in the tab chain, which may be any other window's.
        window->installEventFilter(this);
        m_activationHistory.insert(m_activationHistory.begin(), window);
    } else {
        std::rotate(m_activationHistory.begin(), found, found + 1);
    }
}

void CMainFrame::GiveActivationBack(QMdiSubWindow& leaving) {
    const bool worked =
        !m_activationHistory.empty() && m_activationHistory.front().data() == &leaving;
    std::erase_if(m_activationHistory, [&leaving](const QPointer<QMdiSubWindow>& window) {
        return window.isNull() || window.data() == &leaving;
    });
    leaving.removeEventFilter(this);
    if (!worked && m_mdi->activeSubWindow() != &leaving) return;
    // A window of a document that closes with it may take over for a
    // moment; it gives the work back in turn as it goes.
    const auto next =
        std::find_if(m_activationHistory.begin(), m_activationHistory.end(),
                     [](const QPointer<QMdiSubWindow>& window) { return !window->isHidden(); });
    if (next == m_activationHistory.end()) return;
    QMdiSubWindow* window = *next;
    m_mdi->setActiveSubWindow(window);
    // The area keeps a maximized layout only for a window that is still
    // shown: the one taking over fills the area as this one did.
    if (leaving.isMaximized() && !window->isMaximized()) window->showMaximized();
}

void CMainFrame::SaveLayouts() {
    if (QMdiSubWindow* window = m_mdi->activeSubWindow()) CChildFrame::RememberState(*window);
    Profile profile = Profile::Application();
    const QByteArray bars = saveState(2);
    profile.WriteProfileBinary(
        "Benchtop", "BarState",
        std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(bars.constData()), bars.size()));
    profile.WriteProfileInt("Benchtop", "Version", 2);
    const QByteArray frame = saveGeometry();
    profile.WriteProfileBinary(
        "Z9Irure4", "Main",
        std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(frame.constData()),
                                 frame.size()));
}

CloseRequest CMainFrame::MakeCloseRequest() {
    CloseRequest request;
    request.saveLayouts = [this] { SaveLayouts(); };
    CApplication* app = CApplication::Current();
    CDocManager* manager = app && app->GetMainWnd() == this ? app->GetDocManager() : nullptr;
    if (manager) {
        for (CDocument* doc : manager->GetDocuments()) {
            const std::string_view kind = doc->ClassName();
            if (kind == "CCktDoc" || kind == "CSubcktDoc") {
                request.documents.push_back({ClosingDocument::Kind::Circuit,
                                             [this, doc] { return CircuitMayClose(*doc); },
                                             [doc] { return doc->IsModified(); },
                                             [doc](bool m) { doc->SetModifiedFlag(m); }});
            } else if (kind == "CIPCSrvDoc") {
                ClosingDocument session;
                session.kind = ClosingDocument::Kind::Session;
                request.documents.push_back(session);
            }
        }
        request.frameworkClose = [manager] { return manager->SaveAllModified(); };
    }
    if (m_fillCloseRequest) m_fillCloseRequest(request);
    return request;
}

bool CMainFrame::CircuitMayClose(CDocument& doc) {
    // The document's own check answers yes for a frame that is not one of
    // its windows without asking; the main window takes all of them, so a
    // modified circuit is asked about here, before its flag is cleared.
    if (!doc.CanCloseFrame(this)) return false;
    const auto* circuit = dynamic_cast<const CCktDoc*>(&doc);
    if (circuit == nullptr || circuit->IsSubcircuitDocument()) return true;
    return doc.SaveModified();
}

bool CMainFrame::QueryEndSession() {
    CloseRequest request = MakeCloseRequest();
    return RunFrameClose(request);
}

void CMainFrame::OnSessionEnd(QSessionManager& manager, bool stateRequest) {
    // The session manager may send both requests for one logout: the user
    // is asked once.
    const QString key = manager.sessionId() + QLatin1Char('/') + manager.sessionKey();
    if (stateRequest && key == m_answeredSessionKey) return;
    if (!manager.allowsInteraction()) return;
    const bool mayEnd = QueryEndSession();
    manager.release();
    if (!mayEnd) {
        manager.cancel();
        return;
    }
    m_answeredSessionKey = key;
}

void CMainFrame::closeEvent(QCloseEvent* event) {
    CloseRequest request = MakeCloseRequest();
    request.appClosing = &m_bAppClosing;
    if (!RunFrameClose(request)) {
        event->ignore();
        return;
    }
    QMainWindow::closeEvent(event);
}

void CMainFrame::dragEnterEvent(QDragEnterEvent* event) {
    if (event->mimeData()->hasUrls()) event->acceptProposedAction();
}

void CMainFrame::dropEvent(QDropEvent* event) {
    for (const QUrl& url : event->mimeData()->urls()) {
        if (url.isLocalFile() && m_openDocumentFile)
            m_openDocumentFile(FromQtPath(url.toLocalFile()));
    }
    event->acceptProposedAction();
}

// --- the bar rules' view of the Qt bars -----------------------------------------------

bool CMainFrame::IsBarVisible(FrameBar bar) const {
    QToolBar* toolBar = ToolBar(bar);
    return toolBar && !toolBar->isHidden();
}

void CMainFrame::ShowBar(FrameBar bar, bool show) {
    if (QToolBar* toolBar = ToolBar(bar)) toolBar->setVisible(show);
}

bool CMainFrame::IsTabBarVisible() const { return m_pTabViewBar && !m_pTabViewBar->isHidden(); }

void CMainFrame::ShowTabBar(bool show) {
    if (m_pTabViewBar) m_pTabViewBar->setVisible(show);
}

int CMainFrame::PageCount() const { return m_pTabViewBar ? m_pTabViewBar->GetPageCount() : 0; }

bool CMainFrame::IsWorkspacePage(int index) const {
    return m_pTabViewBar && m_pTabViewBar->GetPage(index) == m_pTabViewBar->WorkspaceTreeView();
}

bool CMainFrame::IsWorkspacePageActive() const {
    return m_pTabViewBar && m_pTabViewBar->GetActivePage() == m_pTabViewBar->WorkspaceTreeView();
}

void CMainFrame::RemovePage(int index) {
    if (m_pTabViewBar) m_pTabViewBar->RemovePage(index, false);
}

void CMainFrame::AddCategoryDevicesPage() {
    if (m_pTabViewBar)
        m_pTabViewBar->AddPage(m_pTabViewBar->CategoryTree(), QStringLiteral("Devices"));
}

void CMainFrame::ActivateWorkspacePage() {
    if (m_pTabViewBar) m_pTabViewBar->SetActivePage(m_pTabViewBar->WorkspaceTreeView());
}

void CMainFrame::ActivateDevicesPage(int index) {
    if (m_pTabViewBar) m_pTabViewBar->SetActivePage(m_pTabViewBar->GetPage(index));
}

void CMainFrame::ActivateCategoryTree() {
    if (m_pTabViewBar) m_pTabViewBar->SetActivePage(m_pTabViewBar->CategoryTree());
}

void CMainFrame::ShowPartsTree(const std::string& ordering) {
    if (m_pTabViewBar) m_pTabViewBar->SelectPartsTree(QString::fromLatin1(ordering));
}

std::optional<std::string> CMainFrame::ChosenOrdering() const {
    if (m_pTabViewBar == nullptr) return std::nullopt;
    return m_pTabViewBar->Options().ChosenOrdering();
}

void CMainFrame::RecalcTabBarLayout() {
    if (m_pTabViewBar) m_pTabViewBar->RecalcLayout();
}

void CMainFrame::SetSimTimeText(const std::string& text) {
    m_simToolBar->m_timeField->setText(QString::fromLatin1(text));
}

void CMainFrame::SetSimStateText(const std::string& text) {
    m_simToolBar->m_stateField->setText(QString::fromLatin1(text));
}
