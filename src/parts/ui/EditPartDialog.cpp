/*
 * Puts a CEditPartDlg on screen as a form with symbol and model sections. Most buttons go through
 * Step(), which stores the controls with Read(), runs one method of the data object and redraws
 * with Show(). Edit Symbol and OK differ because their methods return a bool that decides whether
 * the dialog closes. Which device fields and model buttons are visible is settled once in the
 * constructor, after OnInitDialog().
 */
#include "parts/ui/EditPartDialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "parts/ui/FormHelpers.h"
#include "partsdb/ui/SelectDeviceDialog.h"

using namespace part_forms;

// The preview lambda draws through m_data whenever the frame is painted, so the data object must
// outlive the dialog.
EditPartDialog::EditPartDialog(CEditPartDlg& data, QWidget* parent)
    : QDialog(parent),
      m_data(data),
      m_name(new QLineEdit(this)),
      m_nameButton(new QPushButton(QStringLiteral("Set Name to Device Instance + Section"), this)),
      m_deviceTitle(new QLineEdit(this)),
      m_deviceInstance(new QLineEdit(this)),
      m_section(new QLineEdit(this)),
      m_note(new QLabel(
          QStringLiteral("* The device is the package or chip that the part belongs to."), this)),
      m_category(new QLineEdit(this)),
      m_manufacturer(new QLineEdit(this)),
      m_description(new QLineEdit(this)),
      m_symbolName(new QLineEdit(this)),
      m_preview(new PreviewFrame(
          [this](DrawContext& dc, const CRect& frame) { m_data.DrawPreview(dc, frame); }, this)),
      m_modelName(new QLineEdit(this)),
      m_external(new QCheckBox(QStringLiteral("Use external library model"), this)),
      m_modelDescription(new QPlainTextEdit(this)),
      m_fromCircuit(new QPushButton(QStringLiteral("Select Model from Circuit..."), this)),
      m_unique(new QPushButton(QStringLiteral("Make Model Unique..."), this)) {
    setWindowTitle(QStringLiteral("Edit Part"));
    m_name->setObjectName(QStringLiteral("instanceName"));
    // Symbol and model names are cut to 50 characters even when set from m_data, and Read() then
    // stores the shortened name.
    m_symbolName->setMaxLength(50);
    m_modelName->setMaxLength(50);
    m_modelDescription->setReadOnly(true);
    m_modelDescription->setMaximumHeight(70);
    auto button = [this](const char* text) {
        return new QPushButton(QString::fromLatin1(text), this);
    };
    QPushButton* editSymbol = button("Edit Symbol...");
    QPushButton* selectSymbol = button("Select Symbol...");
    QPushButton* fromDatabase = button("Select Model from Database...");
    QPushButton* editModel = button("Edit Model...");
    QPushButton* modelPins = button("Edit Model Pins...");
    QPushButton* connectPins = button("Connect Symbol Pins to Model Pins...");
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);

    // This pointer is used again below to find the label that belongs to each device field.
    auto* names = new QFormLayout;
    names->addRow(QStringLiteral("Part Instance Name"), m_name);
    names->addRow(QString(), m_nameButton);
    names->addRow(QStringLiteral("Device Title"), m_deviceTitle);
    names->addRow(QStringLiteral("Device Instance"), m_deviceInstance);
    names->addRow(QStringLiteral("Section"), m_section);
    names->addRow(QString(), m_note);
    names->addRow(QStringLiteral("Category"), m_category);
    names->addRow(QStringLiteral("Manufacturer"), m_manufacturer);
    names->addRow(QStringLiteral("Description"), m_description);

    auto* symbolBox = new QGroupBox(QStringLiteral("Symbol"), this);
    auto* symbolLayout = new QVBoxLayout(symbolBox);
    symbolLayout->addWidget(m_symbolName);
    symbolLayout->addWidget(m_preview, 1);
    auto* symbolButtons = new QHBoxLayout;
    symbolButtons->addWidget(editSymbol);
    symbolButtons->addWidget(selectSymbol);
    symbolLayout->addLayout(symbolButtons);

    auto* modelBox = new QGroupBox(QStringLiteral("Simulation Model"), this);
    auto* modelLayout = new QGridLayout(modelBox);
    modelLayout->addWidget(m_modelName, 0, 0, 1, 2);
    modelLayout->addWidget(m_external, 1, 0, 1, 2);
    modelLayout->addWidget(m_modelDescription, 2, 0, 1, 2);
    modelLayout->addWidget(m_fromCircuit, 3, 0);
    modelLayout->addWidget(fromDatabase, 3, 1);
    modelLayout->addWidget(m_unique, 4, 0);
    modelLayout->addWidget(editModel, 4, 1);
    modelLayout->addWidget(modelPins, 5, 0);
    modelLayout->addWidget(connectPins, 5, 1);

    auto* right = new QVBoxLayout;
    right->addWidget(symbolBox, 1);
    right->addWidget(modelBox);
    auto* top = new QHBoxLayout;
    top->addLayout(names);
    top->addLayout(right);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(buttons);

    connect(m_nameButton, &QPushButton::clicked, this,
            [this] { Step(&CEditPartDlg::OnSetNameToDeviceInstance); });
    connect(selectSymbol, &QPushButton::clicked, this,
            [this] { Step(&CEditPartDlg::OnSelectSymbol); });
    // This one bypasses Step() because the result matters: true closes the dialog as accepted,
    // with no redraw, and false keeps it open and shows the data again.
    connect(editSymbol, &QPushButton::clicked, this, [this] {
        Read();
        if (m_data.OnEditSymbol()) {
            accept();
            return;
        }
        Show();
    });
    connect(m_fromCircuit, &QPushButton::clicked, this,
            [this] { Step(&CEditPartDlg::OnSelectModelFromCircuit); });
    connect(fromDatabase, &QPushButton::clicked, this,
            [this] { Step(&CEditPartDlg::OnSelectModelFromDatabase); });
    connect(m_unique, &QPushButton::clicked, this,
            [this] { Step(&CEditPartDlg::OnMakeModelUnique); });
    connect(editModel, &QPushButton::clicked, this, [this] { Step(&CEditPartDlg::OnEditModel); });
    connect(modelPins, &QPushButton::clicked, this,
            [this] { Step(&CEditPartDlg::OnEditModelPins); });
    connect(connectPins, &QPushButton::clicked, this,
            [this] { Step(&CEditPartDlg::OnConnectSymbolPins); });
    // Storing the tick and redrawing makes Show() ask IsModelNameEditable() again, so the name box
    // is enabled or disabled at once. The clicked signal is not sent by setChecked(), so Show()
    // does not start this handler again.
    connect(m_external, &QCheckBox::clicked, this, [this] {
        Read();
        Show();
    });
    // When OnOk() returns false the dialog stays open with the user's text still in the controls,
    // since Show() is not called.
    connect(buttons, &QDialogButtonBox::accepted, this, [this] {
        Read();
        if (m_data.OnOk()) accept();
    });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    // Must run before the visibility choices and the first Show(), which all take their values
    // from m_data.
    m_data.OnInitDialog();
    // There are three outcomes: kNoPackage hides the device fields and the name button,
    // kDeviceFieldsAndButton shows both, and another value shows the fields without the button.
    // Show() does not repeat this, so a later change to packageControls has no effect on the
    // screen.
    const bool device = m_data.packageControls != CEditPartDlg::kNoPackage;
    for (QWidget* w :
         {static_cast<QWidget*>(m_deviceTitle), static_cast<QWidget*>(m_deviceInstance),
          static_cast<QWidget*>(m_section), static_cast<QWidget*>(m_note)}) {
        w->setVisible(device);
        // The label is a separate widget and would stay behind if only the field were hidden.
        // labelForField() can return null for a row without a label, hence the check.
        if (auto* label = names->labelForField(w)) label->setVisible(device);
    }
    m_nameButton->setVisible(m_data.packageControls == CEditPartDlg::kDeviceFieldsAndButton);
    m_fromCircuit->setVisible(m_data.ShowsMacroModelButtons());
    m_unique->setVisible(m_data.ShowsMacroModelButtons());
    Show();
}

