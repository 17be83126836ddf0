// Roads through the common-emitter example as a user takes them: another
// process model for the transistor, and the resistor's symbol opened in the
// symbol editor, changed, stored and closed.
#include <QListWidget>
#include <QMenu>
#include <QRadioButton>

#include "RoadSupport.h"
#include "behaviors/PrimitiveBehavior.h"
#include "behaviors/PrimitiveModel.h"
#include "modeldialogs/ui/DeviceModelDialog.h"
#include "partsdb/PartTemplate.h"
#include "partsdb/ui/ModelChoiceDialogs.h"
#include "symbols/Symbol.h"
#include "symbols/SymedDoc.h"
#include "symbols/ui/SymedWidget.h"

namespace fs = std::filesystem;
using namespace road;

namespace {

// Where the part's pins meet the wires.
std::vector<CPoint> PinsOnSheet(const CPart& part) {
    std::vector<CPoint> at;
    for (int k = 0; k < part.GetExtPins()->Group(0).GetSize(); ++k) {
        const auto* pin = static_cast<const CExtPin*>(part.GetExtPins()->Group(0).GetAt(k));
        at.emplace_back(part.GetPosition().x + pin->x, part.GetPosition().y + pin->y);
    }
    return at;
}

// The box around what is drawn in the picture, grid dots left out.
QRect InkBounds(const QImage& picture) {
    QRect box;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) {
            const QRgb c = picture.pixel(x, y);
            if (c == qRgb(255, 255, 255) || c == qRgb(0x40, 0x40, 0x40)) continue;
            box = box.united(QRect(x, y, 1, 1));
        }
    return box;
}

}  // namespace

class SymbolEditorRoad : public RoadTest {
public:
    void SetUp() override {
        RoadTest::SetUp();
        ASSERT_TRUE(workbench.Start({}));
        frame = workbench.Frame();
        frame->resize(1280, 900);
        frame->show();
        QApplication::processEvents();
        const std::string path = work.Path("ce.ckt");
        fs::copy_file(Z9_SOURCE_DIR "/data/examples/common-emitter.ckt", path,
                      fs::copy_options::overwrite_existing);
        ui.AnswerFile(path);
        CommandAction(*frame, ID_FILE_OPEN)->trigger();
        PumpUntil([] { return false; }, 200);
        for (CktViewWidget* widget : Windows<CktViewWidget>(*frame))
            if (widget->View().GetDocument()->GetPathName() == path) circuit = widget;
        ASSERT_NE(circuit, nullptr);
    }

    CCktDoc& Doc() { return *circuit->View().GetDocument(); }
    CPart* Part(const char* name) { return dynamic_cast<CPart*>(Doc().FindPartByName(name)); }
    QMdiSubWindow* WindowOf(QWidget* widget) {
        for (QMdiSubWindow* window : frame->MdiArea()->subWindowList())
            if (window->widget() == widget) return window;
        return nullptr;
    }

    // The part selected alone and Edit Symbol: the editor's window.
    SymedWidget* OpenEditor(CPart& part) {
        Doc().SelectPart(&part);
        circuit->View().OnCommand(ID_EDIT_SYMBOL);
        PumpUntil([] { return false; }, 200);
        const auto editors = Windows<SymedWidget>(*frame);
        return editors.empty() ? nullptr : editors.front();
    }

    // The line tool dragged down the editor's left edge, where no pin is.
    static void DrawLineLeftOfTheDrawing(SymedWidget& editor) {
        editor.RunCommand(ID_LINE);
        QWidget* canvas = editor.viewport();
        const double zoom = editor.View().GetZoom();
        const QPoint a(int(8 * zoom), int(32 * zoom)), b(int(8 * zoom), int(64 * zoom));
        SendMouse(canvas, QEvent::MouseMove, a, Qt::NoButton);
        SendMouse(canvas, QEvent::MouseButtonPress, a, Qt::LeftButton);
        SendMouse(canvas, QEvent::MouseMove, b, Qt::NoButton);
        SendMouse(canvas, QEvent::MouseButtonRelease, b, Qt::LeftButton);
    }

