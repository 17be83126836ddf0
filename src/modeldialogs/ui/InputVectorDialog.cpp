/*
 * Shows a digital source's time-value table with its title, base, width and port flag, and writes
 * them back to the caller's data object. ReadControls is the single way back and runs before both
 * operations of the data object, loading a file and checking on OK, so these work on what is on
 * screen. OK closes the dialog only if the data object returns true.
 */
#include "modeldialogs/ui/InputVectorDialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/ui/EditorLines.h"
#include "platform/ui/QtText.h"

InputVectorDialog::InputVectorDialog(CInputVectorDlg& data, QWidget* parent)
    : QDialog(parent),
      m_data(data),
      m_title(new QLineEdit(this)),
      m_table(new QPlainTextEdit(this)),
      m_hex(new QCheckBox(QStringLiteral("Hexadecimal"), this)),
      m_bits(new QLineEdit(this)),
      m_port(new QCheckBox(QStringLiteral("Use As Subcircuit Port"), this)) {
    setWindowTitle(QStringLiteral("Edit Input Vector"));
    m_title->setObjectName(QStringLiteral("2286"));
    m_title->setText(Latin1(data.partTitle));
    m_table->setObjectName(QStringLiteral("2320"));
    m_table->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    // ShownLines on the way into the editor pairs with StoredLines on the way out in ReadControls;
    // change the two together.
    m_table->setPlainText(ShownLines(data.timeValueText));
    m_hex->setObjectName(QStringLiteral("2839"));
    m_hex->setChecked(data.hexadecimal != 0);
    m_bits->setObjectName(QStringLiteral("2615"));
    m_bits->setText(QString::number(data.bitCount));
    m_port->setObjectName(QStringLiteral("2802"));
    m_port->setChecked(data.subcktPort != 0);
    auto* shared = new QLabel(QStringLiteral("*SHARED*"), this);
    shared->setObjectName(QStringLiteral("2589"));
    shared->setVisible(data.sharedShown);
    auto* load = new QPushButton(QStringLiteral("Load From File"), this);
    load->setObjectName(QStringLiteral("2314"));
    // Push buttons in a QDialog are auto-default, so without this Enter in one of the fields could
    // start a file load.
    load->setAutoDefault(false);

    auto* form = new QFormLayout;
    auto* titleRow = new QHBoxLayout;
    titleRow->addWidget(m_title, 1);
    titleRow->addWidget(shared);
    form->addRow(QStringLiteral("Part Title"), titleRow);
    auto* hexRow = new QHBoxLayout;
    hexRow->addWidget(m_hex);
    hexRow->addWidget(new QLabel(QStringLiteral("(Default is base 10)"), this));
    hexRow->addStretch(1);
    form->addRow(QString(), hexRow);
    form->addRow(QStringLiteral("# of Bits"), m_bits);
    form->addRow(QString(), m_port);
    auto* tableRow = new QHBoxLayout;
    tableRow->addWidget(new QLabel(QStringLiteral("Time-Value array"), this));
    tableRow->addStretch(1);
    tableRow->addWidget(load);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(tableRow);
    layout->addWidget(m_table, 1);
    layout->addWidget(buttons);
    resize(420, 420);

    connect(buttons, &QDialogButtonBox::accepted, this, &InputVectorDialog::OnOk);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // The controls are saved first so that loading starts from the current settings and not from
    // those at opening. Afterwards only the table is shown again; the other widgets keep their
    // contents.
    connect(load, &QPushButton::clicked, this, [this] {
        ReadControls();
        m_data.LoadFromFile();
        m_table->setPlainText(ShownLines(m_data.timeValueText));
    });
}

void InputVectorDialog::ReadControls() {
    m_data.partTitle = Text(m_title->text());
    m_data.timeValueText = StoredLines(m_table->toPlainText());
    m_data.hexadecimal = m_hex->isChecked() ? 1 : 0;
    bool ok = false;
    // The width is read as base 10 even when Hexadecimal is checked. " 8 " gives 8, while an empty
    // field, "8x" or a number too large for int fails and is stored as 0.
    const int bits = m_bits->text().trimmed().toInt(&ok);
    m_data.bitCount = ok ? bits : 0;
    m_data.subcktPort = m_port->isChecked() ? 1 : 0;
}

// If the data object refuses, the dialog stays open with the text as typed. The values have been
// written to the data object by then, whether or not it accepts them.
void InputVectorDialog::OnOk() {
    ReadControls();
    if (m_data.OnOk()) accept();
}