// Searches all nested children, including those inside the group boxes, and returns the first
// button whose text matches exactly, or null. "Edit Model" finds nothing, because the button reads
// "Edit Model...".
QPushButton* EditPartDialog::Button(const QString& text) const {
    for (QPushButton* b : findChildren<QPushButton*>())
        if (b->text() == text) return b;
    return nullptr;
}

// The order matters: the step works on what Read() stored, and Show() would wipe typed text that
// had not been stored. It suits only methods that take nothing and return nothing.
void EditPartDialog::Step(void (CEditPartDlg::*step)()) {
    Read();
    (m_data.*step)();
    Show();
}

// Hidden and disabled fields are read as well; they give back the text Show() last put in them.
// The model description is read-only and is not copied.
void EditPartDialog::Read() {
    m_data.instanceName = Text(m_name->text());
    m_data.deviceTitle = Text(m_deviceTitle->text());
    m_data.deviceInstance = Text(m_deviceInstance->text());
    m_data.section = Text(m_section->text());
    m_data.category = Text(m_category->text());
    m_data.manufacturer = Text(m_manufacturer->text());
    m_data.description = Text(m_description->text());
    m_data.symbolName = Text(m_symbolName->text());
    m_data.modelName = Text(m_modelName->text());
    // The flag is stored as 0 or 1, while Show() treats any non-zero value as ticked, so a stored
    // 2 comes back as 1.
    m_data.useExternalModel = m_external->isChecked() ? 1 : 0;
}

// Replaces the contents of the controls with m_data. It also refreshes the model name box's
// enabled state, which may differ after a step or a click on the external model box.
void EditPartDialog::Show() {
    m_name->setText(Latin1(m_data.instanceName));
    m_deviceTitle->setText(Latin1(m_data.deviceTitle));
    m_deviceInstance->setText(Latin1(m_data.deviceInstance));
    m_section->setText(Latin1(m_data.section));
    m_category->setText(Latin1(m_data.category));
    m_manufacturer->setText(Latin1(m_data.manufacturer));
    m_description->setText(Latin1(m_data.description));
    m_symbolName->setText(Latin1(m_data.symbolName));
    m_modelName->setText(Latin1(m_data.modelName));
    m_modelName->setEnabled(m_data.IsModelNameEditable());
    m_external->setChecked(m_data.useExternalModel != 0);
    m_modelDescription->setPlainText(Latin1(m_data.modelDescription));
    // Queues a repaint, so the preview follows a symbol changed by the last step.
    m_preview->update();
}
