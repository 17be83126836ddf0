// Select Device, Filters and Select Symbol as a user meets them: a pattern
// typed, the filter applied, a line chosen and Select pressed; the symbol
// lists and their pictures.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>

#include "FormScreenshot.h"
#include "partsdb/PartTemplate_support.h"
#include "partsdb/SelectDeviceDlg.h"
#include "partsdb/SelectSymbolDlg.h"
#include "partsdb/ui/SelectDeviceDialog.h"
#include "platform/RecordingDrawContext.h"
#include "symbols/Line.h"
#include "symbols/Symbol.h"
#include "symbols/TextField.h"

namespace {

using ::testing::ElementsAre;

// Gives the rows from top to bottom, so comparisons with ElementsAre check the order as well as
// the content.
QStringList Lines(QListWidget* list) {
    QStringList lines;
    for (int i = 0; i < list->count(); ++i) lines.push_back(list->item(i)->text());
    return lines;
}

// Whether a widget's picture holds something besides its background and
// frame.
bool HasDrawing(QWidget* widget) {
    // The outer 4 pixels are skipped to leave out the frame. A pixel counts as dark below gray
    // 128, and more than 10 are needed, so a few stray ones do not pass for a drawing.
    const QImage image = widget->grab().toImage();
    int dark = 0;
    for (int y = 4; y < image.height() - 4; ++y)
        for (int x = 4; x < image.width() - 4; ++x)
            if (qGray(image.pixel(x, y)) < 128) ++dark;
    return dark > 10;
}

// The dark pixels of a widget's picture outside `inner`, its frame line
// left aside.
int InkOutside(QWidget* widget, const QRect& inner) {
    // The limit of 160 is higher than the 128 in HasDrawing, so paler edge pixels of a stroke
    // count as ink too. For a picture 200 pixels wide and an inner rectangle 10 pixels in, columns
    // 1 to 9 and 190 to 198 are searched over the full height, less the frame line.
    const QImage image = widget->grab().toImage();
    int dark = 0;
    for (int y = 1; y < image.height() - 1; ++y)
        for (int x = 1; x < image.width() - 1; ++x)
            if (!inner.contains(x, y) && qGray(image.pixel(x, y)) < 160) ++dark;
    return dark;
}

// A capacitor as the starter database draws it: its value text reaches
// past the plates' right end once it is set in the preview's font.
std::unique_ptr<CSymbol> CapacitorSymbol() {
    auto symbol = std::make_unique<CSymbol>();
    symbol->SetName("CAP");
    // Two leads at y 32 run from x 0 to 56 and from 72 to 128; the plates stand at 56 and 72.
    for (const CRect& r :
         {CRect(0, 32, 56, 32), CRect(56, 8, 56, 56), CRect(72, 8, 72, 56), CRect(72, 32, 128, 32)})
        symbol->AddObject(-1, TLine::TLineAt(r.left, r.top, r.right, r.bottom), false);
    // The pins sit on the outer ends of the leads, x 0 and 128.
    for (const auto& [name, x] : {std::pair{"C+", 0}, std::pair{"C-", 128}}) {
        auto pin = CPin::CPinAt(x, 32);
        pin->SetName(name);
        symbol->AddObject(-1, std::move(pin), false);
    }
    // Both text boxes begin at x 80, right of the second plate, and end at 128 with the lead. Text
    // wider than 48 units therefore runs past the lines of the symbol, which is the case the
    // preview test needs.
    symbol->AddObject(-1, TTextField::TTextFieldAt(CRect(80, 0, 128, 16), "[refname]"), false);
    symbol->AddObject(-1, TTextField::TTextFieldAt(CRect(80, 48, 128, 64), "[capacitance]"), false);
    // Comes after both pins are added, so that the list built from the symbol's objects holds
    // them.
    symbol->RebuildPinList();
    return symbol;
}

class PartsDbDialogsTest : public PartTemplateDbTest {
protected:
    // The rows are stored before LoadCategories, so it reads a filled database. RES names RES2 as
    // its alternate, and RES2 alone gets the description here, which lets a test see that the
    // choice moved from one to the other.
    void SetUp() override {
        PartTemplateDbTest::SetUp();
        StoreGateDevice();
        StorePart("R1", NamedSymbol("RES", {"1", "2"}), nullptr, nullptr);
        StorePart("R2", NamedSymbol("RES2", {"1", "2"}), nullptr, nullptr);
        Exec("UPDATE Symbols SET [alternate symbol] = 'RES2' WHERE [symbol name] = 'RES'");
        Exec("UPDATE Symbols SET description = 'resistor' WHERE [symbol name] = 'RES2'");
        parts.LoadCategories();
    }
    // The template cache is emptied while the base fixture is still set up, before its own
    // teardown runs.
    void TearDown() override {
        parts.ClearTemplateCache();
        PartTemplateDbTest::TearDown();
    }
    // As a member it is built before SetUp and destroyed after TearDown, so it outlives the
    // widgets a test makes on its stack, as Qt requires.
    QApplication app{g_argc, g_argv};
};

TEST_F(PartsDbDialogsTest, ATypedPatternAppliedAndSelectedReturnsTheTemplate) {
    // The core holds the state and the form works on it by reference, so the core is declared
    // first and outlives the form.
    CSelectDeviceDlg core(nullptr, parts);
    SelectDeviceDialog form(core);
    form.resize(760, 420);
    form.show();
    EXPECT_THAT(Lines(form.List()), ElementsAre("74X86", "R1", "R2"));
    // The pattern R keeps R1 and R2 and drops 74X86, which has no such letter.
    form.NameEdit()->setText(QStringLiteral("R"));
    form.findChild<QPushButton*>(QStringLiteral("ApplyFilter"))->click();
    EXPECT_THAT(Lines(form.List()), ElementsAre("R1", "R2"));
    form.List()->setCurrentRow(1);
    // The core follows the chosen row before Select is pressed; the template is checked after.
    EXPECT_EQ(core.m_selectedDevice, "R2");
    QApplication::processEvents();
    EXPECT_TRUE(HasDrawing(form.findChild<QWidget*>(QStringLiteral("DevicePreview"))));
    Screenshot(form, "select-device");
    form.show();
    auto* buttons = form.findChild<QDialogButtonBox*>();
    QPushButton* select = nullptr;
    // The cast gives null for a button that is no QPushButton, so the assertion below covers both
    // that and a missing text.
    for (QAbstractButton* b : buttons->buttons())
        if (b->text() == QStringLiteral("Select")) select = qobject_cast<QPushButton*>(b);
    ASSERT_NE(select, nullptr);
    select->click();
    EXPECT_EQ(form.result(), QDialog::Accepted);
    ASSERT_NE(core.GetTemplate(), nullptr);
    EXPECT_EQ(core.GetTemplate()->GetDeviceName(), "R2");
    EXPECT_TRUE(ui.Texts().empty());
}

TEST_F(PartsDbDialogsTest, TheDevicePreviewShowsTheWholeSymbolWithItsTexts) {
    StorePart("100N", CapacitorSymbol(), nullptr, nullptr);
    CSelectDeviceDlg core(nullptr, parts);
    SelectDeviceDialog form(core);
    form.resize(760, 420);
    form.show();
    form.NameEdit()->setText(QStringLiteral("100N"));
    form.findChild<QPushButton*>(QStringLiteral("ApplyFilter"))->click();
    ASSERT_THAT(Lines(form.List()), ElementsAre("100N"));
    form.List()->setCurrentRow(0);
    QApplication::processEvents();
    auto* preview = form.findChild<QWidget*>(QStringLiteral("DevicePreview"));
    Screenshot(form, "select-device-capacitor");
    form.show();
    QApplication::processEvents();

    // The symbol is drawn into the frame less 10 pixels a side: nothing of
    // it may reach that margin, where the frame's edge would cut it off.
    const QRect target = preview->rect().adjusted(10, 10, -10, -10);
    // A blank preview would have no ink in the margin either, so the drawing is checked first.
    EXPECT_TRUE(HasDrawing(preview));
    EXPECT_EQ(InkOutside(preview, target), 0);

    // The same painting recorded: every text lies in the target as the
    // drawing's own font measures it.
    RecordingDrawContext dc({preview->width(), preview->height()});
    // The frame has the widget's own size, so the recorded device coordinates can be compared with
    // its pixels.
    core.DrawPreview(dc, CRect(0, 0, preview->width(), preview->height()));
    int texts = 0;
    for (const DrawRecord& r : dc.Drawn()) {
        if (r.op != DrawOp::TextOut) continue;
        ++texts;
        // The corner sums below hold for unrotated text anchored at its top left. With another
        // angle or alignment they would measure the wrong box, so the test stops here.
        ASSERT_EQ(r.state.font.escapement, 0) << r.text;
        ASSERT_EQ(r.state.textAlign, TA_LEFT | TA_TOP) << r.text;
        // A fresh context takes over the mapping and font that were in force for this one text, so
        // its extent comes out in the same logical units as its position.
        RecordingDrawContext measure({preview->width(), preview->height()});
        // The order follows GDI: extents take effect in the scalable modes alone, and the
        // isotropic mode wants the window extent set before the viewport extent.
        measure.SetMapMode(r.state.mapping.mode);
        measure.SetWindowOrg(r.state.mapping.windowOrg);
        measure.SetWindowExt(r.state.mapping.windowExt);
        measure.SetViewportOrg(r.state.mapping.viewportOrg);
        measure.SetViewportExt(r.state.mapping.viewportExt);
        measure.SelectFont(r.state.font);
        const CSize size = measure.GetTextExtent(r.text);
        const CPoint at = r.points.at(0);
        const CPoint topLeft = measure.LPtoDP(at);
        // The extent is added in logical units and the sum converted, not the other way round. A
        // text at (80, 48) measuring 60 by 16 ends at (140, 64), beyond the lead's end at 128, and
        // that corner must still land inside the margin.
        const CPoint bottomRight = measure.LPtoDP({at.x + size.cx, at.y + size.cy});
        EXPECT_GE(topLeft.x, 10) << r.text;
        EXPECT_GE(topLeft.y, 10) << r.text;
        EXPECT_LE(bottomRight.x, preview->width() - 10) << r.text;
        EXPECT_LE(bottomRight.y, preview->height() - 10) << r.text;
    }
    // Without a recorded text the loop would have checked nothing and passed.
    EXPECT_GE(texts, 1);
}

TEST_F(PartsDbDialogsTest, TheFiltersFormOffersTheNamesAndReturnsTheFourTexts) {
    CFiltersDlg data;
    // Set before OnInitDialog and before the form is built; neither step may wipe it, as the form
    // must show 74.
    data.partName = "74";
    data.OnInitDialog(parts);
    FiltersDialog form(data);
    auto* maker = form.findChild<QComboBox*>(QStringLiteral("Manufacturer"));
    ASSERT_NE(maker, nullptr);
    EXPECT_GE(maker->count(), 1);
    EXPECT_EQ(form.findChild<QLineEdit*>(QStringLiteral("PartName"))->text(), "74");
    form.findChild<QLineEdit*>(QStringLiteral("Keyword"))->setText(QStringLiteral("gate"));
    // Sets the text of an editable box, which need not be one of the listed names.
    maker->setEditText(QStringLiteral("Any"));
    Screenshot(form, "initial-filters");
    form.show();
    form.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
    EXPECT_EQ(data.partName, "74");
    EXPECT_EQ(data.keyword, "gate");
    EXPECT_EQ(data.manufacturer, "Any");
}

TEST_F(PartsDbDialogsTest, SelectSymbolListsTheAlternatesAndEverySymbolWithTheirPictures) {
    CSelectAltSymbolDlg core(parts);
    // The name is all this symbol carries; the alternates are looked up in the database from it.
    auto current = std::make_unique<CSymbol>();
    current->SetName("RES");
    core.SetCurrentSymbol(std::move(current));
    SelectSymbolDialog form(core);
    form.resize(480, 340);
    form.show();
    // RES and the alternate that SetUp linked to it. XOR2 is unrelated and appears once the button
    // for all symbols is pressed.
    EXPECT_THAT(Lines(form.List()), ElementsAre("RES", "RES2"));
    EXPECT_EQ(form.List()->currentItem()->text(), "RES");
    form.List()->setCurrentRow(1);
    ASSERT_NE(core.GetCurrentSymbol(), nullptr);
    EXPECT_EQ(core.GetCurrentSymbol()->GetName(), "RES2");
    EXPECT_EQ(core.m_description, "resistor");
    QApplication::processEvents();
    EXPECT_TRUE(HasDrawing(form.findChild<QWidget*>(QStringLiteral("SymbolPicture"))));
    Screenshot(form, "select-alternate-symbol");
    form.show();
    for (QRadioButton* radio : form.findChildren<QRadioButton*>())
        if (radio->text() == QStringLiteral("Show All Symbols")) radio->click();
    EXPECT_THAT(Lines(form.List()), ElementsAre("RES", "RES2", "XOR2"));

    // The same form runs on a different core here. The bin puts XOR2 first, unlike the sorted list
    // above, so the order comes from the core and not from the form.
    CSymbolBinDlg bin(parts);
    SelectSymbolDialog binForm(bin);
    binForm.resize(480, 340);
    EXPECT_THAT(Lines(binForm.List()), ElementsAre("XOR2", "RES", "RES2"));
    Screenshot(binForm, "symbol-bin");
}

}  // namespace
