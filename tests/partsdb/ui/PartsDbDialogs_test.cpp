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
#include "symbols/Symbol.h"

namespace {

using ::testing::ElementsAre;

QStringList Lines(QListWidget* list) {
    QStringList lines;
    for (int i = 0; i < list->count(); ++i) lines.push_back(list->item(i)->text());
    return lines;
}

// Whether a widget's picture holds something besides its background and
// frame.
bool HasDrawing(QWidget* widget) {
    const QImage image = widget->grab().toImage();
    int dark = 0;
    for (int y = 4; y < image.height() - 4; ++y)
        for (int x = 4; x < image.width() - 4; ++x)
            if (qGray(image.pixel(x, y)) < 128) ++dark;
    return dark > 10;
}

class PartsDbDialogsTest : public PartTemplateDbTest {
protected:
    void SetUp() override {
        PartTemplateDbTest::SetUp();
        StoreGateDevice();
        StorePart("R1", NamedSymbol("RES", {"1", "2"}), nullptr, nullptr);
        StorePart("R2", NamedSymbol("RES2", {"1", "2"}), nullptr, nullptr);
        Exec("UPDATE Symbols SET [alternate symbol] = 'RES2' WHERE [symbol name] = 'RES'");
        Exec("UPDATE Symbols SET description = 'resistor' WHERE [symbol name] = 'RES2'");
        parts.LoadCategories();
    }
    void TearDown() override {
        parts.ClearTemplateCache();
        PartTemplateDbTest::TearDown();
    }
    QApplication app{g_argc, g_argv};
};

TEST_F(PartsDbDialogsTest, ATypedPatternAppliedAndSelectedReturnsTheTemplate) {
    CSelectDeviceDlg core(nullptr, parts);
    SelectDeviceDialog form(core);
    form.resize(760, 420);
    form.show();
    EXPECT_THAT(Lines(form.List()), ElementsAre("74X86", "R1", "R2"));
    form.NameEdit()->setText(QStringLiteral("R"));
    form.findChild<QPushButton*>(QStringLiteral("ApplyFilter"))->click();
    EXPECT_THAT(Lines(form.List()), ElementsAre("R1", "R2"));
    form.List()->setCurrentRow(1);
    EXPECT_EQ(core.m_selectedDevice, "R2");
    QApplication::processEvents();
    EXPECT_TRUE(HasDrawing(form.findChild<QWidget*>(QStringLiteral("DevicePreview"))));
    Screenshot(form, "select-device");
    form.show();
    auto* buttons = form.findChild<QDialogButtonBox*>();
    QPushButton* select = nullptr;
    for (QAbstractButton* b : buttons->buttons())
        if (b->text() == QStringLiteral("Select")) select = qobject_cast<QPushButton*>(b);
    ASSERT_NE(select, nullptr);
    select->click();
    EXPECT_EQ(form.result(), QDialog::Accepted);
    ASSERT_NE(core.GetTemplate(), nullptr);
    EXPECT_EQ(core.GetTemplate()->GetDeviceName(), "R2");
    EXPECT_TRUE(ui.Texts().empty());
}

TEST_F(PartsDbDialogsTest, TheFiltersFormOffersTheNamesAndReturnsTheFourTexts) {
    CFiltersDlg data;
    data.partName = "74";
    data.OnInitDialog(parts);
    FiltersDialog form(data);
    auto* maker = form.findChild<QComboBox*>(QStringLiteral("Manufacturer"));
    ASSERT_NE(maker, nullptr);
    EXPECT_GE(maker->count(), 1);
    EXPECT_EQ(form.findChild<QLineEdit*>(QStringLiteral("PartName"))->text(), "74");
    form.findChild<QLineEdit*>(QStringLiteral("Keyword"))->setText(QStringLiteral("gate"));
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
    auto current = std::make_unique<CSymbol>();
    current->SetName("RES");
    core.SetCurrentSymbol(std::move(current));
    SelectSymbolDialog form(core);
    form.resize(480, 340);
    form.show();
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

    CSymbolBinDlg bin(parts);
    SelectSymbolDialog binForm(bin);
    binForm.resize(480, 340);
    EXPECT_THAT(Lines(binForm.List()), ElementsAre("XOR2", "RES", "RES2"));
    Screenshot(binForm, "symbol-bin");
}

}  // namespace
