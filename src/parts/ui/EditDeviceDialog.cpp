/*
 * Puts a CEditDeviceDlg and a CSelectPackageDlg on screen as Qt dialogs. In the device dialog,
 * Read() copies the editable controls into the data object and Show() copies the data back out,
 * with a step of the data object in between for the buttons and the sub-part list. Both dialogs
 * call OnInitDialog() before their controls are filled from the data. The package dialog is
 * simpler: it fills its list once and returns only the chosen row number.
 */
#include "parts/ui/EditDeviceDialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "parts/ui/FormHelpers.h"
#include "partsdb/ui/SelectDeviceDialog.h"

using namespace part_forms;

// Both preview lambdas capture this and go through m_data when a frame is drawn, so the data
// object has to outlive the dialog.
EditDeviceDialog::EditDeviceDialog(CEditDeviceDlg& data, QWidget* parent)
    : QDialog(parent),
      m_data(data),
      m_instance(new QLineEdit(this)),
      m_description(new QLineEdit(this)),
      m_category(new QComboBox(this)),
      m_manufacturer(new QComboBox(this)),
      m_title(new QLineEdit(this)),
      m_family(new QLineEdit(this)),
      m_partsPerPkg(new QLineEdit(this)),
      m_edifName(new QLineEdit(this)),
      m_subParts(new QListWidget(this)),
      m_active(new QLabel(this)),
      m_partPreview(new PreviewFrame(
          [this](DrawContext& dc, const CRect& frame) { m_data.DrawActivePart(dc, frame); }, this)),
      m_package(new QLabel(this)),
      m_packageDescription(new QLabel(this)),
      m_packagePreview(new PreviewFrame(
          [this](DrawContext& dc, const CRect& frame) { m_data.DrawPackage(dc, frame); }, this)) {
    setWindowTitle(QStringLiteral("Edit Device"));
    m_instance->setObjectName(QStringLiteral("instance"));
    m_subParts->setObjectName(QStringLiteral("subParts"));
    m_title->setReadOnly(true);
    // The limit applies to setText() as well as to typing: a longer description coming from m_data
    // is cut to 50 characters on screen, and the next Read() stores the cut text.
    m_description->setMaxLength(50);
    for (QComboBox* box : {m_category, m_manufacturer}) {
        // An editable combo box is what makes lineEdit() non-null, so this has to come before the
        // length limit is set.
        box->setEditable(true);
        box->lineEdit()->setMaxLength(50);
    }
    auto* rename = new QPushButton(QStringLiteral("Change sub-part names"), this);
    auto* pins = new QPushButton(QStringLiteral("Connect Part Pins to Package Pins"), this);
    auto* choosePackage = new QPushButton(QStringLiteral("..."), this);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);

    // The layouts are built without a parent; adding them to the dialog's or a group box's layout
    // passes on their ownership.
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Device Instance Name"), m_instance);
    form->addRow(QStringLiteral("Description"), m_description);
    form->addRow(QStringLiteral("Category"), m_category);
    form->addRow(QStringLiteral("Manufacturer"), m_manufacturer);
    form->addRow(QStringLiteral("Device Title (as named in database)"), m_title);
    form->addRow(QStringLiteral("Family Name"), m_family);
    form->addRow(QStringLiteral("EDIF Name"), m_edifName);

    auto* subBox = new QGroupBox(QStringLiteral("Sub-Parts in Device"), this);
    auto* subForm = new QFormLayout;
    subForm->addRow(QStringLiteral("Parts Per Pkg"), m_partsPerPkg);
    subForm->addRow(QStringLiteral("Active Sub-Part"), m_active);
    auto* subLayout = new QHBoxLayout(subBox);
    auto* subLeft = new QVBoxLayout;
    subLeft->addWidget(m_subParts);
    subLeft->addLayout(subForm);
    subLeft->addWidget(rename);
    subLeft->addWidget(new QLabel(
        QStringLiteral("Sub-part names will be changed to [device name] + [group]"), subBox));
    subLayout->addLayout(subLeft);
    subLayout->addWidget(m_partPreview);

    auto* packageBox = new QGroupBox(QStringLiteral("Package"), this);
    auto* packageLayout = new QHBoxLayout(packageBox);
    auto* packageLeft = new QVBoxLayout;
    auto* packageName = new QHBoxLayout;
    packageName->addWidget(m_package, 1);
    packageName->addWidget(choosePackage);
    packageLeft->addLayout(packageName);
    packageLeft->addWidget(m_packageDescription);
    packageLeft->addWidget(pins);
    packageLeft->addStretch();
    packageLayout->addLayout(packageLeft);
    packageLayout->addWidget(m_packagePreview);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(subBox);
    layout->addWidget(packageBox);
    layout->addWidget(buttons);

    // Read() comes first because Show() rewrites the fields and would otherwise lose what was
    // typed. Show() also rebuilds this same list, but FillRows() blocks the list's signals, so the
    // handler does not call itself again.
    connect(m_subParts, &QListWidget::currentRowChanged, this, [this](int row) {
        Read();
        m_data.OnSelectSubPart(row);
        Show();
    });
    // textEdited fires for typing only, not for setText(), so the Show() call here cannot trigger
    // the handler again.
    connect(m_instance, &QLineEdit::textEdited, this, [this](const QString& text) {
        m_data.OnInstanceNameChanged(Text(text));
        Show();
    });
    // Text that is not a whole number is passed over: "4" reports 4, while an empty box or "4x"
    // reports nothing. There is no Show() afterwards, so a half-typed count is not overwritten.
    connect(m_partsPerPkg, &QLineEdit::textEdited, this, [this](const QString& text) {
        bool ok = false;
        const int value = text.toInt(&ok);
        if (ok) m_data.OnPartsPerPkgChanged(value);
    });
    connect(rename, &QPushButton::clicked, this, [this] {
        Read();
        m_data.OnChangeSubPartNames();
        Show();
    });
    connect(choosePackage, &QPushButton::clicked, this, [this] {
        Read();
        m_data.OnSelectPackage();
        Show();
    });
    connect(pins, &QPushButton::clicked, this, [this] {
        Read();
        m_data.OnConnectPins();
        Show();
    });
    // Read() has to precede OnOk(), which takes no arguments and sees the typed values only
    // through m_data.
    connect(buttons, &QDialogButtonBox::accepted, this, [this] {
        Read();
        m_data.OnOk();
        accept();
    });
    // Cancel makes no call on m_data; values stored there by earlier steps stay, so the caller has
    // to go by the dialog's result.
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // The data object is initialised before the first Show(), which only copies what it finds
    // there.
    m_data.OnInitDialog();
    Show();
}

