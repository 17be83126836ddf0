/*
 * Builds the Qt dialogs for entering a password and for editing PLD properties, and registers both
 * under their data classes. A dialog fills its widgets from the data object it is given and copies
 * them back when the user presses OK. In the properties dialog TakeFields does that copying, and
 * it also runs before the action of each side button, so that the action works on what is on the
 * screen. WriteBack closes that dialog only if the data object accepts the values.
 */
#include "digitalmodels/ui/DigitalModelDialogs.h"

#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "digitalmodels/Memories.h"
#include "digitalmodels/ui/ModelGeneralForms.h"
#include "digitalmodels/ui/PinDialogForms.h"
#include "platform/DialogRegistry.h"
#include "platform/ui/QtText.h"
#include "platform/ui/ShowModal.h"

namespace {

// The text is taken as Latin-1, one byte to one character, so stored bytes above 127 also get
// through. The object name allows the widget to be looked up from outside.
QLineEdit* Field(QWidget* parent, const char* name, const std::string& text) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setText(QString::fromLatin1(text.c_str()));
    return edit;
}

QPushButton* ButtonDigitalModelDialogs(QWidget* parent, const char* name, const QString& text) {
    auto* button = new QPushButton(text, parent);
    button->setObjectName(QString::fromLatin1(name));
    // Qt makes push buttons in a dialog auto-default. Without this line, Enter in a text field
    // could press one of these buttons instead of OK.
    button->setAutoDefault(false);
    return button;
}

}  // namespace

