// The "Select Symbol" form on a database of three symbols: a typed name
// and keyword applied, a line chosen, its picture and description shown,
// and Select handing the symbol back.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialogButtonBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>

#include "FormScreenshot.h"
#include "partsdb/ModelChoosers.h"
#include "partsdb/PartsDb_support.h"
#include "partsdb/SymbolTemplate.h"
#include "symbols/Symbol.h"
#include "symbols/symbol_with_pins.h"
#include "symbols/ui/SymedForms.h"

namespace {

class SymbolSelectForm : public StoreRoadTest {
protected:
    void SetUp() override {
        StoreRoadTest::SetUp();
        Store("XOR2", {"A", "B", "Y"}, "exclusive or");
        Store("NAND2", {"A", "B", "Y"}, "two input nand");
        Store("NAND3", {"A", "B", "C", "Y"}, "three input nand");
    }
    void Store(const std::string& name, const std::vector<std::string>& pins,
               const std::string& description) {
        auto symbol = SymbolWithPins(pins);
        symbol->SetName(name);
        ASSERT_TRUE(symbol->StoreInDatabase(parts, CSymbol::kStoreNew)) << name;
        Exec("UPDATE Symbols SET description = ? WHERE [symbol name] = ?",
             {FieldValue(description), FieldValue(name)});
    }
    // Typed key by key, as a user types.
    static void Type(QWidget* edit, const QString& text) {
        edit->setFocus();
        for (QChar c : text) {
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
            QApplication::sendEvent(edit, &press);
        }
    }
    static void ClickAt(QWidget* widget, QPoint at) {
        for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            QMouseEvent event(type, QPointF(at), widget->mapToGlobal(QPointF(at)), Qt::LeftButton,
                              type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                              Qt::NoModifier);
            QApplication::sendEvent(widget, &event);
        }
    }
    static void Click(QWidget* button) { ClickAt(button, button->rect().center()); }
    static QStringList Lines(QListWidget* list) {
        QStringList lines;
        for (int i = 0; i < list->count(); ++i) lines << list->item(i)->text();
        return lines;
    }
    // Dark pixels of the picture frame as it paints now.
    static int DarkPixels(QWidget* frame) {
        const QImage picture = frame->grab().toImage();
        int dark = 0;
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x)
                dark += picture.pixelColor(x, y).lightness() < 100;
        return dark;
    }

    static QPushButton* SelectButton(QWidget& form) {
        auto* buttons = form.findChild<QDialogButtonBox*>();
        if (buttons == nullptr) return nullptr;
        for (QAbstractButton* b : buttons->buttons())
            if (b->text() == "Select") return static_cast<QPushButton*>(b);
        return nullptr;
    }

    QApplication app{g_argc, g_argv};
};

TEST_F(SymbolSelectForm, TypedFiltersNarrowTheBinAndSelectHandsTheSymbolBack) {
    CSymbolSelectDlgData data;
    data.parts = &parts;
    data.name = "nand3";
    SymbolSelectDialog form(data);
    form.resize(520, 360);
    form.show();
    QApplication::processEvents();
    auto* list = form.findChild<QListWidget*>(QStringLiteral("2281"));
    auto* description = form.findChild<QLineEdit*>(QStringLiteral("2232"));
    auto* picture = form.findChild<QWidget*>(QStringLiteral("2412"));
    auto* apply = form.findChild<QPushButton*>(QStringLiteral("2341"));
    ASSERT_TRUE(list && description && picture && apply);
    // Every symbol in the table's order, the initial name's highlighted and
    // shown.
    EXPECT_EQ(Lines(list), (QStringList{"XOR2", "NAND2", "NAND3"}));
    ASSERT_NE(list->currentItem(), nullptr);
    EXPECT_EQ(list->currentItem()->text(), "NAND3");
    EXPECT_EQ(description->text(), "three input nand");
    EXPECT_GT(DarkPixels(picture), 20);

    Type(form.NameFilter(), "NA");
    Type(form.Keyword(), "two");
    Click(apply);
    EXPECT_EQ(Lines(list), (QStringList{"NAND2"}));
    EXPECT_EQ(description->text(), "two input nand");

    // A pattern with "%" matches that character only: nothing.
    form.NameFilter()->setText("N%");
    form.Keyword()->clear();
    Click(apply);
    EXPECT_TRUE(Lines(list).isEmpty());
    EXPECT_EQ(DarkPixels(picture), 0);

    form.NameFilter()->clear();
    Click(apply);
    ASSERT_EQ(list->count(), 3);
    ClickAt(list->viewport(), list->visualItemRect(list->item(0)).center());
    EXPECT_EQ(description->text(), "exclusive or");
    Screenshot(form, "select-symbol");

    QPushButton* select = SelectButton(form);
    ASSERT_NE(select, nullptr);
    Click(select);
    EXPECT_EQ(form.result(), QDialog::Accepted);
    EXPECT_EQ(data.name, "XOR2");
    ASSERT_NE(data.chosen, nullptr);
    EXPECT_EQ(data.chosen->GetName(), "XOR2");
    EXPECT_TRUE(ui.Texts().empty());
}

// A symbol whose drawing stands away from the origin, its picture painted
// (drawn moved into the frame), comes back from Select where the database
// holds it: a part given it keeps its pins where they stood.
TEST_F(SymbolSelectForm, SelectHandsTheSymbolBackWhereTheDatabaseHoldsIt) {
    const std::vector<CRect> stored = StoreRaisedSymbol("RAISED");
    ASSERT_FALSE(stored.empty());
    CSymbolSelectDlgData data;
    data.parts = &parts;
    data.name = "raised";
    SymbolSelectDialog form(data);
    form.resize(520, 360);
    form.show();
    QApplication::processEvents();
    auto* picture = form.findChild<QWidget*>(QStringLiteral("2412"));
    ASSERT_NE(picture, nullptr);
    ASSERT_NE(form.List()->currentItem(), nullptr);
    ASSERT_EQ(form.List()->currentItem()->text(), "RAISED");
    // Painted twice: the second picture is drawn as the first.
    for (int k = 0; k < 2; ++k) EXPECT_GT(DarkPixels(picture), 20);
    QPushButton* select = SelectButton(form);
    ASSERT_NE(select, nullptr);
    Click(select);
    ASSERT_NE(data.chosen, nullptr);
    EXPECT_EQ(GraphicPlaces(*data.chosen), stored);
}

}  // namespace
