#pragma once
// "Edit user-defined parameters" (3176) bound to its core steps: the list,
// the fields of the selected parameter and the four buttons.
#include <QDialog>
#include <functional>

#include "behaviors/UserParamsDlg.h"

class QComboBox;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;

class UserParamsForm : public QDialog {
    Q_OBJECT
public:
    explicit UserParamsForm(CUserParamsDlg& dlg, QWidget* parent = nullptr);

    QListWidget* List() const { return m_list; }
    QLineEdit* NameEdit() const { return m_name; }
    QComboBox* TypeList() const { return m_type; }
    QLineEdit* ValueEdit() const { return m_value; }
    QComboBox* FlagCombo() const { return m_flag; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Every step reads the controls first and shows the fields after.
    void ReadControls();
    void ShowFields();
    void Step(const std::function<void()>& step);

    CUserParamsDlg& m_dlg;
    bool m_showing = false;
    QListWidget* m_list;
    QLineEdit* m_name;
    QComboBox* m_type;
    QPlainTextEdit* m_description;
    QLineEdit* m_value;
    QComboBox* m_flag;
};

// The form for RunDialog: the core steps over the command's copies.
void RegisterUserParamsForm();
