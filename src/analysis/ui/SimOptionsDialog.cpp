/*
 * Lays out the option list with its editing fields and turns widget signals into calls on a
 * CSimOptionsDlg. The editing signals and the focus losses go through Handle, which runs
 * ReadFields, the given handler and ShowFields in that order. ShowFields changes widgets whose
 * signals lead back to Handle, so m_showing blocks that loop. The controller is held by reference
 * and must outlive the form.
 */
#include "analysis/ui/SimOptionsDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QEvent>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "analysis/SimOptionsDlg.h"
#include "analysis/ui/SetupForm.h"

namespace {

QLineEdit* Field(QWidget* parent, int id) {
    auto* field = new QLineEdit(parent);
    field->setObjectName(QString::number(id));
    // Read-only rather than disabled, so the text can still be selected and copied.
    field->setReadOnly(true);
    return field;
}

}  // namespace

SimOptionsDialog::SimOptionsDialog(CSimOptionsDlg& dialog, QWidget* parent)
    : QDialog(parent),
      m_dialog(dialog),
      m_name(Field(this, 2012)),
      m_units(Field(this, 2243)),
      m_default(Field(this, 2093)),
      m_description(new QPlainTextEdit(this)),
      m_value(new QLineEdit(this)),
      m_trueFalse(new QComboBox(this)),
      m_given(new QCheckBox(QStringLiteral("Given"), this)),
      m_actual(Field(this, 2248)),
      m_list(new QTreeWidget(this)) {
    setWindowTitle(QStringLiteral("Simulation Options"));
    m_description->setObjectName(QStringLiteral("2015"));
    m_description->setReadOnly(true);
    m_value->setObjectName(QStringLiteral("2071"));
    m_trueFalse->setObjectName(QStringLiteral("2371"));
    // ShowFields sets this box through setEditText, which has no effect on a box that is not
    // editable.
    m_trueFalse->setEditable(true);
    m_trueFalse->setInsertPolicy(QComboBox::NoInsert);
    m_trueFalse->addItems({QStringLiteral("False"), QStringLiteral("True"), QStringLiteral("x")});
    m_given->setObjectName(QStringLiteral("2367"));
    m_list->setObjectName(QStringLiteral("2009"));
    // ShowFields fills exactly three columns, so the two counts must change together.
    m_list->setColumnCount(3);
    m_list->setRootIsDecorated(false);
    m_list->setHeaderHidden(true);
    m_list->setUniformRowHeights(true);

    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("Parameter Name"), this), 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Units"), this), 0, 2);
    grid->addWidget(new QLabel(QStringLiteral("Default Value"), this), 0, 3);
    grid->addWidget(m_name, 1, 1);
    grid->addWidget(m_units, 1, 2);
    grid->addWidget(m_default, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("Description"), this), 0, 0);
    grid->addWidget(m_description, 1, 0, 5, 1);
    grid->addWidget(new QLabel(QStringLiteral("Value"), this), 2, 1);
    grid->addWidget(m_value, 3, 1);
    // Shares the cell of m_value; ShowFields makes one of the two visible and hides the other.
    grid->addWidget(m_trueFalse, 3, 1);
    grid->addWidget(m_given, 3, 2);
    grid->addWidget(new QLabel(QStringLiteral("Actual Value"), this), 4, 1);
    grid->addWidget(m_actual, 5, 1);
    auto* accept = new QPushButton(QStringLiteral("&Accept"), this);
    accept->setObjectName(QStringLiteral("2019"));
    // Enter presses Accept and leaves the form open. OK and Cancel give up auto-default below so
    // that they do not take over this role when focused.
    accept->setDefault(true);
    grid->addWidget(accept, 5, 3);
    auto* setDefault = new QPushButton(QStringLiteral("Set &Default"), this);
    setDefault->setObjectName(QStringLiteral("2037"));
    setDefault->setEnabled(false);
    setDefault->hide();
    grid->addWidget(setDefault, 4, 3);

    auto* main = new QVBoxLayout(this);
    main->addLayout(grid);
    main->addWidget(m_list, 1);
    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton(QStringLiteral("&OK"), QDialogButtonBox::AcceptRole)->setAutoDefault(false);
    buttons->addButton(QStringLiteral("&Cancel"), QDialogButtonBox::RejectRole)
        ->setAutoDefault(false);
    main->addWidget(buttons);
    const QFontMetrics metrics(font());
    // The same rounding as SetupForm::SetSizeInDialogUnits, which this class does not inherit.
    // With an average character width of 6, 335 units give (2010 + 2) / 4 = 503 pixels.
    resize((metrics.averageCharWidth() * 335 + 2) / 4, (metrics.height() * 223 + 4) / 8);

    connect(buttons, &QDialogButtonBox::accepted, this, &SimOptionsDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(accept, &QPushButton::clicked, this, [this] { Handle(&CSimOptionsDlg::OnAccept); });
    connect(m_given, &QCheckBox::clicked, this, [this] { Handle(&CSimOptionsDlg::OnGiven); });
    connect(m_value, &QLineEdit::textEdited, this,
            [this] { Handle(&CSimOptionsDlg::OnChangeValue); });
    // Unlike clicked and textEdited, which report user input, editTextChanged and
    // currentItemChanged also fire when code changes the widget. These two connections are why
    // Handle needs the m_showing check.
    connect(m_trueFalse, &QComboBox::editTextChanged, this,
            [this] { Handle(&CSimOptionsDlg::OnChangeTrueFalse); });
    connect(m_list, &QTreeWidget::currentItemChanged, this,
            [this] { Handle(&CSimOptionsDlg::OnSelChangeList); });
    m_value->installEventFilter(this);
    m_trueFalse->installEventFilter(this);
    // The first fill comes after the connections are made; m_showing keeps it from calling
    // handlers.
    ShowFields();
}

