#pragma once
// "ROM properties" (dialog 3099): the catalogue fields of a ROM model, its
// data file and contents.
#include <QDialog>

#include "digitalmodels/MemoryDialogs.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;

class ROMPropertiesDialog : public QDialog {
    Q_OBJECT
public:
    ROMPropertiesDialog(CRomPropertiesDlgData& data, QWidget* parent = nullptr);

private:
    void ReadControls();
    void Push();
    void CloseWithOk();

    CRomPropertiesDlgData& m_data;
    QLineEdit* m_refName;
    QLineEdit* m_modelName;
    QPlainTextEdit* m_description;
    QComboBox* m_category;
    QComboBox* m_manufacturer;
    QLineEdit* m_edifName;
    QLabel* m_fileName;
};
