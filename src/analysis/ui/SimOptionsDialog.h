#pragma once
// The form of the "Simulation Options" dialog over its headless controller:
// every user action writes the controls into the controller's fields, calls
// its handler and shows the fields again.
#include <QDialog>

class CSimOptionsDlg;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QTreeWidget;

class SimOptionsDialog : public QDialog {
    Q_OBJECT
public:
    SimOptionsDialog(CSimOptionsDlg& dialog, QWidget* parent = nullptr);

private:
    void ReadFields();
    void ShowFields();
    // Reads the controls, runs the handler, shows the fields; nothing while
    // the form itself is filling the controls.
    void Handle(void (CSimOptionsDlg::*handler)());
    void accept() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

    CSimOptionsDlg& m_dialog;
    bool m_showing = false;
    QLineEdit* m_name;
    QLineEdit* m_units;
    QLineEdit* m_default;
    QPlainTextEdit* m_description;
    QLineEdit* m_value;
    QComboBox* m_trueFalse;
    QCheckBox* m_given;
    QLineEdit* m_actual;
    QTreeWidget* m_list;
};
