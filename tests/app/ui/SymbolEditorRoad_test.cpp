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
#include "partsdb/ui/ModelChoiceDialogs.h"
#include "symbols/SymedDoc.h"
#include "symbols/ui/SymedWidget.h"

namespace fs = std::filesystem;
using namespace road;

namespace {

// Runs `steps` on the modal dialog of type D once it is up.
template <class D>
void WhenUp(std::function<void(D&)> steps) {
    QTimer::singleShot(0, [steps] {
        auto* dialog = qobject_cast<D*>(QApplication::activeModalWidget());
        if (dialog == nullptr) {
            ADD_FAILURE() << "no dialog";
            if (QWidget* other = QApplication::activeModalWidget()) other->close();
            return;
        }
        steps(*dialog);
    });
}

QPushButton* ButtonTexted(QWidget& dialog, const QString& text) {
    for (QPushButton* button : dialog.findChildren<QPushButton*>())
        if (button->text() == text) return button;
    ADD_FAILURE() << "no button " << text.toStdString();
    return nullptr;
}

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
    PumpUntil([&] { return Windows<SymedWidget>(*frame).empty(); }, 2000);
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
    editor->RunCommand(ID_LINE);
    QWidget* canvas = editor->viewport();
    const double zoom = editor->View().GetZoom();
    const QPoint a(int(8 * zoom), int(32 * zoom)), b(int(8 * zoom), int(64 * zoom));
    SendMouse(canvas, QEvent::MouseMove, a, Qt::NoButton);
    SendMouse(canvas, QEvent::MouseButtonPress, a, Qt::LeftButton);
    SendMouse(canvas, QEvent::MouseMove, b, Qt::NoButton);
    SendMouse(canvas, QEvent::MouseButtonRelease, b, Qt::LeftButton);
    ASSERT_TRUE(sym.CanStoreToCircuit());
    editor->RunCommand(40152);
    EXPECT_EQ(PinsOnSheet(*r1), pins);
    EXPECT_NE(r1->GetPosition(), position) << "the part moved to keep its pins";

    WindowOf(editor)->close();
    PumpUntil([&] { return Windows<SymedWidget>(*frame).empty(); }, 2000);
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
    PumpUntil([&] { return !main->isVisibleTo(frame); }, 2000);
    EXPECT_FALSE(main->isVisibleTo(frame));
    EXPECT_FALSE(frame->TabViewBar()->isVisibleTo(frame));
    EXPECT_TRUE(bar->isVisibleTo(frame));
    EXPECT_EQ(frame->MdiArea()->activeSubWindow(), WindowOf(editor));
}
