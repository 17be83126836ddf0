/*
 * Shows the state of a CSetupDevicePinsDlg and passes what the user does on to it. The form makes
 * no decisions itself: a signal handler calls the matching method of the data object, then Show
 * redraws the widgets from whatever that method left there. Where the typed device pin name
 * matters to the step, Read stores it first, because Show would otherwise overwrite it with the
 * old value. The constructor needs OnInitDialog to have run before it fills the part combo and
 * shows the first state.
 */
#include "parts/ui/SetupDevicePinsDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "parts/ui/FormHelpers.h"
#include "partsdb/ui/SelectDeviceDialog.h"

using namespace part_forms;

// The preview callbacks capture this and read m_data when a frame paints, so a repaint shows the
// state of that moment. The frames are children of the dialog and go away with it, which keeps the
// captured pointer valid.
SetupDevicePinsDialog::SetupDevicePinsDialog(CSetupDevicePinsDlg& data, QWidget* parent)
    : QDialog(parent),
      m_data(data),
      m_activePart(new QComboBox(this)),
      m_partsPerPkg(new QLineEdit(this)),
      m_package(new QLineEdit(this)),
      m_deviceName(new QLineEdit(this)),
      m_partPreview(new PreviewFrame(
          [this](DrawContext& dc, const CRect& frame) { m_data.DrawActivePart(dc, frame); }, this)),
      m_packagePreview(new PreviewFrame(
          [this](DrawContext& dc, const CRect& frame) { m_data.DrawPackage(dc, frame); }, this)),
      m_partPins(new QListWidget(this)),
      m_packagePins(new QListWidget(this)),
      m_connections(new QListWidget(this)),
      m_order(new QPushButton(this)),
      m_connect(new QPushButton(QStringLiteral("==>"), this)),
      m_acceptChange(new QPushButton(QStringLiteral("Accept Change"), this)),
      m_showMatched(new QCheckBox(QStringLiteral("Show Matched Pins"), this)),
      m_showAll(new QCheckBox(QStringLiteral("Show all potential part pins"), this)),
      m_group(new QLineEdit(this)),
      m_part(new QLineEdit(this)),
      m_symbolPinName(new QLineEdit(this)),
      m_packagePinNumber(new QLineEdit(this)),
      m_devicePinName(new QLineEdit(this)) {
    setWindowTitle(QStringLiteral("Set up Device Pins"));
    // These fields only display what the data object worked out. Parts per package and the device
    // pin name are left out of the loop because the user types into them.
    for (QLineEdit* e :
         {m_package, m_deviceName, m_group, m_part, m_symbolPinName, m_packagePinNumber})
        e->setReadOnly(true);
    m_partPins->setObjectName(QStringLiteral("partPins"));
    m_packagePins->setObjectName(QStringLiteral("packagePins"));
    m_connections->setObjectName(QStringLiteral("connections"));
    // Inside the constructor this local name hides QObject::disconnect, so a call to that function
    // here would need to be qualified.
    auto* disconnect = new QPushButton(QStringLiteral("<=="), this);
    auto* special = new QPushButton(QStringLiteral("Add Special Pin..."), this);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);

    auto* head = new QFormLayout;
    head->addRow(QStringLiteral("Active Part"), m_activePart);
    head->addRow(QStringLiteral("Parts Per Pkg:"), m_partsPerPkg);
    head->addRow(QStringLiteral("Package:"), m_package);
    head->addRow(QStringLiteral("Device Name"), m_deviceName);
    auto* top = new QHBoxLayout;
    top->addLayout(head);
    top->addWidget(m_partPreview);
    top->addWidget(m_packagePreview);

    auto* lists = new QGridLayout;
    lists->addWidget(new QLabel(QStringLiteral("Part Pins"), this), 0, 0);
    lists->addWidget(new QLabel(QStringLiteral("Package Pins"), this), 0, 1);
    // The button stands where the connections column would have its heading; Show supplies its
    // text.
    lists->addWidget(m_order, 0, 3);
    lists->addWidget(m_partPins, 1, 0);
    lists->addWidget(m_packagePins, 1, 1);
    auto* middle = new QVBoxLayout;
    middle->addWidget(m_connect);
    middle->addWidget(disconnect);
    middle->addWidget(m_acceptChange);
    middle->addWidget(special);
    middle->addStretch();
    lists->addLayout(middle, 1, 2);
    lists->addWidget(m_connections, 1, 3);
    lists->addWidget(new QLabel(QStringLiteral("(...) - already matched"), this), 2, 0);
    lists->addWidget(m_showMatched, 2, 1);
    lists->addWidget(m_showAll, 2, 3);

    auto* fields = new QFormLayout;
    fields->addRow(QStringLiteral("Group"), m_group);
    fields->addRow(QStringLiteral("Part"), m_part);
    fields->addRow(QStringLiteral("Symbol Pin Name"), m_symbolPinName);
    fields->addRow(QStringLiteral("Package Pin #"), m_packagePinNumber);
    fields->addRow(QStringLiteral("Device Pin Name"), m_devicePinName);
    auto* note = new QLabel(QStringLiteral("Part pin name is optional- if not specified, then "
                                           "[symbol pin].group is used"),
                            this);
    note->setWordWrap(true);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(lists);
    layout->addLayout(fields);
    layout->addWidget(note);
    layout->addWidget(buttons);

    // activated is sent only for a choice by the user, not for setCurrentIndex, so Show can set
    // the combo without coming back here.
    connect(m_activePart, &QComboBox::activated, this, [this](int index) {
        m_data.OnSelectActivePart(index);
        Show();
    });
    // textEdited, unlike textChanged, is not sent by setText, so the setText in Show does not
    // start this handler again.
    connect(m_partsPerPkg, &QLineEdit::textEdited, this, [this](const QString& text) {
        bool ok = false;
        const int value = text.toInt(&ok);
        // Text that is no whole number leaves the data alone, and Show puts the last good number
        // back. With 4 stored, typing "4x" makes ok false and the field returns to 4, while "42"
        // is passed on as 42.
        if (ok) m_data.OnPartsPerPkgChanged(value);
        Show();
    });
    // clicked comes from the user and not from setChecked, so Show may set both boxes freely. The
    // handler passes no state: the data object keeps its own flag, and Show copies that flag back
    // to the box.
    connect(m_showMatched, &QCheckBox::clicked, this, [this] {
        m_data.OnShowMatched();
        Show();
    });
    connect(m_showAll, &QCheckBox::clicked, this, [this] {
        m_data.OnShowAll();
        Show();
    });
    connect(m_order, &QPushButton::clicked, this, [this] {
        m_data.OnToggleOrder();
        Show();
    });
    connect(m_connections, &QListWidget::currentRowChanged, this, [this](int row) {
        // Qt reports row -1 when the list loses its current row, for example when it is emptied;
        // that is not a choice to pass on.
        if (row < 0) return;
        // Stores the typed device pin name before the selection moves, since Show then fills the
        // field from the data.
        Read();
        m_data.OnSelectConnection(row);
        Show();
    });
    connect(m_partPins, &QListWidget::currentItemChanged, this, [this](QListWidgetItem* item) {
        if (item == nullptr) return;
        Read();
        // Pins are passed on by the text of their row, while connections are passed on by row
        // number.
        m_data.OnSelectPartPin(RowText(item));
        Show();
    });
    connect(m_packagePins, &QListWidget::currentItemChanged, this, [this](QListWidgetItem* item) {
        if (item == nullptr) return;
        Read();
        m_data.OnSelectPackagePin(RowText(item));
        Show();
    });
    connect(m_connect, &QPushButton::clicked, this, [this] {
        Read();
        m_data.OnConnect();
        Show();
    });
    connect(disconnect, &QPushButton::clicked, this, [this] {
        Read();
        m_data.OnDisconnect();
        Show();
    });
    connect(m_acceptChange, &QPushButton::clicked, this, [this] {
        Read();
        m_data.OnAcceptChange();
        Show();
    });
    connect(special, &QPushButton::clicked, this, [this] {
        m_data.OnAddSpecialPin();
        Show();
    });
    // Both buttons only close the form with their result. The handlers above have changed m_data
    // as they ran, and nothing here undoes that on Cancel.
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    // Must come before the combo is filled and before Show, which both read what it prepares.
    m_data.OnInitDialog();
    {
        // The first addItem makes index 0 current; blocking the signals keeps that from looking
        // like a change. The names are added only here, and Show just moves the index.
        const QSignalBlocker block(m_activePart);
        for (const std::string& name : m_data.groupNames) m_activePart->addItem(Latin1(name));
    }
    Show();
}

