// The main window as a user meets it with documents open: leaving the
// program with unsaved circuits, closing one document, reaching a window
// through the Window menu, the size new windows open at and the place the
// main window comes back to, and the menus each kind of window brings.
#include <QFontMetrics>
#include <QLabel>
#include <QMenuBar>
#include <QVBoxLayout>
#include <set>

#include "RoadSupport.h"
#include "app/Menus.h"
#include "app/ui/ChildFrame.h"
#include "app/ui/TextView.h"
#include "editor/CktViewHost.h"
#include "platform/DocTemplate.h"
#include "platform/Pages.h"

using namespace road;

// Qt's rule for the title a window system's title bar shows (the X11
// platform's among them). Its header is not installed; the function is.
class QPlatformWindow {
public:
    static QString formatWindowTitle(const QString& title, const QString& separator);
};

namespace {

using FrameWindows = RoadTest;

// The title as the platform hands it to the window manager.
QString PlatformTitle(const QWidget& window) {
    return QPlatformWindow::formatWindowTitle(window.windowTitle(), QStringLiteral(" \u2014 "));
}

// The item of that id as the user finds it: each menu on the way is opened
// (its update handlers run) before the item is taken.
QAction* FindMenuItem(CMainFrame& frame, QMenu* menu, int id) {
    frame.PrepareMenu(menu);
    for (QAction* action : menu->actions()) {
        if (action->menu() != nullptr) {
            if (QAction* found = FindMenuItem(frame, action->menu(), id)) return found;
        } else if (!action->isSeparator() && action->data().toInt() == id) {
            return action;
        }
    }
    return nullptr;
}

QAction* MenuItemOf(CMainFrame& frame, int id) {
    for (QAction* top : frame.menuBar()->actions())
        if (top->menu() != nullptr)
            if (QAction* found = FindMenuItem(frame, top->menu(), id)) return found;
    return nullptr;
}

QMenu* TopMenu(CMainFrame& frame, const QString& text) {
    for (QAction* top : frame.menuBar()->actions())
        if (top->text() == text) return top->menu();
    return nullptr;
}

// Handles what the choice left to the event loop, windows that go away
// included.
void Settle() {
    QApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QApplication::processEvents();
}

// Chooses the item as a user does: only an enabled item does anything.
bool Choose(CMainFrame& frame, int id) {
    QAction* item = MenuItemOf(frame, id);
    if (item == nullptr) {
        ADD_FAILURE() << "no menu item " << id << " in menu " << frame.MenuId();
        return false;
    }
    if (!item->isEnabled()) {
        ADD_FAILURE() << item->text().toStdString() << " is greyed";
        return false;
    }
    item->trigger();
    Settle();
    return true;
}

CktViewWidget* ActiveSchematic(CMainFrame& frame) {
    QMdiSubWindow* window = frame.MdiArea()->activeSubWindow();
    return window != nullptr ? dynamic_cast<CktViewWidget*>(window->widget()) : nullptr;
}

// A started program with the circuit it opens at start-up.
struct Started {
    explicit Started(Workbench& bench) : workbench(bench) {
        EXPECT_TRUE(workbench.Start({}));
        frame = workbench.Frame();
        frame->resize(1200, 860);
        frame->show();
        QApplication::processEvents();
    }
    // A resistor dropped on the active circuit from the Devices tab.
    CCktDoc* CircuitWithPart() {
        CktViewWidget* widget = ActiveSchematic(*frame);
        if (widget == nullptr) {
            ADD_FAILURE() << "no circuit window: " << DescribeWindows(*frame);
            return nullptr;
        }
        Schematic sheet(*widget);
        UserHands hands(*frame, sheet);
        if (hands.Place({"Analog", "Passive", "Resistors", "1K"}, {576, 480}) == nullptr)
            return nullptr;
        EXPECT_TRUE(sheet.Doc().IsModified());
        return &sheet.Doc();
    }
    Workbench& workbench;
    CMainFrame* frame = nullptr;
};

std::string SaveQuestion(const CCktDoc& doc) { return "Save changes to " + doc.GetTitle() + "?"; }

}  // namespace

