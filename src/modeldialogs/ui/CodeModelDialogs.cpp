#include "modeldialogs/ui/CodeModelDialogs.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <functional>

#include "modeldialogs/ui/ParamListPanel.h"
#include "platform/ui/FormWidgets.h"
#include "platform/ui/QtText.h"

namespace {

QLineEdit* TitleEdit(QWidget* parent, const std::string& title) {
    auto* edit = new QLineEdit(Latin1(title), parent);
    edit->setObjectName(QStringLiteral("2286"));
    return edit;
}

QLabel* SharedNotice(QWidget* parent, const char* text, bool shown) {
    auto* label = new QLabel(QString::fromLatin1(text), parent);
    label->setObjectName(QStringLiteral("2589"));
    label->setStyleSheet(QStringLiteral("color: #b00000; font-weight: bold"));
    label->setVisible(shown);
    return label;
}

// Part Title, then the model's name with the shared notice beside it.
QFormLayout* TitleRows(QLineEdit* title, QWidget* modelTitle, QLabel* shared,
                       const char* modelLabel) {
    auto* titles = new QFormLayout;
    titles->addRow(QStringLiteral("Part Title"), title);
    auto* modelRow = new QHBoxLayout;
    modelRow->addWidget(modelTitle, 1);
    modelRow->addWidget(shared);
    titles->addRow(QString::fromLatin1(modelLabel), modelRow);
    return titles;
}

// What the shared-model forms do alike: the parameter panel in a group with
// Make Model Unique and Rename Model under it, the title rows above and OK
// and Cancel below. OK and Make Model Unique take the fields first; after a
// rename the model's new name shows.
struct ModelFormSteps {
    std::function<void()> read;
    std::function<void()> ok;
    std::function<bool()> makeUnique;
    std::function<void()> rename;
};

void LayOutModelForm(QDialog* dialog, ParamListPanel* panel, QLineEdit* title, QLabel* modelTitle,
                     QLabel* shared, const char* groupTitle, const std::string& modelName,
                     const ModelFormSteps& steps) {
    QPushButton* unique = Button(dialog, "Make Model Unique", 2409);
    QPushButton* rename = Button(dialog, "Rename Model", 2465);
    auto* commands = new QHBoxLayout;
    commands->addWidget(unique);
    commands->addWidget(rename);
    commands->addStretch(1);
    auto* group = new QGroupBox(QString::fromLatin1(groupTitle), dialog);
    auto* groupLayout = new QVBoxLayout(group);
    groupLayout->addWidget(panel);
    groupLayout->addLayout(commands);
    QDialogButtonBox* buttons = OkCancelNoEnter(dialog);
    auto* layout = new QVBoxLayout(dialog);
    layout->addLayout(TitleRows(title, modelTitle, shared, "Model Name"));
    layout->addWidget(group, 1);
    layout->addWidget(buttons);

    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, [dialog, steps] {
        steps.read();
        steps.ok();
        dialog->accept();
    });
    QObject::connect(unique, &QPushButton::clicked, dialog, [dialog, steps] {
        steps.read();
        if (steps.makeUnique()) dialog->accept();
    });
    QObject::connect(rename, &QPushButton::clicked, dialog, [modelTitle, &modelName, steps] {
        steps.rename();
        modelTitle->setText(Latin1(modelName));
    });
}

}  // namespace

// ---- code models and lossy lines --------------------------------------------------------------

XRezerModelDialog::XRezerModelDialog(CXRezerModelDlg& data, QWidget* parent)
    : QDialog(parent),
      m_data(data),
      m_panel(new ParamListPanel(data.list, true, true, this)),
      m_title(TitleEdit(this, data.list.partTitle)),
      m_modelTitle(new QLabel(Latin1(data.list.modelTitle), this)),
      m_shared(SharedNotice(this, "*SHARED MODEL*", data.list.sharedShown)) {
    setWindowTitle(QString::fromLatin1(CXRezerModelDlg::kTitle));
    m_modelTitle->setObjectName(QStringLiteral("2288"));
    LayOutModelForm(
        this, m_panel, m_title, m_modelTitle, m_shared, "Model parameters -- These are shared",
        data.list.modelTitle,
        {[this] { ReadControls(); }, [this] { m_data.list.OnOk(); },
         [this] { return m_data.list.MakeModelUnique(); }, [this] { m_data.list.RenameModel(); }});
}