// Brings the one field that has no handler of its own into the data; the other inputs reach m_data
// through their signals.
void SetupDevicePinsDialog::Read() { m_data.devicePinName = Text(m_devicePinName->text()); }

// Copies the whole state to the widgets, whichever part of it changed, so handlers need not know
// what their call affected. A field typed into since the last Read loses its text here.
void SetupDevicePinsDialog::Show() {
    {
        const QSignalBlocker block(m_activePart);
        m_activePart->setCurrentIndex(m_data.activeGroup);
    }
    m_partsPerPkg->setText(QString::number(m_data.partsPerPkg));
    m_package->setText(Latin1(m_data.packageName));
    m_deviceName->setText(Latin1(m_data.deviceName));
    // The two pin lists pass -1 where the connections list passes a row number, and hand over a
    // separate selection value instead.
    FillRows(m_partPins, m_data.partPinRows, -1, m_data.partPinSelection);
    FillRows(m_packagePins, m_data.packagePinRows, -1, m_data.packagePinSelection);
    FillRows(m_connections, m_data.connectionRows, m_data.selectedConnection);
    m_order->setText(Latin1(m_data.orderButtonText));
    m_showMatched->setChecked(m_data.showMatched != 0);
    m_showAll->setChecked(m_data.showAll != 0);
    m_group->setText(Latin1(m_data.group));
    m_part->setText(Latin1(m_data.part));
    m_symbolPinName->setText(Latin1(m_data.symbolPinName));
    m_packagePinNumber->setText(Latin1(m_data.packagePinNumber));
    m_devicePinName->setText(Latin1(m_data.devicePinName));
    // update() only schedules the painting, so the draw callbacks run later from the event loop,
    // after the state has settled.
    m_partPreview->update();
    m_packagePreview->update();
}
