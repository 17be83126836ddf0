/*
 * Shows a ParamListDlg as a list with editors for its current row and carries changes both ways.
 * Typed text and box states go into the data, through ReadControls or directly with a handler
 * call; the data's own method then acts, and RefreshLines shows the list again while Refresh shows
 * the rest. The data object holds the state, so the order is read, act, show: showing first would
 * overwrite what was typed. m_refreshing and signal blockers keep the panel's own updates from
 * being taken for user input.
 */
#include "modeldialogs/ui/ParamListPanel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "platform/ui/QtText.h"

namespace {

// A list line with its two tab stops widened into columns.
QString Shown(const std::string& line) {
    const QStringList parts = Latin1(line).split(QLatin1Char('\t'));
    // The first two columns are 12 and 30 characters wide with two blanks after each, so the third
    // part starts after 12 + 2 + 30 + 2 = 46 characters. A longer part is not cut; it pushes the
    // rest of its line to the right.
    QString shown = parts.value(0).leftJustified(12, QLatin1Char(' '));
    if (parts.size() > 1)
        shown += QStringLiteral("  ") + parts[1].leftJustified(30, QLatin1Char(' '));
    if (parts.size() > 2) shown += QStringLiteral("  ") + parts.mid(2).join(QLatin1Char(' '));
    return shown;
}

}  // namespace

ParamListPanel::ParamListPanel(ParamListDlg& data, bool tolerance, bool tables, QWidget* parent)
    : QWidget(parent),
      m_data(data),
      m_list(new QListWidget(this)),
      m_edit(new QLineEdit(this)),
      m_combo(new QComboBox(this)),
      m_given(new QCheckBox(QStringLiteral("Given"), this)),
      m_accept(new QPushButton(QStringLiteral("Accept Value"), this)) {
    m_list->setObjectName(QStringLiteral("2009"));
    // Shown builds its columns from blanks, so they line up only in a fixed-width font.
    m_list->setFont(QFont(QStringLiteral("Monospace")));
    m_list->setMinimumWidth(460);
    m_list->setMinimumHeight(200);
    m_edit->setObjectName(QStringLiteral("2071"));
    m_combo->setObjectName(QStringLiteral("2371"));
    m_combo->setEditable(true);
    for (const std::string& item : data.comboItems) m_combo->addItem(Latin1(item));
    m_given->setObjectName(QStringLiteral("2367"));
    m_accept->setObjectName(QStringLiteral("2278"));
    m_accept->setDefault(true);

    auto* form = new QFormLayout;
    m_name = AddText(form, "Parameter:", 2012);
    m_description = AddText(form, "Description:", 2015);
    m_units = AddText(form, "Units:", 2243);
    m_default = AddText(form, "Default:", 2251);
    auto* valueRow = new QHBoxLayout;
    valueRow->addWidget(m_edit, 1);
    valueRow->addWidget(m_combo, 1);
    valueRow->addWidget(m_given);
    form->addRow(QStringLiteral("Value:"), valueRow);
    m_actual = AddText(form, "Actual Value:", 2248);
    // Without tolerance both pointers stay null. Later code tests m_tolerance alone before using
    // either one, so the two must be created together.
    if (tolerance) {
        m_tolerance = new QLineEdit(this);
        m_tolerance->setObjectName(QStringLiteral("2795"));
        m_distribution = new QComboBox(this);
        m_distribution->setObjectName(QStringLiteral("2061"));
        m_distribution->setEditable(true);
        m_distribution->addItems({QStringLiteral("Uniform"), QStringLiteral("Gaussian")});
        auto* row = new QHBoxLayout;
        row->addWidget(m_tolerance, 1);
        row->addWidget(new QLabel(QStringLiteral("Distribution"), this));
        row->addWidget(m_distribution, 1);
        form->addRow(QStringLiteral("Tolerance"), row);
        m_data.showsTolerance = true;
    }
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_accept);
    if (tables) {
        m_editTable = new QPushButton(QStringLiteral("Edit Table"), this);
        m_editTable->setObjectName(QStringLiteral("2814"));
        m_loadFile = new QPushButton(QStringLiteral("Load From File..."), this);
        m_loadFile->setObjectName(QStringLiteral("2816"));
        buttons->addWidget(m_editTable);
        buttons->addWidget(m_loadFile);
    }
    buttons->addStretch(1);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_list, 1);
    layout->addLayout(form);
    layout->addLayout(buttons);

    // Connected only after the controls are built: filling the combo above already changes its
    // edit text, and a handler in place by then would store that as if it had been typed.
    connect(m_list, &QListWidget::currentRowChanged, this, &ParamListPanel::OnRowChanged);
    // textEdited comes from typing and not from setText, so this handler needs no m_refreshing
    // check.
    connect(m_edit, &QLineEdit::textEdited, this, [this](const QString& text) {
        m_data.OnValueEdited(Text(text));
        Refresh();
    });
    connect(m_edit, &QLineEdit::editingFinished, this, &ParamListPanel::OnCommit);
    connect(m_combo, &QComboBox::editTextChanged, this, [this](const QString& text) {
        // editTextChanged also comes from setEditText in Refresh; without this check Refresh would
        // be entered again from inside itself.
        if (m_refreshing) return;
        m_data.OnComboEdited(Text(text));
        Refresh();
    });
    connect(m_combo, &QComboBox::textActivated, this, [this](const QString& text) {
        m_data.OnComboChosen(Text(text));
        OnCommit();
    });
    connect(m_given, &QCheckBox::clicked, this, [this] {
        // The box has already changed when clicked arrives, so the data holds the new state before
        // ToggleGiven runs.
        ReadControls();
        m_data.ToggleGiven();
        RefreshLines();
        Refresh();
    });
    connect(m_accept, &QPushButton::clicked, this, &ParamListPanel::OnAccept);
    if (m_tolerance != nullptr) {
        connect(m_tolerance, &QLineEdit::editingFinished, this, &ParamListPanel::OnCommit);
        connect(m_distribution, &QComboBox::textActivated, this, &ParamListPanel::OnCommit);
    }
    if (m_editTable != nullptr) {
        connect(m_editTable, &QPushButton::clicked, this, [this] {
            m_data.EditTable();
            RefreshLines();
            Refresh();
        });
        connect(m_loadFile, &QPushButton::clicked, this, [this] {
            m_data.LoadFromFile();
            Refresh();
        });
    }
    RefreshLines();
    Refresh();
}

