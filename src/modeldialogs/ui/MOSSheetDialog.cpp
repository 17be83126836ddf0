/*
 * Shows a MOSFET's instance values and its shared model on two tabs, each tab with a parameter
 * panel over its own page of one caller-owned data object. ReadControls gathers both tabs,
 * whichever is in front, and runs before OK and before the model commands that can close the
 * dialog. On OK both pages then get their OnOk call before the dialog is accepted. Renaming and
 * tolerances leave the dialog open.
 */
#include "modeldialogs/ui/MOSSheetDialog.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "modeldialogs/ui/ParamListPanel.h"
#include "platform/ui/FormWidgets.h"
#include "platform/ui/QtText.h"

MOSSheetDialog::MOSSheetDialog(CMOSSheet& data, QWidget* parent)
    : QDialog(parent),
      m_data(data),
      m_tabs(new QTabWidget(this)),
      m_instance(nullptr),
      m_shared(nullptr),
      m_title(nullptr),
      m_modelName(nullptr) {
    setWindowTitle(Latin1(data.caption));

    auto* instancePage = new QWidget(m_tabs);
    instancePage->setObjectName(QStringLiteral("3138"));
    m_title = new QLineEdit(Latin1(data.instancePage.partTitle), instancePage);
    m_title->setObjectName(QStringLiteral("2286"));
    // The panel works directly on the instance page of the data object, so that object must
    // outlive the dialog.
    m_instance = new ParamListPanel(data.instancePage, false, false, instancePage);
    auto* instanceLayout = new QVBoxLayout(instancePage);
    auto* titleForm = new QFormLayout;
    titleForm->addRow(QStringLiteral("Part Title"), m_title);
    instanceLayout->addLayout(titleForm);
    instanceLayout->addWidget(m_instance, 1);

    auto* sharedPage = new QWidget(m_tabs);
    sharedPage->setObjectName(QStringLiteral("3137"));
    // Shows at most the first 50 characters: a title of 60 loses its last 10 on screen only, a
    // shorter or empty one is shown whole. The rename handler applies the same cut, so keep the
    // two equal.
    m_modelName = new QLabel(Latin1(data.sharedPage.modelTitle.substr(0, 50)), sharedPage);
    m_modelName->setObjectName(QStringLiteral("2288"));
    auto* sharedLabel = new QLabel(QStringLiteral("*MODEL IS BEING SHARED*"), sharedPage);
    sharedLabel->setObjectName(QStringLiteral("2589"));
    sharedLabel->setStyleSheet(QStringLiteral("color: #b00000; font-weight: bold"));
    sharedLabel->setVisible(data.sharedPage.sharedShown);
    m_shared = new ParamListPanel(data.sharedPage, false, false, sharedPage);
    auto* nameRow = new QHBoxLayout;
    nameRow->addWidget(new QLabel(QStringLiteral("Model Name"), sharedPage));
    nameRow->addWidget(m_modelName, 1);
    nameRow->addWidget(sharedLabel);
    QPushButton* unique = Button(sharedPage, "Make Model Unique", 2409);
    QPushButton* rename = Button(sharedPage, "Rename Model", 2465);
    QPushButton* select = Button(sharedPage, "Select Model", 2468);
    QPushButton* tolerance = Button(sharedPage, "Set Tolerance...", 501);
    auto* commands = new QHBoxLayout;
    for (QPushButton* button : {unique, rename, select, tolerance}) commands->addWidget(button);
    commands->addStretch(1);
    auto* sharedLayout = new QVBoxLayout(sharedPage);
    sharedLayout->addLayout(nameRow);
    sharedLayout->addWidget(m_shared, 1);
    sharedLayout->addLayout(commands);

    m_tabs->addTab(instancePage, QStringLiteral("Instance properties"));
    m_tabs->addTab(sharedPage, QStringLiteral("Shared Properties"));

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    // Keeps OK and Cancel from becoming the default button merely by taking the focus. The cast is
    // needed because the box lists its buttons as QAbstractButton, which has no such setting.
    for (QAbstractButton* button : buttons->buttons())
        if (auto* push = qobject_cast<QPushButton*>(button)) push->setAutoDefault(false);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_tabs, 1);
    layout->addWidget(buttons);

    connect(buttons, &QDialogButtonBox::accepted, this, &MOSSheetDialog::CloseWithOk);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // Both tabs are saved first, since a true result closes the dialog without CloseWithOk; on
    // false it stays open.
    connect(unique, &QPushButton::clicked, this, [this] {
        ReadControls();
        if (m_data.sharedPage.MakeModelUnique()) accept();
    });
    connect(select, &QPushButton::clicked, this, [this] {
        ReadControls();
        if (m_data.sharedPage.SelectModel()) accept();
    });
    // The page holds the new title after the call, so the label is set again from there; the
    // panels are not touched.
    connect(rename, &QPushButton::clicked, this, [this] {
        m_data.sharedPage.RenameModel();
        m_modelName->setText(Latin1(m_data.sharedPage.modelTitle.substr(0, 50)));
    });
    // Only the shared panel is read, because the command works on the shared page; edits on the
    // instance tab wait for the next full read-back.
    connect(tolerance, &QPushButton::clicked, this, [this] {
        m_shared->ReadControls();
        m_data.sharedPage.SetTolerance();
    });
}

// Each panel writes to its own page, and the part title, which lies outside the panel, is added
// here. It is stored as Latin-1, so characters beyond that set do not survive. The model name is a
// label and is not read.
void MOSSheetDialog::ReadControls() {
    m_instance->ReadControls();
    m_shared->ReadControls();
    m_data.instancePage.partTitle = m_title->text().toLatin1().toStdString();
}

void MOSSheetDialog::CloseWithOk() {
    ReadControls();
    // The value being typed on either page counts, as when the focus left it.
    m_data.instancePage.OnOk();
    // Both pages are closed after ReadControls has gathered their edits, and accept comes last, so
    // the caller sees the finished data.
    m_data.sharedPage.OnOk();
    accept();
}
