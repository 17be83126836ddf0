/*
 * Asks what to do about a conflicting model and writes the answer into the caller's data. Two
 * public constructors, one per kind of conflict, pass their texts, name and choice to a shared
 * private one that builds the form. OK leads to WriteBack, which stores the index of the checked
 * button.
 */
#include "document/ui/ModelConflictDialog.h"

#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

ModelConflictDialog::ModelConflictDialog(CMacromodelConflictDlgData& data, QWidget* parent)
    : ModelConflictDialog(CMacromodelConflictDlgData::Texts(), data.modelName, data.choice,
                          parent) {}

// A name longer than the limit is cut for display only; the data keep it whole.
ModelConflictDialog::ModelConflictDialog(CProcessModelConflictDlgData& data, QWidget* parent)
    : ModelConflictDialog(CProcessModelConflictDlgData::Texts(),
                          data.modelName.substr(0, CProcessModelConflictDlgData::kNameLimit),
                          data.choice, parent) {}

// The choice is held by reference, so the caller's data must outlive the dialog. The name is
// needed only while the label is made.
ModelConflictDialog::ModelConflictDialog(const ModelConflictTexts& texts, const std::string& name,
                                         int& choice, QWidget* parent)
    : QDialog(parent),
      m_choice(choice),
      m_name(new QLabel(QString::fromLatin1(name.c_str()), this)),
      m_choices(new QButtonGroup(this)) {
    setWindowTitle(QString::fromLatin1(texts.caption));
    m_name->setObjectName(QStringLiteral("modelName"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_name);
    for (const char* line : texts.lines) {
        auto* label = new QLabel(QString::fromLatin1(line), this);
        label->setWordWrap(true);
        layout->addWidget(label);
    }
    for (int i = 0; i < static_cast<int>(texts.choices.size()); ++i) {
        auto* radio = new QRadioButton(QString::fromLatin1(texts.choices[i]), this);
        // The button's id is its index in the texts, which lets WriteBack use the checked id as
        // the choice.
        m_choices->addButton(radio, i);
        layout->addWidget(radio);
    }
    // A choice outside the list finds no button, and none is checked.
    if (QAbstractButton* preset = m_choices->button(choice)) preset->setChecked(true);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &ModelConflictDialog::WriteBack);
}

void ModelConflictDialog::WriteBack() {
    m_choice = m_choices->checkedId();
    accept();
}