QLabel* ParamListPanel::AddText(QFormLayout* form, const char* label, int control) {
    auto* text = new QLabel(this);
    text->setObjectName(QString::number(control));
    text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    form->addRow(QString::fromLatin1(label), text);
    return text;
}

void ParamListPanel::ReadControls() {
    m_data.valueText = Text(m_edit->text());
    m_data.comboText = Text(m_combo->currentText());
    m_data.given = m_given->isChecked();
    if (m_tolerance != nullptr) {
        m_data.tolerance = Text(m_tolerance->text());
        m_data.distribution = Text(m_distribution->currentText());
    }
}

// Rewrites rows in place, then adds or removes at the end: going from 5 lines to 3 changes rows 0
// to 2 and drops the last two. Signals are blocked because a change of the current row would
// otherwise run OnRowChanged and select in the data again.
void ParamListPanel::RefreshLines() {
    const QSignalBlocker block(m_list);
    for (size_t k = 0; k < m_data.lines.size(); ++k) {
        const int row = static_cast<int>(k);
        if (row < m_list->count()) {
            m_list->item(row)->setText(Shown(m_data.lines[k]));
        } else {
            m_list->addItem(Shown(m_data.lines[k]));
        }
    }
    // takeItem hands the item over to the caller, so it has to be deleted here.
    while (m_list->count() > static_cast<int>(m_data.lines.size()))
        delete m_list->takeItem(m_list->count() - 1);
    m_list->setCurrentRow(m_data.currentRow);
}

void ParamListPanel::Refresh() {
    m_refreshing = true;
    // Refresh runs after each typed character. Setting an equal text again would move the cursor
    // to the end, so the edit and the combo are written only when they differ.
    if (m_edit->text() != Latin1(m_data.valueText)) m_edit->setText(Latin1(m_data.valueText));
    if (m_combo->currentText() != Latin1(m_data.comboText))
        m_combo->setEditText(Latin1(m_data.comboText));
    m_given->setChecked(m_data.given);
    m_description->setText(Latin1(m_data.description));
    m_name->setText(Latin1(m_data.paramName));
    m_units->setText(Latin1(m_data.units));
    m_default->setText(Latin1(m_data.defaultValue));
    m_actual->setText(Latin1(m_data.actualValue));
    // Hiding an edit that has the focus can make it emit editingFinished; OnCommit then returns
    // because m_refreshing is still set.
    m_edit->setVisible(m_data.editShown);
    m_combo->setVisible(m_data.comboShown);
    m_given->setVisible(m_data.valueEditorsShown);
    m_accept->setVisible(m_data.valueEditorsShown);
    if (m_editTable != nullptr) {
        m_editTable->setVisible(m_data.tableButtonsShown);
        m_loadFile->setVisible(m_data.tableButtonsShown);
    }
    if (m_tolerance != nullptr) {
        m_tolerance->setText(Latin1(m_data.tolerance));
        m_distribution->setEditText(Latin1(m_data.distribution));
    }
    {
        const QSignalBlocker block(m_list);
        m_list->setCurrentRow(m_data.currentRow);
    }
    m_refreshing = false;
}

// Selects the whole text so that the next typed character replaces it. It follows Refresh in
// OnAccept, when the right editor is already visible; with neither kind of control the focus stays
// where it is.
void ParamListPanel::FocusValueControl() {
    if (m_data.valueControl == ValueControl::Edit) {
        m_edit->setFocus();
        m_edit->selectAll();
    } else if (m_data.valueControl == ValueControl::Combo) {
        m_combo->setFocus();
        if (m_combo->lineEdit() != nullptr) m_combo->lineEdit()->selectAll();
    }
}

void ParamListPanel::OnRowChanged(int row) {
    // The editors still hold the text of the row being left, so they are read before Select
    // changes the current row.
    ReadControls();
    m_data.Select(row);
    Refresh();
}

// Stores the editors' contents and updates the list lines, but leaves the editors themselves
// alone.
void ParamListPanel::OnCommit() {
    if (m_refreshing) return;
    ReadControls();
    m_data.Commit();
    RefreshLines();
}

void ParamListPanel::OnAccept() {
    ReadControls();
    m_data.AcceptValue();
    RefreshLines();
    Refresh();
    FocusValueControl();
}
