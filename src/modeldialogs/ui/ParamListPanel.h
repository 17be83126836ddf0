#pragma once
// The parameter list of the model dialogs as widgets: the list, the value
// edit or combo, "Given", "Accept Value" and the texts of the current row,
// bound to a ParamListDlg. Controls are named by their control numbers.
#include <QWidget>

#include "modeldialogs/ParamListDlg.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

class ParamListPanel : public QWidget {
    Q_OBJECT
public:
    // `tolerance`: the per-value "Tolerance" and "Distribution" fields;
    // `tables`: "Edit Table" and "Load From File..." for table rows.
    ParamListPanel(ParamListDlg& data, bool tolerance, bool tables, QWidget* parent = nullptr);

    // The members from what the user typed.
    void ReadControls();
    // The controls from the members.
    void Refresh();
    // Shows the list again after the members' lines changed.
    void RefreshLines();

    QListWidget* List() const { return m_list; }
    QLineEdit* ValueEdit() const { return m_edit; }
    QComboBox* ValueCombo() const { return m_combo; }
    QCheckBox* GivenBox() const { return m_given; }
    QPushButton* AcceptButton() const { return m_accept; }
    QLabel* ActualValue() const { return m_actual; }

private:
    void OnRowChanged(int row);
    void OnAccept();
    void OnCommit();
    void FocusValueControl();
    QLabel* AddText(class QFormLayout* form, const char* label, int control);

    ParamListDlg& m_data;
    bool m_refreshing = false;
    QListWidget* m_list;
    QLineEdit* m_edit;
    QComboBox* m_combo;
    QCheckBox* m_given;
    QPushButton* m_accept;
    QLabel* m_description;
    QLabel* m_name;
    QLabel* m_units;
    QLabel* m_default;
    QLabel* m_actual;
    QLineEdit* m_tolerance = nullptr;
    QComboBox* m_distribution = nullptr;
    QPushButton* m_editTable = nullptr;
    QPushButton* m_loadFile = nullptr;
};