// Exit, the window manager's close and the end of the desktop session each
// ask about every modified circuit; Cancel keeps the program and the
// circuits as they were.
TEST_F(FrameWindows, LeavingAsksAboutEveryModifiedCircuit) {
    enum class Road { Exit, WindowManager, SessionEnd };
    struct Case {
        const char* name;
        Road road;
        std::vector<MsgAnswer> answers;  // one per circuit, first circuit first
        bool leaves;
    };
    const std::vector<Case> cases = {
        {"exit, save", Road::Exit, {MsgAnswer::Yes}, true},
        {"exit, discard", Road::Exit, {MsgAnswer::No}, true},
        {"exit, cancel", Road::Exit, {MsgAnswer::Cancel}, false},
        {"exit, two circuits, discard then cancel",
         Road::Exit,
         {MsgAnswer::No, MsgAnswer::Cancel},
         false},
        {"exit, two circuits, save both", Road::Exit, {MsgAnswer::Yes, MsgAnswer::Yes}, true},
        {"window manager, cancel", Road::WindowManager, {MsgAnswer::Cancel}, false},
        {"window manager, discard", Road::WindowManager, {MsgAnswer::No}, true},
        {"session end, cancel", Road::SessionEnd, {MsgAnswer::Cancel}, false},
        {"session end, discard", Road::SessionEnd, {MsgAnswer::No}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ui.Clear();
        Workbench workbench;
        Started started(workbench);
        CMainFrame& frame = *started.frame;
        std::vector<CCktDoc*> circuits;
        for (size_t i = 0; i < c.answers.size(); ++i) {
            if (i > 0) ASSERT_TRUE(Choose(frame, ID_NEW_MIXED_CIRCUIT));
            CCktDoc* doc = started.CircuitWithPart();
            ASSERT_NE(doc, nullptr);
            circuits.push_back(doc);
        }
        const int parts = circuits.front()->GetParts().GetSize();
        std::vector<std::string> questions, saved;
        for (size_t i = 0; i < c.answers.size(); ++i) {
            questions.push_back(SaveQuestion(*circuits[i]));
            ui.Answer(c.answers[i]);
            if (c.answers[i] == MsgAnswer::Yes) {
                saved.push_back(work.Path("saved" + std::to_string(i) + ".ckt"));
                ui.AnswerFile(saved.back());
            }
        }
        // The documents are asked in the order the program keeps them;
        // what matters is that each is asked once.
        bool answered = true;
        switch (c.road) {
            case Road::Exit:
                ASSERT_TRUE(Choose(frame, ID_APP_EXIT));
                break;
            case Road::WindowManager:
                frame.close();
                break;
            case Road::SessionEnd:
                answered = frame.QueryEndSession();
                break;
        }
        QApplication::processEvents();
        std::vector<std::string> asked = ui.Texts();
        std::sort(asked.begin(), asked.end());
        std::sort(questions.begin(), questions.end());
        EXPECT_EQ(asked, questions);
        EXPECT_TRUE(ui.Problems().empty()) << ::testing::PrintToString(ui.Problems());
        if (c.road == Road::SessionEnd)
            EXPECT_EQ(answered, c.leaves);
        else
            EXPECT_EQ(frame.isVisible(), !c.leaves);
        for (const std::string& path : saved) EXPECT_TRUE(std::filesystem::exists(path)) << path;
        if (!c.leaves) {
            // Nothing changed: the circuits are open, modified, with their
            // parts, and a later Exit asks again.
            EXPECT_EQ(circuits.front()->GetParts().GetSize(), parts);
            for (CCktDoc* doc : circuits) EXPECT_TRUE(doc->IsModified()) << doc->GetTitle();
            EXPECT_FALSE(frame.m_bAppClosing);
            EXPECT_EQ(Windows<CktViewWidget>(frame).size(), circuits.size());
            ui.Clear();
            for (size_t i = 0; i < circuits.size(); ++i) ui.Answer(MsgAnswer::No);
            ASSERT_TRUE(Choose(frame, ID_APP_EXIT));
            EXPECT_FALSE(frame.isVisible());
            EXPECT_EQ(ui.Texts().size(), circuits.size());
        }
    }
}

// File > Close closes the active document, asking first when it is
// modified; Cancel keeps it.
TEST_F(FrameWindows, FileCloseClosesTheActiveDocument) {
    Workbench workbench;
    Started started(workbench);
    CMainFrame& frame = *started.frame;
    ASSERT_TRUE(Choose(frame, ID_NEW_MIXED_CIRCUIT));
    CCktDoc* doc = started.CircuitWithPart();
    ASSERT_NE(doc, nullptr);
    const size_t before = Windows<CktViewWidget>(frame).size();

    ui.Answer(MsgAnswer::Cancel);
    ASSERT_TRUE(Choose(frame, ID_FILE_CLOSE));
    EXPECT_EQ(ui.Texts(), std::vector<std::string>{SaveQuestion(*doc)});
    EXPECT_EQ(Windows<CktViewWidget>(frame).size(), before);
    EXPECT_TRUE(doc->IsModified());

    ui.Clear();
    ui.Answer(MsgAnswer::No);
    ASSERT_TRUE(Choose(frame, ID_FILE_CLOSE));
    QApplication::processEvents();
    EXPECT_EQ(ui.Texts().size(), 1u);
    EXPECT_EQ(Windows<CktViewWidget>(frame).size(), before - 1);

    // The start's circuit is unchanged: it closes without a question.
    ui.Clear();
    ASSERT_NE(ActiveSchematic(frame), nullptr);
    ASSERT_TRUE(Choose(frame, ID_FILE_CLOSE));
    QApplication::processEvents();
    EXPECT_TRUE(ui.Texts().empty()) << ::testing::PrintToString(ui.Texts());
    EXPECT_EQ(Windows<CktViewWidget>(frame).size(), before - 2);
}

// A window reached through the Window menu comes forward restored, even
// when it was minimized; opening another document leaves it on the screen.
TEST_F(FrameWindows, WindowMenuBringsAWindowForwardAndOthersStayShown) {
    Workbench workbench;
    Started started(workbench);
    CMainFrame& frame = *started.frame;
    CktViewWidget* first = ActiveSchematic(frame);
    ASSERT_NE(first, nullptr);
    QMdiSubWindow* firstWindow = WindowOf(frame, first);
    ASSERT_TRUE(Choose(frame, ID_NEW_MIXED_CIRCUIT));
    ASSERT_TRUE(Choose(frame, ID_NEW_NETLIST));
    // The other documents stay on the screen.
    for (QMdiSubWindow* window : frame.MdiArea()->subWindowList())
        EXPECT_TRUE(window->isVisible()) << window->windowTitle().toStdString();
    EXPECT_TRUE(firstWindow->isVisible());

    firstWindow->showMinimized();
    ASSERT_TRUE(Choose(frame, ID_NEW_DIGITAL_CIRCUIT));
    ASSERT_NE(frame.MdiArea()->activeSubWindow(), firstWindow);
    QMenu* windowMenu = TopMenu(frame, QStringLiteral("&Window"));
    ASSERT_NE(windowMenu, nullptr);
    frame.PrepareMenu(windowMenu);
    QAction* entry = nullptr;
    for (QAction* action : windowMenu->actions())
        if (action->text().endsWith(QLatin1Char(' ') + firstWindow->windowTitle())) entry = action;
    ASSERT_NE(entry, nullptr) << firstWindow->windowTitle().toStdString();
    entry->trigger();
    QApplication::processEvents();
    EXPECT_EQ(frame.MdiArea()->activeSubWindow(), firstWindow);
    EXPECT_FALSE(firstWindow->isMinimized());
    EXPECT_TRUE(firstWindow->isVisible());
}

// New windows open at a size to work in: maximized until the user chooses
// a normal window, then filling the area; the choice outlives the program.
TEST_F(FrameWindows, NewWindowsOpenAtAWorkingSizeAndKeepTheUsersChoice) {
    {
        Workbench workbench;
        Started started(workbench);
        CMainFrame& frame = *started.frame;
        ASSERT_TRUE(Choose(frame, ID_NEW_MIXED_CIRCUIT));
        QMdiSubWindow* window = frame.MdiArea()->activeSubWindow();
        ASSERT_NE(window, nullptr);
        EXPECT_TRUE(window->isMaximized());
        // The user asks for a normal window.
        window->showNormal();
        QApplication::processEvents();
        ASSERT_TRUE(Choose(frame, ID_NEW_DIGITAL_CIRCUIT));
        QMdiSubWindow* next = frame.MdiArea()->activeSubWindow();
        ASSERT_NE(next, window);
        EXPECT_FALSE(next->isMaximized());
        const QSize area = frame.MdiArea()->viewport()->size();
        EXPECT_GE(next->width(), area.width() * 9 / 10) << next->width() << " of " << area.width();
        EXPECT_GE(next->height(), area.height() * 9 / 10)
            << next->height() << " of " << area.height();
        ui.Answer(MsgAnswer::No).Answer(MsgAnswer::No).Answer(MsgAnswer::No);
        ASSERT_TRUE(Choose(frame, ID_APP_EXIT));
        ui.Clear();
    }
    Workbench again;
    Started started(again);
    QMdiSubWindow* window = started.frame->MdiArea()->activeSubWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_FALSE(window->isMaximized());
    EXPECT_GT(window->width(), 600);
}

// The main window maximized at exit comes back maximized.
TEST_F(FrameWindows, TheMainWindowComesBackAsItWasLeft) {
    for (bool maximized : {true, false}) {
        SCOPED_TRACE(maximized);
        {
            Workbench workbench;
            ASSERT_TRUE(workbench.Start({}));
            CMainFrame& frame = *workbench.Frame();
            if (maximized) {
                frame.showMaximized();
            } else {
                frame.showNormal();
                frame.setGeometry(40, 50, 900, 700);
            }
            QApplication::processEvents();
            ASSERT_TRUE(Choose(frame, ID_APP_EXIT));
            ASSERT_FALSE(frame.isVisible());
        }
        Workbench again;
        ASSERT_TRUE(again.Start({}));
        QApplication::processEvents();
        EXPECT_EQ(again.Frame()->isMaximized(), maximized);
        if (!maximized) EXPECT_EQ(again.Frame()->size(), QSize(900, 700));
        ui.Clear();
    }
}

// A graph window shows the graph's own menus: its Edit menu, the other
// views of its result and its file commands.
TEST_F(FrameWindows, AGraphWindowBringsItsOwnMenus) {
    Workbench workbench;
    Started started(workbench);
    CMainFrame& frame = *started.frame;
    CDocTemplate* graphs = workbench.App().Template(686);
    ASSERT_NE(graphs, nullptr);
    ASSERT_NE(graphs->OpenDocumentFile({}, true), nullptr);
    QApplication::processEvents();
    ASSERT_NE(dynamic_cast<GraphWidget*>(frame.MdiArea()->activeSubWindow()->widget()), nullptr);
    EXPECT_EQ(frame.MenuId(), Menus::kGraphMenu);
    ASSERT_NE(TopMenu(frame, QStringLiteral("&Edit")), nullptr);
    for (int id : {ID_EDIT_PLOTS, ID_NEW_PLOT, ID_EDIT_GRAPH_SETTINGS, ID_TABLE_VIEW,
                   ID_POLAR_GRAPH_VIEW, ID_SMITH_GRAPH_VIEW, ID_GRAPH_SAVE, ID_GRAPH_SAVE_AS,
                   ID_FILE_CLOSE, ID_TOGGLE_LOG_X, ID_RUN})
        EXPECT_NE(MenuItemOf(frame, id), nullptr) << id;
    for (int id : {ID_GRAPH_SAVE_AS, ID_FILE_CLOSE, ID_TABLE_VIEW, ID_EDIT_GRAPH_SETTINGS})
        EXPECT_TRUE(MenuItemOf(frame, id)->isEnabled()) << id;
    // One key, one command: Ctrl+N is New Plot here and shown only there.
    int shown = 0;
    for (QAction* action : frame.findChildren<QAction*>())
        if (action->isVisible() && action->text().endsWith(QStringLiteral("\tCtrl+N")))
            for (QAction* top : frame.menuBar()->actions())
                if (top->menu() != nullptr &&
                    FindMenuItem(frame, top->menu(), action->data().toInt()) == action)
                    ++shown;
    EXPECT_EQ(shown, 1);
    ASSERT_TRUE(Choose(frame, ID_FILE_CLOSE));
    EXPECT_TRUE(Windows<GraphWidget>(frame).empty());
}

// A netlist window runs and sets up its simulations from its own
// Simulation menu.
TEST_F(FrameWindows, ANetlistWindowHasItsSimulationMenu) {
    Workbench workbench;
    Started started(workbench);
    CMainFrame& frame = *started.frame;
    ASSERT_TRUE(Choose(frame, ID_NEW_NETLIST));
    EXPECT_EQ(frame.MenuId(), Menus::kNetlistMenu);
    QMenu* simulation = TopMenu(frame, QStringLiteral("&Simulation"));
    ASSERT_NE(simulation, nullptr);
    for (int id : {ID_RUN, ID_SET_UP_SIMULATIONS_40229, ID_SET_SIMULATION_OPTIONS,
                   ID_SET_MORE_SIMULATION_OPTIONS}) {
        QAction* item = FindMenuItem(frame, simulation, id);
        ASSERT_NE(item, nullptr) << id;
        EXPECT_TRUE(item->isEnabled()) << id;
    }
}

// The New... sheet is on File > New of every window a user works in.
TEST_F(FrameWindows, TheNewSheetIsReachableFromEveryWindow) {
    Workbench workbench;
    Started started(workbench);
    CMainFrame& frame = *started.frame;
    ASSERT_NE(ActiveSchematic(frame), nullptr);
    for (int command : {0, int(ID_NEW_NETLIST)}) {
        if (command != 0) ASSERT_TRUE(Choose(frame, command));
        SCOPED_TRACE(frame.MenuId());
        QAction* sheet = MenuItemOf(frame, ID_FILE_NEW_SHEET);
        ASSERT_NE(sheet, nullptr);
        EXPECT_TRUE(sheet->isEnabled());
    }
    CDocTemplate* graphs = workbench.App().Template(686);
    ASSERT_NE(graphs->OpenDocumentFile({}, true), nullptr);
    QApplication::processEvents();
    ASSERT_NE(MenuItemOf(frame, ID_FILE_NEW_SHEET), nullptr);
}

// Where no browser can show the help, Help > Contents shows the page in a
// text window of the program.
TEST_F(FrameWindows, HelpWithoutABrowserShowsThePageInATextWindow) {
    Workbench workbench;
    Started started(workbench);
    CMainFrame& frame = *started.frame;
    std::vector<std::string> asked;
    const Pages::Opener previous = Pages::Install([&](const std::string& page) {
        asked.push_back(page);
        return false;
    });
    ASSERT_TRUE(Choose(frame, ID_HELP_INDEX));
    Pages::Install(previous);
    EXPECT_EQ(asked.size(), 1u);
    EXPECT_TRUE(ui.Texts().empty()) << ::testing::PrintToString(ui.Texts());
    QMdiSubWindow* window = frame.MdiArea()->activeSubWindow();
    ASSERT_NE(window, nullptr);
    auto* text = dynamic_cast<CTextView*>(window->widget());
    ASSERT_NE(text, nullptr) << DescribeWindows(frame);
    EXPECT_TRUE(text->toPlainText().contains(QStringLiteral("Benchtop Help")));
    EXPECT_FALSE(text->toPlainText().contains(QStringLiteral("<h1>")));
}

// A dialog is wide enough for its whole title.
TEST_F(FrameWindows, DialogsAreWideEnoughForTheirTitles) {
    for (const char* title : {"Select Package", "Part Name", "Custom Simulation Options"}) {
        QDialog dialog;
        dialog.setWindowTitle(QString::fromLatin1(title));
        auto* layout = new QVBoxLayout(&dialog);
        layout->addWidget(new QLineEdit);
        dialog.resize(60, 40);
        dialog.show();
        QApplication::processEvents();
        EXPECT_GE(dialog.width(), TitleWidthOf(dialog)) << title;
        EXPECT_GT(dialog.width(), QFontMetrics(dialog.font()).horizontalAdvance(title)) << title;
    }
}

// A protected circuit's Edit Device Defects... first asks for the password:
// one edit labelled "Password:", empty, under the whole title, the
// title bar's whole text included.
TEST_F(FrameWindows, TheGetPasswordPromptShowsItsLabelAndItsWholeTitle) {
    NameProgram();
    Workbench workbench;
    Started started(workbench);
    CCktDoc* doc = started.CircuitWithPart();
    ASSERT_NE(doc, nullptr);
    ASSERT_EQ(doc->GetSelectedParts().GetSize(), 1);
    doc->m_password = "Secret";
    doc->m_passwordEnabled = true;
    doc->m_passwordUnlocked = false;
    bool asked = false;
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr) << "no dialog came up";
        asked = true;
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Get Password"));
        EXPECT_EQ(ShownTitleOf(*dialog), QStringLiteral("Get Password"));
        EXPECT_GE(dialog->width(), TitleWidthOf(*dialog));
        const QList<QLineEdit*> edits = dialog->findChildren<QLineEdit*>();
        ASSERT_EQ(edits.size(), 1);
        EXPECT_TRUE(edits.front()->text().isEmpty());
        const QList<QLabel*> labels = dialog->findChildren<QLabel*>();
        const auto label = std::find_if(labels.begin(), labels.end(), [&](QLabel* l) {
            return l->text() == QStringLiteral("Password:") && l->buddy() == edits.front();
        });
        EXPECT_NE(label, labels.end()) << "no \"Password:\" beside the edit";
        if (label != labels.end()) {
            EXPECT_TRUE((*label)->isVisible());
            EXPECT_GT((*label)->width(),
                      (*label)->fontMetrics().horizontalAdvance((*label)->text()) - 1);
        }
        dialog->reject();
    });
    ASSERT_TRUE(Choose(*started.frame, ID_EDIT_DEVICE_DEFECTS));
    EXPECT_TRUE(asked);
    EXPECT_FALSE(doc->m_passwordUnlocked);
}

