#pragma once
// The common frame of the analysis set-up forms: labelled texts, check
// boxes, radio pairs and the stepping interval box, each bound to a member
// of the dialog's data. The members go into the widgets when the form
// opens and come back on OK (and whenever a rule needs the current
// entries); Validate may refuse OK and keep the form open.
#include <QDialog>
#include <functional>
#include <string>
#include <vector>

#include "platform/ui/QtText.h"

class CSimulation;
class QBoxLayout;
class QCheckBox;
class QComboBox;
class QFormLayout;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QVBoxLayout;

class SetupForm : public QDialog {
    Q_OBJECT
public:
    SetupForm(const char* caption, QWidget* parent);

    // Members into the widgets, and back.
    void PushMembers();
    void TakeMembers();

protected:
    QLineEdit* AddText(QFormLayout* form, const char* label, int id, std::string& member);
    QCheckBox* AddCheck(QBoxLayout* layout, const char* label, int id, int& member);
    QComboBox* AddCombo(QFormLayout* form, const char* label, int id, std::string& member,
                        const std::vector<std::string>& items);
    // The interval box shows the first item its text begins with, else the
    // text as it is.
    QComboBox* AddIntervalBox(QFormLayout* form, int id, std::string& member);
    // An editable box of names whose list stays sorted; loading shows the
    // first name the member's text begins with, else the text as it is.
    QComboBox* AddNameCombo(QFormLayout* form, const char* label, int id, std::string& member,
                            const std::vector<std::string>& items);
    // The box's list replaced by the names, sorted; the shown text stays.
    static void SetNameItems(QComboBox* box, std::vector<std::string> items);
    // The form's size in dialog units of its font, or what its layout
    // needs when that is more.
    void SetSizeInDialogUnits(int width, int height);
    // The first widget of the form with the control id, or null.
    QWidget* Control(int id) const;
    // Index 0 for the first button, 1 for the second, -1 for neither.
    void AddRadioPair(QBoxLayout* layout, const char* first, int firstId, const char* second,
                      int secondId, int& member);
    // The index of the checked button, -1 for none.
    void BindRadioGroup(std::vector<QRadioButton*> buttons, int& member);
    QGroupBox* AddGroup(QBoxLayout* layout, const char* title, QBoxLayout* inside);
    QPushButton* AddButton(QBoxLayout* layout, const char* text, const char* objectName,
                           std::function<void()> pressed);
    // "State Display Options...": the scaling form over the scratch copy,
    // disabled while no such form is there.
    QPushButton* AddStateDisplayButton(QBoxLayout* layout, CSimulation* scratch, bool acForm);
    // OK and Cancel, at the bottom of the main layout.
    void AddOkCancel();
    // Runs `left` whenever the widget loses the keyboard focus.
    void OnFocusOut(QWidget* widget, std::function<void()> left);
    static void SetItems(QComboBox* box, const std::vector<std::string>& items);

    // Checks the taken members; false keeps the form open.
    virtual bool Validate() { return true; }
    void accept() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

    QVBoxLayout* m_main;

private:
    std::vector<std::function<void()>> m_loads;
    std::vector<std::function<void()>> m_stores;
    std::vector<std::pair<QWidget*, std::function<void()>>> m_focusOut;
};
