// The schematic window's keys and right button driving the view's
// commands, and the view's small forms.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>

#include "FormScreenshot.h"
#include "Patience.h"
#include "PdfText.h"
#include "QtTestArgs.h"
#include "app/Settings.h"
#include "document/circuitfile/circuit_file_support.h"
#include "editor/UndoGroup.h"
#include "editor/ViewCommands.h"
#include "editor/ui/CktViewPrint.h"
#include "editor/ui/CktViewWidget.h"
#include "editor/ui/ViewDialogs.h"
#include "engine/SimIF.h"
#include "model/Vertex.h"
#include "parts/Part.h"
#include "platform/RecordingDrawContext.h"
#include "platform/ScriptedUi.h"
#include "platform/Timers.h"
#include "symbols/Symbol.h"
#include "symbols/TextField.h"

namespace {

// Drives a shown schematic window with the key and mouse events Qt would deliver, then checks the
// document behind it. The constructor fills the document with the sample circuit before the view
// is attached to it, and the helpers turn part names, keys and logical points into calls and
// events on that one pair of document and widget. The dialog tests further down don't use this
// fixture: each makes its own application and works on a form and the data object behind it.
class ViewWindowTest : public ::testing::Test {
protected:
    ViewWindowTest() : qapp(g_argc, g_argv) {
        CircuitDefaults defaults;
        defaults.SimulationMode = 1;
        doc.InitDefaults(defaults);
        circuitfile::BuildSample(doc);
        doc.GetSimIF()->m_circuitMode = 1;
        doc.UpdateWires(false, true, false);
        widget.resize(800, 600);
        widget.View().AttachDocument(&doc);
        widget.show();
        // The first update comes after the document is attached and the widget sized. The event
        // loop then delivers what showing the window left pending, so a test starts from a settled
        // window.
        widget.View().OnInitialUpdate();
        QApplication::processEvents();
    }
    // The view lets go of the document while both still exist; the members are destroyed only
    // after this body has run, the widget before the document.
    ~ViewWindowTest() override { widget.View().AttachDocument(nullptr); }

