#pragma once
// The "Add Pin" dialog: a pin that neither the symbol nor the model has.
#include <QDialog>

#include "parts/PartDialogs.h"

class QComboBox;
class QLineEdit;

class AddPinDialog : public QDialog {
    Q_OBJECT
public:
    AddPinDialog(CAddPinDlgData& data, QWidget* parent = nullptr);

    QLineEdit* PinNameEdit() const { return m_pinName; }
    QLineEdit* PackagePinEdit() const { return m_packagePin; }
    QComboBox* PinTypeList() const { return m_pinType; }
    QComboBox* GroupList() const { return m_group; }

private:
    void WriteBack();

    CAddPinDlgData& m_data;
    QLineEdit* m_pinName;
    QComboBox* m_pinType;
    QComboBox* m_group;
    QLineEdit* m_packagePin;
};