// Copies just the controls the user can change. The row goes into m_listCurSel, while ShowFields
// selects m_listIndex, so the controller decides which row is current after a handler.
void SimOptionsDialog::ReadFields() {
    m_dialog.m_valueText = Text(m_value->text());
    m_dialog.m_trueFalseText = Text(m_trueFalse->currentText());
    m_dialog.m_given = m_given->isChecked() ? 1 : 0;
    QTreeWidgetItem* current = m_list->currentItem();
    m_dialog.m_listCurSel = current != nullptr ? m_list->indexOfTopLevelItem(current) : -1;
}

void SimOptionsDialog::ShowFields() {
    m_showing = true;
    const auto& lines = m_dialog.ListLines();
    // Rows are reused while their number is unchanged, which keeps the current row and avoids
    // rebuilding the list on each keystroke.
    if (m_list->topLevelItemCount() != static_cast<int>(lines.size())) m_list->clear();
    for (size_t i = 0; i < lines.size(); ++i) {
        const QStringList columns = Latin1(lines[i]).split(QLatin1Char('\t'));
        QTreeWidgetItem* item = m_list->topLevelItem(static_cast<int>(i));
        // A new item appends itself to the tree, which then owns it.
        if (item == nullptr) item = new QTreeWidgetItem(m_list);
        // Splits at tabs: a line with two parts gets an empty third column, and a fourth part
        // would not be shown.
        for (int c = 0; c < 3; ++c) item->setText(c, c < columns.size() ? columns[c] : QString());
    }
    // An index out of range, such as -1, leaves the current row as it is.
    if (m_dialog.m_listIndex >= 0 && m_dialog.m_listIndex < m_list->topLevelItemCount())
        m_list->setCurrentItem(m_list->topLevelItem(m_dialog.m_listIndex));
    m_name->setText(Latin1(m_dialog.m_name));
    m_units->setText(Latin1(m_dialog.m_units));
    m_default->setText(Latin1(m_dialog.m_default));
    m_description->setPlainText(Latin1(m_dialog.m_description));
    m_value->setText(Latin1(m_dialog.m_valueText));
    m_trueFalse->setEditText(Latin1(m_dialog.m_trueFalseText));
    m_given->setChecked(m_dialog.m_given != 0);
    m_actual->setText(Latin1(m_dialog.m_actualValue));
    const bool trueFalse = m_dialog.IsTrueFalseBoxShown();
    // Hiding a box that has the focus can send it a focus-out event, so this too must happen while
    // m_showing is set.
    m_trueFalse->setVisible(trueFalse);
    m_value->setVisible(!trueFalse);
    m_list->resizeColumnToContents(0);
    m_list->resizeColumnToContents(1);
    m_showing = false;
}

void SimOptionsDialog::Handle(void (CSimOptionsDlg::*handler)()) {
    // Picking row 3 gets here through currentItemChanged: ReadFields stores 3 in m_listCurSel,
    // OnSelChangeList runs, and ShowFields refills the form. If that moves the current row again,
    // the nested call returns here.
    if (m_showing) return;
    ReadFields();
    (m_dialog.*handler)();
    ShowFields();
}

bool SimOptionsDialog::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusOut) {
        if (watched == m_value) Handle(&CSimOptionsDlg::OnKillFocusValue);
        if (watched == m_trueFalse) Handle(&CSimOptionsDlg::OnKillFocusTrueFalse);
    }
    return QDialog::eventFilter(watched, event);
}

void SimOptionsDialog::accept() {
    // Picks up the last entries without calling a handler, so the controller's fields match the
    // screen when the form closes.
    ReadFields();
    QDialog::accept();
}
