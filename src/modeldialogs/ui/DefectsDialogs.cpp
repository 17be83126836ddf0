#include "modeldialogs/ui/DefectsDialogs.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <algorithm>
#include <functional>

#include "platform/ui/FormWidgets.h"
#include "platform/ui/QtText.h"

namespace {

QLineEdit* MaskedEdit(QWidget* parent, int control, const std::string& text) {
    auto* edit = Named(new QLineEdit(Latin1(text), parent), control);
    edit->setEchoMode(QLineEdit::Password);
    return edit;
}

void FillList(QListWidget* list, const std::vector<std::string>& names, int selected) {
    const QSignalBlocker block(list);
    list->clear();
    for (const std::string& name : names) list->addItem(Latin1(name));
    list->setCurrentRow(selected);
}

// What the two defect dialogs share: the pin list beside the chosen pin's
// settings, the use box and Set Password under them, and the wiring, where
// each control takes the fields before the data acts on them.
template <class Data>
void LayOutDefects(QDialog* dialog, Data& data, const char* pinsTitle, QListWidget* list,
                   QWidget* settings, QPushButton* accept, QCheckBox* use, bool showAccepted,
                   const std::function<void()>& read, const std::function<void()>& show) {
    auto* pins = new QGroupBox(QString::fromLatin1(pinsTitle), dialog);
    auto* pinsLayout = new QVBoxLayout(pins);
    pinsLayout->addWidget(new QLabel(QStringLiteral("Name "), pins));
    pinsLayout->addWidget(list);

    auto* body = new QHBoxLayout;
    body->addWidget(pins);
    body->addWidget(settings, 1);
    QPushButton* password = Button(dialog, "Set Password", 2867);
    QDialogButtonBox* buttons = OkCancelNoEnter(dialog);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(use);
    bottom->addWidget(password);
    bottom->addStretch(1);
    bottom->addWidget(buttons);
    auto* layout = new QVBoxLayout(dialog);
    layout->addLayout(body, 1);
    layout->addLayout(bottom);

    QObject::connect(list, &QListWidget::currentRowChanged, dialog, [&data, read, show](int row) {
        read();
        data.Select(row);
        show();
    });
    QObject::connect(accept, &QPushButton::clicked, dialog, [&data, read, show, showAccepted] {
        read();
        data.Accept();
        if (showAccepted) show();
    });
    QObject::connect(password, &QPushButton::clicked, dialog, [&data, read] {
        read();
        data.SetPassword();
    });
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, [dialog, &data, read] {
        read();
        if (data.OnOk()) dialog->QDialog::accept();
    });
}

}  // namespace

// ---- Set Password --------------------------------------------------------------

SetPasswordDialog::SetPasswordDialog(CSetPasswordDlg& data, QWidget* parent)
    : QDialog(parent),
      m_data(data),
      m_password(MaskedEdit(this, 2150, data.password)),
      m_confirm(MaskedEdit(this, 2157, data.confirm)),
      m_enabled(Named(new QCheckBox(QStringLiteral("Enable Password protection"), this), 2948)) {
    setWindowTitle(QStringLiteral("Set Password"));
    m_enabled->setChecked(data.enabled != 0);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Password:"), m_password);
    form->addRow(QStringLiteral("Confirm"), m_confirm);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(
        new QLabel(QStringLiteral("(Type in the password a second time for confirmation)"), this));
    layout->addWidget(m_enabled);
    layout->addWidget(new QLabel(
        QStringLiteral("Password used for hiding device defects and model internals"), this));
    QDialogButtonBox* buttons = OkCancelNoEnter(this);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &SetPasswordDialog::OnOk);
}

void SetPasswordDialog::OnOk() {
    m_data.password = Text(m_password->text());
    m_data.confirm = Text(m_confirm->text());
    m_data.enabled = m_enabled->isChecked() ? 1 : 0;
    if (m_data.OnOk()) accept();
}

// ---- Edit Device Defects (analog) ------------------------------------------------

