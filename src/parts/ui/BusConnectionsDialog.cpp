/*
 * Lets the user type, for each pin of a bus connection, which wires it takes, and switch automatic
 * distribution on or off. The constructor builds a fixed number of rows from the caller's data and
 * shows just those the bus has taps for. OK copies the rows and the switch back through WriteBack,
 * while Cancel leaves the data alone. The wire texts are not parsed here, only carried between
 * data and edits.
 */
#include "parts/ui/BusConnectionsDialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

BusConnectionsDialog::BusConnectionsDialog(BusConnectionsData& data, QWidget* parent)
    : QDialog(parent),
      m_data(data),
      m_auto(new QCheckBox(QStringLiteral("Auto Distribute"), this)) {
    setWindowTitle(QStringLiteral("Bus Connections"));
    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("Pins"), this), 0, 0);
    grid->addWidget(new QLabel(QStringLiteral("Wires"), this), 0, 1);
    // Hidden rows are created too, so that m_rows has an edit at every index when WriteBack reads
    // it. With a tapCount of 4, rows 0 to 3 are visible and labelled 1 to 4.
    for (int r = 0; r < BusConnectionsData::kRows; ++r) {
        auto* label = new QLabel(QString::number(r + 1), this);
        auto* edit = new QLineEdit(this);
        edit->setObjectName(QStringLiteral("row%1").arg(r + 1));
        edit->setText(QString::fromLatin1(data.rows[static_cast<size_t>(r)].c_str()));
        // Rows beyond the bus's taps stand for no pin.
        const bool used = r < data.tapCount;
        label->setVisible(used);
        edit->setVisible(used);
        // Grid row 0 holds the headings, hence the shift by one.
        grid->addWidget(label, r + 1, 0);
        grid->addWidget(edit, r + 1, 1);
        m_rows[static_cast<size_t>(r)] = edit;
    }
    m_auto->setChecked(data.autoDistribute);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(m_auto);
    for (const char* note : {"E.g. 0, 1 for wires 0 and 1. ", "E.g. 2:4 for wires 2 through 4. ",
                             "E.g. 0:3,8:11 for wires 0,1,2,3,8,9,10,11"})
        layout->addWidget(new QLabel(QString::fromLatin1(note), this));
    layout->addWidget(buttons);

    connect(buttons, &QDialogButtonBox::accepted, this, &BusConnectionsDialog::WriteBack);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

void BusConnectionsDialog::WriteBack() {
    // Hidden rows are copied as well, so text they were loaded with goes back to the data.
    for (int r = 0; r < BusConnectionsData::kRows; ++r)
        m_data.rows[static_cast<size_t>(r)] =
            m_rows[static_cast<size_t>(r)]->text().toLatin1().toStdString();
    m_data.autoDistribute = m_auto->isChecked();
    // Comes last, since accepting ends the dialog and the caller may then read the data.
    accept();
}
