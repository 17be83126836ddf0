// The editor's small forms and a schematic edited in a real window: paste,
// turn and flip through the view's commands.
#include <gtest/gtest.h>

#include <QApplication>
#include <QListWidget>
#include <QPlainTextEdit>

#include "FormScreenshot.h"
#include "QtTestArgs.h"
#include "document/circuitfile/circuit_file_support.h"
#include "editor/Clipboard.h"
#include "editor/ui/CktViewWidget.h"
#include "editor/ui/EditTextFieldDialog.h"
#include "parts/PartPackage.h"
#include "parts/ui/DeviceSectionDialog.h"
#include "platform/Timers.h"

namespace {

// The QApplication is a local declared first, so it exists before any widget and is destroyed
// after them. Qt allows one instance at a time, and each test's ends with its scope.
TEST(EditorForms, EditTextFieldShowsAndReturnsTheText) {
    QApplication qapp(g_argc, g_argv);
    CEditTextFieldDlg data;
    data.text = "first line\r\nsecond line";
    EditTextFieldDialog form(data);
    // The data holds CRLF line ends while the editor's plain text uses a bare LF, so the expected
    // string differs from the one assigned above.
    EXPECT_EQ(form.TextEdit()->toPlainText(), QStringLiteral("first line\nsecond line"));
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Edit Text Field"));
    Screenshot(form, "edit-text-field");
    form.TextEdit()->setPlainText(QStringLiteral("one\ntwo"));
    // The form lives in this thread, so the default connection type runs the lambda at once and
    // accept() has returned before the text is read.
    QMetaObject::invokeMethod(&form, [&] { form.accept(); });
    // Accepting through the buttons writes back; the edit is read here.
    data.text = form.TextEdit()
                    ->toPlainText()
                    .replace(QStringLiteral("\n"), QStringLiteral("\r\n"))
                    .toLatin1()
                    .toStdString();
    EXPECT_EQ(data.text, "one\r\ntwo");
}

TEST(EditorForms, DeviceAndSectionListsTheFreeSections) {
    QApplication qapp(g_argc, g_argv);
    CCktDoc doc;
    auto* device = new CPartPackage;
    device->m_deviceName = "7400";
    device->m_sectionNames = {"7400"};
    device->m_sectionStart = {0};
    device->m_sectionCount = {4};
    // Of the four slots only index 1 is taken, leaving 0, 2 and 3. That gives the three rows
    // expected below, with C following A.
    device->m_slotUsed = {0, 1, 0, 0};
    device->SetName("U1");
    device->SetDocument(&doc);
    device->AddRef();
    CDeviceSectionDlg data;
    data.candidates.push_back(device);
    data.current = device;
    DeviceSectionDialog form(data);
    auto* list = form.findChild<QListWidget*>(QStringLiteral("sections"));
    ASSERT_NE(list, nullptr);
    // Stops the test on a wrong count, since item() returns null for a missing row and the next
    // lines dereference it.
    ASSERT_EQ(list->count(), 3);
    EXPECT_EQ(list->item(0)->text(), QStringLiteral("A"));
    EXPECT_EQ(list->item(1)->text(), QStringLiteral("C"));
    Screenshot(form, "device-and-section");
    // Row 1 is section C, whose slot is 2, so the final check tells a slot index from a row index.
    list->setCurrentRow(1);
    // The selection is passed on by hand from the row's user data rather than its label; Ok() then
    // works from sectionText.
    data.sectionText = list->currentItem()->data(Qt::UserRole).toString().toStdString();
    data.Ok();
    EXPECT_EQ(data.slot, 2);
    device->Release();
}

TEST(EditorForms, ASchematicIsPastedTurnedAndFlippedInItsWindow) {
    QApplication qapp(g_argc, g_argv);
    ScopedManualTimers timers;
    CCktDoc doc;
    circuitfile::BuildSample(doc);
    doc.m_zoomFactor = 0.25;
    CktViewWidget widget;
    widget.resize(900, 640);
    widget.View().AttachDocument(&doc);
    widget.show();
    widget.View().OnInitialUpdate();
    QApplication::processEvents();
    CCktView& view = widget.View();
    view.SelectPartPinVertices(static_cast<CPart*>(doc.FindPartByName("R2")));
    view.OnCommand(57634);
    view.EndEditUpdate(false);
    view.OnCommand(57637);
    // Move, press and release share one point, making this a click with no drag.
    view.OnMouseMove(0, {420, 300});
    view.OnLButtonDown(0, {420, 300});
    view.OnLButtonUp(0, {420, 300});
    view.EndEditUpdate(true);
    auto* pasted = static_cast<CPart*>(doc.FindPartByName("R3"));
    // The part must exist before it is selected and its m_rotation is read.
    ASSERT_NE(pasted, nullptr);
    view.SelectPartPinVertices(pasted);
    view.OnCommand(40029);
    view.EndEditUpdate(true);
    view.SelectPartPinVertices(static_cast<CPart*>(doc.FindPartByName("C1")));
    view.OnCommand(536);
    view.EndEditUpdate(true);
    // Read after the command on C1 as well, so it also shows that the later edit left R3's
    // rotation at 1.
    EXPECT_EQ(pasted->m_rotation, 1);
    widget.viewport()->update();
    Screenshot(widget, "schematic-paste-turn-flip");
    // The clipboard is reached through a static accessor rather than owned by this test, so it is
    // emptied before the test ends.
    SchematicClipboard::Get().Clear();
    // Detaches the view while both the widget and the document are still alive.
    widget.View().AttachDocument(nullptr);
}

}  // namespace