    // sendEvent returns once the event is handled, so a test can check the document on its next
    // line. Only the press is sent, no release.
    void Key(int key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        QKeyEvent press(QEvent::KeyPress, key, mods);
        QApplication::sendEvent(&widget, &press);
    }
    // Gives null when the name is not found or belongs to something other than a part. The tests
    // dereference the result, so the name must be in the sample circuit.
    CPart* Part(const char* name) { return dynamic_cast<CPart*>(doc.FindPartByName(name)); }
    QPoint Device(CPoint logical) {
        // A context of the client area's size, prepared by the view itself, maps the logical point
        // the way the view maps it, so a click lands where the view looks for it.
        RecordingDrawContext dc(CSize(widget.GetClientSize().cx, widget.GetClientSize().cy));
        widget.View().OnPrepareDC(dc);
        const CPoint p = dc.LPtoDP(logical);
        return {p.x, p.y};
    }
    // The point is in viewport coordinates, so both events go to the viewport and not to the
    // widget around it. The held buttons are those after the event: right for the press, none for
    // the release.
    void RightClick(QPoint at) {
        QMouseEvent press(QEvent::MouseButtonPress, at, widget.viewport()->mapToGlobal(at),
                          Qt::RightButton, Qt::RightButton, Qt::NoModifier);
        QApplication::sendEvent(widget.viewport(), &press);
        QMouseEvent release(QEvent::MouseButtonRelease, at, widget.viewport()->mapToGlobal(at),
                            Qt::RightButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(widget.viewport(), &release);
    }

    // The application must exist before a widget is built and outlive it, so it is declared first;
    // members are built in this order and destroyed in reverse.
    QApplication qapp;
    ScopedManualTimers timers;
    CCktDoc doc;
    CktViewWidget widget;
};

TEST_F(ViewWindowTest, KeysRotateUndoRedoDeleteAndNudge) {
    CPart* r1 = Part("R1");
    widget.View().EndEditUpdate(false);
    doc.SelectPart(r1);
    const int rotation = r1->GetSymbol() != nullptr ? r1->GetSymbol()->GetRotation() : 0;
    Key(Qt::Key_R, Qt::ControlModifier);
    ASSERT_FALSE(doc.GetUndoList().empty());
    EXPECT_EQ(doc.GetUndoList().back()->GetLabel(), "Rotate CW");
    Key(Qt::Key_Z, Qt::ControlModifier);
    // An undo may leave the list empty or with an earlier step on top; either will do as long as
    // the rotation is no longer the last one.
    EXPECT_TRUE(doc.GetUndoList().empty() || doc.GetUndoList().back()->GetLabel() != "Rotate CW");
    ASSERT_FALSE(doc.GetRedoList().empty());
    EXPECT_EQ(r1->GetSymbol() != nullptr ? r1->GetSymbol()->GetRotation() : 0, rotation);
    Key(Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(doc.GetUndoList().back()->GetLabel(), "Rotate CW");

    CPart* r2 = Part("R2");
    widget.View().EndEditUpdate(false);
    doc.SelectPart(r2);
    const CPoint at = r2->GetPosition();
    // The step count before the nudge: moving by one grid spacing must leave it unchanged, unlike
    // the rotation above and the deletion below, which are found by label at the end of the list.
    const size_t steps = doc.GetUndoList().size();
    Key(Qt::Key_Right, Qt::AltModifier);
    EXPECT_EQ(r2->GetPosition(), CPoint(at.x + doc.m_gridSpacing, at.y));
    EXPECT_EQ(doc.GetUndoList().size(), steps);

    Key(Qt::Key_Delete);
    EXPECT_EQ(doc.GetUndoList().back()->GetLabel(), "Delete");
    EXPECT_EQ(doc.FindPartByName("R2"), nullptr);
}

TEST_F(ViewWindowTest, RightClicksOpenTheMenuOfWhatIsUnderTheMouse) {
    // Menus the view asks for are read back from the records here, one for each right click.
    ScriptedUi ui;
    CPart* c1 = Part("C1");
    const CRect body = c1->GetBodyRect();
    RightClick(Device({(body.left + body.right) / 2, (body.top + body.bottom) / 2}));
    ASSERT_EQ(ui.Records().size(), 1u);
    EXPECT_EQ(ui.Records()[0].menu.size(), CktViewMenus::Find(568).items.size());
    // The right click also selects the part under it.
    EXPECT_EQ(doc.FirstSelectedPart(), c1);
    // This point lies away from the part clicked before, and a different menu is expected. Both
    // menus are told apart by their number of items.
    RightClick(Device({3000, 2300}));
    ASSERT_EQ(ui.Records().size(), 2u);
    EXPECT_EQ(ui.Records()[1].menu.size(), CktViewMenus::Find(632).items.size());
}

// Pages of a PDF file as poppler's pdfinfo counts them.
int PdfPages(const QString& path) {
    QProcess info;
    info.start(QStringLiteral("pdfinfo"), {path});
    // A pdfinfo that can't start or doesn't finish in time gives -1, which can't pass for a page
    // count.
    if (!info.waitForFinished(kPatienceMs)) return -1;
    // The label is six characters long, so "Pages:   2" is cut to "   2", trimmed and read as 2.
    for (const QByteArray& line : info.readAllStandardOutput().split('\n'))
        if (line.startsWith("Pages:")) return line.mid(6).trimmed().toInt();
    return -1;
}

TEST_F(ViewWindowTest, APrintedPdfHasThePagesThePageMathCounts) {
    CVertex* far = nullptr;
    // An x of 6000 lies past 5760, so the circuit reaches into a second page across. The word
    // below starts at 5900, 140 units into that page.
    doc.AddVertexAt(6000, 96, far, false, -1);
    // The second page's cell starts 5760 logical units in.
    doc.AddLetter("SECONDPAGE", 5900, 480, 6400, 600);
    // The folder and the PDF in it go when the test ends, which is why a picture to keep has to be
    // copied out.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("circuit.pdf"));
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    printer.setPageSize(QPageSize(QPageSize::Letter));
    AppSettings settings;
    const int printed = PrintSchematic(widget.View(), printer, &settings);
    EXPECT_EQ(printed, widget.View().m_pagesAcross * widget.View().m_pagesDown);
    EXPECT_GE(widget.View().m_pagesAcross, 2);
    EXPECT_EQ(PdfPages(path), printed);
    // A matching page count alone would not show that each page holds its own part of the circuit;
    // the word must be missing from page 1 and present on page 2.
    EXPECT_FALSE(PdfPageText(path, 1).contains(QStringLiteral("SECONDPAGE")));
    EXPECT_TRUE(PdfPageText(path, 2).contains(QStringLiteral("SECONDPAGE")));
    // Kept for a person to look at, as the form screenshots are.
    if (const char* folder = std::getenv("Z9_SCREENSHOT_DIR"))
        QFile::copy(path, QString::fromLocal8Bit(folder) + QStringLiteral("/printed-circuit.pdf"));
    // Printing also leaves the printer's resolution and page width in the settings; Letter paper
    // is 8.5 inches wide.
    EXPECT_EQ(settings.m_printerPixPerInchX, printer.resolution());
    EXPECT_NEAR(settings.m_printerPageWidthIn, 8.5, 0.01);
}

TEST(ViewDialogs, NetNamesCustomOptionsAndTheTextFont) {
    QApplication qapp(g_argc, g_argv);
    CEditWireNameDlg wire{"N001"};
    NetNameDialog wireForm(wire);
    EXPECT_EQ(wireForm.windowTitle(), QStringLiteral("Edit Wire Name"));
    EXPECT_EQ(wireForm.NameEdit()->text(), QStringLiteral("N001"));
    Screenshot(wireForm, "edit-wire-name");
    CEditNodeNameDlg node{"VOUT"};
    // The same form class serves wire and node names; the data object it is given decides the
    // title.
    NetNameDialog nodeForm(node);
    EXPECT_EQ(nodeForm.windowTitle(), QStringLiteral("Edit Node Name"));
    Screenshot(nodeForm, "edit-node-name");

    CCustomSimOptionsDlg options;
    // The options are filled in before the form is built, because the form's fields are checked
    // straight after construction.
    options.updateMode = 2;
    options.dataDirectory = "/tmp/sim/";
    options.deepResults = true;
    CustomSimOptionsDialog optionsForm(options);
    EXPECT_EQ(optionsForm.windowTitle(), QStringLiteral("Custom Simulation Options"));
    auto* dir = optionsForm.findChild<QLineEdit*>(QStringLiteral("dataDirectory"));
    ASSERT_NE(dir, nullptr);
    EXPECT_EQ(dir->text(), QStringLiteral("/tmp/sim/"));
    Screenshot(optionsForm, "custom-simulation-options");

    CFreeTextFontDlg font;
    FreeTextFontDialog fontForm(font);
    EXPECT_EQ(fontForm.windowTitle(), QStringLiteral("Set Free Text Field Font"));
    Screenshot(fontForm, "free-text-font");
}

TEST(ViewDialogs, PartDisplayOptionsGreysRowsWithoutFieldsAndReturnsGreyAsTwo) {
    QApplication qapp(g_argc, g_argv);
    CCktDoc doc;
    circuitfile::BuildSample(doc);
    auto* part = dynamic_cast<CPart*>(doc.FindPartByName("R1"));
    ASSERT_NE(part, nullptr);
    auto symbol = std::make_unique<CSymbol>();
    symbol->SetName("RES");
    // The symbol's one text field is the title, so only the reference name's font row has
    // something to override; the device name and static text rows are greyed.
    symbol->AddObject(-1, TTextField::TTextFieldWithText("[title]"), false);
    part->SetSymbol(std::move(symbol));
    using D = CPartDisplayOptionsDlg;
    D data(part);
    data.switches[0] = 1;
    data.switches[6] = 0;
    data.overrideFont[D::kRefNameFont] = 1;
    PartDisplayOptionsDialog form(data);
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Part Display Options"));
    EXPECT_TRUE(form.OverrideBox(D::kRefNameFont)->isEnabled());
    EXPECT_FALSE(form.OverrideBox(D::kDeviceNameFont)->isEnabled());
    EXPECT_FALSE(form.OverrideBox(D::kStaticTextFont)->isEnabled());
    // Switch 1 is not set by this test and shows as grey, the third state, stored as 2.
    EXPECT_EQ(form.SwitchBox(1)->checkState(), Qt::PartiallyChecked);
    EXPECT_EQ(form.SwitchBox(0)->checkState(), Qt::Checked);
    Screenshot(form, "part-display-options");
    form.SwitchBox(0)->setCheckState(Qt::PartiallyChecked);
    form.SwitchBox(6)->setCheckState(Qt::Checked);
    form.OverrideBox(D::kRefNameFont)->setChecked(false);
    // Cancel gives nothing back.
    form.reject();
    EXPECT_EQ(data.switches[0], 1);
    EXPECT_EQ(data.overrideFont[D::kRefNameFont], 1);
    auto* buttons = form.findChild<QDialogButtonBox*>();
    ASSERT_NE(buttons, nullptr);
    // The rejected form still holds the edited boxes, so OK now writes them: grey gives 2, checked
    // gives 1, and the cleared override gives 0. Switch 1, never touched, comes back as 2.
    buttons->button(QDialogButtonBox::Ok)->click();
    EXPECT_EQ(data.switches[0], 2);
    EXPECT_EQ(data.switches[6], 1);
    EXPECT_EQ(data.switches[1], 2);
    EXPECT_EQ(data.overrideFont[D::kRefNameFont], 0);
}

}  // namespace