    Workbench workbench;
    CMainFrame* frame = nullptr;
    CktViewWidget* circuit = nullptr;
};

// Q1's Edit Simulation Model, Select Model, Yes: the Select Process Model
// dialog lists the database's transistor models and Q1 takes the one chosen.
TEST_F(SymbolEditorRoad, SelectModelOnTheTransistorChoosesAnotherProcessModel) {
    CPart* q1 = Part("Q1");
    ASSERT_NE(q1, nullptr);
    const size_t circuits = Windows<CktViewWidget>(*frame).size();
    auto* bjt = dynamic_cast<CPrimitiveBehavior*>(q1->GetBehavior());
    ASSERT_NE(bjt, nullptr);
    ASSERT_NE(bjt->GetProcessModel(), nullptr);
    const std::string before = bjt->GetProcessModel()->GetName();
    std::string chosen;
    ui.Answer(MsgAnswer::Yes);
    WhenUp<DeviceModelDialog>([&](DeviceModelDialog& dialog) {
        WhenUp<SelectProcessModelDialog>([&](SelectProcessModelDialog& select) {
            // It opens on the circuit's models, the present one among them.
            EXPECT_FALSE(select.List()
                             ->findItems(QString::fromStdString(before), Qt::MatchExactly)
                             .isEmpty());
            for (QRadioButton* mode : select.findChildren<QRadioButton*>())
                if (mode->text() == QStringLiteral("Database models")) mode->click();
            // The other transistor of the starter database.
            if (!select.List()->findItems(QStringLiteral("Q2N3906"), Qt::MatchExactly).isEmpty())
                chosen = "Q2N3906";
            if (chosen.empty()) {
                ADD_FAILURE() << "no other transistor model in the database";
                select.reject();
                return;
            }
            const auto rows =
                select.List()->findItems(QString::fromStdString(chosen), Qt::MatchExactly);
            select.List()->setCurrentItem(rows.front());
            ScreenshotWindow(*frame, "select-process-model");
            ButtonTexted(select, QStringLiteral("Select"))->click();
        });
        dialog.findChild<QPushButton*>(QStringLiteral("2468"))->click();
    });
    Doc().SelectPart(q1);
    circuit->View().OnCommand(kEditSimulationModel);
    PumpUntil([] { return false; }, 200);
    EXPECT_EQ(
        ui.Texts(),
        std::vector<std::string>{
            "This dialog must close itself before it allows you to select a new model.  OK?"});
    ASSERT_NE(bjt->GetProcessModel(), nullptr);
    EXPECT_EQ(bjt->GetProcessModel()->GetName(), chosen);
    EXPECT_TRUE(Doc().IsModified());
    EXPECT_EQ(Windows<CktViewWidget>(*frame).size(), circuits) << "the circuit stays open";
}

