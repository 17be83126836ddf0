/*
 * Creates labelled controls and records two closures for each bound one: a load that copies the
 * member into the widget and a store that copies it back. PushMembers and TakeMembers run these
 * lists in the order the controls were added. The closures hold references to the members, so the
 * bound data must outlive the form. OK passes through accept, which stores first and then asks
 * Validate. Control ids become object names, and Control finds widgets by them.
 */
#include "analysis/ui/SetupForm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QEvent>
#include <QFontMetrics>
#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cctype>

#include "analysis/SetupDialogData.h"
#include "document/StateDisplayDlgData.h"
#include "platform/DialogRegistry.h"
#include "platform/ui/QtText.h"

namespace {

QString Id(int id) { return QString::number(id); }

}  // namespace

SetupForm::SetupForm(const char* caption, QWidget* parent)
    : QDialog(parent), m_main(new QVBoxLayout(this)) {
    setWindowTitle(QString::fromLatin1(caption));
}

// Constructors call this after their last Add call, since a control bound later would open without
// its member's value.
void SetupForm::PushMembers() {
    for (const auto& load : m_loads) load();
}

// Writes straight into the bound data. Members taken here stay changed when Validate then refuses,
// and this class restores nothing on Cancel.
void SetupForm::TakeMembers() {
    for (const auto& store : m_stores) store();
}

QLineEdit* SetupForm::AddText(QFormLayout* form, const char* label, int id, std::string& member) {
    auto* edit = new QLineEdit(this);
    edit->setObjectName(Id(id));
    form->addRow(QString::fromLatin1(label), edit);
    m_loads.push_back([edit, &member] { edit->setText(Latin1(member)); });
    m_stores.push_back([edit, &member] { member = Text(edit->text()); });
    return edit;
}

QCheckBox* SetupForm::AddCheck(QBoxLayout* layout, const char* label, int id, int& member) {
    auto* box = new QCheckBox(QString::fromLatin1(label), this);
    box->setObjectName(Id(id));
    layout->addWidget(box);
    m_loads.push_back([box, &member] { box->setChecked(member != 0); });
    // A nonzero member such as 2 shows as checked and comes back as 1.
    m_stores.push_back([box, &member] { member = box->isChecked() ? 1 : 0; });
    return box;
}

void SetupForm::SetItems(QComboBox* box, const std::vector<std::string>& items) {
    // Clearing the box drops its text, and the first item added to an empty box becomes current.
    // The text is therefore saved first and put back last, which works on editable boxes.
    const QString text = box->currentText();
    box->clear();
    for (const std::string& item : items) box->addItem(Latin1(item));
    box->setEditText(text);
}

QComboBox* SetupForm::AddCombo(QFormLayout* form, const char* label, int id, std::string& member,
                               const std::vector<std::string>& items) {
    auto* box = new QComboBox(this);
    box->setObjectName(Id(id));
    box->setEditable(true);
    // By default, Enter in an editable box adds the typed text to the list.
    box->setInsertPolicy(QComboBox::NoInsert);
    SetItems(box, items);
    form->addRow(QString::fromLatin1(label), box);
    m_loads.push_back([box, &member] { box->setEditText(Latin1(member)); });
    m_stores.push_back([box, &member] { member = Text(box->currentText()); });
    return box;
}

QComboBox* SetupForm::AddIntervalBox(QFormLayout* form, int id, std::string& member) {
    QComboBox* box = AddCombo(form, "Stepping interval", id, member, StepIntervalItems());
    // Replaces the load AddCombo has just pushed, so nothing may be bound between the two steps.
    // The store stays: once an item is selected, its full text is what goes back to the member.
    // The index fits because SetItems keeps the order of StepIntervalItems.
    m_loads.back() = [box, &member] {
        const int item = FindItemByPrefix(StepIntervalItems(), member);
        if (item >= 0) {
            box->setCurrentIndex(item);
        } else {
            box->setEditText(Latin1(member));
        }
    };
    return box;
}

QComboBox* SetupForm::AddNameCombo(QFormLayout* form, const char* label, int id,
                                   std::string& member, const std::vector<std::string>& items) {
    QComboBox* box = AddCombo(form, label, id, member, {});
    SetNameItems(box, items);
    // The names are read from the box at each load, not captured, because SetNameItems may have
    // replaced the list since, as SteppedForm::RefillProperties does.
    m_loads.back() = [box, &member] {
        std::vector<std::string> names;
        for (int i = 0; i < box->count(); ++i) names.push_back(Text(box->itemText(i)));
        const int item = FindItemByPrefix(names, member);
        if (item >= 0) box->setCurrentIndex(item);
        box->setEditText(Latin1(ComboShownText(names, member)));
    };
    return box;
}

void SetupForm::SetNameItems(QComboBox* box, std::vector<std::string> items) {
    // Sorted as the list control sorts: letter case aside.
    const auto lower = [](unsigned char c) { return std::tolower(c); };
    // Characters are compared one by one, so "R10" comes before "R2". The sort is stable: "r2",
    // "R1", "R2" becomes "R1", "r2", "R2", the two equal names keeping their given order.
    std::stable_sort(items.begin(), items.end(), [&](const std::string& a, const std::string& b) {
        return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                            [&](char x, char y) { return lower(x) < lower(y); });
    });
    SetItems(box, items);
}

