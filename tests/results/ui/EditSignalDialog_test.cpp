// The "Edit Signal" form: what it shows for primitive and expression
// signals, insertion by double-click, the family box and OK's checks.
#include "results/ui/EditSignalDialog.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextCursor>
#include <QTimer>

#include "platform/DialogRegistry.h"
#include "platform/ScriptedUi.h"
#include "results/Signal.h"
#include "results/SimulationResult.h"
#include "FormScreenshot.h"

namespace {

// Builds a three-row result with "time" and three signals. Row i holds i + 1 in each of them, so
// the values run 1, 2, 3 and the last row, index 2, reads 3. Two of the names share the stem
// v(out) and differ in their bracketed index, which gives the family box something to group.
Ref<CSimulationResult> MakeResult() {
    Ref<CSimulationResult> r(new CSimulationResult(3, nullptr, 0, nullptr, nullptr));
    for (int i = 0; i < 3; ++i) {
        r->SetIndexSignalValue("time", i + 1, i);
        for (const char* name : {"v(1)", "v(out)[1]", "v(out)[2]"})
            r->SetSignalValue(name, i + 1, i, 0);
    }
    r->AttachIndexVector();
    // Each signal is tied to the result and marked primitive, with its own name as its expression,
    // so it stands for stored data rather than a formula.
    for (TSignal* s : r->GetSignals()) {
        s->SetResult(r.Get());
        s->SetPrimitive(1);
        s->SetExpressionText(s->GetName());
    }
    return r;
}

QStringList Items(const QListWidget* list) {
    QStringList items;
    for (int i = 0; i < list->count(); ++i) items << list->item(i)->text();
    return items;
}

// The match is exact, so asking for "atan" would not return "atan2". A text that isn't listed
// gives null.
QListWidgetItem* Find(QListWidget* list, const char* text) {
    const auto found = list->findItems(QString::fromLatin1(text), Qt::MatchExactly);
    return found.isEmpty() ? nullptr : found.front();
}

}  // namespace

TEST(EditSignalDialog, InsertsAtTheSelectionAndGroupsFamilies) {
    App();
    Ref<CSimulationResult> r = MakeResult();
    CEditSignalDlgData data;
    data.result = r.Get();
    data.name = "gain";
    data.expressionText = "2*v(1)";
    EditSignalDialog form(data);
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Edit Signal"));
    EXPECT_FALSE(form.ExpressionEdit()->isReadOnly());
    // The form has not been shown here, so isVisible() would be false for every child. isHidden()
    // still tells whether the note was hidden explicitly.
    EXPECT_TRUE(form.PrimitiveNote()->isHidden());
    EXPECT_EQ(form.Functions()->count(), 27);
    EXPECT_EQ(Items(form.Operators()),
              (QStringList{QStringLiteral("+"), QStringLiteral("-"), QStringLiteral("*"),
                           QStringLiteral("^"), QStringLiteral("/")}));
    EXPECT_EQ(Items(form.Arguments()),
              (QStringList{QStringLiteral("time"), QStringLiteral("v(1)"),
                           QStringLiteral("v(out)[1]"), QStringLiteral("v(out)[2]")}));
    EXPECT_TRUE(form.GroupFamiliesBox()->isEnabled());
    Screenshot(form, "699-edit-signal");

    form.GroupFamiliesBox()->click();
    // One click on the box takes both v(out) members out of the list, and no entry for the family
    // takes their place.
    EXPECT_EQ(Items(form.Arguments()),
              (QStringList{QStringLiteral("time"), QStringLiteral("v(1)")}));

    // Positions 2 to 6 of "2*v(1)" cover "v(1)". textCursor() returns a copy, so the selection
    // takes effect only once it is set back on the editor.
    QTextCursor cursor = form.ExpressionEdit()->textCursor();
    cursor.setPosition(2);
    cursor.setPosition(6, QTextCursor::KeepAnchor);
    form.ExpressionEdit()->setTextCursor(cursor);
    // Emitting the list's signal runs the connected slot at once, without a mouse event. The name
    // replaces the selection, giving "2*atan2", and the cursor ends behind its seventh character.
    form.Functions()->itemDoubleClicked(Find(form.Functions(), "atan2"));
    EXPECT_EQ(form.ExpressionEdit()->toPlainText(), QStringLiteral("2*atan2"));
    EXPECT_EQ(form.ExpressionEdit()->textCursor().position(), 7);
}

