#pragma once
// The two model conflict dialogs: the model's name, why it conflicts and the
// three ways out as radio buttons. There is no Cancel: a choice is made.
#include <QDialog>

#include "document/ModelMerge.h"

class QButtonGroup;
class QLabel;

class ModelConflictDialog : public QDialog {
    Q_OBJECT
public:
    ModelConflictDialog(CMacromodelConflictDlgData& data, QWidget* parent = nullptr);
    ModelConflictDialog(CProcessModelConflictDlgData& data, QWidget* parent = nullptr);

    QButtonGroup* Choices() const { return m_choices; }
    QLabel* NameLabel() const { return m_name; }

private:
    ModelConflictDialog(const ModelConflictTexts& texts, const std::string& name, int& choice,
                        QWidget* parent);
    void WriteBack();

    int& m_choice;
    QLabel* m_name;
    QButtonGroup* m_choices;
};