DeviceDefectsDialog::DeviceDefectsDialog(CEditDefectsDlg& data, QWidget* parent)
    : QDialog(parent),
      m_data(data),
      m_list(Named(new QListWidget(this), 2009)),
      m_pinName(Named(new QLabel(this), 2430)),
      m_choice(new QButtonGroup(this)),
      m_voltage(Named(new QLineEdit(this), 2168)),
      m_shorted(Named(
          new QCheckBox(QStringLiteral("Shorted with other shorted pins on device"), this), 2180)),
      m_shortedPins(Named(new QLineEdit(this), 2184)),
      m_use(Named(new QCheckBox(QStringLiteral("Use Defects"), this), 2829)) {
    setWindowTitle(QStringLiteral("Edit Device Defects"));
    m_shortedPins->setReadOnly(true);

    auto* defect = new QGroupBox(this);
    auto* defectLayout = new QVBoxLayout(defect);
    auto* nameRow = new QHBoxLayout;
    nameRow->addWidget(new QLabel(QStringLiteral("Pin Name"), defect));
    nameRow->addWidget(m_pinName, 1);
    defectLayout->addLayout(nameRow);
    const struct {
        int control;
        const char* text;
    } kChoices[] = {{2155, "No Defect"},
                    {2830, "Open (High Impedance)"},
                    {1023, "Grounded"},
                    {1025, "Fixed Voltage: "}};
    for (int i = 0; i < 4; ++i) {
        auto* radio = Named(new QRadioButton(QString::fromLatin1(kChoices[i].text), defect),
                            kChoices[i].control);
        m_choice->addButton(radio, i);
        if (i < 3) {
            defectLayout->addWidget(radio);
        } else {
            auto* row = new QHBoxLayout;
            row->addWidget(radio);
            row->addWidget(m_voltage, 1);
            defectLayout->addLayout(row);
        }
    }
    defectLayout->addWidget(m_shorted);
    auto* shortedRow = new QHBoxLayout;
    shortedRow->addWidget(new QLabel(QStringLiteral("Shorted Pins:"), defect));
    shortedRow->addWidget(m_shortedPins, 1);
    defectLayout->addLayout(shortedRow);
    QPushButton* accept = Button(defect, "&Accept", 2441);
    defectLayout->addWidget(accept);

    LayOutDefects(
        this, m_data, "Device Pins", m_list, defect, accept, m_use, false,
        [this] { ReadControls(); }, [this] { Push(); });
    Push();
}

void DeviceDefectsDialog::ReadControls() {
    m_data.choice = static_cast<DefectChoice>(std::max(0, m_choice->checkedId()));
    m_data.voltageText = Text(m_voltage->text());
    m_data.shorted = m_shorted->isChecked() ? 1 : 0;
    m_data.useDefects = m_use->isChecked() ? 1 : 0;
}

void DeviceDefectsDialog::Push() {
    FillList(m_list, m_data.PinNames(), m_data.selected);
    m_pinName->setText(Latin1(m_data.pinName));
    if (QAbstractButton* chosen = m_choice->button(static_cast<int>(m_data.choice)))
        chosen->setChecked(true);
    m_voltage->setText(Latin1(m_data.voltageText));
    m_shorted->setChecked(m_data.shorted != 0);
    m_shortedPins->setText(Latin1(m_data.ShortedPinsText()));
    m_use->setChecked(m_data.useDefects != 0);
}

// ---- Edit Device Defects (digital) -------------------------------------------------

OutputFaultsDialog::OutputFaultsDialog(COutputFaultsDlg& data, QWidget* parent)
    : QDialog(parent),
      m_data(data),
      m_list(Named(new QListWidget(this), 2009)),
      m_pinName(Named(new QLabel(this), 2430)),
      m_pinType(Named(new QLabel(this), 2528)),
      m_forced(Named(new QLineEdit(this), 2668)),
      m_use(Named(new QCheckBox(QStringLiteral("Use Faults"), this), 2829)) {
    setWindowTitle(QStringLiteral("Edit Device Defects"));
    auto* fault = new QGroupBox(this);
    auto* form = new QFormLayout(fault);
    form->addRow(QStringLiteral("Pin Name"), m_pinName);
    form->addRow(QStringLiteral("Pin Type"), m_pinType);
    form->addRow(QStringLiteral("Forced Wire Value"), m_forced);
    form->addRow(new QLabel(QStringLiteral("* Leave blank for normal behavior"), fault));
    form->addRow(new QLabel(QStringLiteral("e.g. 1, r for"), fault),
                 new QLabel(QStringLiteral("Resistive High"), fault));
    QPushButton* accept = Button(fault, "&Accept", 2441);
    form->addRow(accept);

    LayOutDefects(
        this, m_data, "Output Pins", m_list, fault, accept, m_use, true, [this] { ReadControls(); },
        [this] { Push(); });
    Push();
}

void OutputFaultsDialog::ReadControls() {
    m_data.forcedText = Text(m_forced->text());
    m_data.useFaults = m_use->isChecked() ? 1 : 0;
}

void OutputFaultsDialog::Push() {
    FillList(m_list, m_data.PinNames(), m_data.selected);
    m_pinName->setText(Latin1(m_data.pinName));
    m_pinType->setText(Latin1(m_data.pinType));
    m_forced->setText(Latin1(m_data.forcedText));
    m_forced->setEnabled(m_data.forcedEnabled);
    m_use->setChecked(m_data.useFaults != 0);
}
