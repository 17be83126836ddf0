/*
 * Builds the Choose Part window and couples it to a CChoosePartDlg, which holds the values and
 * decides what a click does. The constructor makes the widgets, hands the core three callbacks
 * (read the widgets into its fields, write the fields back, end the window) and then runs
 * OnInitDialog. From then on the buttons call the core's handlers, and text passes between the two
 * through ReadControls and WriteControls. m_closing records that an end has been settled, so the
 * core is not told of a cancel afterwards.
 */
#include "app/ui/ChoosePartDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/ChoosePartDlg.h"
#include "platform/DialogRegistry.h"
#include "platform/ui/QtText.h"
#include "platform/ui/ShowModal.h"

namespace {

// The insert policy orders entries the user types in; items added by the program are not covered
// by it, which is why Fill sorts the list itself.
QComboBox* SortedCombo(const QString& name, QWidget* parent) {
    auto* combo = new QComboBox(parent);
    combo->setObjectName(name);
    combo->setEditable(true);
    combo->setInsertPolicy(QComboBox::InsertAlphabetically);
    return combo;
}

// The edit text is set last because clearing and refilling an editable combo changes it too. With
// the items "TTL" and "Analog" and an empty text, the list reads Analog, TTL and the field stays
// empty. The blocker holds back the combo's own signals meanwhile.
void Fill(QComboBox* combo, const std::vector<std::string>& items, const std::string& text) {
    const QSignalBlocker block(combo);
    combo->clear();
    for (const std::string& item : items) combo->addItem(Latin1(item));
    combo->model()->sort(0);
    combo->setEditText(Latin1(text));
}

}  // namespace

ChoosePartDialog::ChoosePartDialog(CChoosePartDlg& dlg, QWidget* parent)
    : QDialog(parent), m_dlg(dlg) {
    setWindowTitle(QStringLiteral("Choose Part"));
    m_partName = new QLineEdit(this);
    m_partName->setObjectName(QStringLiteral("PartName"));
    m_name = new QLineEdit(this);
    m_name->setObjectName(QStringLiteral("Name"));
    m_category = SortedCombo(QStringLiteral("Category"), this);
    m_keyword = new QLineEdit(this);
    m_keyword->setObjectName(QStringLiteral("Keyword"));
    m_manufacturer = SortedCombo(QStringLiteral("Manufacturer"), this);
    m_displayAll = new QCheckBox(QStringLiteral("Display all parts initially In browser"), this);
    // Though hidden and disabled, the box still carries the core's m_displayAll: WriteControls
    // sets it and ReadControls reads it back.
    m_displayAll->setEnabled(false);
    m_displayAll->hide();
    m_database = new QLabel(this);
    m_database->setObjectName(QStringLiteral("CurrentDatabase"));
    m_database->setWordWrap(true);
    m_browse = new QPushButton(QStringLiteral("Browse for part..."), this);
    m_browse->setObjectName(QStringLiteral("Browse"));
    auto* partOnly =
        new QPushButton(QStringLiteral("Select New Database for this part only"), this);
    auto* forGood = new QPushButton(QStringLiteral("Select  New Database"), this);

    auto* select = new QGroupBox(QStringLiteral("Select Part"), this);
    (new QVBoxLayout(select))->addWidget(m_partName);
    auto* browse = new QGroupBox(QStringLiteral("Browse for Part - Initial Filter"), this);
    auto* browseForm = new QFormLayout(browse);
    browseForm->addRow(QStringLiteral("Name"), m_name);
    browseForm->addRow(QStringLiteral("Category"), m_category);
    browseForm->addRow(QStringLiteral("Keyword"), m_keyword);
    browseForm->addRow(QStringLiteral("Manufacturer"), m_manufacturer);
    browseForm->addRow(m_browse);
    auto* database = new QGroupBox(QStringLiteral("Database"), this);
    auto* databaseLayout = new QVBoxLayout(database);
    auto* current = new QHBoxLayout;
    current->addWidget(new QLabel(QStringLiteral("Current Database :"), this));
    current->addWidget(m_database, 1);
    databaseLayout->addLayout(current);
    databaseLayout->addWidget(partOnly);
    databaseLayout->addWidget(forGood);
    databaseLayout->addWidget(
        new QLabel(QStringLiteral("(for this part and for future parts)"), this));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(select);
    layout->addWidget(browse);
    layout->addWidget(database);
    layout->addWidget(m_displayAll);
    layout->addWidget(buttons);

    // The callbacks capture this window, so the core may call them only while the window exists.
    m_dlg.readControls = [this] { ReadControls(); };
    m_dlg.writeControls = [this] { WriteControls(); };
    // The posted OK of Browse closes the window as the user's OK would.
    m_dlg.endDialogOk = [this] {
        // This goes straight to the base class, past the accept below, so OnOK is not run a second
        // time.
        m_closing = true;
        QDialog::accept();
    };
    connect(m_browse, &QPushButton::clicked, this, [this] { m_dlg.OnBrowse(); });
    connect(forGood, &QPushButton::clicked, this, [this] { m_dlg.OnSelectNewDatabase(); });
    connect(partOnly, &QPushButton::clicked, this, [this] { m_dlg.OnSelectNewDatabasePartOnly(); });
    connect(buttons, &QDialogButtonBox::accepted, this, &ChoosePartDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &ChoosePartDialog::reject);
    // This comes last, so the core finds the widgets and its callbacks ready if it fills the
    // window here.
    m_dlg.OnInitDialog();
}

void ChoosePartDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    m_dlg.OnShowWindow();
}

// When OnOK returns false the window stays open and m_closing stays unset, so a later Cancel still
// reaches the core.
void ChoosePartDialog::accept() {
    if (m_dlg.OnOK()) {
        m_closing = true;
        QDialog::accept();
    }
}

// Cancel, Escape and the window's close button all end up here. The flag keeps OnCancel from
// running twice, or after an OK has been accepted.
void ChoosePartDialog::reject() {
    if (!m_closing) m_dlg.OnCancel();
    m_closing = true;
    QDialog::reject();
}

// For the two combos currentText is what stands in the edit field, whether or not it is in the
// list.
void ChoosePartDialog::ReadControls() {
    m_dlg.m_partName = Text(m_partName->text());
    m_dlg.m_nameFilter = Text(m_name->text());
    m_dlg.m_categoryFilter = Text(m_category->currentText());
    m_dlg.m_keywordFilter = Text(m_keyword->text());
    m_dlg.m_manufacturerFilter = Text(m_manufacturer->currentText());
    m_dlg.m_displayAll = m_displayAll->isChecked() ? 1 : 0;
}

// The reverse of ReadControls, plus the two lists and the database label, which are shown but not
// read back.
void ChoosePartDialog::WriteControls() {
    m_partName->setText(Latin1(m_dlg.m_partName));
    m_name->setText(Latin1(m_dlg.m_nameFilter));
    Fill(m_category, m_dlg.m_categories, m_dlg.m_categoryFilter);
    m_keyword->setText(Latin1(m_dlg.m_keywordFilter));
    Fill(m_manufacturer, m_dlg.m_manufacturers, m_dlg.m_manufacturerFilter);
    m_displayAll->setChecked(m_dlg.m_displayAll != 0);
    m_database->setText(Latin1(m_dlg.m_currentDatabase));
}

void RegisterChoosePartDialog() {
    DialogRegistry::Register<CChoosePartDlg>(&ShowModal<ChoosePartDialog, CChoosePartDlg>);
}
