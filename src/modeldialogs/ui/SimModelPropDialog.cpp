/*
 * Edits a part's title, its parameter list and its process model. The list is a ParamListPanel
 * bound to data.list, while the title, model name and library box are handled here. ReadControls
 * gathers both halves into the data; it runs before each command and before closing, so the data's
 * methods see what is on screen. The process buttons share RunCommand, which reads, calls the data
 * and shows the result.
 */
#include "modeldialogs/ui/SimModelPropDialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "modeldialogs/ui/ParamListPanel.h"
#include "platform/ui/FormWidgets.h"
#include "platform/ui/QtText.h"
#include "platform/ui/ShowModal.h"

SimModelPropDialog::SimModelPropDialog(CSimModelPropDlg& data, QWidget* parent)
    : QDialog(parent),
      m_data(data),
      m_panel(new ParamListPanel(data.list, false, false, this)),
      m_title(new QLineEdit(this)),
      m_modelName(new QLineEdit(this)),
      m_external(
          new QCheckBox(QStringLiteral("Use Model defined in external library file"), this)) {
    setWindowTitle(QStringLiteral("Simulation Model Properties"));
    m_title->setObjectName(QStringLiteral("2286"));
    // Set before the text, so a longer title is cut to the limit as well, not only later typing.
    m_title->setMaxLength(static_cast<int>(CSimModelPropDlg::kTitleLimit));
    m_title->setText(Latin1(data.list.partTitle));
    m_modelName->setObjectName(QStringLiteral("2324"));
    m_external->setObjectName(QStringLiteral("2719"));
    m_external->setChecked(data.externalModel);
    ShowModelName();

    auto* titles = new QFormLayout;
    titles->addRow(QStringLiteral("Part Title"), m_title);

    auto* model = new QGroupBox(QStringLiteral("Process Model"), this);
    auto* grid = new QGridLayout(model);
    grid->addWidget(m_modelName, 0, 0, 1, 3);
    grid->addWidget(m_external, 1, 0, 1, 3);
    QPushButton* select = Button(this, "Select Process", 2283);
    QPushButton* table = Button(this, "Edit from table", 2274);
    QPushButton* text = Button(this, "Edit as Text...", 2280);
    QPushButton* clear = Button(this, "Clear process", 2285);
    QPushButton* unique = Button(this, "Make Unique", 2409);
    grid->addWidget(select, 2, 0);
    grid->addWidget(table, 2, 1);
    grid->addWidget(text, 2, 2);
    grid->addWidget(clear, 3, 0);
    grid->addWidget(unique, 3, 1);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    // Buttons in a dialog are auto-default, so OK or Cancel could take over the Enter key.
    // Switching that off leaves it to the panel's Accept Value, which is the default button.
    for (QAbstractButton* button : buttons->buttons())
        if (auto* push = qobject_cast<QPushButton*>(button)) push->setAutoDefault(false);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(titles);
    layout->addWidget(m_panel, 1);
    layout->addWidget(model);
    layout->addWidget(buttons);

    connect(select, &QPushButton::clicked, this,
            [this] { RunCommand(&CSimModelPropDlg::OnSelectProcess); });
    connect(table, &QPushButton::clicked, this,
            [this] { RunCommand(&CSimModelPropDlg::OnEditFromTable); });
    connect(text, &QPushButton::clicked, this,
            [this] { RunCommand(&CSimModelPropDlg::OnEditAsText); });
    connect(clear, &QPushButton::clicked, this,
            [this] { RunCommand(&CSimModelPropDlg::OnClearProcess); });
    connect(unique, &QPushButton::clicked, this,
            [this] { RunCommand(&CSimModelPropDlg::OnMakeUnique); });
    connect(buttons, &QDialogButtonBox::accepted, this, &SimModelPropDialog::CloseWithOk);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

void SimModelPropDialog::ReadControls() {
    m_panel->ReadControls();
    m_data.list.partTitle = Text(m_title->text());
    m_data.externalModel = m_external->isChecked();
    m_data.modelName = Text(m_modelName->text());
}

void SimModelPropDialog::ShowModelName() { m_modelName->setText(Latin1(m_data.modelName)); }

// Takes one of the data's methods as a member pointer, so the order is written once for all five
// buttons. Reading comes first because the refresh afterwards replaces the model name and the
// panel's editors with the data's values.
void SimModelPropDialog::RunCommand(void (CSimModelPropDlg::*command)()) {
    ReadControls();
    (m_data.*command)();
    ShowModelName();
    m_panel->RefreshLines();
    m_panel->Refresh();
}

void SimModelPropDialog::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // Enter while the list has the focus ends here; passed on to QDialog it would press the
        // default button. Key_Return is the main key and Key_Enter the one on the keypad. With the
        // focus elsewhere QDialog handles the key as usual.
        if (m_panel->List()->hasFocus()) {
            ReadControls();
            m_data.NextLine();
            m_panel->RefreshLines();
            m_panel->Refresh();
            return;
        }
    }
    QDialog::keyPressEvent(event);
}

void SimModelPropDialog::CloseWithOk() {
    ReadControls();
    // Runs after the controls are read and before accept, so it works on the final values while
    // the dialog is still open.
    m_data.OnOk();
    accept();
}

// RegisterModelDialogs does not include this form, so this needs a call of its own before the
// dialog is asked for.
void RegisterSimModelPropDialog() {
    DialogRegistry::Register<CSimModelPropDlg>(&ShowModal<SimModelPropDialog, CSimModelPropDlg>);
}
