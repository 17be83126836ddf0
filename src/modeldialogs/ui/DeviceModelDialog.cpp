#include "modeldialogs/ui/DeviceModelDialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "modeldialogs/ui/ParamListPanel.h"
#include "platform/ui/FormWidgets.h"
#include "platform/ui/QtText.h"

namespace {

const char* HintOf(const InstanceField& field) {
    if (field.isCheck) return "Default is false";
    if (field.control == 2104) return "Default is 1";
    if (field.control == 2809 || field.control == 2811) return "";
    return "Default is X";
}

}  // namespace

DeviceModelDialog::DeviceModelDialog(CDeviceModelDlg& data, QWidget* parent)
    : QDialog(parent),
      m_data(data),
      m_panel(new ParamListPanel(data.list, false, false, this)),
      m_title(new QLineEdit(this)),
      m_modelTitle(new QLabel(this)),
      m_shared(new QLabel(QStringLiteral("*MODEL IS BEING SHARED*"), this)) {
    setWindowTitle(Latin1(data.caption));
    m_title->setObjectName(QStringLiteral("2286"));
    m_title->setText(Latin1(data.list.partTitle));
    m_modelTitle->setObjectName(QStringLiteral("2288"));
    m_modelTitle->setText(Latin1(data.list.modelTitle));
    m_shared->setObjectName(QStringLiteral("2589"));
    m_shared->setStyleSheet(QStringLiteral("color: #b00000; font-weight: bold"));
    m_shared->setVisible(data.list.sharedShown);

    auto* titles = new QFormLayout;
    titles->addRow(QStringLiteral("Part Title"), m_title);
    auto* modelRow = new QHBoxLayout;
    modelRow->addWidget(m_modelTitle, 1);
    modelRow->addWidget(m_shared);
    titles->addRow(QStringLiteral("Model Name"), modelRow);

    auto* commands = new QHBoxLayout;
    QPushButton* unique = Button(this, "Make Model Unique", 2409);
    QPushButton* rename = Button(this, "Rename Model", 2465);
    QPushButton* select =
        Button(this, data.selectButton.c_str(), data.kind == DeviceDialogKind::JFET ? 2283 : 2468);
    QPushButton* tolerance = Button(this, "Set Tolerance...", 501);
    for (QPushButton* button : {unique, rename, select, tolerance}) commands->addWidget(button);
    commands->addStretch(1);
    auto* modelGroup =
        new QGroupBox(QStringLiteral("Model parameters-- These will be shared"), this);
    auto* modelLayout = new QVBoxLayout(modelGroup);
    modelLayout->addWidget(m_panel);
    modelLayout->addLayout(commands);

    auto* instanceGroup = new QGroupBox(
        QStringLiteral("Unique parameters -- These will not be shared with other parts"), this);
    auto* instanceForm = new QFormLayout(instanceGroup);
    for (const InstanceField& field : data.fields) {
        FieldWidgets widgets;
        auto* row = new QHBoxLayout;
        if (field.isCheck) {
            widgets.check = new QCheckBox(Latin1(field.label), this);
            widgets.check->setObjectName(QString::number(field.control));
            widgets.check->setChecked(field.checked);
            row->addWidget(widgets.check, 1);
        } else {
            widgets.edit = new QLineEdit(this);
            widgets.edit->setObjectName(QString::number(field.control));
            widgets.edit->setText(Latin1(field.text));
            row->addWidget(widgets.edit, 1);
        }
        if (field.hasGiven) {
            widgets.given = new QCheckBox(QStringLiteral("Given"), this);
            widgets.given->setObjectName(QStringLiteral("2810"));
            widgets.given->setChecked(field.givenChecked);
            row->addWidget(widgets.given);
        }
        if (*HintOf(field) != '\0')
            row->addWidget(new QLabel(QString::fromLatin1(HintOf(field)), this));
        instanceForm->addRow(field.isCheck ? QString() : Latin1(field.label), row);
        m_fields.push_back(widgets);
    }
    if (data.kind == DeviceDialogKind::URC) {
        auto* note = new QLabel(QStringLiteral("If not given, then the number of lumps is "
                                               "calculated from the model parameters above"),
                                this);
        note->setWordWrap(true);
        instanceForm->addRow(note);
    }

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    for (QAbstractButton* button : buttons->buttons())
        if (auto* push = qobject_cast<QPushButton*>(button)) push->setAutoDefault(false);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(titles);
    layout->addWidget(modelGroup, 1);
    layout->addWidget(instanceGroup);
    layout->addWidget(buttons);

    connect(buttons, &QDialogButtonBox::accepted, this, &DeviceModelDialog::CloseWithOk);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(unique, &QPushButton::clicked, this, [this] {
        ReadControls();
        if (m_data.list.MakeModelUnique()) accept();
    });
    connect(select, &QPushButton::clicked, this, [this] {
        ReadControls();
        if (m_data.list.SelectModel()) accept();
    });
    connect(rename, &QPushButton::clicked, this, [this] {
        m_data.list.RenameModel();
        m_modelTitle->setText(Latin1(m_data.list.modelTitle));
    });
    connect(tolerance, &QPushButton::clicked, this, [this] {
        m_panel->ReadControls();
        m_data.list.SetTolerance();
    });
}

void DeviceModelDialog::ReadControls() {
    m_panel->ReadControls();
    m_data.list.partTitle = Text(m_title->text());
    for (size_t k = 0; k < m_fields.size(); ++k) {
        InstanceField& field = m_data.fields[k];
        const FieldWidgets& widgets = m_fields[k];
        if (widgets.edit != nullptr) field.text = Text(widgets.edit->text());
        if (widgets.check != nullptr) field.checked = widgets.check->isChecked();
        if (widgets.given != nullptr) field.givenChecked = widgets.given->isChecked();
    }
}

void DeviceModelDialog::CloseWithOk() {
    ReadControls();
    m_data.list.OnOk();
    accept();
}