// Call it once the controls are in place, because sizeHint speaks for the layout as filled so far.
void SetupForm::SetSizeInDialogUnits(int width, int height) {
    const QFontMetrics metrics(font());
    // A dialog unit is a quarter of the average character's width and an
    // eighth of its height.
    const int x = (metrics.averageCharWidth() * width + 2) / 4;
    // Adding half the divisor rounds to the nearest pixel: a font height of 13 and 270 units give
    // (3510 + 4) / 8 = 439, where plain division would give 438.
    const int y = (metrics.height() * height + 4) / 8;
    // Never below what the layout needs: a smaller minimum would squeeze it.
    resize(QSize(x, y).expandedTo(sizeHint()));
}

QWidget* SetupForm::Control(int id) const { return findChild<QWidget*>(Id(id)); }

void SetupForm::AddRadioPair(QBoxLayout* layout, const char* first, int firstId, const char* second,
                             int secondId, int& member) {
    // Radio buttons exclude each other among siblings of one parent. The wrapper gives the pair a
    // parent of its own; otherwise two pairs on a form would act as a single set.
    auto* group = new QWidget(this);
    auto* row = new QVBoxLayout(group);
    row->setContentsMargins(0, 0, 0, 0);
    auto* a = new QRadioButton(QString::fromLatin1(first), group);
    auto* b = new QRadioButton(QString::fromLatin1(second), group);
    a->setObjectName(Id(firstId));
    b->setObjectName(Id(secondId));
    row->addWidget(a);
    row->addWidget(b);
    layout->addWidget(group);
    BindRadioGroup({a, b}, member);
}

// A button's position in the vector is the value stored, so reordering the buttons changes what
// saved numbers mean. The caller must give them a common parent for exclusion to work.
void SetupForm::BindRadioGroup(std::vector<QRadioButton*> buttons, int& member) {
    m_loads.push_back([buttons, &member] {
        // None chosen clears them all, which an exclusive group refuses.
        for (size_t k = 0; k < buttons.size(); ++k) {
            buttons[k]->setAutoExclusive(false);
            // A member that matches no index, such as -1 or 5, leaves every button clear, and the
            // next store then writes -1.
            buttons[k]->setChecked(static_cast<int>(k) == member);
            buttons[k]->setAutoExclusive(true);
        }
    });
    m_stores.push_back([buttons, &member] {
        member = -1;
        for (size_t k = 0; k < buttons.size(); ++k)
            if (buttons[k]->isChecked()) member = static_cast<int>(k);
    });
}

QGroupBox* SetupForm::AddGroup(QBoxLayout* layout, const char* title, QBoxLayout* inside) {
    auto* group = new QGroupBox(QString::fromLatin1(title), this);
    // Setting the layout makes the group box the parent of the widgets in it. Control still finds
    // them, as findChild searches nested children too.
    group->setLayout(inside);
    if (layout != nullptr) layout->addWidget(group);
    return group;
}

QPushButton* SetupForm::AddButton(QBoxLayout* layout, const char* text, const char* objectName,
                                  std::function<void()> pressed) {
    auto* button = new QPushButton(QString::fromLatin1(text), this);
    button->setObjectName(QString::fromLatin1(objectName));
    // Push buttons in a dialog are auto-default, so Enter could press this one instead of OK.
    button->setAutoDefault(false);
    layout->addWidget(button);
    connect(button, &QPushButton::clicked, this, [pressed] { pressed(); });
    return button;
}

QPushButton* SetupForm::AddStateDisplayButton(QBoxLayout* layout, CSimulation* scratch,
                                              bool acForm) {
    QPushButton* button =
        AddButton(layout, "State Display Options...", "stateDisplayOptions", [scratch, acForm] {
            if (scratch == nullptr) return;
            if (acForm) {
                EditAcStateDisplayScaling(*scratch);
            } else {
                EditStateDisplayScaling(*scratch);
            }
        });
    // Checked once, while the form is being built; a state display form registered later does not
    // enable this button.
    const bool formThere = acForm ? DialogRegistry::IsRegistered<CACStateDisplayDlgData>()
                                  : DialogRegistry::IsRegistered<CStateDisplayDlgData>();
    button->setEnabled(scratch != nullptr && formThere);
    return button;
}

void SetupForm::AddOkCancel() {
    // Room the template leaves goes above the buttons, not between rows.
    m_main->addStretch(1);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    m_main->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &SetupForm::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

void SetupForm::OnFocusOut(QWidget* widget, std::function<void()> left) {
    widget->installEventFilter(this);
    m_focusOut.emplace_back(widget, std::move(left));
}

bool SetupForm::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusOut) {
        // Runs before the widget handles the event. Focus is also lost when the window is
        // deactivated, so `left` must tolerate being called with nothing changed.
        for (const auto& [widget, left] : m_focusOut)
            if (widget == watched) left();
    }
    return QDialog::eventFilter(watched, event);
}

void SetupForm::accept() {
    TakeMembers();
    if (!Validate()) return;
    QDialog::accept();
}
