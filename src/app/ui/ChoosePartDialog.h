#pragma once
// The Choose Part form over the core dialog: a typed device name, the
// initial filters of Browse and the two database buttons.
#include <QDialog>

class CChoosePartDlg;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

class ChoosePartDialog : public QDialog {
public:
    ChoosePartDialog(CChoosePartDlg& dlg, QWidget* parent = nullptr);

    QLineEdit* PartName() const { return m_partName; }
    QPushButton* BrowseButton() const { return m_browse; }

protected:
    void showEvent(QShowEvent* event) override;
    void accept() override;
    void reject() override;

private:
    void ReadControls();
    void WriteControls();

    CChoosePartDlg& m_dlg;
    QLineEdit* m_partName;
    QLineEdit* m_name;
    QComboBox* m_category;
    QLineEdit* m_keyword;
    QComboBox* m_manufacturer;
    QCheckBox* m_displayAll;
    QLabel* m_database;
    QPushButton* m_browse;
    bool m_closing = false;
};

void RegisterChoosePartDialog();
