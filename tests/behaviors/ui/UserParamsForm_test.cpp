// "Edit user-defined parameters" filled as a user fills it: a name typed,
// a type chosen, the type list left with Tab, Accept, OK; the circuit's
// parameters replaced and a resistor's "2*rval" written with the new value.
#include "behaviors/ui/UserParamsForm.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>

#include "FormScreenshot.h"
#include "behaviors/Behavior_support.h"
#include "behaviors/PassiveBehaviors.h"
#include "document/CircuitCommands.h"
#include "document/CktDoc.h"
#include "engine/SimIF.h"
#include "platform/DialogRegistry.h"
#include "platform/ScriptedUi.h"

namespace {

// Sends press and release straight to the widget, which has handled both when this returns. With
// key 0 only the text counts.
void Key(QWidget* widget, int key, const QString& text = QString()) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(widget, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(widget, &release);
}

// Replaces what the edit holds: the whole text is selected first, so the first character typed
// overwrites it.
void TypeInto(QLineEdit* edit, const char* text) {
    edit->setFocus();
    edit->selectAll();
    for (const char* c = text; *c != '\0'; ++c) Key(edit, 0, QString(QLatin1Char(*c)));
}

// Two rounds run on one document, Cancel before OK. Cancel must leave the single parameter "rval"
// at its old value, so the OK round finds the same starting state and the same steps fit both.
TEST(UserParamsForm, NameTypeTabAcceptOkReplaceTheParameters) {
    QApplication qapp(g_argc, g_argv);
    ScriptedUi ui;
    RegisterUserParamsForm();
    CCktDoc doc;
    CSimIF& simIF = *doc.GetSimIF();
    auto* rval = new CParmDefn;
    rval->m_name = "rval";
    rval->m_description = "resistance";
    rval->m_flags = kValueReal | CParmDefn::kSettable;
    // A definition and its value are tied only by having the same index in two lists, so each push
    // here needs its partner below. The checks at the end read both lists that way.
    simIF.GetParamDefs().push_back(rval);
    auto* value = new CValue(kValueReal, -1);
    value->Parse("1k");
    simIF.GetParamValues().push_back(value);
    Held<CResistorBehavior> r(MakeBehavior<CResistorBehavior>(kClassResistor));
    r->SetPartName("R7");
    // The resistance is an expression over the parameter. The document set below is where "rval"
    // is looked up when the element text is written.
    r->SetParamText(1, "2*rval");
    r->SetDocument(&doc);

    for (const bool ok : {false, true}) {
        SCOPED_TRACE(ok ? "OK" : "Cancel");
        // Queued before OnUserParameters opens the form, and run by the form's modal loop. The
        // lambda keeps its own copy of the round's flag.
        QTimer::singleShot(0, [ok] {
            auto* form = qobject_cast<UserParamsForm*>(QApplication::activeModalWidget());
            ASSERT_NE(form, nullptr);
            EXPECT_EQ(form->List()->count(), 1);
            EXPECT_EQ(form->NameEdit()->text(), QStringLiteral("rval"));
            TypeInto(form->ValueEdit(), "3k");
            // The buttons are found by object name. After this one the value typed into the edit
            // shows in the list entry.
            form->findChild<QPushButton*>(QStringLiteral("2278"))->click();
            EXPECT_EQ(form->List()->item(0)->text().contains(QStringLiteral("3k")), true);
            // A second parameter: a flag, shown once the type list is left.
            form->findChild<QPushButton*>(QStringLiteral("2266"))->click();
            EXPECT_EQ(form->List()->count(), 2);
            TypeInto(form->NameEdit(), "fast");
            form->TypeList()->setFocus();
            // Choosing the flag type changes nothing on the form yet. The flag's combo box appears
            // only when the type list handles the focus-out event sent below.
            form->TypeList()->setCurrentIndex(CUserParamsDlg::kFlag);
            EXPECT_FALSE(form->FlagCombo()->isVisibleTo(form)) << "not before the focus leaves";
            // Tab away from the type list.
            QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
            QApplication::sendEvent(form->TypeList(), &out);
            // isVisibleTo asks whether the widget would show with the form shown, so the answer
            // does not depend on the window system.
            EXPECT_TRUE(form->FlagCombo()->isVisibleTo(form));
            form->FlagCombo()->setEditText(QStringLiteral("True"));
            if (ok) Screenshot(*form, "user-parameters");
            form->findChild<QDialogButtonBox*>()
                ->button(ok ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel)
                ->click();
        });
        OnUserParameters(doc);
        // Cancel leaves the one definition, OK brings the second. The assertion also guards the
        // index 1 used below.
        ASSERT_EQ(simIF.GetParamDefs().size(), ok ? 2u : 1u);
    }
    EXPECT_EQ(simIF.GetParamDefs()[1]->m_name, "fast");
    EXPECT_EQ(simIF.GetParamDefs()[1]->m_flags, kValueBool | CParmDefn::kSettable);
    EXPECT_TRUE(simIF.GetParamValues()[1]->IsTrue());
    EXPECT_EQ(simIF.GetParamValues()[0]->GetText(), "3k");
    std::string text;
    r->WriteElementText(text, nullptr, true, false);
    // The parameter is now 3k, so 2*rval gives 2 * 3000 = 6000, written in exponent form with a
    // blank on either side.
    EXPECT_EQ(text, " 6.000000e+03 ");
    // Takes the form out of the registry again, so a later test does not open it.
    DialogRegistry::Unregister<CUserParamsDlgData>();
}

}  // namespace