TEST(EditSignalDialog, PrimitiveSignalsKeepTheirExpression) {
    App();
    Ref<CSimulationResult> r = MakeResult();
    CEditSignalDlgData data;
    data.result = r.Get();
    data.name = "v(1)";
    data.expressionText = "v(1)";
    data.primitive = true;
    EditSignalDialog form(data);
    EXPECT_TRUE(form.ExpressionEdit()->isReadOnly());
    EXPECT_FALSE(form.PrimitiveNote()->isHidden());
    // A read-only editor in Qt stops the user's typing but not changes made by code, so the
    // insertion by double-click has to be held back separately.
    form.Operators()->itemDoubleClicked(Find(form.Operators(), "+"));
    EXPECT_EQ(form.ExpressionEdit()->toPlainText(), QStringLiteral("v(1)"));
    Screenshot(form, "699-edit-signal-primitive");
}

TEST(EditSignalDialog, OkRefusesAFunctionNameAndKeepsTheFormOpen) {
    App();
    ScriptedUi ui;
    Ref<CSimulationResult> r = MakeResult();
    CEditSignalDlgData data;
    data.result = r.Get();
    data.expressionText = "v(1)*3";
    EditSignalDialog form(data);
    // The form must be on screen first, or the later visibility checks could not tell a refused OK
    // from an accepted one.
    form.show();
    form.NameEdit()->setText(QStringLiteral("sin"));
    form.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(ui.Texts(),
              std::vector<std::string>{"Plot name cannot be the same as a function name.  Try a "
                                       "different name."});
    form.NameEdit()->setText(QStringLiteral("triple"));
    form.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
    EXPECT_FALSE(form.isVisible());
    // The form works on the caller's data, not on a copy: an accepted OK leaves the new name, the
    // expression object and the index name there.
    EXPECT_EQ(data.name, "triple");
    ASSERT_TRUE(data.expression);
    EXPECT_EQ(data.indexName, "time");
}

TEST(EditSignalDialog, SetColorUsesThePicker) {
    App();
    ScriptedUi ui;
    ui.AnswerColor(0x00FF00);
    CEditSignalDlgData data;
    EditSignalDialog form(data);
    // A COLORREF keeps red in its lowest byte, so 0x000080 is red at 128.
    EXPECT_EQ(data.color, 0x000080u) << "dark red at first";
    form.findChild<QPushButton*>("2348")->click();
    EXPECT_EQ(data.color, 0x00FF00u);
    EXPECT_EQ(form.Swatch()->palette().color(QPalette::Window), QColor(0, 255, 0));
}

TEST(EditSignalDialog, ResultEditThroughTheRegisteredForm) {
    App();
    RegisterResultDialogs();
    ScriptedUi ui;
    Ref<CSimulationResult> r = MakeResult();
    auto* sum = new TSignal("square", "square");
    sum->SetResult(r.Get());
    sum->SetExpressionText("v(1)");
    const int index = r->AddSignal(sum);
    // EditSignal blocks in the modal form, so the answer is queued beforehand. The zero timer
    // fires once the form's event loop runs, when the form is the active modal widget.
    QTimer::singleShot(0, [] {
        auto* form = qobject_cast<EditSignalDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(form, nullptr);
        form->ExpressionEdit()->setPlainText(QStringLiteral("v(1)*v(1)"));
        form->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
    });
    r->EditSignal(index);
    ASSERT_EQ(sum->GetCount(), 3);
    // The new expression was evaluated on OK: v(1) is 3 in the last row, and 3 * 3 gives 9.
    EXPECT_DOUBLE_EQ(sum->GetReal(2), 9.0);
    // The registration would otherwise outlast this test and reach the ones that run after it.
    DialogRegistry::Unregister<CEditSignalDlgData>();
}