// Edit Symbol on R1: the fields are drawn at the symbol's size, opening
// records no circuit step, and closing gives the circuit window back its
// menus and bars.
TEST_F(SymbolEditorRoad, TheEditorOpensOnTheResistorAndClosesBackToTheCircuit) {
    CPart* r1 = Part("R1");
    ASSERT_NE(r1, nullptr);
    const size_t steps = Doc().GetUndoList().size();
    SymedWidget* editor = OpenEditor(*r1);
    ASSERT_NE(editor, nullptr);
    QMdiSubWindow* editorWindow = WindowOf(editor);
    editorWindow->resize(700, 500);
    PumpUntil([] { return false; }, 100);
    EXPECT_EQ(Doc().GetUndoList().size(), steps) << "nothing changed yet";
    EXPECT_TRUE(frame->ToolBar(FrameBar::SymbolEditor)->isVisibleTo(frame));

    // The text fields stand beside the symbol at its size: all that is drawn
    // fits in a few grid steps, clear of the window's top and left edges.
    const QImage picture = editor->Picture();
    ScreenshotWindow(*frame, "symbol-editor-r1");
    const QRect ink = InkBounds(picture);
    ASSERT_FALSE(ink.isEmpty());
    EXPECT_GT(ink.left(), 0);
    EXPECT_GT(ink.top(), 0);
    EXPECT_LT(ink.height(), 12 * 32 * editor->View().GetZoom());

    // Closed without a change: no step, and the circuit's bars come back.
    editorWindow->close();
    PumpUntil([&] { return Windows<SymedWidget>(*frame).empty(); });
    PumpUntil([] { return false; }, 200);
    EXPECT_EQ(Doc().GetUndoList().size(), steps);
    QMdiSubWindow* active = frame->MdiArea()->activeSubWindow();
    EXPECT_EQ(active, WindowOf(circuit))
        << (active ? active->windowTitle().toStdString() : std::string("no active window"));
    EXPECT_FALSE(frame->ToolBar(FrameBar::SymbolEditor)->isVisibleTo(frame));
    EXPECT_TRUE(frame->ToolBar(FrameBar::Main)->isVisibleTo(frame));
    EXPECT_TRUE(frame->TabViewBar()->isVisibleTo(frame));
    ScreenshotWindow(*frame, "symbol-editor-closed");
    EXPECT_TRUE(ui.Texts().empty()) << ::testing::PrintToString(ui.Texts());
}

// The symbol grows to the left: Store to Circuit leaves R1's pins where
// they were on the sheet, and the circuit's Undo takes the change back.
TEST_F(SymbolEditorRoad, AStoredSymbolThatGrewLeftKeepsThePartsPins) {
    CPart* r1 = Part("R1");
    ASSERT_NE(r1, nullptr);
    const std::vector<CPoint> pins = PinsOnSheet(*r1);
    const CPoint position = r1->GetPosition();
    SymedWidget* editor = OpenEditor(*r1);
    ASSERT_NE(editor, nullptr);
    CSymedDoc& sym = *editor->View().GetDoc();
    // The drawing moved two grid steps right, a line drawn in the room left.
    sym.GetSymbol().MoveBy(64, 0);
    editor->InvalidatePicture();
    DrawLineLeftOfTheDrawing(*editor);
    ASSERT_TRUE(sym.CanStoreToCircuit());
    editor->RunCommand(40152);
    EXPECT_EQ(PinsOnSheet(*r1), pins);
    EXPECT_NE(r1->GetPosition(), position) << "the part moved to keep its pins";

    WindowOf(editor)->close();
    PumpUntil([&] { return Windows<SymedWidget>(*frame).empty(); });
    circuit->View().OnCommand(ID_EDIT_UNDO);
    r1 = Part("R1");
    ASSERT_NE(r1, nullptr);
    EXPECT_EQ(r1->GetPosition(), position);
    EXPECT_EQ(PinsOnSheet(*r1), pins);
}

// The bars' repair in the editor: bars of another window left showing by
// some mishap give way to the editor's own.
TEST_F(SymbolEditorRoad, TheBarsRepairPutsTheEditorsBarsBack) {
    CPart* r1 = Part("R1");
    ASSERT_NE(r1, nullptr);
    SymedWidget* editor = OpenEditor(*r1);
    ASSERT_NE(editor, nullptr);
    QToolBar* bar = frame->ToolBar(FrameBar::SymbolEditor);
    QToolBar* main = frame->ToolBar(FrameBar::Main);
    ASSERT_TRUE(bar->isVisibleTo(frame));
    ASSERT_FALSE(main->isVisibleTo(frame));
    ASSERT_FALSE(frame->TabViewBar()->isVisibleTo(frame));
    main->show();
    frame->TabViewBar()->show();
    CCmdUI state(40184);
    EXPECT_TRUE(editor->View().OnUpdateCommand(state));
    EXPECT_TRUE(state.IsEnabled());
    EXPECT_TRUE(editor->RunCommand(40184));
    PumpUntil([&] { return !main->isVisibleTo(frame); });
    EXPECT_FALSE(main->isVisibleTo(frame));
    EXPECT_FALSE(frame->TabViewBar()->isVisibleTo(frame));
    EXPECT_TRUE(bar->isVisibleTo(frame));
    EXPECT_EQ(frame->MdiArea()->activeSubWindow(), WindowOf(editor));
}