// Copies the typed fields into m_data. The device title, the active sub-part and the package texts
// are display only and are not read back.
void EditDeviceDialog::Read() {
    m_data.instanceName = Text(m_instance->text());
    m_data.description = Text(m_description->text());
    m_data.category = Text(m_category->currentText());
    m_data.manufacturer = Text(m_manufacturer->currentText());
    m_data.familyName = Text(m_family->text());
    bool ok = false;
    // A count that does not parse leaves the stored one alone: with 4 stored and the box empty,
    // partsPerPkg stays 4 and the next Show() puts 4 back in the box.
    const int value = m_partsPerPkg->text().toInt(&ok);
    if (ok) m_data.partsPerPkg = value;
}

// Rewrites the controls from m_data. Callers that want to keep typed text must have stored it
// first.
void EditDeviceDialog::Show() {
    m_instance->setText(Latin1(m_data.instanceName));
    m_description->setText(Latin1(m_data.description));
    m_category->setCurrentText(Latin1(m_data.category));
    m_manufacturer->setCurrentText(Latin1(m_data.manufacturer));
    m_title->setText(Latin1(m_data.deviceTitle));
    m_family->setText(Latin1(m_data.familyName));
    m_partsPerPkg->setText(QString::number(m_data.partsPerPkg));
    // The list is cleared and rebuilt each time, so item pointers do not survive a Show(); the
    // selection is restored from the row number.
    FillRows(m_subParts, m_data.subPartRows, m_data.selectedRow);
    m_active->setText(Latin1(m_data.activeText));
    m_package->setText(Latin1(m_data.packageText));
    m_packageDescription->setText(Latin1(m_data.packageDescription));
    // update() only queues a repaint, so the frames are drawn later from whatever m_data holds by
    // then.
    m_partPreview->update();
    m_packagePreview->update();
}

// ---- Select Package ----------------------------------------------------------------------

SelectPackageDialog::SelectPackageDialog(CSelectPackageDlg& data, QWidget* parent)
    : QDialog(parent), m_data(data), m_list(new QListWidget(this)) {
    setWindowTitle(QStringLiteral("Select Package"));
    // The language is copied once, ahead of OnInitDialog(), so it must already be set when the
    // dialog is built.
    auto* language = new QLineEdit(Latin1(data.language), this);
    language->setReadOnly(true);
    auto* row = new QFormLayout;
    row->addRow(QStringLiteral("PCB language"), language);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_list);
    layout->addLayout(row);
    layout->addWidget(buttons);
    m_data.OnInitDialog();
    FillRows(m_list, m_data.rows, m_data.selectedRow);
    // Shared by OK and double-click. currentRow() is -1 when nothing is selected, and that value
    // is stored before OnOk() runs.
    auto ok = [this] {
        m_data.selectedRow = m_list->currentRow();
        m_data.OnOk();
        accept();
    };
    connect(m_list, &QListWidget::itemDoubleClicked, this, ok);
    connect(buttons, &QDialogButtonBox::accepted, this, ok);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}
