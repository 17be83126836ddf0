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

namespace {

QString Latin1DefectsDialogs(const std::string& text) { return QString::fromLatin1(text.c_str()); }
std::string TextDefectsDialogs(const QString& text) { return text.toLatin1().toStdString(); }

template <class W>
W* Named(W* widget, int control) {
    widget->setObjectName(QString::number(control));
    return widget;
}

QPushButton* ButtonDefectsDialogs(QWidget* parent, const char* text, int control) {
    auto* button = Named(new QPushButton(QString::fromLatin1(text), parent), control);
    button->setAutoDefault(false);
    return button;
}

QLineEdit* MaskedEdit(QWidget* parent, int control, const std::string& text) {
    auto* edit = Named(new QLineEdit(Latin1DefectsDialogs(text), parent), control);
    edit->setEchoMode(QLineEdit::Password);
    return edit;
}

QDialogButtonBox* OkCancelDefectsDialogs(QDialog* dialog) {
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog);
    for (QAbstractButton* button : buttons->buttons())
        if (auto* push = qobject_cast<QPushButton*>(button)) push->setAutoDefault(false);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    return buttons;
}

void FillList(QListWidget* list, const std::vector<std::string>& names, int selected) {
    const QSignalBlocker block(list);
    list->clear();
    for (const std::string& name : names) list->addItem(Latin1DefectsDialogs(name));
    list->setCurrentRow(selected);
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
    QDialogButtonBox* buttons = OkCancelDefectsDialogs(this);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &SetPasswordDialog::OnOk);
}

void SetPasswordDialog::OnOk() {
    m_data.password = TextDefectsDialogs(m_password->text());
    m_data.confirm = TextDefectsDialogs(m_confirm->text());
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

    auto* pins = new QGroupBox(QStringLiteral("Device Pins"), this);
    auto* pinsLayout = new QVBoxLayout(pins);
    pinsLayout->addWidget(new QLabel(QStringLiteral("Name "), pins));
    pinsLayout->addWidget(m_list);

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
    QPushButton* accept = ButtonDefectsDialogs(defect, "&Accept", 2441);
    defectLayout->addWidget(accept);

    auto* body = new QHBoxLayout;
    body->addWidget(pins);
    body->addWidget(defect, 1);

    QPushButton* password = ButtonDefectsDialogs(this, "Set Password", 2867);
    QDialogButtonBox* buttons = OkCancelDefectsDialogs(this);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(m_use);
    bottom->addWidget(password);
    bottom->addStretch(1);
    bottom->addWidget(buttons);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(body, 1);
    layout->addLayout(bottom);

    connect(m_list, &QListWidget::currentRowChanged, this, [this](int row) {
        ReadControls();
        m_data.Select(row);
        Push();
    });
    connect(accept, &QPushButton::clicked, this, [this] {
        ReadControls();
        m_data.Accept();
    });
    connect(password, &QPushButton::clicked, this, [this] {
        ReadControls();
        m_data.SetPassword();
    });
    connect(buttons, &QDialogButtonBox::accepted, this, [this] {
        ReadControls();
        if (m_data.OnOk()) QDialog::accept();
    });
    Push();
}

void DeviceDefectsDialog::ReadControls() {
    m_data.choice = static_cast<DefectChoice>(std::max(0, m_choice->checkedId()));
    m_data.voltageText = TextDefectsDialogs(m_voltage->text());
    m_data.shorted = m_shorted->isChecked() ? 1 : 0;
    m_data.useDefects = m_use->isChecked() ? 1 : 0;
}

void DeviceDefectsDialog::Push() {
    FillList(m_list, m_data.PinNames(), m_data.selected);
    m_pinName->setText(Latin1DefectsDialogs(m_data.pinName));
    if (QAbstractButton* chosen = m_choice->button(static_cast<int>(m_data.choice)))
        chosen->setChecked(true);
    m_voltage->setText(Latin1DefectsDialogs(m_data.voltageText));
    m_shorted->setChecked(m_data.shorted != 0);
    m_shortedPins->setText(Latin1DefectsDialogs(m_data.ShortedPinsText()));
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
    auto* pins = new QGroupBox(QStringLiteral("Output Pins"), this);
    auto* pinsLayout = new QVBoxLayout(pins);
    pinsLayout->addWidget(new QLabel(QStringLiteral("Name "), pins));
    pinsLayout->addWidget(m_list);

    auto* fault = new QGroupBox(this);
    auto* form = new QFormLayout(fault);
    form->addRow(QStringLiteral("Pin Name"), m_pinName);
    form->addRow(QStringLiteral("Pin Type"), m_pinType);
    form->addRow(QStringLiteral("Forced Wire Value"), m_forced);
    form->addRow(new QLabel(QStringLiteral("* Leave blank for normal behavior"), fault));
    form->addRow(new QLabel(QStringLiteral("e.g. 1, r for"), fault),
                 new QLabel(QStringLiteral("Resistive High"), fault));
    QPushButton* accept = ButtonDefectsDialogs(fault, "&Accept", 2441);
    form->addRow(accept);

    auto* body = new QHBoxLayout;
    body->addWidget(pins);
    body->addWidget(fault, 1);
    QPushButton* password = ButtonDefectsDialogs(this, "Set Password", 2867);
    QDialogButtonBox* buttons = OkCancelDefectsDialogs(this);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(m_use);
    bottom->addWidget(password);
    bottom->addStretch(1);
    bottom->addWidget(buttons);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(body, 1);
    layout->addLayout(bottom);

    connect(m_list, &QListWidget::currentRowChanged, this, [this](int row) {
        ReadControls();
        m_data.Select(row);
        Push();
    });
    connect(accept, &QPushButton::clicked, this, [this] {
        ReadControls();
        m_data.Accept();
        Push();
    });
    connect(password, &QPushButton::clicked, this, [this] {
        ReadControls();
        m_data.SetPassword();
    });
    connect(buttons, &QDialogButtonBox::accepted, this, [this] {
        ReadControls();
        if (m_data.OnOk()) QDialog::accept();
    });
    Push();
}

void OutputFaultsDialog::ReadControls() {
    m_data.forcedText = TextDefectsDialogs(m_forced->text());
    m_data.useFaults = m_use->isChecked() ? 1 : 0;
}

void OutputFaultsDialog::Push() {
    FillList(m_list, m_data.PinNames(), m_data.selected);
    m_pinName->setText(Latin1DefectsDialogs(m_data.pinName));
    m_pinType->setText(Latin1DefectsDialogs(m_data.pinType));
    m_forced->setText(Latin1DefectsDialogs(m_data.forcedText));
    m_forced->setEnabled(m_data.forcedEnabled);
    m_use->setChecked(m_data.useFaults != 0);
}