GetPasswordDialog::GetPasswordDialog(CGetPasswordDlgData& data, QWidget* parent)
    : QDialog(parent), m_data(data), m_password(Field(this, "password", data.password)) {
    setWindowTitle(QStringLiteral("Get Password"));
    // What is typed is never shown.
    m_password->setEchoMode(QLineEdit::Password);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Password:"), m_password);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
    // OK has to go through WriteBack; connected straight to accept, it would close the dialog
    // without storing the password. Cancel stores nothing.
    connect(buttons, &QDialogButtonBox::accepted, this, &GetPasswordDialog::WriteBack);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

void GetPasswordDialog::WriteBack() {
    m_data.password = Text(m_password);
    accept();
}

// The widgets get the dialog as their parent, which deletes them with it, so there is no clean-up
// code. The file name is a label and not a field because it changes through Set Data File, not by
// typing.
PLDPropertiesDialog::PLDPropertiesDialog(CPLDPropertiesDlgData& data, QWidget* parent)
    : QDialog(parent),
      m_data(data),
      m_refName(Field(this, "refName", data.refName)),
      m_modelName(Field(this, "modelName", data.modelName)),
      m_category(Field(this, "category", data.category)),
      m_manufacturer(Field(this, "manufacturer", data.manufacturer)),
      m_description(Field(this, "description", data.description)),
      m_edifName(Field(this, "edifName", data.edifName)),
      m_symbolName(Field(this, "symbolName", data.symbolName)),
      m_partTitle(Field(this, "partTitle", data.partTitle)),
      m_fileName(new QLabel(QString::fromLatin1(data.fileName.c_str()), this)),
      m_format(new QButtonGroup(this)) {
    setWindowTitle(QStringLiteral("PLD properties"));
    m_fileName->setObjectName(QStringLiteral("fileName"));
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Part Reference Name:"), m_refName);
    form->addRow(QStringLiteral("Model Name"), m_modelName);
    form->addRow(QStringLiteral("Category"), m_category);
    form->addRow(QStringLiteral("Manufacturer"), m_manufacturer);
    form->addRow(QStringLiteral("Description"), m_description);
    form->addRow(QStringLiteral("EDIF cell name"), m_edifName);
    form->addRow(QStringLiteral("Symbol Name"), m_symbolName);
    form->addRow(QStringLiteral("Part Title"), m_partTitle);
    auto* group = new QGroupBox(QStringLiteral("Data File Format"), this);
    auto* column = new QVBoxLayout(group);
    // The position in this list is both the button's id and the value kept in format, so the order
    // must stay as it is: format 1 is the Espresso table.
    const char* forms[] = {"Custom Table", "Espresso Table", "Equations (PALASM style)"};
    for (int i = 0; i < 3; ++i) {
        auto* radio = new QRadioButton(QString::fromLatin1(forms[i]), group);
        radio->setObjectName(QStringLiteral("format%1").arg(i));
        m_format->addButton(radio, i);
        column->addWidget(radio);
    }
    // For a format outside 0 to 2 there is no such button and nothing is checked; TakeFields then
    // stores 0 unless the user picks one.
    if (QAbstractButton* chosen = m_format->button(data.format)) chosen->setChecked(true);
    auto* fileRow = new QHBoxLayout;
    fileRow->addWidget(new QLabel(QStringLiteral("File Name:"), group));
    fileRow->addWidget(m_fileName);
    column->addLayout(fileRow);
    QPushButton* setFile =
        ButtonDigitalModelDialogs(group, "setDataFile", QStringLiteral("Set Data File"));
    QPushButton* editFile =
        ButtonDigitalModelDialogs(group, "editDataFile", QStringLiteral("Edit Data File"));
    QPushButton* reload =
        ButtonDigitalModelDialogs(group, "reloadContents", QStringLiteral("Reload Contents"));
    auto* buttonRow = new QHBoxLayout;
    buttonRow->addWidget(setFile);
    buttonRow->addWidget(editFile);
    buttonRow->addWidget(reload);
    column->addLayout(buttonRow);
    QPushButton* pins =
        ButtonDigitalModelDialogs(this, "editPins", QStringLiteral("Edit Pin Properties..."));
    QPushButton* modelPins =
        ButtonDigitalModelDialogs(this, "setModelPins", QStringLiteral("Set Model Pins..."));
    QPushButton* power =
        ButtonDigitalModelDialogs(this, "editPower", QStringLiteral("Edit Power properties..."));
    QPushButton* more =
        ButtonDigitalModelDialogs(this, "editMore", QStringLiteral("Edit More Properties..."));
    // Decided once, while the dialog is being built. The null test comes first because there may
    // be no model to ask.
    more->setEnabled(data.Model() != nullptr && data.Model()->HasMoreProperties());
    auto* modelRow = new QHBoxLayout;
    for (QPushButton* button : {pins, modelPins, power, more}) modelRow->addWidget(button);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(group);
    layout->addLayout(modelRow);
    layout->addWidget(buttons);
    // This handler and those below store the fields before they act, so the action sees text typed
    // a moment ago. What was stored stays in m_data even if the dialog is cancelled afterwards.
    connect(pins, &QPushButton::clicked, this, [this] {
        TakeFields();
        m_data.EditPinProperties();
    });
    connect(modelPins, &QPushButton::clicked, this, [this] {
        TakeFields();
        m_data.SetModelPins();
    });
    connect(power, &QPushButton::clicked, this, [this] {
        TakeFields();
        m_data.EditPowerProperties();
    });
    connect(more, &QPushButton::clicked, this, [this] {
        TakeFields();
        m_data.EditMoreProperties();
    });
    connect(setFile, &QPushButton::clicked, this, [this] {
        TakeFields();
        m_data.SetDataFile();
        // TakeFields does not cover the label, and nothing else updates it, so it is set again
        // from the data once the file may have changed.
        m_fileName->setText(QString::fromLatin1(m_data.fileName.c_str()));
    });
    connect(editFile, &QPushButton::clicked, this, &PLDPropertiesDialog::EditContents);
    connect(reload, &QPushButton::clicked, this, [this] {
        TakeFields();
        m_data.ReloadContents();
    });
    connect(buttons, &QDialogButtonBox::accepted, this, &PLDPropertiesDialog::WriteBack);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

// Copies the fields as they stand, without a check; whether they will do is left to the Accept
// call in WriteBack.
void PLDPropertiesDialog::TakeFields() {
    m_data.refName = Text(m_refName);
    m_data.modelName = Text(m_modelName);
    m_data.category = Text(m_category);
    m_data.manufacturer = Text(m_manufacturer);
    m_data.description = Text(m_description);
    m_data.edifName = Text(m_edifName);
    m_data.symbolName = Text(m_symbolName);
    m_data.partTitle = Text(m_partTitle);
    // checkedId is -1 when no button is chosen; that is no format, so it becomes 0, the custom
    // table.
    m_data.format = m_format->checkedId() < 0 ? 0 : m_format->checkedId();
}

// Opens a second modal dialog on the model's text. The editor lives on the stack, so it and its
// widgets are gone when the method returns.
void PLDPropertiesDialog::EditContents() {
    TakeFields();
    const TPLDmodel* model = m_data.Model();
    // Without a model there is no text to edit and no editor opens, though the fields have been
    // stored by then.
    if (model == nullptr) return;
    QDialog editor(this);
    editor.setWindowTitle(QStringLiteral("Edit Text Field"));
    auto* text = new QPlainTextEdit(&editor);
    text->setObjectName(QStringLiteral("contents"));
    text->setPlainText(QString::fromLatin1(model->text.c_str()));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &editor);
    auto* layout = new QVBoxLayout(&editor);
    layout->addWidget(text);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, &editor, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, &editor, &QDialog::reject);
    // exec returns when the editor is closed, and the text box still exists, so its contents can
    // be read here. They go back as Latin-1, as they came in, so characters outside that set are
    // not kept. Cancel discards the edit.
    if (editor.exec() == QDialog::Accepted)
        m_data.EditDataFile(text->toPlainText().toLatin1().toStdString());
}

void PLDPropertiesDialog::WriteBack() {
    TakeFields();
    // If Accept refuses, the dialog stays open for another try, although m_data already holds the
    // refused values.
    if (m_data.Accept()) accept();
}

void RegisterDigitalModelDialogs() {
    // Ties a data class to the dialog that shows it, so a caller that knows only the data class
    // can reach the dialog through the registry.
    DialogRegistry::Register<CPLDPropertiesDlgData>(
        &ShowModal<PLDPropertiesDialog, CPLDPropertiesDlgData>);
    DialogRegistry::Register<CGetPasswordDlgData>(
        &ShowModal<GetPasswordDialog, CGetPasswordDlgData>);
    // The pin forms and the general model forms are registered from here as well, so one call
    // covers all of them.
    RegisterPinDialogForms();
    RegisterModelGeneralForms();
}
