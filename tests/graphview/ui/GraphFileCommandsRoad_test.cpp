// The file commands of the graph windows as a user gives them: Ctrl+S in a
// graph, table or timing window saves that window's document as the
// window's own Save does, asking for a file only while it has none; the
// right-button menu's Close, Save and Save As show and act as the same
// commands of the File menu; and the fonts chosen in Graph Settings are the
// ones the next graph starts with, after a restart too.
#include <QAbstractScrollArea>
#include <QContextMenuEvent>
#include <QListWidget>
#include <fstream>

#include "app/ui/NewSheetDialog.h"
#include "app/ui/RoadSupport.h"
#include "graphdoc/ui/GraphDocDialogs.h"
#include "platform/FilePaths.h"

// Inside the road helpers' namespace rather than under a using-directive:
// the unity build joins this file with tests that have helpers of these
// names.
namespace road {
namespace {

namespace fs = std::filesystem;

// A window of the New sheet's kinds, with the extension its file takes.
struct WindowKind {
    const char* kind;
    const char* extension;
};

const WindowKind kGraph{"Graph", ".gra"};
const WindowKind kTable{"Table", ".tbl"};
const WindowKind kTiming{"Digital Graph", ".z9t"};

bool Written(const std::string& path) {
    std::error_code error;
    return fs::exists(path, error) && fs::file_size(path, error) > 0;
}

// The file left empty, so that the next save shows by filling it (a file
// that is gone would be saved under a name asked for).
void Empty(const std::string& path) { std::ofstream(path, std::ios::trunc); }

// The right mouse button on the middle of the window, as the user clicks it.
void RightClick(QWidget& window) {
    auto* area = qobject_cast<QAbstractScrollArea*>(&window);
    QWidget* port = area != nullptr ? area->viewport() : &window;
    const QPoint at = port->rect().center();
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, port->mapToGlobal(at));
    QApplication::sendEvent(port, &event);
}

// How many times a file chooser for saving was asked.
size_t SaveChoosers(const ScriptedUi& ui) {
    return static_cast<size_t>(std::ranges::count_if(ui.Records(), [](const auto& record) {
        return record.kind == ScriptedUi::Kind::SaveFile;
    }));
}

// The items of the last right-button menu shown, by command.
std::map<int, PopupMenuItem> LastMenu(const ScriptedUi& ui) {
    std::map<int, PopupMenuItem> items;
    for (auto it = ui.Records().rbegin(); it != ui.Records().rend(); ++it) {
        if (it->kind != ScriptedUi::Kind::Menu) continue;
        for (const PopupMenuItem& item : it->menu) items[item.id] = item;
        break;
    }
    return items;
}

// A new window of `kind` made with File > New..., named `name`: the sheet
// filled as a user fills it.
QWidget* NewWindow(CMainFrame& frame, const char* kind, const std::string& name) {
    const NewWindows<QWidget> made(frame);
    bool filled = false;
    WhenUp<NewSheetDialog>([&](NewSheetDialog& sheet) {
        QWidget* files = sheet.Tabs()->widget(0);
        auto* kinds = files->findChild<QListWidget*>(QStringLiteral("kind"));
        const QList<QListWidgetItem*> found =
            kinds->findItems(QString::fromLatin1(kind), Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1) << kind;
        kinds->setCurrentItem(found.front());
        files->findChild<QLineEdit*>(QStringLiteral("fileName"))
            ->setText(QString::fromStdString(name));
        filled = true;
        sheet.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
    });
    frame.RunCommand(ID_FILE_NEW_SHEET);
    PumpUntil([&] { return made.Count() == 1; });
    if (!filled || made.Count() != 1) {
        ADD_FAILURE() << "no new " << kind << " window " << DescribeWindows(frame);
        return nullptr;
    }
    return made.Found().front();
}

class GraphFileCommands : public WorkbenchRoad {
protected:
    // The window brought forward; its graph document.
    CGraphDoc* Front(QWidget& window) {
        Activate(&window);
        PumpUntil([] { return false; }, 100);
        frame->RefreshCommandUI();
        CView* view = frame->GetActiveView();
        auto* doc = view != nullptr ? dynamic_cast<CGraphDoc*>(view->GetDocument()) : nullptr;
        if (doc == nullptr) ADD_FAILURE() << "no graph document in front";
        return doc;
    }
};

// Ctrl+S in a new graph, table or timing window asks for the file and writes
// the window's document there; once it has its file, Ctrl+S writes it again
// without asking. The file opens again as the same kind of window.
TEST_F(GraphFileCommands, CtrlSSavesTheDocumentOfTheWindowInFront) {
    Start();
    for (const WindowKind& kind : {kGraph, kTable, kTiming}) {
        SCOPED_TRACE(kind.kind);
        ui.Clear();
        const std::string name = std::string("keys-") + (kind.extension + 1);
        QWidget* window = NewWindow(*frame, kind.kind, name);
        ASSERT_NE(window, nullptr);
        CGraphDoc* doc = Front(*window);
        ASSERT_NE(doc, nullptr);
        const GraphKind graphKind = doc->m_graphKind;
        const std::string path = work.Path(name + kind.extension);

        ui.AnswerFile(path);
        PressKey(*frame, window, Qt::Key_S, Qt::ControlModifier);
        PumpUntil([&] { return Written(path); });
        EXPECT_TRUE(Written(path));
        EXPECT_EQ(SaveChoosers(ui), 1u);
        EXPECT_TRUE(SameFile(doc->GetPathName(), path)) << doc->GetPathName();
        EXPECT_FALSE(doc->IsModified());

        Empty(path);
        PressKey(*frame, window, Qt::Key_S, Qt::ControlModifier);
        PumpUntil([&] { return Written(path); });
        EXPECT_TRUE(Written(path));
        EXPECT_EQ(SaveChoosers(ui), 1u) << "asked again for a file it has";
        EXPECT_TRUE(ui.Problems().empty()) << ::testing::PrintToString(ui.Problems());

        CloseEverything();
        ui.AnswerFile(path);
        Command(ID_FILE_OPEN);
        PumpUntil([] { return false; }, 200);
        CView* view = frame->GetActiveView();
        auto* again = view != nullptr ? dynamic_cast<CGraphDoc*>(view->GetDocument()) : nullptr;
        ASSERT_NE(again, nullptr) << DescribeWindows(*frame);
        EXPECT_TRUE(SameFile(again->GetPathName(), path)) << again->GetPathName();
        EXPECT_EQ(again->m_graphKind, graphKind);
        CloseEverything();
    }
}

// The right-button menu of a graph and of a timing window: Close, Save and
// Save As greyed as the graph window's File menu greys them, modified or
// not; Save As asks for the file and writes it, Save writes it again to the
// same file, and Close closes the window asking what File > Close asks.
TEST_F(GraphFileCommands, TheRightButtonMenusFileItemsActAsTheFileMenus) {
    Start();
    for (const WindowKind& kind : {kGraph, kTiming}) {
        SCOPED_TRACE(kind.kind);
        ui.Clear();
        const std::string name = std::string("menu-") + (kind.extension + 1);
        QWidget* window = NewWindow(*frame, kind.kind, name);
        ASSERT_NE(window, nullptr);
        CGraphDoc* doc = Front(*window);
        ASSERT_NE(doc, nullptr);

        // The graph window's File menu shows Close, Save and Save As; the
        // timing window's has only Close, and its menu shows the graph's.
        for (bool modified : {false, true}) {
            SCOPED_TRACE(modified ? "modified" : "as saved");
            doc->SetModifiedFlag(modified);
            ui.AnswerMenu(0);
            RightClick(*window);
            const std::map<int, PopupMenuItem> shown = LastMenu(ui);
            ASSERT_EQ(shown.count(ID_FILE_CLOSE) + shown.count(ID_SAVE_40147) +
                          shown.count(ID_SAVE_AS_40148),
                      3u);
            EXPECT_FALSE(shown.at(ID_FILE_CLOSE).grayed);
            EXPECT_EQ(shown.at(ID_SAVE_40147).grayed, !modified);
            EXPECT_FALSE(shown.at(ID_SAVE_AS_40148).grayed);
            if (kind.kind == kGraph.kind) {
                for (const auto& [menuId, fileId] :
                     {std::pair{ID_FILE_CLOSE, ID_FILE_CLOSE},
                      std::pair{ID_SAVE_40147, ID_GRAPH_SAVE},
                      std::pair{ID_SAVE_AS_40148, ID_GRAPH_SAVE_AS}}) {
                    QAction* item = MenuBarItem(*frame, fileId);
                    ASSERT_NE(item, nullptr) << fileId;
                    EXPECT_EQ(shown.at(menuId).grayed, !item->isEnabled()) << menuId;
                }
            }
        }

        const std::string path = work.Path(name + kind.extension);
        ui.AnswerMenu(ID_SAVE_AS_40148).AnswerFile(path);
        RightClick(*window);
        PumpUntil([&] { return Written(path); });
        EXPECT_TRUE(Written(path));
        EXPECT_EQ(SaveChoosers(ui), 1u);
        EXPECT_TRUE(SameFile(doc->GetPathName(), path)) << doc->GetPathName();

        Empty(path);
        doc->SetModifiedFlag(true);
        ui.AnswerMenu(ID_SAVE_40147);
        RightClick(*window);
        PumpUntil([&] { return Written(path); });
        EXPECT_TRUE(Written(path));
        EXPECT_EQ(SaveChoosers(ui), 1u) << "asked again for a file it has";
        EXPECT_FALSE(doc->IsModified());
        EXPECT_TRUE(ui.Problems().empty()) << ::testing::PrintToString(ui.Problems());

        // A changed window of the kind closed by each of the two Closes:
        // the same question, and the window goes.
        for (bool fromMenu : {false, true}) {
            SCOPED_TRACE(fromMenu ? "right-button Close" : "File > Close");
            const std::string closingName = name + (fromMenu ? "-b" : "-a");
            QWidget* closing = NewWindow(*frame, kind.kind, closingName);
            ASSERT_NE(closing, nullptr);
            CGraphDoc* changed = Front(*closing);
            ASSERT_NE(changed, nullptr);
            changed->SetModifiedFlag(true);
            const QPointer<QWidget> gone(closing);
            ui.Clear();
            if (fromMenu) {
                ui.AnswerMenu(ID_FILE_CLOSE).Answer(MsgAnswer::No);
                RightClick(*closing);
            } else {
                ui.Answer(MsgAnswer::No);
                QAction* close = MenuBarItem(*frame, ID_FILE_CLOSE);
                ASSERT_NE(close, nullptr);
                ASSERT_TRUE(close->isEnabled());
                close->trigger();
            }
            PumpUntil([&] {
                QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
                return gone.isNull();
            });
            EXPECT_TRUE(gone.isNull()) << DescribeWindows(*frame);
            EXPECT_TRUE(ui.Problems().empty()) << ::testing::PrintToString(ui.Problems());
            EXPECT_EQ(ui.Texts(), std::vector<std::string>{"Save changes to " + closingName + "?"});
        }
        CloseEverything();
    }
}

// Graph Settings > Appearance > Title Font: the font chosen (face, size,
// style, colour) is the title font of the next new graph, in this run and
// after File > Exit and a new start over the same settings.
using GraphFontsKept = RoadTest;

TEST_F(GraphFontsKept, TheTitleFontChosenStartsTheNextGraphAfterARestart) {
    FontChoice chosen;
    chosen.font.height = -37;  // 28 points
    chosen.font.weight = 700;
    chosen.font.italic = 1;
    std::snprintf(chosen.font.faceName, sizeof chosen.font.faceName, "%s", "DejaVu Serif");
    chosen.color = RGB(200, 120, 40);
    const auto expectTitleFont = [&](const CGraphDoc& doc) {
        const LogFont& title = doc.m_textFonts[kTitleFont];
        EXPECT_STREQ(title.faceName, chosen.font.faceName);
        EXPECT_EQ(title.height, chosen.font.height);
        EXPECT_EQ(title.weight, chosen.font.weight);
        EXPECT_EQ(title.italic, chosen.font.italic);
        EXPECT_EQ(doc.m_textColors[kTitleFont], chosen.color);
    };
    const auto graphInFront = [](CMainFrame& frame) -> CGraphDoc* {
        CView* view = frame.GetActiveView();
        return view != nullptr ? dynamic_cast<CGraphDoc*>(view->GetDocument()) : nullptr;
    };
    {
        Workbench workbench;
        ASSERT_TRUE(workbench.Start({}));
        CMainFrame& frame = *workbench.Frame();
        frame.resize(1200, 860);
        frame.show();
        PumpUntil([] { return false; }, 100);
        ASSERT_NE(NewWindow(frame, kGraph.kind, "styled"), nullptr);
        ASSERT_NE(graphInFront(frame), nullptr);

        ui.AnswerFont(chosen);
        bool chose = false;
        WhenUp<GraphSettingsSheet>([&](GraphSettingsSheet& sheet) {
            auto* title = sheet.findChild<QPushButton*>(QStringLiteral("2427"));
            ASSERT_NE(title, nullptr);
            title->click();
            chose = true;
            sheet.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
        });
        frame.RefreshCommandUI();
        QAction* settings = MenuBarItem(frame, ID_EDIT_GRAPH_SETTINGS);
        ASSERT_NE(settings, nullptr);
        settings->trigger();
        PumpUntil([] { return false; }, 100);
        ASSERT_TRUE(chose);
        expectTitleFont(*graphInFront(frame));

        ASSERT_NE(NewWindow(frame, kGraph.kind, "next"), nullptr);
        CGraphDoc* next = graphInFront(frame);
        ASSERT_NE(next, nullptr);
        EXPECT_EQ(next->GetTitle(), "next");
        expectTitleFont(*next);

        // The graphs are not kept.
        for (int i = 0; i < 4; ++i) ui.Answer(MsgAnswer::No);
        QAction* exit = MenuBarItem(frame, ID_APP_EXIT);
        ASSERT_NE(exit, nullptr);
        exit->trigger();
        PumpUntil([&] { return !frame.isVisible(); });
        ASSERT_FALSE(frame.isVisible());
    }
    ui.Clear();

    Workbench again;
    ASSERT_TRUE(again.Start({}));
    CMainFrame& frame = *again.Frame();
    frame.resize(1200, 860);
    frame.show();
    PumpUntil([] { return false; }, 100);
    ASSERT_NE(NewWindow(frame, kGraph.kind, "after"), nullptr);
    CGraphDoc* after = graphInFront(frame);
    ASSERT_NE(after, nullptr);
    expectTitleFont(*after);
    EXPECT_TRUE(ui.Problems().empty()) << ::testing::PrintToString(ui.Problems());
}

}  // namespace
}  // namespace road