namespace {

// R1 turned clockwise with its wires kept on its pins, then its symbol
// opened in the editor, a line drawn left of it and stored to the circuit:
// the editor had the turned drawing, so the stored one stands turned too,
// every pin where the turned part had it; R1 turned back counterclockwise
// stands where it started.
TEST_F(SymbolEditorRoad, ATurnedPartsStoredSymbolStaysTurned) {
    CPart* r1 = Part("R1");
    ASSERT_NE(r1, nullptr);
    const std::vector<CPoint> unturned = PinsOnSheet(*r1);
    workbench.App().KeepVerticesWithPins = 1;
    Doc().SelectPart(r1);
    circuit->View().OnCommand(ID_ROTATE_CLOCKWISE);
    const std::vector<CPoint> turned = PinsOnSheet(*r1);
    ASSERT_NE(turned, unturned);
    SymedWidget* editor = OpenEditor(*r1);
    ASSERT_NE(editor, nullptr);
    CSymedDoc& sym = *editor->View().GetDoc();
    DrawLineLeftOfTheDrawing(*editor);
    ASSERT_TRUE(sym.CanStoreToCircuit());
    editor->RunCommand(40152);
    EXPECT_EQ(PinsOnSheet(*r1), turned);
    WindowOf(editor)->close();
    PumpUntil([&] { return Windows<SymedWidget>(*frame).empty(); });

    circuit->View().EndEditUpdate(false);
    Doc().SelectPart(r1);
    circuit->View().OnCommand(ID_ROTATE_COUNTERCLOCKWISE);
    EXPECT_EQ(PinsOnSheet(*r1), unturned);
    workbench.App().KeepVerticesWithPins = 0;
    EXPECT_TRUE(ui.Texts().empty()) << ::testing::PrintToString(ui.Texts());
}

// R1's element line, the nets built afresh.
std::string ElementLine(CCktDoc& doc, const char* name) {
    EXPECT_TRUE(doc.UpdateWires(false, true, false));
    auto* part = dynamic_cast<CPart*>(doc.FindPartByName(name));
    return part != nullptr ? part->WriteRezerLines(0, 0, 0) : std::string("no ") + name;
}

}  // namespace

// The installed low-pass example, as a user takes it: R1's symbol opened
// from its context menu, a line drawn, File > Store to Circuit and
// File > Close from the frame's menu. R1 stays on its wires and the run
// still charges the capacitor through it.
class LowPassSymbolRoad : public WorkbenchRoad {
protected:
    void SetUp() override {
        WorkbenchRoad::SetUp();
        Start();
        circuit = OpenExample("rc-lowpass.ckt", "symbol.ckt");
        ASSERT_NE(circuit, nullptr);
    }
    CCktDoc& Doc() { return *circuit->View().GetDocument(); }
    CPart* Part(const char* name) { return dynamic_cast<CPart*>(Doc().FindPartByName(name)); }

    // Right-click on the part > Edit Symbol: the editor's window.
    SymedWidget* OpenEditor(CPart& part) {
        Schematic sheet(*circuit);
        const CRect box = part.GetSymbolRect();
        const CPoint middle((box.left + box.right) / 2, (box.top + box.bottom) / 2);
        sheet.Click(middle);
        ui.AnswerMenu(ID_EDIT_SYMBOL);
        sheet.Click(middle, Qt::RightButton);
        PumpUntil([&] { return !Windows<SymedWidget>(*frame).empty(); });
        PumpUntil([] { return false; }, 200);
        const auto editors = Windows<SymedWidget>(*frame);
        return editors.empty() ? nullptr : editors.front();
    }