void XRezerModelDialog::ReadControls() {
    m_panel->ReadControls();
    m_data.list.partTitle = Text(m_title->text());
}

// ---- parameterized macro-models
// ------------------------------------------------------------------

ParamMacroModelDialog::ParamMacroModelDialog(CParamMacroPropData& data, QWidget* parent)
    : QDialog(parent), m_dlg(data) {
    m_dlg.OnInitDialog();
    m_panel = new ParamListPanel(m_dlg.list, false, false, this);
    m_title = TitleEdit(this, m_dlg.list.partTitle);
    m_modelTitle = new QLabel(Latin1(m_dlg.list.modelTitle), this);
    m_modelTitle->setObjectName(QStringLiteral("2288"));
    m_shared = SharedNotice(this, "*SHARED MODEL*", m_dlg.list.sharedShown);
    setWindowTitle(QStringLiteral("Parameterized Macro-model Properties"));
    LayOutModelForm(
        this, m_panel, m_title, m_modelTitle, m_shared, "Macro-model parameters",
        m_dlg.list.modelTitle,
        {[this] { ReadControls(); }, [this] { m_dlg.OnOk(); },
         [this] { return m_dlg.OnMakeModelUnique(); }, [this] { m_dlg.OnRenameModel(); }});
}

void ParamMacroModelDialog::ReadControls() {
    m_panel->ReadControls();
    m_dlg.list.partTitle = Text(m_title->text());
}

// ---- parameterized subcircuits
// ---------------------------------------------------------------------

ParamSubcktModelDialog::ParamSubcktModelDialog(CParamSubModelDlg& data, QWidget* parent)
    : QDialog(parent), m_dlg(data) {
    m_dlg.OnInitDialog();
    m_panel = new ParamListPanel(m_dlg.list, false, true, this);
    m_title = TitleEdit(this, m_dlg.list.partTitle);
    m_modelName = new QLineEdit(Latin1(m_dlg.list.modelTitle), this);
    m_modelName->setObjectName(QStringLiteral("2288"));
    m_modelName->setReadOnly(true);
    m_shared = SharedNotice(this, "*SHARED MODEL*", m_dlg.list.sharedShown);
    setWindowTitle(QString::fromLatin1(CParamSubcktModelDlg::kTitle));

    auto* parameters = new QGroupBox(QStringLiteral("Simulation Parameters"), this);
    auto* parametersLayout = new QVBoxLayout(parameters);
    parametersLayout->addWidget(m_panel);

    QPushButton* unique = Button(this, "Make Unique", 2409);
    QPushButton* rename = Button(this, "Rename Model", 2465);
    QPushButton* view = Button(this, "View Subcircuit", 2831);
    auto* subckt = new QGroupBox(QStringLiteral("Subcircuit Model"), this);
    auto* subcktLayout = new QVBoxLayout(subckt);
    auto* nameRow = new QHBoxLayout;
    nameRow->addWidget(new QLabel(QStringLiteral("Model Name:"), this));
    nameRow->addWidget(m_modelName, 1);
    nameRow->addWidget(m_shared);
    subcktLayout->addLayout(nameRow);
    auto* commands = new QHBoxLayout;
    for (QPushButton* button : {unique, rename, view}) commands->addWidget(button);
    commands->addStretch(1);
    subcktLayout->addLayout(commands);

    auto* titles = new QFormLayout;
    titles->addRow(QStringLiteral("Part Title"), m_title);
    QDialogButtonBox* buttons = OkCancelNoEnter(this);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(titles);
    layout->addWidget(parameters, 1);
    layout->addWidget(subckt);
    layout->addWidget(buttons);

    connect(buttons, &QDialogButtonBox::accepted, this, [this] {
        ReadControls();
        m_dlg.OnOk();
        accept();
    });
    connect(unique, &QPushButton::clicked, this, [this] {
        ReadControls();
        if (m_dlg.OnMakeUnique()) accept();
    });
    connect(rename, &QPushButton::clicked, this, [this] {
        m_dlg.OnRenameModel();
        m_modelName->setText(Latin1(m_dlg.list.modelTitle));
        m_shared->setVisible(m_dlg.list.Source().ShareCount() >= 2);
    });
    connect(view, &QPushButton::clicked, this, [this] { m_dlg.OnViewSubcircuit(); });
}

void ParamSubcktModelDialog::ReadControls() {
    m_panel->ReadControls();
    m_dlg.list.partTitle = Text(m_title->text());
}
