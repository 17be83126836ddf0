// The symbol editor's window driven by mouse and keys, offscreen, and its
// forms filled in as a user fills them.
#include "symbols/ui/SymedWidget.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QToolBar>

#include "FormScreenshot.h"
#include "app/CommandIds.h"
#include "editor/EditTextFieldDlg.h"
#include "platform/DialogRegistry.h"
#include "platform/ScriptedUi.h"
#include "symbols/Rectangle.h"
#include "symbols/SymedDoc.h"
#include "symbols/SymedMenus.h"
#include "symbols/ui/SymedForms.h"
#include "symbols/ui/SymedPrint.h"

namespace {

// Drives the editor window with synthetic Qt events and checks what reaches the document. The
// helpers send each event straight to its handler, so a change is in place when the helper returns
// and the test can compare file bytes, graphic counts, gesture state or painted pixels at once.
// Tests share the fixture's document and window, built afresh for each test, while the dialogs
// that tools open are answered by handlers instead of a user. The last test stands outside the
// fixture: it fills each options form, accepts it and reads the data struct the form was given.
class SymedWindowTest : public ::testing::Test {
protected:
    // The body runs after the members are built, so the window already exists while the grid and
    // snap settings are made. Pending events are processed last, to let the show and resize take
    // effect before a test sends canvas positions.
    SymedWindowTest() {
        RegisterSymbolEditorMenu();
        doc.m_showGrid = true;
        doc.m_gridResolution = 4;
        doc.m_snapAll = true;
        doc.m_snapPins = true;
        window.resize(640, 480);
        window.show();
        QApplication::processEvents();
    }

    // Mouse events go to the viewport and their points are in its coordinates; keys go to the
    // editor itself.
    QWidget* Canvas() { return window.Editor().viewport(); }
    void Mouse(QEvent::Type type, QPoint p, Qt::MouseButton button = Qt::LeftButton,
               Qt::KeyboardModifiers mods = Qt::NoModifier) {
        // Follows Qt's rule for the two button values: a release no longer lists its button as
        // held, and a move names no button as its cause but still lists it as held. Here that
        // holds for every move, even the one Click sends before its press.
        const Qt::MouseButtons held =
            type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
        QMouseEvent event(type, QPointF(p), Canvas()->mapToGlobal(QPointF(p)),
                          type == QEvent::MouseMove ? Qt::NoButton : button, held, mods);
        QApplication::sendEvent(Canvas(), &event);
    }
    void Click(QPoint p) {
        Mouse(QEvent::MouseMove, p);
        Mouse(QEvent::MouseButtonPress, p);
        Mouse(QEvent::MouseButtonRelease, p);
    }
    // After one whole click, the second round sends a plain press and then the double-click event,
    // so the canvas sees two presses at the point before the double click arrives.
    void DoubleClick(QPoint p) {
        Click(p);
        Mouse(QEvent::MouseButtonPress, p);
        Mouse(QEvent::MouseButtonDblClick, p);
        Mouse(QEvent::MouseButtonRelease, p);
    }
    // Moves in two steps so that the gesture passes through a point between its ends: from (64,64)
    // to (192,160) the first move goes to (128,112).
    void Drag(QPoint a, QPoint b) {
        Mouse(QEvent::MouseMove, a);
        Mouse(QEvent::MouseButtonPress, a);
        Mouse(QEvent::MouseMove, (a + b) / 2);
        Mouse(QEvent::MouseMove, b);
        Mouse(QEvent::MouseButtonRelease, b);
    }
    void Key(int key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        QKeyEvent press(QEvent::KeyPress, key, mods);
        QApplication::sendEvent(&window.Editor(), &press);
    }
    // Finds the tool by the command id kept in the action's data, not by its text or place. An id
    // without a button fails the test but doesn't stop it.
    void Button(int id) {
        for (QAction* action : window.ToolBar().actions()) {
            if (action->data().toInt() == id) {
                action->trigger();
                return;
            }
        }
        ADD_FAILURE() << "no button " << id;
    }
    // The file bytes with nothing selected: undo and redo leave nothing
    // selected, and the selection marks are archived.
    std::vector<uint8_t> Bytes() const {
        // The marks are cleared only while the bytes are made and then put back, so taking a
        // snapshot in mid-test leaves the selection as the next gesture expects it. List entries
        // may be null and are passed over.
        const CSymbol& s = doc.GetSymbol();
        std::vector<TGraphicObject*> marked;
        for (size_t i = 0; i < s.GetDrawingListSize(); ++i) {
            TGraphicObject* g = s.GetDrawingEntry(i);
            if (g && g->IsSelected()) {
                marked.push_back(g);
                g->SetSelected(false);
            }
        }
        std::vector<uint8_t> bytes = doc.SymbolFileBytes();
        for (TGraphicObject* g : marked) g->SetSelected(true);
        return bytes;
    }