    // A short line drawn with the Line tool, inside the symbol.
    void DrawLine(SymedWidget& editor) {
        frame->RefreshCommandUI();
        CommandAction(*frame, ID_LINE)->trigger();
        const double zoom = editor.View().GetZoom();
        const QPoint a(int(72 * zoom), int(72 * zoom)), b(int(72 * zoom), int(88 * zoom));
        QWidget* canvas = editor.viewport();
        SendMouse(canvas, QEvent::MouseMove, a, Qt::NoButton);
        SendMouse(canvas, QEvent::MouseButtonPress, a, Qt::LeftButton);
        SendMouse(canvas, QEvent::MouseMove, b, Qt::NoButton);
        SendMouse(canvas, QEvent::MouseButtonRelease, b, Qt::LeftButton);
    }

    // A menu command of the frame, run from the event loop as a click on
    // it or its keys run it (a window closed there goes when the loop
    // comes round again).
    void Menu(int id) {
        frame->RefreshCommandUI();
        QAction* action = CommandAction(*frame, id);
        ASSERT_NE(action, nullptr) << id;
        ASSERT_TRUE(action->isEnabled()) << id;
        bool ran = false;
        QTimer::singleShot(0, [action, &ran] {
            action->trigger();
            ran = true;
        });
        PumpUntil([&] { return ran; });
        PumpUntil([] { return false; }, 100);
    }

    bool Run() {
        Schematic sheet(*circuit);
        UserHands hands(*frame, sheet);
        return WorkbenchRoad::Run(hands, 2);
    }

    CktViewWidget* circuit = nullptr;
};

TEST_F(LowPassSymbolRoad, AStoredSymbolLeavesR1OnItsWiresAndTheRunRight) {
    CPart* r1 = Part("R1");
    ASSERT_NE(r1, nullptr);
    const std::string line = ElementLine(Doc(), "R1");
    ASSERT_EQ(line, "R1 2  N1  1k ");
    SymedWidget* editor = OpenEditor(*r1);
    ASSERT_NE(editor, nullptr);
    DrawLine(*editor);
    ASSERT_TRUE(editor->View().GetDoc()->IsModified());
    Menu(40152);  // File > Store to Circuit
    EXPECT_FALSE(editor->View().GetDoc()->IsModified());
    ScreenshotWindow(*frame, "lowpass-symbol-stored");
    Menu(CSymedDoc::kCloseId);  // File > Close
    EXPECT_TRUE(PumpUntil([&] { return Windows<SymedWidget>(*frame).empty(); }))
        << "File > Close leaves the editor open";
    PumpUntil([] { return false; }, 200);
    ASSERT_TRUE(frame->isVisible());

    EXPECT_EQ(ElementLine(Doc(), "R1"), line);
    ASSERT_TRUE(Run()) << ::testing::PrintToString(ui.Texts()) << DescribeWindows(*frame);
    EXPECT_TRUE(ui.Texts().empty()) << ::testing::PrintToString(ui.Texts());
    CSimulationResult* result = Doc().GetSimIF()->FindResult(kAnalysisTran);
    ASSERT_NE(result, nullptr);
    TSignal* time = result->GetIndexVector();
    TSignal* vn1 = result->FindSignal("v(n1)");
    ASSERT_TRUE(time != nullptr && vn1 != nullptr);
    const std::vector<double> values = ValuesAtTimeConstants(*time, *vn1, 1e3 * 100e-9);
    ASSERT_EQ(values.size(), 10u);
    for (size_t k = 0; k < values.size(); ++k)
        EXPECT_NEAR(values[k], 1.0 - std::exp(-0.5 * static_cast<double>(k + 1)), 0.01) << k;
}

