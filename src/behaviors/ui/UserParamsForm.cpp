/*
 * Puts Qt controls over the steps of a CUserParamsDlg, which holds the parameter list and the
 * logic. User actions go through Step, which copies the controls into the core object, runs one
 * core method and redraws the controls from the result. The m_showing flag keeps a redraw from
 * starting another step. The registered handler builds the core object and the form for each
 * request.
 */
#include "behaviors/ui/UserParamsForm.h"

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <functional>

#include "platform/DialogRegistry.h"
#include "platform/ui/FormWidgets.h"
#include "platform/ui/QtText.h"

namespace {

// A line's tab stop at 65 dialog units, shown as a padded column.
QString Shown(const std::string& line) {
    // The text before the first tab is padded to 14 characters and the remaining parts are joined
    // by two spaces. "R1", "load" and "50" separated by tabs become "R1", 12 blanks, then "load
    // 50". A longer first part is not cut.
    const QStringList parts = Latin1(line).split(QLatin1Char('\t'));
    QString shown = parts.value(0).leftJustified(14, QLatin1Char(' '));
    if (parts.size() > 1) shown += parts.mid(1).join(QStringLiteral("  "));
    return shown;
}

}  // namespace

UserParamsForm::UserParamsForm(CUserParamsDlg& dlg, QWidget* parent)
    : QDialog(parent),
      m_dlg(dlg),
      m_list(new QListWidget(this)),
      m_name(new QLineEdit(this)),
      m_type(new QComboBox(this)),
      m_description(new QPlainTextEdit(this)),
      m_value(new QLineEdit(this)),
      m_flag(new QComboBox(this)) {
    setWindowTitle(QStringLiteral("Edit user-defined parameters"));
    m_list->setObjectName(QStringLiteral("2893"));
    m_list->setFont(QFont(QStringLiteral("Monospace")));
    m_list->setMinimumWidth(420);
    m_name->setObjectName(QStringLiteral("2012"));
    m_type->setObjectName(QStringLiteral("2536"));
    // The position in this list is what typeIndex carries: 0 for Number, 1 for Flag, 2 for String.
    // Reordering the entries would change what the core reads.
    m_type->addItems(
        {QStringLiteral("Number"), QStringLiteral("Flag (Boolean)"), QStringLiteral("String")});
    m_description->setObjectName(QStringLiteral("2015"));
    m_description->setMaximumHeight(60);
    m_value->setObjectName(QStringLiteral("2372"));
    m_flag->setObjectName(QStringLiteral("2067"));
    m_flag->setEditable(true);
    m_flag->addItems({QStringLiteral("True"), QStringLiteral("False")});
    // A combo box has no signal for losing focus, so the form watches its events instead; see
    // eventFilter.
    m_type->installEventFilter(this);

    auto* fields = new QFormLayout;
    fields->addRow(QStringLiteral("Parameter Name"), m_name);
    fields->addRow(QStringLiteral("Data Type"), m_type);
    fields->addRow(QStringLiteral("Description"), m_description);
    auto* valueRow = new QHBoxLayout;
    valueRow->addWidget(m_value);
    valueRow->addWidget(m_flag);
    fields->addRow(QStringLiteral("Value"), valueRow);

    QPushButton* add = Button(this, "New Parameter", 2266);
    QPushButton* remove = Button(this, "Delete Parameter", 502);
    QPushButton* acceptParam = Button(this, "Accept Parameter", 2278);
    auto* rowButtons = new QHBoxLayout;
    rowButtons->addWidget(add);
    rowButtons->addWidget(remove);
    rowButtons->addWidget(acceptParam);
    rowButtons->addStretch(1);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    // Push buttons in a dialog are auto-default unless told otherwise, which lets them take the
    // Enter key. The cast is needed because buttons() returns the abstract base class.
    for (QAbstractButton* button : buttons->buttons())
        if (auto* push = qobject_cast<QPushButton*>(button)) push->setAutoDefault(false);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Name, description, value"), this));
    layout->addWidget(m_list, 1);
    layout->addLayout(fields);
    layout->addLayout(rowButtons);
    layout->addWidget(buttons);

    // The core prepares its fields first, since ShowFields reads them. Both calls come before the
    // connections, so the first fill starts no step.
    m_dlg.OnInitDialog();
    ShowFields();

    connect(m_list, &QListWidget::currentRowChanged, this, [this](int row) {
        if (m_showing) return;
        // The fields still show the previously selected parameter here. Step reads those into the
        // core before the new row arrives, and then shows the new parameter.
        Step([this, row] { m_dlg.OnSelChangeParamList(row); });
    });
    connect(add, &QPushButton::clicked, this, [this] { Step([this] { m_dlg.OnNewParameter(); }); });
    connect(remove, &QPushButton::clicked, this,
            [this] { Step([this] { m_dlg.OnDeleteParameter(); }); });
    connect(acceptParam, &QPushButton::clicked, this,
            [this] { Step([this] { m_dlg.OnAcceptParameter(); }); });
    connect(buttons, &QDialogButtonBox::accepted, this, [this] {
        // Text still in the controls is read in by Step before OnOK runs, so the last edit is not
        // lost when the form closes.
        Step([this] { m_dlg.OnOK(); });
        accept();
    });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

bool UserParamsForm::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_type && event->type() == QEvent::FocusOut)
        Step([this] { m_dlg.OnKillFocusDataType(); });
    // The event is passed on rather than consumed, so the combo box still handles its own loss of
    // focus.
    return QDialog::eventFilter(watched, event);
}

void UserParamsForm::ReadControls() {
    // The list row is not read here; it reaches the core as the argument of OnSelChangeParamList.
    m_dlg.name = Text(m_name->text());
    m_dlg.description = Text(m_description->toPlainText());
    m_dlg.typeIndex = m_type->currentIndex();
    m_dlg.valueText = Text(m_value->text());
    m_dlg.flagText = Text(m_flag->currentText());
}

void UserParamsForm::ShowFields() {
    m_showing = true;
    {
        // Clearing the list and setting its row would emit currentRowChanged while the fields
        // still hold old values. The blocker stops that signal, and m_showing turns away any other
        // step asked for during the fill.
        const QSignalBlocker block(m_list);
        m_list->clear();
        for (const std::string& line : m_dlg.lines) m_list->addItem(Shown(line));
        m_list->setCurrentRow(m_dlg.selection);
    }
    m_name->setText(Latin1(m_dlg.name));
    m_description->setPlainText(Latin1(m_dlg.description));
    m_type->setCurrentIndex(m_dlg.typeIndex);
    m_value->setText(Latin1(m_dlg.valueText));
    // The text is set rather than an index because the box is editable and may hold something
    // other than True or False. ReadControls takes currentText for the same reason.
    m_flag->setEditText(Latin1(m_dlg.flagText));
    m_value->setVisible(!m_dlg.flagComboShown);
    m_flag->setVisible(m_dlg.flagComboShown);
    m_showing = false;
}

void UserParamsForm::Step(const std::function<void()>& step) {
    if (m_showing) return;
    ReadControls();
    step();
    ShowFields();
}

void RegisterUserParamsForm() {
    DialogRegistry::Register<CUserParamsDlgData>([](CUserParamsDlgData& data) {
        // The form keeps a reference to dlg, so dlg is declared first and destroyed last. Closing
        // the window without OK counts as Cancel.
        CUserParamsDlg dlg(data);
        UserParamsForm form(dlg, QApplication::activeWindow());
        return form.exec() == QDialog::Accepted ? DialogResult::Ok : DialogResult::Cancel;
    });
}