// A schematic view made after the program's window has gone reaches none of
// its settings.
TEST_F(FrameWindows, NothingOfAnEndedProgramStaysReachable) {
    {
        Workbench workbench;
        Started started(workbench);
        EXPECT_NE(CktViewHost::Get().Settings(), nullptr);
    }
    EXPECT_EQ(CktViewHost::Get().Settings(), nullptr);
}

// Window > Cascade steps the windows down from the corner, each large
// enough to work in, the active one in front and whole.
TEST_F(FrameWindows, CascadeLeavesEachWindowAtAWorkingSize) {
    Workbench workbench;
    Started started(workbench);
    CMainFrame& frame = *started.frame;
    ASSERT_TRUE(Choose(frame, ID_NEW_MIXED_CIRCUIT));
    ASSERT_TRUE(Choose(frame, ID_NEW_DIGITAL_CIRCUIT));
    QMdiSubWindow* active = frame.MdiArea()->activeSubWindow();
    ASSERT_TRUE(Choose(frame, ID_WINDOW_CASCADE));
    const QRect area = frame.MdiArea()->viewport()->rect();
    const QList<QMdiSubWindow*> windows = frame.MdiArea()->subWindowList();
    ASSERT_EQ(windows.size(), 3);
    std::set<int> lefts;
    for (QMdiSubWindow* window : windows) {
        SCOPED_TRACE(window->windowTitle().toStdString());
        EXPECT_FALSE(window->isMaximized());
        EXPECT_GE(window->width(), area.width() * 2 / 3) << window->width();
        EXPECT_GE(window->height(), area.height() * 2 / 3) << window->height();
        EXPECT_TRUE(area.contains(window->geometry()));
        lefts.insert(window->x());
    }
    EXPECT_EQ(lefts.size(), 3u);
    EXPECT_EQ(frame.MdiArea()->activeSubWindow(), active);
    EXPECT_EQ(frame.MdiArea()->subWindowList(QMdiArea::StackingOrder).back(), active);
}

