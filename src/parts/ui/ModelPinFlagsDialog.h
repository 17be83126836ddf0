/*
 * Declares a Qt form that works on a data object given by its caller and lets other code reach its
 * pin list, alias edit and active box.
 */
#pragma once
// "Set the active flag for simulation model pins".
#include <QDialog>

#include "parts/ModelPinFlagsDlg.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;

class ModelPinFlagsDialog : public QDialog {
    Q_OBJECT
public:
    ModelPinFlagsDialog(CModelPinFlagsDlg& data, QWidget* parent = nullptr);
    QListWidget* PinList() const { return m_pins; }
    QLineEdit* AliasEdit() const { return m_alias; }
    QCheckBox* ActiveBox() const { return m_active; }

private:
    void Read();
    void Show();

    // A reference, not a copy, so the data object has to outlive the dialog.
    CModelPinFlagsDlg& m_data;
    QListWidget* m_pins;
    QLineEdit* m_alias;
    QCheckBox* m_active;
    QLabel* m_pinName;
    QLineEdit* m_modelName;
    QPlainTextEdit* m_modelText;
};
