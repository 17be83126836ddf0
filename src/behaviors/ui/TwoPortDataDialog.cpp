/*
 * Edits a caller-owned CTwoPortDataDlg: name, frequency unit, number format, table text and
 * resistance. The constructor fills the widgets from it, and OnOk copies them back before
 * accepting; Cancel writes nothing. The format travels as an index into m_formats, so the order of
 * the radio buttons is part of the data's meaning.
 */
#include "behaviors/ui/TwoPortDataDialog.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QVBoxLayout>

#include "platform/ui/EditorLines.h"
#include "platform/ui/QtText.h"

TwoPortDataDialog::TwoPortDataDialog(CTwoPortDataDlg& data, QWidget* parent)
    : QDialog(parent),
      m_data(data),
      m_name(new QLineEdit(this)),
      m_units(new QComboBox(this)),
      m_formats{new QRadioButton(QStringLiteral("Re/Im"), this),
                new QRadioButton(QStringLiteral("Mag/Ph"), this),
                new QRadioButton(QStringLiteral("dB/Ph"), this)},
      m_table(new QPlainTextEdit(this)),
      m_resistance(new QLineEdit(this)) {
    setWindowTitle(QStringLiteral("Two-Port data"));
    m_name->setObjectName(QStringLiteral("2989"));
    m_name->setText(Latin1(data.partName));
    m_units->setObjectName(QStringLiteral("2069"));
    for (const std::string& item : CTwoPortDataDlg::UnitItems()) m_units->addItem(Latin1(item));
    // The items must be added first. On an empty combo box the index would match no row, and the
    // first item added would then become the current one.
    m_units->setCurrentIndex(data.unitIndex);
    // Runs parallel to m_formats: entry i names button i, and i is also the button's group id and
    // the stored format, so 0 is Re/Im, 1 is Mag/Ph and 2 is dB/Ph.
    const char* const formatIds[] = {"2672", "2961", "2738"};
    auto* formats = new QButtonGroup(this);
    auto* formatBox = new QGroupBox(QStringLiteral("S-parameter format"), this);
    auto* formatRow = new QHBoxLayout(formatBox);
    for (int i = 0; i < 3; ++i) {
        m_formats[i]->setObjectName(QString::fromLatin1(formatIds[i]));
        formats->addButton(m_formats[i], i);
        formatRow->addWidget(m_formats[i]);
    }
    // A format outside 0 to 2 checks no button. Unless the user picks one, the loop in OnOk then
    // finds none checked and leaves the stored value alone; a 5 stays 5.
    if (data.format >= 0 && data.format < 3) m_formats[data.format]->setChecked(true);
    m_table->setObjectName(QStringLiteral("2320"));
    const QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    m_table->setFont(fixed);
    m_table->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_table->setPlainText(ShownLines(data.tableText));
    m_resistance->setObjectName(QStringLiteral("2025"));
    m_resistance->setText(Latin1(data.resistance));
    auto* heading =
        new QLabel(QStringLiteral("Frequency    S11         S12         S21         S22"), this);
    // The heading's columns are spaced with blanks, so it needs the table's fixed-width font to
    // line up with the figures.
    heading->setFont(fixed);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Part Name"), m_name);
    form->addRow(QStringLiteral("Frequency Units"), m_units);
    auto* resistanceRow = new QHBoxLayout;
    resistanceRow->addWidget(m_resistance);
    resistanceRow->addWidget(new QLabel(QStringLiteral("Ohms"), this));
    resistanceRow->addStretch(1);
    form->addRow(QStringLiteral("Resistance"), resistanceRow);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(formatBox);
    layout->addWidget(heading);
    layout->addWidget(m_table, 1);
    layout->addWidget(buttons);
    resize(560, 440);

    connect(buttons, &QDialogButtonBox::accepted, this, &TwoPortDataDialog::OnOk);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

void TwoPortDataDialog::OnOk() {
    m_data.partName = Text(m_name->text());
    m_data.unitIndex = m_units->currentIndex();
    for (int i = 0; i < 3; ++i)
        if (m_formats[i]->isChecked()) m_data.format = i;
    // The table is stored as text; no number in it is parsed or checked here before the dialog
    // accepts.
    m_data.tableText = StoredLines(m_table->toPlainText());
    m_data.resistance = Text(m_resistance->text());
    accept();
}