// The program named as at its start: the main window's title, with a
// circuit's window maximized in it, names the program once, and dialogs go
// by their own names, as the title bar shows them.
TEST_F(FrameWindows, TitlesNameTheProgramOnce) {
    NameProgram();
    Workbench workbench;
    ASSERT_TRUE(workbench.Start({}));
    CMainFrame& frame = *workbench.Frame();
    frame.resize(1000, 700);
    frame.show();
    Settle();
    const std::string path = work.Path("counter.ckt");
    std::filesystem::copy_file(Z9_SOURCE_DIR "/data/examples/counter.ckt", path);
    ASSERT_NE(workbench.App().OpenDocumentFile(path), nullptr);
    Settle();
    QMdiSubWindow* window = frame.MdiArea()->activeSubWindow();
    ASSERT_NE(window, nullptr);
    window->showMaximized();
    Settle();
    const QString shown = PlatformTitle(frame);
    EXPECT_EQ(shown, QStringLiteral("Benchtop - [counter.ckt]"));
    EXPECT_EQ(shown.count(QStringLiteral("Benchtop")), 1) << shown.toStdString();
    EXPECT_EQ(ShownTitleOf(frame), shown);

    for (const char* title : {"Select Symbol", "Device and Section", "Simulation Progress"}) {
        QDialog dialog(&frame);
        dialog.setWindowTitle(QString::fromLatin1(title));
        EXPECT_EQ(PlatformTitle(dialog), QString::fromLatin1(title));
        EXPECT_EQ(ShownTitleOf(dialog), QString::fromLatin1(title));
    }
}