    // Made before any widget of the fixture.
    QApplication app{g_argc, g_argv};
    ScriptedUi ui;
    // Answers for the pin and text tools: without a user, each dialog gets a fixed text and Ok.
    ScopedDialogHandler<CPinNameDlgData> pinName{[](CPinNameDlgData& d) {
        d.name = "OUT";
        return DialogResult::Ok;
    }};
    ScopedDialogHandler<CEditTextFieldDlg> fieldText{[](CEditTextFieldDlg& d) {
        d.text = "U?";
        return DialogResult::Ok;
    }};
    // Must stay above the window, which is built on it; members are destroyed in reverse, so the
    // window goes first.
    CSymedDoc doc;
    SymedWindow window{doc};
};

TEST_F(SymedWindowTest, ToolsFromTheBarDrawByMouseAndKeysUndoEachStep) {
    // Entry k holds the file after k undoable steps, with entry 0 the empty symbol. Seven tools
    // and three edits bring it to eleven entries, the last at index 10.
    std::vector<std::vector<uint8_t>> steps{Bytes()};
    Button(ID_RECTANGLE);
    Drag({64, 64}, {192, 160});
    steps.push_back(Bytes());
    Button(ID_LINE);
    Drag({64, 200}, {200, 230});  // restricted: horizontal
    steps.push_back(Bytes());
    Button(ID_ELLIPSE);
    Drag({240, 64}, {320, 128});
    steps.push_back(Bytes());
    Button(ID_POLYGON);
    // The polygon takes a click for each point and is ended by the double click.
    Click({240, 200});
    Click({320, 200});
    DoubleClick({320, 264});
    steps.push_back(Bytes());
    Button(ID_ARC);
    // An arc needs all four clicks before it becomes a graphic.
    Click({360, 64});
    Click({424, 128});
    Click({424, 96});
    Click({360, 96});
    steps.push_back(Bytes());
    Button(ID_PIN);
    Click({32, 96});
    steps.push_back(Bytes());
    Button(ID_TEXT);
    Drag({80, 80}, {160, 96});
    steps.push_back(Bytes());

    const CSymbol& s = doc.GetSymbol();
    // One graphic for each of the seven tools. The count is asserted because the next lines
    // dereference the line, the second one drawn, found by id 1.
    ASSERT_EQ(s.GetGraphicCount(), 7);
    const TGraphicObject* line = s.GetObjectById(1);
    EXPECT_EQ(line->GetPoint1().y, line->GetPoint2().y);
    EXPECT_TRUE(ui.Problems().empty());

    // The rubber band takes the rectangle; its corner handle is dragged.
    Button(500);
    // The band spans 40 to 200 across and 40 to 170 down, so it holds the whole rectangle and
    // stops above the line at y 200.
    Drag({40, 40}, {200, 170});
    EXPECT_FALSE(doc.Selection().empty());
    Drag({192, 160}, {224, 192});
    steps.push_back(Bytes());
    // Selecting all adds no snapshot, since it must not cost an undo of its own; rotating the
    // whole selection has to count as a single step.
    Key(Qt::Key_A, Qt::ControlModifier);
    window.Editor().RunCommand(ID_ROTATE_90);
    steps.push_back(Bytes());
    window.Editor().RunCommand(ID_EDIT_SELECT_ALL);
    window.Editor().RunCommand(ID_SEND_TO_BACK);
    steps.push_back(Bytes());

    // Ten undos walk from entry 10 back to entry 0. A command that recorded two actions, or none,
    // would put every later comparison out of step.
    for (size_t i = steps.size() - 1; i > 0; --i) {
        Key(Qt::Key_Z, Qt::ControlModifier);
        EXPECT_TRUE(Bytes() == steps[i - 1]) << "undo to step " << i - 1;
    }
    for (size_t i = 1; i < steps.size(); ++i) {
        Key(Qt::Key_Y, Qt::ControlModifier);
        EXPECT_TRUE(Bytes() == steps[i]) << "redo to step " << i;
    }
    Button(500);
    Click({280, 96});  // the ellipse, selected with its handles
    Screenshot(window, "symbol-editor-drawn");
}

TEST_F(SymedWindowTest, StillClicksAndRepeatedPinsAddNothing) {
    Button(ID_RECTANGLE);
    // Press and release at one point span no area, so neither a graphic nor the modified flag may
    // result.
    Click({100, 100});
    EXPECT_EQ(doc.GetSymbol().GetGraphicCount(), 0);
    EXPECT_FALSE(doc.IsModified());
    Button(ID_PIN);
    Click({64, 64});
    // Pressed beside the pin and released on it.
    Drag({40, 40}, {64, 64});
    Button(ID_ARC);
    // The click and double click end the arc short of its four points, which gives the second
    // message.
    Click({200, 200});
    DoubleClick({264, 264});
    EXPECT_EQ(doc.GetSymbol().GetGraphicCount(), 1);
    EXPECT_EQ(ui.Texts(), (std::vector<std::string>{"Already a pin there.", "arc not complete"}));
}

TEST_F(SymedWindowTest, PaintsTheSymbolAndTheRubberBand) {
    Button(ID_RECTANGLE);
    Drag({64, 64}, {192, 160});
    const QImage picture = window.Editor().Picture();
    // The point (64,100) lies on the left edge of the box and (100,100) inside it, so the outline
    // is black and the inside unfilled.
    EXPECT_EQ(picture.pixelColor(64, 100), QColor(Qt::black));
    EXPECT_EQ(picture.pixelColor(100, 100), QColor(Qt::white));
    Button(500);
    // Sent singly instead of through Drag, so that the picture can be taken while the button is
    // still down.
    Mouse(QEvent::MouseMove, {300, 300});
    Mouse(QEvent::MouseButtonPress, {300, 300});
    Mouse(QEvent::MouseMove, {400, 380});
    EXPECT_EQ(doc.m_gestureState, kGestureRubberBand);
    const QImage band = window.Editor().Picture();
    int dark = 0;
    // Counts along the band's left edge, 81 pixels high. A dotted edge has gaps, so only a lower
    // bound is checked.
    for (int y = 300; y <= 380; ++y) dark += band.pixelColor(300, y) != QColor(Qt::white);
    EXPECT_GT(dark, 10);  // the dotted edge
    Mouse(QEvent::MouseButtonRelease, {400, 380});
    EXPECT_EQ(doc.m_gestureState, kGestureIdle);
    Screenshot(window, "symbol-editor");
}

// Printing to a PDF file gives one page with the symbol on it and no grid.
TEST_F(SymedWindowTest, PrintsTheSymbolOnOnePage) {
    Button(ID_RECTANGLE);
    Drag({64, 64}, {192, 160});
    QTemporaryDir dir;
    const QString pdf = dir.filePath("symbol.pdf");
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    ASSERT_TRUE(PrintSymbol(window.Editor().View(), printer, 96, 96));
    EXPECT_TRUE(doc.m_showGrid) << "the grid is left out of the page only";
    QProcess info;
    info.start("pdfinfo", {pdf});
    // The page can only be examined where the PDF tools are installed; elsewhere the test is
    // skipped after the printing itself has been checked.
    if (!info.waitForFinished() || info.exitCode() != 0) GTEST_SKIP() << "pdfinfo is missing";
    const QString text = QString::fromLatin1(info.readAllStandardOutput());
    EXPECT_TRUE(text.contains(QRegularExpression("Pages:\\s+1\\n"))) << text.toStdString();
    const QString png = dir.filePath("page");
    // The page is rendered at 96 dots per inch, and -singlefile keeps a page number out of the
    // file name, so ".png" is all that is added.
    ASSERT_EQ(QProcess::execute("pdftoppm", {"-png", "-r", "96", "-singlefile", pdf, png}), 0);
    QImage page(png + ".png");
    ASSERT_FALSE(page.isNull());
    // At the screen's size the box lies in the page's top-left third; the
    // lower half stays blank (no grid dots on paper).
    int edge = 0, outside = 0;
    for (int y = 0; y < page.height() / 3; ++y)
        for (int x = 0; x < page.width() / 3; ++x)
            if (page.pixelColor(x, y).lightness() < 100) ++edge;
    // The limit is 200 here against 100 for the box, so that pale grid dots would be counted too.
    for (int y = page.height() / 2; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x)
            if (page.pixelColor(x, y).lightness() < 200) ++outside;
    EXPECT_GT(edge, 100);
    EXPECT_EQ(outside, 0) << "no grid dots on paper";
}

TEST(SymedForms, OptionsFormsWriteTheirData) {
    // Made locally because Qt allows one application object at a time and the fixture's lives only
    // as long as its test.
    QApplication app(g_argc, g_argv);
    ScriptedUi ui;
    CThicknessDlgData thickness;
    {
        ThicknessDialog form(thickness);
        // The value 150 is refused with a message and leaves the result at Rejected; 7 is then
        // taken by the same form. The single text counted below is that refusal.
        form.ValueEdit()->setText("150");
        form.accept();
        EXPECT_EQ(form.result(), QDialog::Rejected);
        form.ValueEdit()->setText("7");
        form.accept();
        EXPECT_EQ(form.result(), QDialog::Accepted);
        Screenshot(form, "symbol-thickness");
    }
    EXPECT_EQ(thickness.thickness, 7);
    EXPECT_EQ(ui.Texts().size(), 1u);

    CSymedGridDlgData grid;
    {
        SymedGridDialog form(grid);
        // A grid of 3 is refused and 4 accepted; the data keeps it as text.
        form.GridBox()->setEditText("3");
        form.accept();
        EXPECT_EQ(form.result(), QDialog::Rejected);
        form.GridBox()->setEditText("4");
        form.ShowGridBox()->setChecked(true);
        form.SnapAllBox()->setChecked(true);
        form.accept();
        Screenshot(form, "symbol-grid");
    }
    EXPECT_EQ(grid.gridResolution, "4");
    EXPECT_TRUE(grid.showGrid);
    EXPECT_TRUE(grid.snapAll);

    COperationDlgData operation;
    {
        OperationDialog form(operation);
        form.OperationBox()->setEditText("toggle");
        form.accept();
        Screenshot(form, "symbol-operation");
    }
    EXPECT_EQ(operation.operationText, "toggle");

    CConditionDlgData condition;
    condition.trueFill = RGB(255, 0, 0);
    {
        ConditionDialog form(condition);
        form.ConditionBox()->setEditText("Is High");
        form.accept();
        Screenshot(form, "symbol-condition");
    }
    EXPECT_EQ(condition.conditionText, "Is High");

    CFillDlgData fill;
    {
        FillDialog form(fill);
        form.FillBox()->setChecked(true);
        form.accept();
        Screenshot(form, "symbol-fill");
    }
    EXPECT_TRUE(fill.fill);

    // Starts from another name, so "CLK" can only have come from the form.
    CPinNameDlgData pin{"A"};
    {
        PinNameDialog form(pin);
        form.NameEdit()->setText("CLK");
        form.accept();
        Screenshot(form, "symbol-pin-name");
    }
    EXPECT_EQ(pin.name, "CLK");
}

}  // namespace
