/*
 * Shows the tolerance texts of a CToleranceDlg in two rows, instance and lot, and copies them back
 * when OK is pressed. The constructor fills the controls from the data, and WriteBack is the one
 * place that changes it, so Cancel leaves the data as it was. Texts pass through unchecked, and
 * the lists are read back by their visible text, not by index.
 */
#include "modeldialogs/ui/ToleranceDialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "platform/ui/QtText.h"

namespace {

// The item order matters to the caller: the constructor selects the percent entries by index, 0
// for "%" and 1 for the blank.
QComboBox* DropList(QWidget* parent, int control, const QStringList& items) {
    auto* list = new QComboBox(parent);
    list->setObjectName(QString::number(control));
    list->addItems(items);
    return list;
}

// The entry equal to the member, none for an empty text. A group number
// outside the list is kept as an entry of its own, so OK gives it back.
void Choose(QComboBox* list, const std::string& member) {
    // Index -1 shows no selection, and currentText() is then empty, so WriteBack returns an empty
    // text again.
    if (member.empty()) {
        list->setCurrentIndex(-1);
        return;
    }
    // findText matches the whole text and its case by default, so "gaussian" would not find
    // "GAUSSIAN" and would get an entry of its own.
    int index = list->findText(Latin1(member));
    // With the eleven group entries, a member "12" is appended at index 11 and selected there.
    if (index < 0) {
        list->addItem(Latin1(member));
        index = list->count() - 1;
    }
    list->setCurrentIndex(index);
}

// The empty text comes first, so the user can go back to no group; digit k therefore sits at index
// k + 1.
QStringList Groups() {
    QStringList groups{QString()};
    for (int k = 0; k <= 9; ++k) groups << QString::number(k);
    return groups;
}

}  // namespace

ToleranceDialog::ToleranceDialog(CToleranceDlg& data, QWidget* parent)
    : QDialog(parent),
      m_data(data),
      m_devTolerance(new QLineEdit(this)),
      m_devPercent(DropList(this, 2954, {QStringLiteral("%"), QStringLiteral(" ")})),
      m_devDistribution(
          DropList(this, 2944, {QStringLiteral("GAUSSIAN"), QStringLiteral("UNIFORM")})),
      m_devGroup(DropList(this, 2947, Groups())),
      m_lotTolerance(new QLineEdit(this)),
      m_lotPercent(DropList(this, 2952, {QStringLiteral("%"), QStringLiteral(" ")})),
      m_lotDistribution(
          DropList(this, 2078, {QStringLiteral("GAUSSIAN"), QStringLiteral("UNIFORM")})),
      m_lotGroup(DropList(this, 2637, Groups())) {
    setWindowTitle(QStringLiteral("Tolerance Settings for Monte Carlo"));
    m_devTolerance->setObjectName(QStringLiteral("2946"));
    m_lotTolerance->setObjectName(QStringLiteral("2784"));
    m_devTolerance->setText(Latin1(data.devTolerance));
    m_lotTolerance->setText(Latin1(data.lotTolerance));
    // The percent lists show "%" for "%" and the blank entry otherwise.
    m_devPercent->setCurrentIndex(data.devPercent == "%" ? 0 : 1);
    m_lotPercent->setCurrentIndex(data.lotPercent == "%" ? 0 : 1);
    Choose(m_devDistribution, data.devDistribution);
    Choose(m_lotDistribution, data.lotDistribution);
    // "-1" stands for no group and selects nothing. After OK the member holds an empty text, not
    // "-1".
    Choose(m_devGroup, data.devGroup == "-1" ? std::string() : data.devGroup);
    Choose(m_lotGroup, data.lotGroup == "-1" ? std::string() : data.lotGroup);

    auto* grid = new QGridLayout;
    const char* headings[] = {"Tolerance", "Is Percent?", "Distribution", "Group"};
    // Headings start at column 1 because column 0 holds the row names "Instance" and "Lot".
    for (int k = 0; k < 4; ++k)
        grid->addWidget(new QLabel(QString::fromLatin1(headings[k]), this), 0, k + 1);
    grid->addWidget(new QLabel(QStringLiteral("Instance"), this), 1, 0);
    grid->addWidget(m_devTolerance, 1, 1);
    grid->addWidget(m_devPercent, 1, 2);
    grid->addWidget(m_devDistribution, 1, 3);
    grid->addWidget(m_devGroup, 1, 4);
    grid->addWidget(new QLabel(QStringLiteral("Lot"), this), 2, 0);
    grid->addWidget(m_lotTolerance, 2, 1);
    grid->addWidget(m_lotPercent, 2, 2);
    grid->addWidget(m_lotDistribution, 2, 3);
    grid->addWidget(m_lotGroup, 2, 4);
    auto* note = new QLabel(
        QStringLiteral(
            "With the percent sign, parameter values are scaled proportionally by the tolerance.  "
            "If there is no percent sign, then the tolerance is applied directly to the "
            "parameter."),
        this);
    note->setWordWrap(true);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(note);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &ToleranceDialog::WriteBack);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

// Copies every control back before accept() closes the dialog, so the caller finds the data
// complete. The blank percent entry comes back as a single space, even where the member was empty
// before.
void ToleranceDialog::WriteBack() {
    m_data.devTolerance = Text(m_devTolerance->text());
    m_data.devPercent = Text(m_devPercent->currentText());
    m_data.devDistribution = Text(m_devDistribution->currentText());
    m_data.devGroup = Text(m_devGroup->currentText());
    m_data.lotTolerance = Text(m_lotTolerance->text());
    m_data.lotPercent = Text(m_lotPercent->currentText());
    m_data.lotDistribution = Text(m_lotDistribution->currentText());
    m_data.lotGroup = Text(m_lotGroup->currentText());
    accept();
}