// File > Close of the editor, from the frame's menu (a click or Alt+F, C
// both run its action) and from the editor's own command: the editor goes
// and the program stays, with no change, with a stored one, and with one
// not yet stored that the user has stored on the way out.
TEST_F(LowPassSymbolRoad, FileCloseClosesTheEditor) {
    enum Change { kNone, kStored, kUnstored };
    struct Case {
        const char* name;
        Change change;
        bool fromTheMenu;
    };
    for (const Case& c : {Case{"unchanged, menu", kNone, true}, Case{"stored, menu", kStored, true},
                          Case{"not stored, menu, Yes", kUnstored, true},
                          Case{"unchanged, the editor's command", kNone, false}}) {
        SCOPED_TRACE(c.name);
        CPart* r1 = Part("R1");
        ASSERT_NE(r1, nullptr);
        const size_t steps = Doc().GetUndoList().size();
        SymedWidget* editor = OpenEditor(*r1);
        ASSERT_NE(editor, nullptr) << ::testing::PrintToString(ui.Texts()) << r1->IsSelected();
        if (c.change != kNone) DrawLine(*editor);
        if (c.change == kStored) Menu(40152);
        if (c.change == kUnstored) ui.Answer(MsgAnswer::Yes);
        if (c.fromTheMenu) {
            Menu(CSymedDoc::kCloseId);
        } else {
            QTimer::singleShot(0, [editor] { editor->RunCommand(CSymedDoc::kCloseId); });
        }
        EXPECT_TRUE(PumpUntil([&] { return Windows<SymedWidget>(*frame).empty(); }));
        PumpUntil([] { return false; }, 200);
        EXPECT_TRUE(frame->isVisible());
        EXPECT_EQ(Doc().GetUndoList().size(), steps + (c.change == kNone ? 0 : 1));
        EXPECT_EQ(ui.PendingAnswers(), 0u);
        EXPECT_FALSE(Part("R1")->IsSymbolEdited());
        EXPECT_EQ(ElementLine(Doc(), "R1"), "R1 2  N1  1k ");
        ui.Clear();
    }
}

// Two circuits, one set to the European symbols: placing a resistor in
// each takes the symbol style of the circuit whose window is active.
TEST_F(LowPassSymbolRoad, TheSymbolStyleFollowsTheActiveCircuit) {
    CktViewWidget* ansi = circuit;
    CktViewWidget* din = OpenExample("rc-lowpass.ckt", "din.ckt");
    ASSERT_NE(din, nullptr);
    ASSERT_NE(din, ansi);
    din->View().GetDocument()->m_symbolClass = 1;
    // The window brought forward, as a click on it does.
    const auto activate = [&](CktViewWidget* widget) {
        frame->activateWindow();
        for (QMdiSubWindow* window : frame->MdiArea()->subWindowList())
            if (window->widget() == widget) frame->MdiArea()->setActiveSubWindow(window);
        widget->setFocus(Qt::MouseFocusReason);
        PumpUntil([&] { return widget->hasFocus(); });
        EXPECT_TRUE(widget->hasFocus());
    };
    const auto place = [&](CktViewWidget* widget) -> std::string {
        Schematic sheet(*widget);
        UserHands hands(*frame, sheet);
        CPart* part = hands.Place({"Analog", "Passive", "Resistors", "1K"}, {2400, 1440});
        return part != nullptr && part->GetSymbol() != nullptr ? part->GetSymbol()->GetName()
                                                               : std::string("nothing placed");
    };
    activate(ansi);
    EXPECT_EQ(SymbolStyle, 0);
    EXPECT_EQ(place(ansi), "RES");
    activate(din);
    EXPECT_EQ(SymbolStyle, 1);
    EXPECT_EQ(place(din), "RES DIN");
    activate(ansi);
    EXPECT_EQ(place(ansi), "RES");
    SymbolStyle = 0;
}
