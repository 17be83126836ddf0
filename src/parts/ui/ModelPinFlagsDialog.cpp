/*
 * Edits the alias and active flag of a model's pins, one pin at a time, through a
 * CModelPinFlagsDlg. Selecting a row loads that pin into the edit fields, and Accept or a
 * double-click stores the fields with Read(), runs a step on the data object and redraws with
 * Show(). OK stores the fields once more and closes.
 */
#include "parts/ui/ModelPinFlagsDialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "parts/ui/FormHelpers.h"

using namespace part_forms;

ModelPinFlagsDialog::ModelPinFlagsDialog(CModelPinFlagsDlg& data, QWidget* parent)
    : QDialog(parent),
      m_data(data),
      m_pins(new QListWidget(this)),
      m_alias(new QLineEdit(this)),
      m_active(new QCheckBox(QStringLiteral("Active"), this)),
      m_pinName(new QLabel(this)),
      m_modelName(new QLineEdit(this)),
      m_modelText(new QPlainTextEdit(this)) {
    setWindowTitle(QStringLiteral("Set the active flag for simulation model pins"));
    m_pins->setObjectName(QStringLiteral("pins"));
    m_alias->setObjectName(QStringLiteral("alias"));
    m_modelName->setReadOnly(true);
    m_modelText->setReadOnly(true);
    auto* acceptPin = new QPushButton(QStringLiteral("Accept..."), this);
    // Makes Enter in the alias box press this button rather than OK, so the user can work through
    // several pins from the keyboard.
    acceptPin->setDefault(true);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);

    auto* left = new QVBoxLayout;
    left->addWidget(new QLabel(QStringLiteral("Simulation Model Pins"), this));
    left->addWidget(new QLabel(QStringLiteral("Actual name        Alias"), this));
    left->addWidget(m_pins);
    left->addWidget(new QLabel(QStringLiteral("* inactive"), this));
    auto* edit = new QFormLayout;
    edit->addRow(QStringLiteral("Simulation Pin Name"), m_pinName);
    edit->addRow(QStringLiteral("Alias"), m_alias);
    edit->addRow(QString(), m_active);
    edit->addRow(QString(), acceptPin);
    auto* note = new QLabel(
        QStringLiteral("*The alias is used to match the simulation model pins with the symbol "
                       "pins."),
        this);
    note->setWordWrap(true);
    auto* right = new QVBoxLayout;
    right->addLayout(edit);
    right->addWidget(note);
    right->addWidget(new QLabel(QStringLiteral("Sim Model Name"), this));
    right->addWidget(m_modelName);
    right->addWidget(new QLabel(QStringLiteral("Model Text Content"), this));
    right->addWidget(m_modelText);
    auto* top = new QHBoxLayout;
    top->addLayout(left);
    top->addLayout(right);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(buttons);

    // There is no Read() here: an alias typed but not accepted is not stored, and Show() replaces
    // it with the data for the new row. FillRows() blocks the list's signals, so rebuilding it
    // does not bring control back here.
    connect(m_pins, &QListWidget::currentRowChanged, this, [this](int row) {
        m_data.OnSelectPin(row);
        Show();
    });
    connect(m_pins, &QListWidget::itemDoubleClicked, this, [this] {
        Read();
        m_data.OnToggleActive();
        Show();
    });
    connect(acceptPin, &QPushButton::clicked, this, [this] {
        Read();
        m_data.OnAccept();
        Show();
        // This has to follow Show(), because setText() would drop the selection. With the whole
        // alias selected, the next typing replaces it.
        if (m_data.focusAlias) {
            m_alias->setFocus();
            m_alias->selectAll();
        }
    });
    // Leaves the alias and active flag from the screen in m_data before the dialog closes.
    connect(buttons, &QDialogButtonBox::accepted, this, [this] {
        Read();
        accept();
    });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // The rows and the selected pin are taken from m_data by Show(), so the data object is
    // initialised first.
    m_data.OnInitDialog();
    Show();
}

// Stores the two editable fields; the pin name, model name and model text are display only.
void ModelPinFlagsDialog::Read() {
    m_data.alias = Text(m_alias->text());
    m_data.active = m_active->isChecked() ? 1 : 0;
}

void ModelPinFlagsDialog::Show() {
    // The list is rebuilt each time, so a changed alias or active mark in the rows becomes visible
    // and the selected row is made current again.
    FillRows(m_pins, m_data.rows, m_data.selected);
    m_pinName->setText(Latin1(m_data.pinName));
    m_alias->setText(Latin1(m_data.alias));
    m_active->setChecked(m_data.active != 0);
    m_modelName->setText(Latin1(m_data.modelName));
    m_modelText->setPlainText(Latin1(m_data.modelText));
}
