#include "modeldialogs/ui/ControlledSourceDialogs.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <algorithm>

#include "platform/ui/FormWidgets.h"
#include "platform/ui/QtText.h"

namespace {

QLineEdit* Edit(QWidget* parent, const char* name, const std::string& text, size_t limit) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    if (limit > 0) edit->setMaxLength(static_cast<int>(limit));
    edit->setText(Latin1(text));
    return edit;
}

QComboBox* Combo(QWidget* parent, const char* name, std::vector<std::string> items,
                 const std::string& text, bool sorted, size_t limit) {
    auto* combo = new QComboBox(parent);
    combo->setObjectName(QString::fromLatin1(name));
    combo->setEditable(true);
    if (sorted) std::sort(items.begin(), items.end());
    for (const std::string& item : items) combo->addItem(Latin1(item));
    if (limit > 0) combo->lineEdit()->setMaxLength(static_cast<int>(limit));
    combo->setCurrentText(Latin1(text));
    return combo;
}

}  // namespace

CurrentControlledDialog::CurrentControlledDialog(CCurrentControlledDlg& data, QWidget* parent)
    : QDialog(parent),
      m_data(data),
      m_title(Edit(this, "title", data.partTitle, CCurrentControlledDlg::kFieldLimit)),
      m_control(Combo(this, "control", data.choices, data.controllingName, true, 0)),
      m_gain(Edit(this, "gain", data.gain, CCurrentControlledDlg::kFieldLimit)) {
    setWindowTitle(Latin1(data.caption));
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Part Reference Name"), m_title);
    form->addRow(QString(), new QLabel(Latin1(data.note), this));
    form->addRow(QStringLiteral("Controlling Ammeter Name"), m_control);
    form->addRow(QStringLiteral("Gain"), m_gain);
    QDialogButtonBox* buttons = OkCancelBox(this);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, [this] {
        m_data.partTitle = Text(m_title->text());
        m_data.controllingName = Text(m_control->currentText());
        m_data.gain = Text(m_gain->text());
        accept();
    });
}

VoltageControlledDialog::VoltageControlledDialog(CVoltageControlledDlg& data, QWidget* parent)
    : QDialog(parent),
      m_data(data),
      m_title(Edit(this, "title", data.partTitle, CVoltageControlledDlg::kFieldLimit)),
      m_gain(Edit(this, "gain", data.gain, CVoltageControlledDlg::kFieldLimit)),
      m_deviceRadio(new QRadioButton(QStringLiteral("Controlling Device Name"), this)),
      m_voltageRadio(new QRadioButton(QStringLiteral("Controlling Voltage"), this)),
      m_device(Combo(this, "device", data.deviceChoices, data.controllingPart, false,
                     CVoltageControlledDlg::kDeviceLimit)),
      m_positive(Combo(this, "positive", data.nodeChoices, data.positiveNode, false, 0)),
      m_reference(Combo(this, "reference", data.nodeChoices, data.referenceNode, false, 0)) {
    setWindowTitle(Latin1(data.caption));
    m_deviceRadio->setObjectName(QStringLiteral("deviceForm"));
    m_voltageRadio->setObjectName(QStringLiteral("voltageForm"));
    (data.controlForm == CVoltageControlledDlg::kControllingVoltage ? m_voltageRadio
                                                                    : m_deviceRadio)
        ->setChecked(true);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Part Reference Name"), m_title);
    form->addRow(QString(), new QLabel(Latin1(data.note), this));
    form->addRow(QStringLiteral("Gain"), m_gain);
    auto* control = new QGroupBox(this);
    auto* grid = new QGridLayout(control);
    grid->addWidget(m_deviceRadio, 0, 0);
    grid->addWidget(m_device, 0, 1);
    grid->addWidget(m_voltageRadio, 1, 0);
    grid->addWidget(new QLabel(QStringLiteral("Controlling Voltage Positive node"), control), 2, 0);
    grid->addWidget(m_positive, 2, 1);
    grid->addWidget(new QLabel(QStringLiteral("Controlling voltage reference node"), control), 3,
                    0);
    grid->addWidget(m_reference, 3, 1);
    QDialogButtonBox* buttons = OkCancelBox(this);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(control);
    layout->addWidget(buttons);
    EnableControlForm();
    connect(m_deviceRadio, &QRadioButton::clicked, this,
            &VoltageControlledDialog::EnableControlForm);
    connect(m_voltageRadio, &QRadioButton::clicked, this,
            &VoltageControlledDialog::EnableControlForm);
    connect(buttons, &QDialogButtonBox::accepted, this, [this] {
        m_data.partTitle = Text(m_title->text());
        m_data.gain = Text(m_gain->text());
        m_data.controllingPart = Text(m_device->currentText());
        m_data.positiveNode = Text(m_positive->currentText());
        m_data.referenceNode = Text(m_reference->currentText());
        accept();
    });
}

void VoltageControlledDialog::EnableControlForm() {
    m_data.controlForm = m_voltageRadio->isChecked() ? CVoltageControlledDlg::kControllingVoltage
                                                     : CVoltageControlledDlg::kDeviceName;
    m_device->setEnabled(m_data.DeviceComboEnabled());
    m_positive->setEnabled(m_data.NodeCombosEnabled());
    m_reference->setEnabled(m_data.NodeCombosEnabled());
}

ASRCDialog::ASRCDialog(CASRCDlg& data, QWidget* parent)
    : QDialog(parent),
      m_data(data),
      m_title(Edit(this, "title", data.partTitle, 0)),
      m_equation(new QPlainTextEdit(Latin1(data.equation), this)) {
    setWindowTitle(QStringLiteral("Non-linear Dependent Source Properties"));
    m_equation->setObjectName(QStringLiteral("equation"));
    QLineEdit* model = Edit(this, "modelTitle", data.modelTitle, 0);
    model->setReadOnly(true);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Part Reference Name"), m_title);
    form->addRow(QString(), new QLabel(QStringLiteral("Name must start with 'B'"), this));
    form->addRow(QStringLiteral("Controlling equation:"), m_equation);
    form->addRow(QStringLiteral("Model Title"), model);
    QDialogButtonBox* buttons = OkCancelBox(this);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, [this] {
        m_data.partTitle = Text(m_title->text());
        m_data.equation = Text(m_equation->toPlainText());
        accept();
    });
}
