#pragma once
// "Tolerance Settings for Monte Carlo": the deviation and "Lot" tolerance
// texts with their percent, distribution and group lists.
#include <QDialog>

#include "modeldialogs/ToleranceDlg.h"

class QComboBox;
class QLineEdit;

class ToleranceDialog : public QDialog {
    Q_OBJECT
public:
    ToleranceDialog(CToleranceDlg& data, QWidget* parent = nullptr);

private:
    void WriteBack();

    CToleranceDlg& m_data;
    QLineEdit* m_devTolerance;
    QComboBox* m_devPercent;
    QComboBox* m_devDistribution;
    QComboBox* m_devGroup;
    QLineEdit* m_lotTolerance;
    QComboBox* m_lotPercent;
    QComboBox* m_lotDistribution;
    QComboBox* m_lotGroup;
};
